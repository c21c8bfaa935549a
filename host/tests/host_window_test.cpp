// The real test host under Xvfb (ctest starts this program through xvfb-run): its window, its page
// under the content policy, the bridge, and the control server driving the page's entry points.
#include "control/protocol.h"
#include "desktop_support.h"
#include "fakes.h"
#include "files/disk_files.h"
#include "test_client.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

namespace tessam {
namespace {

using namespace std::chrono_literals;
using namespace testing;
constexpr auto kPatience = 90s; // a cold WebKit start on a shared machine can be slow

// The test host as a child process in its own working folder, reporting to `listenerPort`.
HostLaunch testHost(const std::filesystem::path& workDir, const std::string& startQuery) {
    return {TESSAM_TEST_HOST, workDir, {{"TESSAM_TEST_START_QUERY", startQuery}}, false, {}};
}

// One host for the whole suite: a WebKit cold start is the slow part.
class HostUnderXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(testing::isListening(1738)) << "another program holds the control port";
        dir = new TempDir;
        listener = new ReportListener;
        host =
            new HostProcess(testHost(dir->path(), "?report=" + std::to_string(listener->port())));
        ready = listener->next("ready", kPatience);
        pollUntil([] { return !(window = findWindow()).empty(); }, kPatience);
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
        ASSERT_FALSE(window.empty()) << "no window titled " << kWindowTitle;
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
    const Box g = geometryOf(window);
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
    Box g;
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
    EXPECT_EQ(f.at("controlView"), "home");        // the loopback is reachable, the origin matches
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

// The page listens, the test host emits from a thread of its own: every listener that is still
// there gets every event in order with its payload, a failing listener stops nothing, a removed
// one gets nothing, and a name outside the event table is never sent.
TEST_F(HostUnderXvfb, EventsReachThePageInOrderWithTheirPayloads) {
    const auto events = listener->next("events", kPatience);
    ASSERT_TRUE(events.has_value()) << host->stderrText();
    ASSERT_EQ(events->kind, "events") << events->fields.at("message");
    const auto& f = events->fields;
    const auto expected = nlohmann::json::parse(f.at("expected"));
    EXPECT_EQ(expected.size(), 25u);
    EXPECT_EQ(nlohmann::json::parse(f.at("seen")), expected);
    EXPECT_EQ(f.at("accepted"), "25");
    EXPECT_EQ(f.at("failingCalls"), "25");
    EXPECT_EQ(f.at("removedCalls"), "0");
}

// Once the page has claimed the host object, no frame gets the token by any way a frame could
// try: the claim is sealed, the page world holds no message channel, and the frames' own
// worlds have neither a host object nor a channel. Each frame reports every attempt, so a frame
// that never ran fails here instead of passing.
TEST_F(HostUnderXvfb, NoFrameReachesTheBridge) {
    const std::string token = ready->fields.at("token");
    ASSERT_FALSE(token.empty());
    std::map<std::string, std::string> byKind;
    for (int i = 0; i < 2; ++i) {
        const auto frame = listener->next("frame", kPatience);
        ASSERT_TRUE(frame.has_value()) << host->stderrText();
        ASSERT_EQ(frame->kind, "frame") << frame->fields.at("message");
        byKind[frame->fields.at("kind")] = frame->fields.at("results");
    }
    ASSERT_EQ(byKind.size(), 2u);
    for (const auto& [kind, results] : byKind) {
        EXPECT_EQ(results.find(token), std::string::npos) << kind << ":\n" << results;
        EXPECT_EQ(results.find("=answered"), std::string::npos) << kind << ":\n" << results;
        for (const char* attempt :
             {"parentClaim=", "parentInvoke=", "ownHost=", "ownChannel=", "parentChannel="})
            EXPECT_NE(results.find(attempt), std::string::npos)
                << kind << " never tried " << attempt;
    }
    // The same-origin frame reached the page's object and was turned away by the seal.
    EXPECT_NE(byKind["same-origin"].find("parentClaim=refused:the host bridge has been claimed"),
              std::string::npos)
        << byKind["same-origin"];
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
    const auto view = listener->next("view", kPatience);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->fields.at("view"), "chat");

    EXPECT_EQ(control("POST /tessam-country?name=%E4%B8%AD%E5%9B%BD&iso2=CN&token=" + token +
                      " HTTP/1.1\r\n\r\n"),
              control::serialize({"200 OK", "application/json",
                                  "{\"name\":\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"iso2\":\"CN\"}"},
                                 "tessam://app"));
    const auto country = listener->next("country", kPatience);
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
    HostProcess other(testHost(second.path(), "?report=1"));
    EXPECT_TRUE(pollUntil(
        [&] {
            return other.stderrText().find("Failed to bind port 1738: Address already in use\n") !=
                   std::string::npos;
        },
        kPatience))
        << other.stderrText();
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
