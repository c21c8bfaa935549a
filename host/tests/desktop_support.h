#pragma once
// What the tests of the real host on an X display share: running X tools, the host as a child
// process, the test's own listener that pages report to, window geometry and screenshots.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace tessam::testing {

using namespace std::chrono_literals;

constexpr const char* kWindowTitle = "Tessam \u2014 Digital Employee Center";

// Runs a shell command and returns its standard output.
std::string run(const std::string& command);

// `text` without leading and trailing white space.
std::string trimmed(std::string text);

std::string percentDecode(const std::string& text);

template <class F>
bool pollUntil(F condition, std::chrono::milliseconds patience,
               std::chrono::milliseconds step = 50ms) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(step); // polling a condition, not waiting a fixed time
    }
    return condition();
}

struct Report {
    std::string kind;
    std::map<std::string, std::string> fields;
};

// The test's own HTTP listener on 127.0.0.1: a page reports to it with
// fetch("http://127.0.0.1:PORT/<kind>?<fields>").
class ReportListener {
public:
    ReportListener();
    ~ReportListener();
    ReportListener(const ReportListener&) = delete;
    ReportListener& operator=(const ReportListener&) = delete;
    uint16_t port() const { return port_; }

    // The next report of this kind (or a "failed" one), waiting up to `patience`.
    std::optional<Report> next(const std::string& kind, std::chrono::milliseconds patience);

private:
    void loop();

    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Report> reports_;
};

struct HostLaunch {
    std::string binary;
    std::filesystem::path workDir; // the working folder; standard error goes to stderr.txt there
    std::vector<std::pair<std::string, std::string>> env;
    // A profile of its own under workDir (HOME and the XDG folders): a first start, nothing
    // stored from an earlier run.
    bool freshProfile = false;
    std::vector<std::string> args;
};

// A program (usually the host) as a child process, stopped with the object.
class HostProcess {
public:
    explicit HostProcess(const HostLaunch& launch);
    ~HostProcess() { stop(); }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool running();
    // Waits for the process to end by itself; its exit status, or none when it did not end.
    std::optional<int> waitForExit(std::chrono::milliseconds patience);
    void stop();
    std::string stderrText() const;
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path stderrPath_;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

struct Box {
    int x = -1, y = -1, width = -1, height = -1;
};

// The first visible window with this title, as xdotool names it; empty when there is none.
std::string findWindow(const std::string& title = kWindowTitle);

// The X window's own rectangle in root coordinates.
Box geometryOf(const std::string& window);

// A screenshot: the PNG written by ImageMagick's import and its pixels as 8-bit channels.
struct Picture {
    int width = 0, height = 0, channels = 3;
    std::string pixels;

    bool valid() const {
        return width > 0 && pixels.size() == static_cast<size_t>(width) * height * channels;
    }
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(pixels.data()) +
               (static_cast<size_t>(y) * width + x) * channels;
    }
    bool contains(const Box& b) const {
        return valid() && b.x >= 0 && b.y >= 0 && b.x + b.width <= width &&
               b.y + b.height <= height;
    }
    template <class F> int count(const Box& b, F keep) const {
        int n = 0;
        if (!contains(b)) return n;
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x)
                n += keep(at(x, y)) ? 1 : 0;
        return n;
    }
};

// Saves the window ("root" for the whole screen) to `png` and reads it back as RGB, or as RGBA
// when `withAlpha` (a window's own pixels keep the transparency of what it draws).
Picture screenshot(const std::filesystem::path& png, const std::string& window = "root",
                   bool withAlpha = false);

// Where tests keep screenshots a person may want to look at afterwards.
std::filesystem::path artifactsDir();

} // namespace tessam::testing
