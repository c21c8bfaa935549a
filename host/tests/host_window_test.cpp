// The real test host under Xvfb (ctest starts this program through xvfb-run): its window, its page
// under the content policy, the bridge, and the control server driving the page's entry points.
#include "core/control_protocol.h"
#include "core/disk_files.h"
#include "fakes.h"
#include "test_client.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessam {
namespace {

using namespace std::chrono_literals;
using testing::exchange;
using testing::TempDir;

constexpr const char* kTitle = "Tessam \u2014 Digital Employee Center";
constexpr auto kPatience = 90s; // a cold WebKit start on a shared machine can be slow

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    ::pclose(pipe);
    return out;
}

std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Report {
    std::string kind;
    std::map<std::string, std::string> fields;
};

// The test's own listener on localhost: the page reports to it with fetch.
class ReportListener {
public:
    ReportListener() {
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
    ~ReportListener() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    uint16_t port() const { return port_; }

    // The next report of this kind, waiting up to `patience`.
    std::optional<Report> next(const std::string& kind, std::chrono::seconds patience = kPatience) {
        std::unique_lock lock(mutex_);
        const bool got = arrived_.wait_for(lock, patience, [&] {
            for (const auto& r : reports_) {
                if (r.kind == kind || r.kind == "failed") return true;
            }
            return false;
        });
        if (!got) return std::nullopt;
        for (auto it = reports_.begin(); it != reports_.end(); ++it) {
            if (it->kind == kind || it->kind == "failed") {
                Report r = *it;
                reports_.erase(it);
                return r;
            }
        }
        return std::nullopt;
    }

private:
    void loop() {
        for (;;) {
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            char buf[8192] = {};
            const ssize_t n = ::recv(client, buf, sizeof buf - 1, 0);
            const std::string request(buf, n > 0 ? static_cast<size_t>(n) : 0);
            const std::string reply = "HTTP/1.1 204 No Content\r\nAccess-Control-Allow-Origin: "
                                      "*\r\nConnection: close\r\n\r\n";
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
            std::smatch m;
            if (!std::regex_search(request, m, std::regex("^GET /(\\w+)\\?(\\S*) HTTP"))) continue;
            Report r{m[1], {}};
            const std::string query = m[2];
            std::regex pair("([^&=]+)=([^&]*)");
            for (auto it = std::sregex_iterator(query.begin(), query.end(), pair);
                 it != std::sregex_iterator(); ++it) {
                r.fields[(*it)[1]] = percentDecode((*it)[2]);
            }
            std::lock_guard lock(mutex_);
            reports_.push_back(std::move(r));
            arrived_.notify_all();
        }
    }

    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Report> reports_;
};

// The test host as a child process, in its own working folder, stopped with the object.
class HostProcess {
public:
    HostProcess(const std::filesystem::path& workDir, const std::string& startQuery)
        : stderrPath_(workDir / "stderr.txt") {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::chdir(workDir.c_str());
            const int err = ::open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::setenv("TESSAM_TEST_START_QUERY", startQuery.c_str(), 1);
            ::execl(TESSAM_TEST_HOST, TESSAM_TEST_HOST, nullptr);
            ::_exit(127);
        }
    }
    ~HostProcess() { stop(); }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string stderrText() const { return readUtf8File(stderrPath_).value_or(""); }
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path stderrPath_;
    pid_t pid_ = -1;
};

template <class F> bool pollUntil(F condition, std::chrono::seconds patience = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms); // polling a condition, not waiting a fixed time
    }
    return false;
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

Geometry geometryOf(const std::string& window) {
    const std::string info = run("xwininfo -id " + window);
    Geometry g;
    std::smatch m;
    if (std::regex_search(info, m, std::regex("Absolute upper-left X:\\s+(-?\\d+)")))
        g.x = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Absolute upper-left Y:\\s+(-?\\d+)")))
        g.y = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Width:\\s+(\\d+)"))) g.width = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Height:\\s+(\\d+)"))) g.height = std::stoi(m[1]);
    return g;
}

std::filesystem::path artifactsDir() {
    const char* dir = std::getenv("ARTIFACTS_DIR");
    std::filesystem::path p = dir != nullptr && *dir != '\0' ? dir : TESSAM_ARTIFACTS_DEFAULT;
    std::filesystem::create_directories(p);
    return p;
}

// One host for the whole suite: a WebKit cold start is the slow part.
class HostUnderXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(testing::isListening(1738)) << "another program holds the control port";
        dir = new TempDir;
        listener = new ReportListener;
        host = new HostProcess(dir->path(), "?report=" + std::to_string(listener->port()));
        ready = listener->next("ready");
        pollUntil([] {
            return !(window = run("xdotool search --name '" + std::string(kTitle) + "' | head -1"))
                        .empty();
        });
        while (!window.empty() && std::isspace(static_cast<unsigned char>(window.back())))
            window.pop_back();
    }
    static void TearDownTestSuite() {
        delete host;
        delete listener;
        delete dir;
    }
    void SetUp() override {
        ASSERT_TRUE(ready.has_value()) << "the page never reported; host stderr:\n"
                                       << host->stderrText();
        ASSERT_EQ(ready->kind, "ready") << ready->fields.at("message");
        ASSERT_FALSE(window.empty()) << "no window titled " << kTitle;
    }
    static std::string control(const std::string& request) {
        return exchange(1738, request).value_or("<no answer>");
    }

    static inline TempDir* dir = nullptr;
    static inline ReportListener* listener = nullptr;
    static inline HostProcess* host = nullptr;
    static inline std::optional<Report> ready;
    static inline std::string window;
};

TEST_F(HostUnderXvfb, OpensOneFramelessWindowCentredAt1280By800) {
    const Geometry g = geometryOf(window);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 800);
    EXPECT_EQ(g.x, (1600 - 1280) / 2);
    EXPECT_EQ(g.y, (1000 - 800) / 2);
    // Motif hints: flags with the decorations bit, then decorations 0 (none).
    const std::string hints = run("xprop -id " + window + " _MOTIF_WM_HINTS");
    EXPECT_TRUE(std::regex_search(hints, std::regex("= 0x2, 0x0, 0x0"))) << hints;
}

TEST_F(HostUnderXvfb, StaysAtLeast1024By700AfterAnAttemptToShrinkIt) {
    const std::string normal = run("xprop -id " + window + " WM_NORMAL_HINTS");
    EXPECT_NE(normal.find("program specified minimum size: 1024 by 700"), std::string::npos)
        << normal;
    run("xdotool windowsize " + window + " 600 400");
    Geometry g;
    // The shrink may show for a moment; the window must settle back at or above its minimum.
    const bool settled = pollUntil(
        [&] {
            g = geometryOf(window);
            return g.width >= 1024 && g.height >= 700;
        },
        20s);
    EXPECT_TRUE(settled) << g.width << "x" << g.height;
    run("xdotool windowsize " + window + " 1280 800");
}

TEST_F(HostUnderXvfb, PageLoadsFromTheAssetTableUnderThePolicy) {
    const auto& f = ready->fields;
    EXPECT_EQ(f.at("boot"), "1");                  // the hashed inline script ran
    EXPECT_EQ(f.at("unhashedInlineRan"), "false"); // any other inline script did not
    EXPECT_EQ(f.at("allowedStyle"), "7px");        // the style element with the nonce applied
    EXPECT_NE(f.at("refusedStyle"), "9px");        // the one without it did not
    EXPECT_EQ(f.at("controlView"), "home");        // localhost is reachable, the origin matches
}

TEST_F(HostUnderXvfb, BridgeGivesTheTokenAndRefusesBadCalls) {
    const auto& f = ready->fields;
    EXPECT_TRUE(std::regex_match(f.at("token"), std::regex("[0-9a-f]{16}"))) << f.at("token");
    EXPECT_EQ(f.at("missingArg"),
              "invalid args `iso2` for command `read_geojson`: missing required key iso2");
    EXPECT_EQ(f.at("wrongType"),
              "invalid args `message` for command `debug_log`: expected a string, got number");
    EXPECT_EQ(f.at("unknown"), "unknown_command");
    EXPECT_EQ(f.at("isMaximized"), "false");
    // debug_log resolves with null and appends its line beside the executable.
    EXPECT_EQ(f.at("debugLog"), "null");
    const auto log =
        readUtf8File(std::filesystem::path(TESSAM_TEST_HOST).parent_path() / "tessam_debug.log");
    const std::string line = "] probe " + std::to_string(listener->port()) + "\n";
    EXPECT_NE(log.value_or("").find(line), std::string::npos);
}

TEST_F(HostUnderXvfb, ExternalLinksGoToTheSystemHandlerOnlyForTheFourSchemes) {
    EXPECT_EQ(ready->fields.at("httpsLinkPrevented"), "true");
    EXPECT_EQ(ready->fields.at("ftpLinkPrevented"), "false");
}

TEST_F(HostUnderXvfb, ControlServerDrivesThePageEntryPoints) {
    const std::string token = ready->fields.at("token");
    EXPECT_EQ(control("GET /tessam-view HTTP/1.1\r\n\r\n"), control::kTokenRefusal);
    EXPECT_EQ(control("POST /tessam-view HTTP/1.1\r\nX-TESSAM-Token: " + token + "\r\n\r\nchat"),
              control::serialize({"200 OK", "text/plain", "ok"}, "tessam://app"));
    const auto view = listener->next("view");
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->fields.at("view"), "chat");

    EXPECT_EQ(control("POST /tessam-country?name=%E4%B8%AD%E5%9B%BD&iso2=CN&token=" + token +
                      " HTTP/1.1\r\n\r\n"),
              control::serialize({"200 OK", "application/json",
                                  "{\"name\":\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"iso2\":\"CN\"}"},
                                 "tessam://app"));
    const auto country = listener->next("country");
    ASSERT_TRUE(country.has_value());
    EXPECT_EQ(country->fields.at("name"), "\xE4\xB8\xAD\xE5\x9B\xBD");
    EXPECT_EQ(country->fields.at("iso2"), "CN");
    EXPECT_EQ(readUtf8File(dir->path() / "control_debug.log").value_or("").rfind("eval OK: ", 0),
              0u);

    const std::filesystem::path shot = artifactsDir() / "host-under-xvfb.png";
    std::filesystem::remove(shot);
    run("import -window root '" + shot.string() + "'");
    EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0, 1000u) << shot;
}

TEST_F(HostUnderXvfb, ASecondInstanceRunsOnWithoutAControlChannel) {
    TempDir second;
    HostProcess other(second.path(), "?report=1");
    EXPECT_TRUE(pollUntil([&] {
        return other.stderrText().find("Failed to bind port 1738: Address already in use\n") !=
               std::string::npos;
    })) << other.stderrText();
    EXPECT_TRUE(other.running());
    // The first instance still answers.
    EXPECT_EQ(control("GET /tessam-view?token=" + ready->fields.at("token") + " HTTP/1.1\r\n\r\n"),
              control::serialize({"200 OK", "text/plain", "chat"}, "tessam://app"));
}

TEST_F(HostUnderXvfb, WebProcessesRunInTheSandboxWhenTheBuildSaysSo) {
    // bubblewrap starts each web process; without the sandbox WebKit execs them directly.
    const std::string tree = run("ps -o args= --ppid " + std::to_string(host->pid()));
    EXPECT_EQ(tree.find("bwrap") != std::string::npos, TESSAM_WEB_SANDBOX != 0) << tree;
    EXPECT_NE(tree.find("WebKit"), std::string::npos) << tree;
}

} // namespace
} // namespace tessam
