// The real interface in the host under Xvfb (ctest starts this program through xvfb-run): which
// view it starts with. The interface keeps the last view for a day and restores it; the start-up
// read of the control server may override it only with a view a local program set. The program is
// the shipped host with the test hosts' main, which takes the control token from the test; the
// view is read from the line `view: <id>` the interface writes to the debug log on every change.
#include "control/protocol.h"
#include "desktop_support.h"
#include "fakes.h"
#include "files/disk_files.h"
#include "test_client.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace tessam {
namespace {

using namespace std::chrono_literals;
using namespace testing;
constexpr auto kPatience = 180s; // a cold start of the real interface on a shared machine
constexpr const char* kToken = "5e1f0c2a9b7d3e41";

const std::filesystem::path kDebugLog =
    std::filesystem::path(TESSAM_RESTORE_HOST).parent_path() / "tessam_debug.log";

size_t debugLogSize() {
    return readUtf8File(kDebugLog).value_or("").size();
}

// The views the interface reported since `from`, in order.
std::vector<std::string> viewsSince(size_t from) {
    const std::string log = readUtf8File(kDebugLog).value_or("");
    const std::string tail = log.size() > from ? log.substr(from) : "";
    std::vector<std::string> views;
    const std::regex line(R"(\] view: (\S+)\n)");
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), line);
         it != std::sregex_iterator(); ++it)
        views.push_back((*it)[1]);
    return views;
}

std::string join(const std::vector<std::string>& views) {
    std::string out;
    for (const auto& v : views)
        out += (out.empty() ? "" : " ") + v;
    return out;
}

// The host with its profile in `dir`: the same folder gives the same profile on a second start.
HostLaunch restoreHost(const std::filesystem::path& dir) {
    return {TESSAM_RESTORE_HOST, dir, {{"TESSAM_TEST_CONTROL_TOKEN", kToken}}, true, {}};
}

// The control server's answer, or why there is none (the port may not be bound yet).
std::string setView(const std::string& view) {
    try {
        return exchange(1738, "POST /tessam-view HTTP/1.1\r\nX-TESSAM-Token: " +
                                  std::string(kToken) + "\r\n\r\n" + view)
            .value_or("<no answer>");
    } catch (const std::exception& e) {
        return e.what();
    }
}

const std::string kOk = control::serialize({"200 OK", "text/plain", "ok"}, "tessam://app");

// WebKit writes the page's local storage to disk a moment after the page writes it; a host
// stopped sooner starts the next time without it. The stored text is UTF-16.
bool lastViewStored(const std::filesystem::path& profile, const std::string& view) {
    std::string hex;
    for (const unsigned char c : view) {
        char pair[5];
        std::snprintf(pair, sizeof pair, "%02X00", c);
        hex += pair;
    }
    const std::string found =
        run("find '" + profile.string() + "/data' -name '*.localstorage' 2>/dev/null");
    const std::string file = trimmed(found.substr(0, found.find('\n')));
    if (file.empty()) return false;
    const std::string stored =
        run("sqlite3 -readonly '" + file +
            "' \"select hex(value) from ItemTable where key = 'tessam_last_view'\" 2>/dev/null");
    return trimmed(stored) == hex;
}

class HostRestoreUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(testing::isListening(1738)) << "another program holds the control port";
    }
};

mode_t rightsOf(const std::filesystem::path& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

TEST_F(HostRestoreUnderXvfb, AViewSetBeforeARestartComesBackAndTheStartUpReadKeepsIt) {
    TempDir profile;
    // The web view's storage (the session and the model key live in local storage) starts out
    // readable by everyone, as an older host left it; the host must close it before writing.
    const std::string program = std::filesystem::path(TESSAM_RESTORE_HOST).filename();
    const auto webData = profile.path() / "data" / program;
    const auto webCache = profile.path() / "cache" / program;
    std::filesystem::create_directories(webData);
    ::chmod(webData.c_str(), 0755);
    {
        const size_t from = debugLogSize();
        HostProcess host(restoreHost(profile.path()));
        // The page is up once it reports its first view.
        ASSERT_TRUE(pollUntil([&] { return !viewsSince(from).empty(); }, kPatience))
            << "the interface never reported a view; host stderr:\n"
            << host.stderrText();
        EXPECT_EQ(setView("settings"), kOk);
        ASSERT_TRUE(pollUntil(
            [&] {
                const auto views = viewsSince(from);
                return views.back() == "settings";
            },
            kPatience))
            << join(viewsSince(from));
        ASSERT_TRUE(pollUntil([&] { return lastViewStored(profile.path(), "settings"); }, 60s))
            << "the interface never stored its last view";
        EXPECT_NE(run("find '" + webData.string() + "' -name '*.localstorage'"), "");
        EXPECT_EQ(rightsOf(webData), 0700u);
        EXPECT_EQ(rightsOf(webCache), 0700u);
    }

    const size_t from = debugLogSize();
    HostProcess host(restoreHost(profile.path()));
    ASSERT_TRUE(pollUntil([&] { return !viewsSince(from).empty(); }, kPatience))
        << "the interface never reported a view; host stderr:\n"
        << host.stderrText();
    EXPECT_EQ(viewsSince(from).front(), "settings");
    // The interface logs the start-up read's answer once it has acted on it: the server's initial
    // "home" (nothing was set since this start) must leave the restored view.
    std::string tail;
    ASSERT_TRUE(pollUntil(
        [&] {
            const std::string log = readUtf8File(kDebugLog).value_or("");
            tail = log.size() > from ? log.substr(from) : "";
            return tail.find("startup read: view=") != std::string::npos;
        },
        kPatience))
        << "the start-up read never finished; debug log:\n"
        << tail;
    EXPECT_NE(tail.find("startup read: view=home\n"), std::string::npos) << tail;
    EXPECT_EQ(join(viewsSince(from)), "settings");
    // A view set through the control channel afterwards still arrives, with nothing between.
    EXPECT_EQ(setView("chat"), kOk);
    ASSERT_TRUE(pollUntil([&] { return viewsSince(from).back() == "chat"; }, kPatience))
        << join(viewsSince(from));
    EXPECT_EQ(join(viewsSince(from)), "settings chat");
}

TEST_F(HostRestoreUnderXvfb, AViewSetBeforeThePageLoadsIsTheOneItStartsWith) {
    TempDir profile;
    const size_t from = debugLogSize();
    HostProcess host(restoreHost(profile.path()));
    std::string answer;
    ASSERT_TRUE(pollUntil([&] { return (answer = setView("store")) == kOk; }, kPatience, 5ms))
        << answer << "\nhost stderr:\n"
        << host.stderrText();
    EXPECT_TRUE(viewsSince(from).empty()) << "the page was up before the control port bound";
    const bool store = pollUntil(
        [&] {
            const auto views = viewsSince(from);
            return !views.empty() && views.back() == "store";
        },
        kPatience);
    EXPECT_TRUE(store) << join(viewsSince(from)) << "\nhost stderr:\n" << host.stderrText();
}

} // namespace
} // namespace tessam
