// The shipped host with the real interface under Xvfb (ctest starts this program through
// xvfb-run): the home view draws the globe in WebKit's software WebGL, and a click on the globe
// opens the clicked country's map. Nothing is read from inside the page except what the page
// itself writes to the debug log beside the executable.
#include "desktop_support.h"
#include "fakes.h"
#include "files/disk_files.h"
#include "test_client.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>

namespace tessam {
namespace {

using namespace std::chrono_literals;
using namespace testing;
// WebKitGTK draws WebGL on the CPU here, on a machine shared with other builds.
constexpr auto kPatience = 180s;

// Share of the box's pixels that look like the lit Earth: brighter than space, the page background
// and the home view's glow (channel sums up to about 100), and coloured, where the blank window,
// the dimmed layer and the dialogs are grey.
double earthShare(const Picture& pic, const Box& b) {
    const int n = pic.count(b, [](const unsigned char* p) {
        const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        return p[0] + p[1] + p[2] > 110 && spread > 24;
    });
    return static_cast<double>(n) / (b.width * b.height);
}

// Standard deviation of the channel sums: the textured Earth is far from the smooth glow.
double variation(const Picture& pic, const Box& b) {
    double sum = 0, squares = 0;
    pic.count(b, [&](const unsigned char* p) {
        const double v = p[0] + p[1] + p[2];
        sum += v;
        squares += v * v;
        return true;
    });
    const double n = b.width * b.height;
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

// Pixels in the gold of the country map's outlines.
int goldCount(const Picture& pic, const Box& b) {
    return pic.count(
        b, [](const unsigned char* p) { return p[0] > 120 && p[1] > 70 && p[0] > p[2] + 50; });
}

// How many of the box's pixels moved by more than 48 (channel sum) between two pictures.
int changedCount(const Picture& now, const Picture& before, const Box& b) {
    if (!now.contains(b) || !before.contains(b)) return 0; // a failed screenshot shows no frame
    int n = 0;
    for (int y = b.y; y < b.y + b.height; ++y) {
        for (int x = b.x; x < b.x + b.width; ++x) {
            const unsigned char* p = now.at(x, y);
            const unsigned char* q = before.at(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48;
        }
    }
    return n;
}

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
    HostProcess host({TESSAM_HOST, dir.path(), {}, /*freshProfile=*/true, {}});

    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = findWindow()).empty(); }, kPatience))
        << "no window titled " << kWindowTitle << "; host stderr:\n"
        << host.stderrText();
    const Box win = geometryOf(window);
    ASSERT_GT(win.width, 600);
    // The window's icon is the interface's 192 px icon from the packed table.
    EXPECT_NE(run("xprop -id " + window + " _NET_WM_ICON").find("Icon (192 x 192)"),
              std::string::npos);
    // The globe is centred in the view below the title bar; this box sits inside the Earth's disk.
    const int cx = win.x + win.width / 2;
    const int cy = win.y + win.height / 2 + 16;
    const Box middle{cx - 60, cy - 60, 120, 120};
    const Box disk{cx - 200, cy - 150, 400, 300};

    // A first start asks for the language; Escape keeps the one it opened with. With no window
    // manager the keyboard follows the pointer, so the pointer rests inside the window.
    const auto shot = dir.path() / "screen.png";
    Picture pic;
    const bool globeShown = pollUntil(
        [&] {
            run(pointerAt(cx, cy) + " && xdotool key Escape");
            pic = screenshot(shot);
            return pic.valid() && earthShare(pic, middle) > 0.6 && variation(pic, middle) > 15;
        },
        kPatience, 100ms);
    const auto homeShot = artifactsDir() / "host-home.png";
    if (std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, homeShot,
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(globeShown) << "the middle of the window never showed the lit Earth (Earth share "
                            << earthShare(pic, middle) << ", variation " << variation(pic, middle)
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
            pollUntil([&] { return changedCount(screenshot(shot), before, disk) >= 10; }, 60s))
            << "the globe stopped drawing";
    }
    run("xdotool click 1");

    // The country map draws through echarts and says so in the host's debug log; then its gold
    // outlines show below the header, and the Earth's colours are gone from where its disk was.
    std::string tail;
    const bool drawn = pollUntil(
        [&] {
            tail = debugLogTail(logStart);
            return tail.find("setOption done") != std::string::npos;
        },
        kPatience, 100ms);
    ASSERT_TRUE(drawn) << "no country map was drawn after the click; debug log since then:\n"
                       << tail << "\nhost stderr:\n"
                       << host.stderrText();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(tail, m, std::regex("registerMap: countryName=([^,]+),")))
        << tail;
    std::cout << "clicked country: " << m[1] << "\n";
    const Box view{win.x, win.y + 100, win.width, win.height - 100};
    // The globe's own borders are gold too, so the map counts as shown only once the Earth has
    // gone as well: the views cross-fade, slower on a loaded machine. A click on the sea opens the
    // nearest country, which may be a few small islands (Turks and Caicos drew 178 gold pixels).
    const bool shown = pollUntil(
        [&] {
            pic = screenshot(shot);
            return pic.valid() && goldCount(pic, view) > 60 && earthShare(pic, disk) < 0.2;
        },
        60s);
    const auto mapShot = artifactsDir() / "host-country-map.png";
    if (std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, mapShot,
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(shown) << "gold pixels " << goldCount(pic, view) << ", Earth share "
                       << earthShare(pic, disk) << ", see " << mapShot;
}

} // namespace
} // namespace tessam
