// The update channel's costs, each beside a baseline measured in the same run:
//   verifying a 30 MB package's signature, beside `minisign -V` on the same file;
//   the peak memory a 30 MB download over HTTPS adds, beside twice the download buffer (the
//   download streams to disk, so its growth must not depend on the package's size).
// Prints "row <measure> <value> <baseline>" lines for run.sh.
#include "update/https.h"
#include "update/minisign.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sodium.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kPackageBytes = 30u << 20;
constexpr int kRounds = 5;

void must(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "update bench: %s\n", what.c_str());
        std::exit(1);
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class F> double millis(F work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A field of /proc/self/status in KiB.
long statusKib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool accepts(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int main() {
    must(sodium_init() >= 0, "libsodium cannot start");
    char pattern[] = "/tmp/tessam-update-bench-XXXXXX";
    must(::mkdtemp(pattern) != nullptr, "no temporary folder");
    const fs::path dir = pattern;
    const auto sh = [&](const std::string& command) {
        return std::system(
            ("cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1").c_str());
    };

    {
        std::ofstream out(dir / "package.tar.gz", std::ios::binary);
        std::vector<unsigned char> piece(1 << 20);
        for (size_t done = 0; done < kPackageBytes; done += piece.size()) {
            randombytes_buf(piece.data(), piece.size());
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<long>(piece.size()));
        }
        std::ofstream(dir / "warm.bin") << "warm";
    }
    must(sh("minisign -G -W -p bench.pub -s bench.key") == 0, "minisign -G failed");
    must(sh("minisign -S -s bench.key -m package.tar.gz -t 'version:0.1.2'") == 0,
         "minisign -S failed");
    auto key = tessam::parseMinisignKey(readFile(dir / "bench.pub"));
    must(std::holds_alternative<tessam::MinisignKey>(key), "the bench key does not read");
    const std::string signature = readFile(dir / "package.tar.gz.minisig");

    std::vector<double> ours, tool;
    for (int i = 0; i < kRounds; ++i) {
        ours.push_back(millis([&] {
            auto verified = tessam::verifyMinisign(dir / "package.tar.gz", signature,
                                                   std::get<tessam::MinisignKey>(key));
            must(std::holds_alternative<tessam::MinisignVerified>(verified), "ours refused");
        }));
        tool.push_back(millis([&] {
            must(sh("minisign -V -q -p bench.pub -m package.tar.gz") == 0, "minisign refused");
        }));
    }
    std::printf("row verify_30mb_ms %.1f %.1f\n", median(ours), median(tool));

    // The update host: openssl's own small HTTPS file server in another process, so only the
    // download's memory is in this one. It announces no length, as a streaming host may not.
    must(sh("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
            "-subj /CN=bench -addext subjectAltName=IP:127.0.0.1 -keyout host.key "
            "-out host.pem") == 0,
         "openssl req failed");
    const uint16_t port = freePort();
    std::fflush(stdout); // the child would print what is still buffered a second time
    const pid_t server = ::fork();
    if (server == 0) {
        ::chdir(dir.c_str());
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execlp("openssl", "openssl", "s_server", "-quiet", "-WWW", "-accept",
                 ("127.0.0.1:" + std::to_string(port)).c_str(), "-cert", "host.pem", "-key",
                 "host.key", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 200 && !accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));

    tessam::HttpsOptions options;
    options.caFile = (dir / "host.pem").string();
    const std::string base = "https://127.0.0.1:" + std::to_string(port) + "/";
    // The first download loads TLS and the certificate store; only the second one is measured.
    must(tessam::httpsDownload(base + "warm.bin", dir / "warm.out", 1 << 20, options, {}).empty(),
         "the warm-up download failed");
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const long before = statusKib("VmRSS:");
    const std::string error = tessam::httpsDownload(base + "package.tar.gz", dir / "package.out",
                                                    kPackageBytes + 1, options, {});
    const long peak = statusKib("VmHWM:");
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    must(error.empty(), "the download failed: " + error);
    must(fs::file_size(dir / "package.out") == kPackageBytes, "the download is incomplete");
    std::printf("row download_rss_growth_kib %ld %zu\n", std::max(0L, peak - before),
                2 * options.bufferSize / 1024);
    fs::remove_all(dir);
}
