// The shipped host with the real interface under Xvfb (ctest starts this program through
// xvfb-run): the home view draws the globe in WebKit's software WebGL, and a click on the globe
// opens the clicked country's map. Nothing is read from inside the page except what the page
// itself writes to the debug log beside the executable.
#include "core/disk_files.h"
#include "fakes.h"
#include "test_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessam {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

constexpr const char* kTitle = "Tessam \u2014 Digital Employee Center";
// WebKitGTK draws WebGL on the CPU here, on a machine shared with other builds.
constexpr auto kPatience = 180s;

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

template <class F> bool pollUntil(F condition, std::chrono::seconds patience = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(100ms); // polling a condition, not waiting a fixed time
    }
    return false;
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// A screenshot: the PNG written by ImageMagick's import and its pixels as 8-bit RGB.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;

    bool valid() const {
        return width > 0 && rgb.size() == static_cast<size_t>(width) * height * 3;
    }
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) +
               (static_cast<size_t>(y) * width + x) * 3;
    }
    template <class F> int count(const Box& b, F keep) const {
        int n = 0;
        if (!valid() || b.x < 0 || b.y < 0 || b.x + b.width > width || b.y + b.height > height)
            return n;
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x)
                n += keep(at(x, y)) ? 1 : 0;
        return n;
    }
    // Share of the box's pixels that look like the lit Earth: brighter than space, the page
    // background and the home view's glow (channel sums up to about 100), and coloured, where the
    // blank window, the dimmed layer and the dialogs are grey.
    double earthShare(const Box& b) const {
        const int n = count(b, [](const unsigned char* p) {
            const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            return p[0] + p[1] + p[2] > 110 && spread > 24;
        });
        return static_cast<double>(n) / (b.width * b.height);
    }
    // Standard deviation of the channel sums: the textured Earth is far from the smooth glow.
    double variation(const Box& b) const {
        double sum = 0, squares = 0;
        count(b, [&](const unsigned char* p) {
            const double v = p[0] + p[1] + p[2];
            sum += v;
            squares += v * v;
            return true;
        });
        const double n = b.width * b.height;
        return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    }
    // Pixels in the gold of the country map's outlines.
    int goldCount(const Box& b) const {
        return count(
            b, [](const unsigned char* p) { return p[0] > 120 && p[1] > 70 && p[0] > p[2] + 50; });
    }
    // How many of the box's pixels moved by more than 48 (channel sum) from `other`.
    int changedCount(const Picture& other, const Box& b) const {
        int n = 0;
        if (!valid() || !other.valid() || other.width != width || other.height != height)
            return n; // a failed screenshot shows no frame
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) {
                const unsigned char* p = at(x, y);
                const unsigned char* q = other.at(x, y);
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48;
            }
        }
        return n;
    }
};

Picture screenshot(const std::filesystem::path& png) {
    Picture pic;
    const std::string quoted = "'" + png.string() + "'";
    run("import -silent -window root " + quoted + " 2>/dev/null");
    std::istringstream size(run("identify -format '%w %h' " + quoted + " 2>/dev/null"));
    if (!(size >> pic.width >> pic.height)) return pic;
    pic.rgb = run("stream -map rgb -storage-type char " + quoted + " - 2>/dev/null");
    return pic;
}

Box geometryOf(const std::string& window) {
    const std::string info = run("xwininfo -id " + window);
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

std::filesystem::path artifactsDir() {
    const char* dir = std::getenv("ARTIFACTS_DIR");
    std::filesystem::path p = dir != nullptr && *dir != '\0' ? dir : TESSAM_ARTIFACTS_DEFAULT;
    std::filesystem::create_directories(p);
    return p;
}

// The host as a child process with a profile of its own (a first start: no stored language, no
// last view), stopped with the object.
class HostProcess {
public:
    explicit HostProcess(const std::filesystem::path& dir) : stderrPath_(dir / "stderr.txt") {
        for (const char* sub : {"home", "data", "cache", "config"})
            std::filesystem::create_directories(dir / sub);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::chdir(dir.c_str());
            const int err = ::open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::setenv("HOME", (dir / "home").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
            ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
            ::execl(TESSAM_HOST, TESSAM_HOST, nullptr);
            ::_exit(127);
        }
    }
    ~HostProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    std::string stderrText() const { return readUtf8File(stderrPath_).value_or(""); }

private:
    std::filesystem::path stderrPath_;
    pid_t pid_ = -1;
};

std::string debugLogTail(size_t from) {
    const auto log =
        readUtf8File(std::filesystem::path(TESSAM_HOST).parent_path() / "tessam_debug.log");
    return log && log->size() > from ? log->substr(from) : "";
}

std::string pointerAt(int x, int y) {
    return "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
}

TEST(HostHomeUnderXvfb, DrawsTheGlobeAndAClickOnItOpensThatCountrysMap) {
    ASSERT_FALSE(testing::isListening(1738)) << "another program holds the control port";
    TempDir dir;
    HostProcess host(dir.path());

    std::string window;
    ASSERT_TRUE(pollUntil([&] {
        window = run("xdotool search --onlyvisible --name '" + std::string(kTitle) + "' | head -1");
        while (!window.empty() && std::isspace(static_cast<unsigned char>(window.back())))
            window.pop_back();
        return !window.empty();
    })) << "no window titled "
        << kTitle << "; host stderr:\n"
        << host.stderrText();
    const Box win = geometryOf(window);
    ASSERT_GT(win.width, 600);
    // The window's icon is the interface's 192 px icon from the packed table.
    EXPECT_NE(run("xprop -id " + window + " _NET_WM_ICON").find("Icon (192 x 192)"), std::string::npos);
    // The globe is centred in the view below the title bar; this box sits inside the Earth's disk.
    const int cx = win.x + win.width / 2;
    const int cy = win.y + win.height / 2 + 16;
    const Box middle{cx - 60, cy - 60, 120, 120};
    const Box disk{cx - 200, cy - 150, 400, 300};

    // A first start asks for the language; Escape keeps the one it opened with. With no window
    // manager the keyboard follows the pointer, so the pointer rests inside the window.
    const auto shot = dir.path() / "screen.png";
    Picture pic;
    const bool globeShown = pollUntil([&] {
        run(pointerAt(cx, cy) + " && xdotool key Escape");
        pic = screenshot(shot);
        return pic.valid() && pic.earthShare(middle) > 0.6 && pic.variation(middle) > 15;
    });
    const auto homeShot = artifactsDir() / "host-home.png";
    if (std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, homeShot,
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(globeShown) << "the middle of the window never showed the lit Earth (Earth share "
                            << pic.earthShare(middle) << ", variation " << pic.variation(middle)
                            << ", see " << homeShot << "); host stderr:\n"
                            << host.stderrText();

    // The globe turns and its markers blink, so every new frame changes the Earth's disk (the
    // clock in the header ticks too, so it is left out): two changed pictures after the pointer
    // came to rest mean the globe has picked the country under it.
    const size_t logStart =
        readUtf8File(std::filesystem::path(TESSAM_HOST).parent_path() / "tessam_debug.log")
            .value_or("")
            .size();
    run(pointerAt(cx + 3, cy + 3));
    for (int frame = 0; frame < 2; ++frame) {
        const Picture before = screenshot(shot);
        ASSERT_TRUE(
            pollUntil([&] { return screenshot(shot).changedCount(before, disk) >= 10; }, 60s))
            << "the globe stopped drawing";
    }
    run("xdotool click 1");

    // The country map draws through echarts and says so in the host's debug log; then its gold
    // outlines show below the header, and the Earth's colours are gone from where its disk was.
    std::string tail;
    const bool drawn = pollUntil([&] {
        tail = debugLogTail(logStart);
        return tail.find("setOption done") != std::string::npos;
    });
    ASSERT_TRUE(drawn) << "no country map was drawn after the click; debug log since then:\n"
                       << tail << "\nhost stderr:\n"
                       << host.stderrText();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(tail, m, std::regex("registerMap: countryName=([^,]+),")))
        << tail;
    std::cout << "clicked country: " << m[1] << "\n";
    const Box view{win.x, win.y + 100, win.width, win.height - 100};
    const bool outlined = pollUntil(
        [&] {
            pic = screenshot(shot);
            return pic.valid() && pic.goldCount(view) > 400;
        },
        60s);
    const auto mapShot = artifactsDir() / "host-country-map.png";
    if (std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, mapShot,
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(outlined) << "gold pixels " << pic.goldCount(view) << ", see " << mapShot;
    EXPECT_LT(pic.earthShare(disk), 0.2) << "see " << mapShot;
}

} // namespace
} // namespace tessam
