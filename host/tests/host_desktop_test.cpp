// The test host on a desktop: Xvfb with a compositing window manager (metacity), as a user's
// screen has one. What only shows there: the shadow of the frameless window, that the window does
// not take the focus when it opens, moving it by the page's drag area, the title-bar buttons, and
// a file dropped on the page from another program.
#include "control/protocol.h"
#include "desktop_support.h"
#include "fakes.h"
#include "test_client.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>

namespace tessam {

// True once a compositing manager owns the screen's selection; GTK draws shadows only then.
// (Kept apart from this file: Xlib's macros collide with GoogleTest's names.)
bool compositorRunning();

namespace {

using namespace testing;
using nlohmann::json;

constexpr auto kPatience = 90s; // a cold WebKit start on a shared machine can be slow
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

// Left, right, top and bottom of the margins GTK keeps around the window for its shadow.
struct Extents {
    int left = -1, right = -1, top = -1, bottom = -1;
};

Extents shadowExtents(const std::string& window) {
    const std::string text = run("xprop -id " + window + " _GTK_FRAME_EXTENTS");
    Extents e;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) {
        e = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    }
    return e;
}

std::string activeWindow() {
    return trimmed(run("xdotool getactivewindow 2>/dev/null"));
}

std::string pointerTo(int x, int y) {
    return "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
}

class HostOnADesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(isListening(1738)) << "another program holds the control port";
        dir = new TempDir;
        const auto wmDir = dir->path() / "window-manager";
        const auto hostDir = dir->path() / "host";
        std::filesystem::create_directories(wmDir);
        std::filesystem::create_directories(hostDir);
        const HostLaunch metacity{
            "/usr/bin/metacity", wmDir, {}, false, {"--sm-disable", "--compositor=xrender"}};
        windowManager = new HostProcess(metacity);
        // A window manager that gave up early (a display still settling on a busy machine) is
        // started again.
        managed = pollUntil(
            [&] {
                if (!windowManager->running()) {
                    delete windowManager;
                    windowManager = new HostProcess(metacity);
                }
                return compositorRunning() &&
                       run("xprop -root _NET_SUPPORTED").find("_GTK_FRAME_EXTENTS") !=
                           std::string::npos;
            },
            30s, 200ms);
        // A plain light backdrop; metacity's compositor paints black without one, and the shadow
        // would not show.
        run("hsetroot -solid '#9aa3ad'");
        listener = new ReportListener;
        secret = dir->write("secret/notes.txt", "not for the page");
        host = new HostProcess(
            {TESSAM_TEST_HOST,
             hostDir,
             {{"TESSAM_TEST_START_QUERY", "?desktop=1&report=" + std::to_string(listener->port()) +
                                              "&secret=" + secret.string()}},
             false,
             {}});
        ready = listener->next("ready", kPatience);
        pollUntil([] { return !(window = findWindow()).empty(); }, kPatience);
        activeAtStart = activeWindow();
    }
    static void TearDownTestSuite() {
        delete host;
        delete listener;
        delete windowManager;
        delete dir;
    }
    void SetUp() override {
        ASSERT_TRUE(managed) << "metacity did not start compositing; its stderr:\n"
                             << windowManager->stderrText();
        ASSERT_TRUE(ready.has_value()) << "the page never reported; host stderr:\n"
                                       << host->stderrText();
        ASSERT_EQ(ready->kind, "ready") << ready->fields.at("message");
        ASSERT_FALSE(window.empty()) << "no window titled " << kWindowTitle;
    }

    // The page's part of the window: the X window less GTK's shadow margins.
    static Box inner() {
        const Box g = geometryOf(window);
        const Extents e = shadowExtents(window);
        if (e.left < 0) return g;
        return {g.x + e.left, g.y + e.top, g.width - e.left - e.right, g.height - e.top - e.bottom};
    }

    // What the page reads about its window through the bridge, asked for through the control
    // server.
    static json pageFacts() {
        const std::string token = ready->fields.at("token");
        exchange(1738,
                 "POST /tessam-view HTTP/1.1\r\nX-TESSAM-Token: " + token + "\r\n\r\nsettings");
        const auto facts = listener->next("facts", 20s);
        if (!facts || facts->kind != "facts") return nullptr;
        return json::parse(facts->fields.at("json"), nullptr, false);
    }

    static void clickTitleBar(int fromRight) {
        const Box b = inner();
        run(pointerTo(b.x + b.width - fromRight, b.y + 20) + " click 1");
    }

    static inline TempDir* dir = nullptr;
    static inline HostProcess* windowManager = nullptr;
    static inline bool managed = false;
    static inline ReportListener* listener = nullptr;
    static inline HostProcess* host = nullptr;
    static inline std::optional<Report> ready;
    static inline std::string window;
    static inline std::string activeAtStart;
    static inline std::filesystem::path secret;
};

// Presses at `from`, moves the pointer in steps like a hand, releases at `to`.
void dragWithThePointer(int fromX, int fromY, int toX, int toY) {
    run(pointerTo(fromX, fromY) + " mousedown 1");
    for (int step = 1; step <= 12; ++step) {
        run(pointerTo(fromX + (toX - fromX) * step / 12, fromY + (toY - fromY) * step / 12));
        std::this_thread::sleep_for(60ms); // drag and drop messages travel between programs
    }
    run("xdotool mouseup 1");
}

TEST_F(HostOnADesktop, FramelessWithAShadowCentredAt1280By800) {
    const std::string hints = run("xprop -id " + window + " _MOTIF_WM_HINTS");
    EXPECT_TRUE(std::regex_search(hints, std::regex("= 0x2, 0x0, 0x0"))) << hints;
    const std::string frame = run("xprop -id " + window + " _NET_FRAME_EXTENTS");
    EXPECT_TRUE(frame.find("not found") != std::string::npos ||
                frame.find("= 0, 0, 0, 0") != std::string::npos)
        << "the window manager framed the window: " << frame;

    const Extents e = shadowExtents(window);
    EXPECT_GT(e.left, 0);
    EXPECT_GT(e.right, 0);
    EXPECT_GT(e.top, 0);
    EXPECT_GT(e.bottom, 0);
    const Box page = inner();
    EXPECT_EQ(page.width, 1280);
    EXPECT_EQ(page.height, 800);
    // Centred as a whole, shadow included; its margins differ by a few pixels top and bottom.
    EXPECT_NEAR(page.x + page.width / 2, kScreenWidth / 2, 8);
    EXPECT_NEAR(page.y + page.height / 2, kScreenHeight / 2, 8);

    // The shadow is drawn: just below the page the backdrop is darkened, and the darkening fades
    // out towards the end of GTK's margin.
    const Picture screen = screenshot(artifactsDir() / "host-desktop.png");
    ASSERT_TRUE(screen.valid());
    const auto brightness = [&](int x, int y) {
        const unsigned char* p = screen.at(x, y);
        return p[0] + p[1] + p[2];
    };
    const int backdrop = brightness(5, 5);
    const int middle = page.x + page.width / 2;
    const int below = page.y + page.height;
    EXPECT_LT(brightness(middle, below + 1), backdrop - 60) << "no shadow under the window";
    EXPECT_LT(brightness(middle, below + 1), brightness(middle, below + e.bottom / 2));
    EXPECT_NEAR(brightness(middle, below + e.bottom + 20), backdrop, 6);
}

TEST_F(HostOnADesktop, DoesNotTakeTheFocusWhenItOpens) {
    EXPECT_NE(activeAtStart, window);
    // The window manager does focus other new windows, so the host's own request is what kept it.
    TempDir files;
    const auto file = files.write("note.txt", "x");
    HostProcess other({TESSAM_DRAG_SOURCE, files.path(), {}, false, {file.string()}});
    std::string opened;
    ASSERT_TRUE(
        pollUntil([&] { return !(opened = findWindow("tessam drag source")).empty(); }, 30s))
        << other.stderrText();
    EXPECT_TRUE(pollUntil([&] { return activeWindow() == opened; }, 10s)) << activeWindow();
    // And the host's window is focusable: it takes the focus when the user activates it.
    run("xdotool windowactivate --sync " + window);
    EXPECT_TRUE(pollUntil([&] { return activeWindow() == window; }, 10s));
    const json facts = pageFacts();
    EXPECT_EQ(facts.value("isFocused", false), true) << facts;
}

TEST_F(HostOnADesktop, PageReadsItsWindowAndScreen) {
    run(pointerTo(7, 9));
    const json facts = pageFacts();
    ASSERT_TRUE(facts.is_object()) << "the page did not answer";
    const Box page = inner();
    EXPECT_EQ(facts["title"], kWindowTitle);
    EXPECT_EQ(facts["innerSize"], (json{{"width", 1280}, {"height", 800}}));
    EXPECT_EQ(facts["innerPosition"], (json{{"x", page.x}, {"y", page.y}}));
    // The shadow is no part of the window.
    EXPECT_EQ(facts["outerSize"], facts["innerSize"]);
    EXPECT_EQ(facts["outerPosition"], facts["innerPosition"]);
    EXPECT_EQ(facts["isDecorated"], false);
    EXPECT_EQ(facts["isResizable"], true);
    EXPECT_EQ(facts["isMaximized"], false);
    EXPECT_EQ(facts["isMinimized"], false);
    EXPECT_EQ(facts["cursorPosition"], (json{{"x", 7}, {"y", 9}}));
    ASSERT_EQ(facts["availableMonitors"].size(), 1u) << facts;
    EXPECT_EQ(facts["availableMonitors"][0]["size"],
              (json{{"width", kScreenWidth}, {"height", kScreenHeight}}));
    EXPECT_EQ(facts["currentMonitor"], facts["availableMonitors"][0]);
    EXPECT_TRUE(facts["theme"] == "light" || facts["theme"] == "dark") << facts["theme"];
}

TEST_F(HostOnADesktop, TheDragAreaMovesTheWindow) {
    const Box before = inner();
    const int x = before.x + 300;
    const int y = before.y + 20;
    run(pointerTo(x, y) + " mousedown 1");
    const auto moving = listener->next("moving", 20s);
    ASSERT_TRUE(moving.has_value()) << "the page never asked to move the window";
    // A hand moves in steps; the window manager follows the pointer once the move has begun.
    for (int step = 1; step <= 6; ++step) {
        run(pointerTo(x + 20 * step, y + 10 * step));
        std::this_thread::sleep_for(50ms);
    }
    run("xdotool mouseup 1");
    Box after;
    EXPECT_TRUE(pollUntil(
        [&] {
            after = inner();
            // The window manager takes over a moment after the press, so the first step of the
            // hand may pass before it does.
            const int dx = after.x - before.x;
            const int dy = after.y - before.y;
            return dx >= 80 && dx <= 124 && dy >= 40 && dy <= 64 && std::abs(dx - 2 * dy) <= 8;
        },
        10s))
        << "moved from " << before.x << "," << before.y << " to " << after.x << "," << after.y;
    EXPECT_EQ(after.width, 1280);
}

TEST_F(HostOnADesktop, FilesDroppedFromAnotherProgramReachThePageAndOnlyThose) {
    const Box page = inner();
    const int centreX = page.x + page.width / 2;
    const int centreY = page.y + page.height / 2;

    // The page's own drag naming a local file: the page sees its drop, with no file in it.
    dragWithThePointer(page.x + 80, page.y + page.height - 30, centreX, centreY);
    const auto own = listener->next("emptydrop", 20s);
    ASSERT_TRUE(own.has_value()) << "the drag inside the page never landed";
    EXPECT_EQ(own->kind, "emptydrop");

    TempDir files;
    const auto file = files.write("quote-request.txt", "12 pallets of oak");
    HostProcess source({TESSAM_DRAG_SOURCE, files.path(), {}, false, {file.string()}});
    std::string sourceWindow;
    ASSERT_TRUE(
        pollUntil([&] { return !(sourceWindow = findWindow("tessam drag source")).empty(); }, 30s))
        << source.stderrText();
    const Box from = geometryOf(sourceWindow);
    dragWithThePointer(from.x + from.width / 2, from.y + from.height / 2, centreX, centreY);

    // The first drop with files is this one: the page's own drag handed nothing over.
    auto drop = listener->next("drop", 20s);
    ASSERT_TRUE(drop.has_value()) << "the page saw no drop";
    ASSERT_EQ(drop->kind, "drop") << drop->fields["message"];
    EXPECT_EQ(drop->fields["names"], "quote-request.txt");
    EXPECT_EQ(drop->fields["sizes"], "17");
    EXPECT_EQ(drop->fields["text"], "12 pallets of oak");
    EXPECT_EQ(drop->fields["type"], "text/plain");
    // The page kept its place: a dropped file never replaces the interface.
    EXPECT_EQ(drop->fields["location"].rfind("tessam://app/", 0), 0u) << drop->fields["location"];
}

// Last: it closes the window.
TEST_F(HostOnADesktop, TitleBarButtonsMaximiseMinimiseAndClose) {
    clickTitleBar(60);
    Box page;
    EXPECT_TRUE(pollUntil(
        [&] {
            page = inner();
            return page.width == kScreenWidth && page.height == kScreenHeight;
        },
        10s))
        << "maximised to " << page.width << "x" << page.height;
    EXPECT_EQ(pageFacts().value("isMaximized", false), true);

    clickTitleBar(60);
    EXPECT_TRUE(pollUntil(
        [&] {
            page = inner();
            return page.width == 1280 && page.height == 800;
        },
        10s))
        << "restored to " << page.width << "x" << page.height;

    clickTitleBar(100);
    EXPECT_TRUE(pollUntil(
        [] { return run("xprop -id " + window + " WM_STATE").find("Iconic") != std::string::npos; },
        10s));
    run("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(pollUntil(
        [] { return run("xprop -id " + window + " WM_STATE").find("Normal") != std::string::npos; },
        10s));

    clickTitleBar(20);
    EXPECT_EQ(host->waitForExit(20s), std::optional<int>(0)) << host->stderrText();
}

} // namespace
} // namespace tessam
