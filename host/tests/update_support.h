#pragma once
// What the update channel's tests share: shell commands, minisign keys and signatures made by
// the minisign tool, packages, a test certificate authority made with the openssl tool, and a
// small local update host over real HTTPS.
#include "update/minisign.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace tessam::testing {

struct Shell {
    int status = -1;
    std::string output; // standard output and error together
};

// Runs `command` with /bin/sh.
Shell shell(const std::string& command);

// Single quotes for the shell.
std::string quoted(const std::string& text);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content,
               bool executable = false);

struct SigningKey {
    std::filesystem::path publicFile;
    std::filesystem::path secretFile;
    std::string publicText() const { return readFile(publicFile); }
    std::string publicBase64() const; // as the build setting holds it
    MinisignKey key() const;
};

// A new minisign key pair without a password, made by `minisign -G`.
SigningKey makeSigningKey(const std::filesystem::path& dir, const std::string& name);

// `minisign -S` over `file` with this trusted comment; `legacy` makes an "Ed" signature of the
// whole file instead of the prehashed "ED". Returns the signature file's text.
std::string signWithMinisign(const SigningKey& key, const std::filesystem::path& file,
                             const std::string& trustedComment, bool legacy = false);

// The trusted comment a release writes.
std::string releaseComment(const std::string& version);

// A package as a release makes it: tar.gz of the one folder `version` holding `tessam`.
std::filesystem::path makePackage(const std::filesystem::path& dir, const std::string& version,
                                  const std::string& program);

// A certificate authority and a certificate it issued for 127.0.0.1 and localhost.
struct TestAuthority {
    std::filesystem::path caCertificate;
    std::filesystem::path serverCertificate;
    std::filesystem::path serverKey;
};
TestAuthority makeAuthority(const std::filesystem::path& dir);

// An HTTPS server on a free loopback port, serving on its own thread until destroyed.
class UpdateHost {
public:
    explicit UpdateHost(const TestAuthority& authority);
    ~UpdateHost();
    UpdateHost(const UpdateHost&) = delete;
    UpdateHost& operator=(const UpdateHost&) = delete;
    httplib::SSLServer& server() { return *server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace tessam::testing
