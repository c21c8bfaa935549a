/*
 * Helpers for the update tests: running shell commands and capturing their output, reading and
 * writing files, and producing keys, signatures, packages and HTTPS certificates with minisign,
 * tar and openssl. makeAuthority's TestAuthority feeds UpdateHost, which serves HTTPS on a
 * loopback port from its own thread, and makeSigningKey's SigningKey feeds signWithMinisign and
 * key(). A failing tool becomes a gtest failure, not an exception, so the helpers return their
 * paths either way.
 */
#include "update_support.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>
#include <sstream>
#include <sys/wait.h>

namespace tessam::testing {

namespace fs = std::filesystem;

// Runs the command in a subshell with stderr merged into the captured output. status is the exit
// code, or -1 when the shell did not exit normally, and a failed popen returns the result
// unfilled.
Shell shell(const std::string& command) {
    Shell result;
    FILE* pipe = ::popen(("( " + command + " ) 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single-quotes text for sh. Each ' becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Reads the bytes unchanged. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates any missing parent directories. An executable file gets mode 0755.
void writeFile(const fs::path& path, const std::string& content, bool executable) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    if (executable)
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
}

// Base64 of the whole public key file text, in the form the updater's publicKey setting takes. The
// NUL the encoder writes is cut off.
std::string SigningKey::publicBase64() const {
    const std::string text = publicText();
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                      text.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.find('\0'));
    return out;
}

// A parse error is recorded as a test failure and gives a default MinisignKey, so the caller can
// go on.
MinisignKey SigningKey::key() const {
    auto parsed = parseMinisignKey(publicText());
    if (auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *error;
    return std::holds_alternative<MinisignKey>(parsed) ? std::get<MinisignKey>(parsed)
                                                       : MinisignKey{};
}

// -W makes a key without a password, so later signing needs no input, and -f overwrites any
// earlier key of the same name.
SigningKey makeSigningKey(const fs::path& dir, const std::string& name) {
    fs::create_directories(dir);
    SigningKey key{dir / (name + ".pub"), dir / (name + ".key")};
    const Shell made =
        shell("minisign -G -W -f -p " + quoted(key.publicFile) + " -s " + quoted(key.secretFile));
    EXPECT_EQ(made.status, 0) << made.output;
    return key;
}

std::string signWithMinisign(const SigningKey& key, const fs::path& file,
                             const std::string& trustedComment, bool legacy) {
    const fs::path signature = file.string() + ".minisig";
    const Shell signedFile =
        shell(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " + quoted(key.secretFile) +
              " -m " + quoted(file) + " -x " + quoted(signature) + " -t " + quoted(trustedComment));
    EXPECT_EQ(signedFile.status, 0) << signedFile.output;
    return readFile(signature);
}

// Builds tab-separated trusted-comment fields, the last being version:<version>, which is the
// field signedVersion reads.
std::string releaseComment(const std::string& version) {
    return "timestamp:1765000000\tfile:tessam-" + version +
           "-linux-x86_64.tar.gz\tversion:" + version;
}

// Packs a tar.gz whose single top-level directory is named after the version and holds the
// executable tessam.
fs::path makePackage(const fs::path& dir, const std::string& version, const std::string& program) {
    const fs::path work = dir / ("package-" + version);
    writeFile(work / version / "tessam", program, true);
    const fs::path package = dir / ("tessam-" + version + "-linux-x86_64.tar.gz");
    const Shell packed =
        shell("tar -C " + quoted(work) + " -czf " + quoted(package) + " " + quoted(version));
    EXPECT_EQ(packed.status, 0) << packed.output;
    return package;
}

TestAuthority makeAuthority(const fs::path& dir) {
    fs::create_directories(dir);
    TestAuthority a{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
    const std::string d = quoted(dir);
    const Shell made = shell(
        "cd " + d +
        " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2"
        " -subj '/CN=Tessam test update authority' -keyout ca.key -out ca.pem"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes"
        " -subj '/CN=localhost' -keyout server.key -out server.csr"
        " && printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n"
        "basicConstraints=CA:FALSE\\nextendedKeyUsage=serverAuth\\n' > server.ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
        " -extfile server.ext -out server.pem");
    EXPECT_EQ(made.status, 0) << made.output;
    return a;
}

// Loads the server certificate and key, binds a free loopback port, and serves from its own thread
// until the destructor stops it.
UpdateHost::UpdateHost(const TestAuthority& authority)
    : server_(std::make_unique<httplib::SSLServer>(authority.serverCertificate.c_str(),
                                                   authority.serverKey.c_str())) {
    EXPECT_TRUE(server_->is_valid()) << "the test update host cannot load its certificate";
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Ready once it accepts: a client connecting before then would only queue on the socket.
    for (int i = 0; i < 1000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

UpdateHost::~UpdateHost() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

// Uses the IP address, which the server certificate names as a subject alternative name.
std::string UpdateHost::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

} // namespace tessam::testing
