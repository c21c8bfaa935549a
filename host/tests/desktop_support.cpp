/*
 * Helpers for tests that drive the real host on an X display. Shell commands go through popen to
 * reach xdotool, xwininfo and ImageMagick. A loopback HTTP listener collects page reports on a
 * background thread, and the host runs as a forked child. ReportListener's thread accepts each
 * connection, parses a GET /kind?fields line into a Report under the mutex and wakes any caller
 * blocked in next(). HostProcess forks in its constructor, caches the exit status once waitpid
 * reaps the child, and sends SIGTERM in stop() only while the child still runs.
 */
#include "desktop_support.h"

#include "files/disk_files.h"

#include <arpa/inet.h>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessam::testing {

// Reads standard output until end of file and ignores the command's exit status; an empty string
// comes back both when popen fails and when the command prints nothing. Standard error is not
// captured, which is why callers append 2>/dev/null.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// Trims the back in place first, then finds the first non-space index, so an all-space string ends
// up empty.
std::string trimmed(std::string text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && space(text[start]))
        ++start;
    return text.substr(start);
}

// Turns '+' into a space and %XX into one byte; a '%' without two hex digits after it is kept as
// is. For example "a%2Bb+c" becomes "a+b c", and "50%" stays "50%".
std::string percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Two hex digits give 0..255, which fits in one char.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The address has port 0, so the system picks a free port; getsockname reads it back into port_
// before the thread starts using fd_.
ReportListener::ReportListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { loop(); });
}

// shutdown makes the accept4 blocked in loop() fail on Linux, so loop returns and join can finish;
// the descriptor is closed only after the thread is done with it.
ReportListener::~ReportListener() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
}

// A "failed" report also satisfies the wait, so a page that reports failure ends the wait at once
// instead of after `patience`. The first match in arrival order is removed and returned, and other
// reports stay queued for later calls.
std::optional<Report> ReportListener::next(const std::string& kind,
                                           std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    const auto matches = [&](const Report& r) { return r.kind == kind || r.kind == "failed"; };
    const bool got = arrived_.wait_for(lock, patience, [&] {
        for (const auto& r : reports_) {
            if (matches(r)) return true;
        }
        return false;
    });
    if (!got) return std::nullopt;
    for (auto it = reports_.begin(); it != reports_.end(); ++it) {
        if (matches(*it)) {
            Report r = *it;
            reports_.erase(it);
            return r;
        }
    }
    return std::nullopt;
}

// Runs on thread_ until accept4 fails. It answers every connection with 204 before parsing, so the
// page's fetch always completes, and only well-formed reports reach the queue.
void ReportListener::loop() {
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buf[8192];
        // The request line and headers; a report carries everything in its query.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 1 << 20) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // The wildcard CORS header lets a page served from another origin read the reply to its
        // fetch.
        const std::string reply = "HTTP/1.1 204 No Content\r\nAccess-Control-Allow-Origin: "
                                  "*\r\nConnection: close\r\n\r\n";
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
        std::smatch m;
        // Only a GET with a query is kept: "GET /ready?x=1&y=a%20b HTTP/1.1" gives kind "ready"
        // with fields x="1" and y="a b".
        if (!std::regex_search(request, m, std::regex("^GET /(\\w+)\\?(\\S*) HTTP"))) continue;
        Report r{m[1], {}};
        const std::string query = m[2];
        const std::regex pair("([^&=]+)=([^&]*)");
        for (auto it = std::sregex_iterator(query.begin(), query.end(), pair);
             it != std::sregex_iterator(); ++it) {
            // A repeated key keeps its last value, since map assignment overwrites.
            r.fields[(*it)[1]] = percentDecode((*it)[2]);
        }
        // The lock covers only the push; notify_all wakes every waiting next(), and each one
        // checks for its own kind.
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(r));
        arrived_.notify_all();
    }
}

// The profile folders are made in the parent before fork. The child changes to workDir, sends
// standard error to stderr.txt, sets the environment and execs. If fork fails, pid_ is -1, which
// running() and stop() treat as no process.
HostProcess::HostProcess(const HostLaunch& launch) : stderrPath_(launch.workDir / "stderr.txt") {
    if (launch.freshProfile) {
        for (const char* sub : {"home", "data", "cache", "config"})
            std::filesystem::create_directories(launch.workDir / sub);
    }
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::chdir(launch.workDir.c_str());
    // O_TRUNC starts each launch with an empty stderr.txt.
    const int err = ::open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    if (launch.freshProfile) {
        ::setenv("HOME", (launch.workDir / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (launch.workDir / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (launch.workDir / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (launch.workDir / "config").c_str(), 1);
    }
    for (const auto& [name, value] : launch.env)
        ::setenv(name.c_str(), value.c_str(), 1);
    // argv[0] is the binary path, followed by launch.args and the terminating null.
    std::vector<char*> argv{const_cast<char*>(launch.binary.c_str())};
    for (const auto& arg : launch.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(launch.binary.c_str(), argv.data());
    ::_exit(127);
}

// Once the child is reaped, the status is stored, and every later call returns false without
// calling waitpid again. A normal exit stores its code; a signal stores 128 plus its number, so
// SIGTERM (15) gives 143. A waitpid error also returns false but stores nothing.
bool HostProcess::running() {
    if (pid_ <= 0 || exitStatus_) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_)
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return done == 0;
}

// Polls running() every 50 ms; the result stays empty when the child is still running at the
// deadline.
std::optional<int> HostProcess::waitForExit(std::chrono::milliseconds patience) {
    pollUntil([&] { return !running(); }, patience);
    return exitStatus_;
}

// Sends SIGTERM and waits without a limit. Setting pid_ to -1 makes later stop() calls, including
// the one in the destructor, do nothing.
void HostProcess::stop() {
    if (pid_ <= 0) return;
    if (running()) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

std::string HostProcess::stderrText() const {
    // An unreadable or missing file gives an empty string.
    return readUtf8File(stderrPath_).value_or("");
}

std::string findWindow(const std::string& title) {
    // The title sits inside single quotes in the shell command; with several matches, only the
    // first line of output is used.
    const std::string ids = run("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null");
    return trimmed(ids.substr(0, ids.find('\n')));
}

// Each field stays -1 when its line is missing from xwininfo's output.
Box geometryOf(const std::string& window) {
    const std::string info = run("xwininfo -id " + window + " 2>/dev/null");
    Box g;
    std::smatch m;
    if (std::regex_search(info, m, std::regex("Absolute upper-left X:\\s+(-?\\d+)")))
        g.x = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Absolute upper-left Y:\\s+(-?\\d+)")))
        g.y = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Width:\\s+(\\d+)"))) g.width = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Height:\\s+(\\d+)"))) g.height = std::stoi(m[1]);
    return g;
}

Picture screenshot(const std::filesystem::path& png, const std::string& window, bool withAlpha) {
    Picture pic;
    pic.channels = withAlpha ? 4 : 3;
    const std::string quoted = "'" + png.string() + "'";
    // Removing the old PNG first keeps a failed import from leaving stale pixels to be read back.
    std::filesystem::remove(png);
    run("import -silent -window " + window + " " + quoted + " 2>/dev/null");
    std::istringstream size(run("identify -format '%w %h' " + quoted + " 2>/dev/null"));
    // When identify prints no size, the picture keeps width 0 and empty pixels, so valid() is
    // false.
    if (!(size >> pic.width >> pic.height)) return pic;
    // stream writes the raw pixels as 8-bit RGB or RGBA to standard output, row by row.
    pic.pixels = run(std::string("stream -map ") + (withAlpha ? "rgba" : "rgb") +
                     " -storage-type char " + quoted + " - 2>/dev/null");
    return pic;
}

std::filesystem::path artifactsDir() {
    const char* dir = std::getenv("ARTIFACTS_DIR");
    // ARTIFACTS_DIR wins when it is set and non-empty; otherwise the compile-time default is used.
    // The folder is created on every call.
    std::filesystem::path p = dir != nullptr && *dir != '\0' ? dir : TESSAM_ARTIFACTS_DEFAULT;
    std::filesystem::create_directories(p);
    return p;
}

} // namespace tessam::testing
