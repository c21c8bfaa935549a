/*
 * Drives the bridge's message handler with JSON messages from chosen origins, and checks each
 * reply's id, ok flag, error code and value along with what reached the recording window and the
 * temporary folder. The fixture builds one Bridge from options with a fixed clock, the app origin
 * as the only allowed origin, and places inside the temporary folder, so log stamps and file
 * lookups are predictable. Other tests read the page script's list of window methods back out with
 * a regular expression and hold it against the command table. The rest check origin parsing and
 * navigation verdicts as plain functions.
 */
#include "assets/navigation.h"
#include "bridge/bridge.h"
#include "bridge/events.h"
#include "bridge/page_script.h"
#include "fakes.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace tessam {
namespace {

using nlohmann::json;
using testing::RecordingSink;
using testing::RecordingWindow;
using testing::TempDir;

// The window methods a page script offers, read from its text.
std::vector<std::string> offeredWindowOps(const std::string& script) {
    // Finds the first bracketed list that is directly followed by .forEach(function (op) and
    // captures the text between the brackets; the capture stops at the first closing bracket, so
    // the list cannot hold nested brackets.
    std::smatch list;
    if (!std::regex_search(script, list, std::regex(R"(\[([^\]]*)\]\.forEach\(function \(op\))"))) {
        // A script without the list fails the calling test but still returns an empty list, so the
        // caller's own comparison runs and reports what differs.
        ADD_FAILURE() << "the page script holds no list of window methods";
        return {};
    }
    const std::string names = list[1];
    std::vector<std::string> ops;
    // Each double-quoted run of word characters is one name, kept in script order; for
    // ["minimize","close"] the result is {minimize, close}, and text not quoted in that form is
    // skipped.
    const std::regex quoted("\"(\\w+)\"");
    for (auto it = std::sregex_iterator(names.begin(), names.end(), quoted);
         it != std::sregex_iterator(); ++it)
        ops.push_back((*it)[1]);
    return ops;
}

// Members are constructed in declaration order, so dir, state, window, sink and events all exist
// before bridge, which is declared last; makeOptions reads dir and relies on this.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() : bridge(makeOptions(), state, window, events) {}
    BridgeOptions makeOptions() {
        BridgeOptions o;
        o.allowedOrigins = {"tessam://app"};
        o.places = {dir.path() / "bin", ""};
        o.debugLog = dir.path() / "bin" / "tessam_debug.log";
        // 86400000 × 3 + 5042 ms is three whole days plus 5.042 s after the epoch; the debug log
        // test expects the stamp [5.042], so the whole days do not appear in it.
        o.clock = [] {
            return std::chrono::system_clock::time_point{} +
                   std::chrono::milliseconds(86400000LL * 3 + 5042);
        };
        return o;
    }
    // Every reply is parsed as JSON, so a reply that is not JSON throws and fails the test; the
    // default origin is a page of the app origin.
    json call(const json& message, const std::string& from = "tessam://app/index.html") {
        return json::parse(bridge.handleMessage(from, message.dump()));
    }

    TempDir dir;
    // This token is what get_control_token returns in the origin and extension tests below.
    ControlState state{"0123456789abcdef"};
    RecordingWindow window;
    RecordingSink sink;
    EventChannel events{{"tessam://app"}, sink, {}};
    Bridge bridge;
};

// Every message, good or bad, gets a reply with its own id, and each failure carries a code and a
// non-empty message. Missing args are accepted like an empty object for get_control_token (case
// 2). Args of the wrong type, a null message or an array in place of an object give invalid_args.
// An unlisted command gives unknown_command, and a non-string or missing cmd gives bad_message.
TEST_F(BridgeTest, EveryCallSettlesWithItsId) {
    struct Case {
        json message;
        bool ok;
        std::string code;
    };
    const Case cases[] = {
        {{{"id", 1}, {"cmd", "get_control_token"}, {"args", json::object()}}, true, ""},
        {{{"id", 2}, {"cmd", "get_control_token"}}, true, ""},
        {{{"id", 3}, {"cmd", "read_geojson"}, {"args", json::object()}}, false, "invalid_args"},
        {{{"id", 4}, {"cmd", "read_geojson"}, {"args", {{"iso2", 7}}}}, false, "invalid_args"},
        {{{"id", 5}, {"cmd", "debug_log"}, {"args", {{"message", nullptr}}}},
         false,
         "invalid_args"},
        {{{"id", 6}, {"cmd", "debug_log"}, {"args", json::array()}}, false, "invalid_args"},
        {{{"id", 7}, {"cmd", "open_address"}, {"args", {{"url", "file:///etc/passwd"}}}},
         false,
         "refused"},
        {{{"id", 8}, {"cmd", "shell.execute"}, {"args", json::object()}}, false, "unknown_command"},
        {{{"id", 9}, {"cmd", "window.setAlwaysOnTop"}}, false, "unknown_command"},
        {{{"id", 10}, {"cmd", 42}}, false, "bad_message"},
        {{{"id", 11}}, false, "bad_message"},
    };
    for (const auto& c : cases) {
        const json reply = call(c.message);
        EXPECT_EQ(reply["id"], c.message["id"]);
        EXPECT_EQ(reply["ok"], c.ok) << c.message;
        if (!c.ok) {
            EXPECT_EQ(reply["error"]["code"], c.code) << c.message;
            EXPECT_FALSE(reply["error"]["message"].get<std::string>().empty());
        }
    }
    EXPECT_TRUE(window.calls.empty()); // refused commands never reach the window
}

// The key is msg, not message, so decoding fails with text that names both the command and the
// missing key, and no log file is created, which shows the command body never ran.
TEST_F(BridgeTest, StrictDecodingRefusesBeforeTheCommandRuns) {
    const json reply = call({{"id", 1}, {"cmd", "debug_log"}, {"args", {{"msg", "x"}}}});
    EXPECT_EQ(reply["error"]["message"],
              "invalid args `message` for command `debug_log`: missing required key message");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bin" / "tessam_debug.log"));
}

TEST_F(BridgeTest, OnlyTheAppOriginIsHeard) {
    const json message = {{"id", 1}, {"cmd", "get_control_token"}};
    // Another host, another tessam authority, no authority, an empty origin, a local dev server
    // and a userinfo form that begins with the app's text are all refused with the same code.
    for (const std::string from :
         {"https://evil.example/", "tessam://other/index.html", "about:blank", "",
          "http://localhost:5173/", "tessam://app@evil/x"}) {
        const json reply = call(message, from);
        EXPECT_EQ(reply["ok"], false) << from;
        EXPECT_EQ(reply["error"]["code"], "forbidden_origin") << from;
    }
    // Scheme and host are compared without regard to case, and path and query are dropped, so this
    // upper-case deep link still counts as the app origin.
    EXPECT_EQ(call(message, "TESSAM://APP/deep/page.html?x=1")["value"], "0123456789abcdef");
}

TEST_F(BridgeTest, CommandsDoTheirWork) {
    // The file sits under the first place's geojson_admin1 folder and comes back as raw text, not
    // parsed JSON.
    dir.write("bin/geojson_admin1/CN.geo.json", "{\"regions\":1}");
    EXPECT_EQ(call({{"id", 1}, {"cmd", "read_geojson"}, {"args", {{"iso2", "CN"}}}})["value"],
              "{\"regions\":1}");
    // An unknown code yields a null value, not an error.
    EXPECT_EQ(call({{"id", 1}, {"cmd", "read_geojson"}, {"args", {{"iso2", "ZZ"}}}})["value"],
              nullptr);
    // A code that holds path separators also yields null.
    EXPECT_EQ(call({{"id", 1},
                    {"cmd", "read_geojson"},
                    {"args", {{"iso2", "../bin/geojson_admin1/CN"}}}})["value"],
              nullptr);

    EXPECT_EQ(call({{"id", 2}, {"cmd", "debug_log"}, {"args", {{"message", "one"}}}})["value"],
              nullptr);
    // A message with a line break is written as given, so one stamp covers both of its lines; the
    // second call appends to the log rather than replacing it, and both stamps come from the fixed
    // clock.
    call({{"id", 3}, {"cmd", "debug_log"}, {"args", {{"message", "two\nthree"}}}});
    EXPECT_EQ(readUtf8File(dir.path() / "bin" / "tessam_debug.log"),
              "[5.042] one\n[5.042] two\nthree\n");
}

TEST_F(BridgeTest, WindowOperationsAndQueries) {
    // Each operation replies ok, and the test expects the window to have recorded all four in call
    // order; the id may be a string, here the operation's own name.
    for (const char* op : {"minimize", "toggleMaximize", "close", "startDragging"}) {
        EXPECT_EQ(call({{"id", op}, {"cmd", std::string("window.") + op}})["ok"], true);
    }
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"minimize", "toggleMaximize", "close", "startDragging"}));
    // The sizes, names, scale and theme expected below are the recording window's starting values.
    window.current.maximized = true;
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.isMaximized"}})["value"], true);
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.innerSize"}})["value"],
              (json{{"width", 1280}, {"height", 800}}));
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.title"}})["value"], "Tessam");
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.currentMonitor"}})["value"],
              (json{{"name", "HDMI-1"},
                    {"position", {{"x", 1920}, {"y", 0}}},
                    {"size", {{"width", 2560}, {"height", 1440}}},
                    {"scaleFactor", 2.0}}));
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.availableMonitors"}})["value"].size(), 2u);
    window.current.currentMonitor = -1; // a window between screens belongs to none
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.currentMonitor"}})["value"], nullptr);
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.primaryMonitor"}})["value"]["name"], "DP-1");
    EXPECT_EQ(call({{"id", 1}, {"cmd", "window.theme"}})["value"], "light");
    // Every query the page script offers is answered; none of them changes the window.
    for (const char* op : {"isClosable", "isMaximizable", "isMinimizable", "isEnabled",
                           "isAlwaysOnTop", "innerPosition", "outerSize", "cursorPosition"}) {
        EXPECT_EQ(call({{"id", 1}, {"cmd", std::string("window.") + op}})["ok"], true) << op;
    }
    // The count is still the four operations from the start, so none of the queries added a call.
    EXPECT_EQ(window.calls.size(), 4u);
}

// The page script names the window operations it offers; each must be one the bridge accepts, or
// the page would hold a method that always fails.
TEST_F(BridgeTest, EveryWindowOperationThePageScriptOffersIsAccepted) {
    // The secret passed here plays no part in this test; only the page world's half holds the
    // window method list.
    const std::string script = pageScripts(bridge.commands(), "s3cr3t").pageWorld;
    std::smatch list;
    // Requires a list that begins with minimize and is followed by .forEach, checked separately
    // from the pattern that offeredWindowOps uses.
    ASSERT_TRUE(std::regex_search(script, list, std::regex(R"(\[("minimize"[^\]]*)\]\.forEach)")));
    const std::vector<std::string> ops = offeredWindowOps(script);
    // A floor of twenty names, so a script that lost most of its list fails even if the few names
    // left are accepted.
    EXPECT_GE(ops.size(), 20u);
    for (const auto& op : ops) {
        EXPECT_EQ(call({{"id", 1}, {"cmd", "window." + op}})["ok"], true) << op;
    }
}

// The list is made from the table it is given: a window command the table lacks is never offered,
// and one it gains is.
TEST(PageScript, OffersExactlyTheWindowCommandsOfItsTable) {
    // Window rows are those whose name starts with the window prefix; the prefix is cut off and
    // table order is kept, because the comparison is between vectors, not sets.
    std::vector<std::string> fromTable;
    for (const auto& c : hostCommands()) {
        if (c.name.starts_with(kWindowPrefix))
            fromTable.emplace_back(c.name.substr(kWindowPrefix.size()));
    }
    EXPECT_EQ(offeredWindowOps(pageScripts(hostCommands(), "s3cr3t").pageWorld), fromTable);

    // In this hand-built table, read_geojson lacks the prefix and is left out, while window.shake,
    // which the host table lacks, is offered because its row is here.
    const Command small[] = {
        {"read_geojson", Permission::AppOrigin, noArgs, nullptr},
        {"window.close", Permission::AppOrigin, noArgs, nullptr},
        {"window.shake", Permission::AppOrigin, noArgs, nullptr},
    };
    EXPECT_EQ(offeredWindowOps(pageScripts(small, "s3cr3t").pageWorld),
              (std::vector<std::string>{"close", "shake"}));
    // An empty table still produces an empty list in the script, not a missing one, since
    // offeredWindowOps would otherwise record a failure.
    EXPECT_EQ(offeredWindowOps(pageScripts({}, "s3cr3t").pageWorld), std::vector<std::string>{});
}

// Both halves carry the run's secret in every place it tags the port, and nothing else of the
// template is left unfilled; the bridge world's half holds no window methods at all.
TEST(PageScript, BothHalvesCarryTheRunsSecret) {
    const PageScripts scripts = pageScripts(hostCommands(), "a1b2c3");
    for (const std::string* half : {&scripts.bridgeWorld, &scripts.pageWorld}) {
        // The secret appears inside quotes, as a JavaScript string literal.
        EXPECT_NE(half->find("\"a1b2c3\""), std::string::npos);
        EXPECT_EQ(half->find("__TESSAM_SECRET__"), std::string::npos);
        EXPECT_EQ(half->find("__TESSAM_WINDOW_OPS__"), std::string::npos);
    }
    EXPECT_EQ(scripts.bridgeWorld.find("minimize"), std::string::npos);
    // Only the bridge world's half names messageHandlers; the page world's half never does.
    EXPECT_NE(scripts.bridgeWorld.find("messageHandlers"), std::string::npos);
    EXPECT_EQ(scripts.pageWorld.find("messageHandlers"), std::string::npos);
}

// Every row answers a call from the app: with its result, or, for a row with a strict decoder,
// with the decoder's refusal of missing arguments. None is unknown, none fails inside.
TEST_F(BridgeTest, EveryRowOfTheTableIsReachable) {
    // Each row is called with no args at all. It must either succeed or, when it needs arguments,
    // fail with invalid_args. update_install is the one row allowed to fail another way, and only
    // with its fixed message.
    for (const auto& c : bridge.commands()) {
        const json reply = call({{"id", 1}, {"cmd", c.name}});
        if (reply["ok"] == true) continue;
        if (c.name == "update_install") {
            // Without an update channel there is never anything to install.
            EXPECT_EQ(reply["error"]["message"], "未发现可用更新") << reply;
            continue;
        }
        EXPECT_EQ(reply["error"]["code"], "invalid_args") << c.name << " " << reply;
    }
}

// A page of another origin gets the same refusal whatever it sends, so it learns nothing, not
// even which commands exist, and nothing runs.
TEST_F(BridgeTest, AnotherOriginIsRefusedForEveryRowAndEveryMistake) {
    // The list mixes an unknown command, a numeric cmd, a missing cmd and a message that is not an
    // object; one message per table row is added after them.
    std::vector<json> messages = {
        {{"id", 1}, {"cmd", "shell.execute"}},
        {{"id", 2}, {"cmd", 42}},
        {{"id", 3}},
        json::array(),
    };
    for (const auto& c : bridge.commands())
        messages.push_back({{"id", c.name}, {"cmd", c.name}, {"args", {{"message", "x"}}}});
    for (const auto& message : messages) {
        const json reply = call(message, "https://evil.example/");
        EXPECT_EQ(reply["ok"], false) << message;
        EXPECT_EQ(reply["error"]["code"], "forbidden_origin") << message;
    }
    EXPECT_TRUE(window.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bin" / "tessam_debug.log"));
}

// `window.facts` is every query at once, from one snapshot: the same names, the same answers.
TEST_F(BridgeTest, WindowFactsHoldEveryQueryUnderItsName) {
    const json facts = call({{"id", 1}, {"cmd", "window.facts"}})["value"];
    std::set<std::string> queries;
    for (const auto& c : bridge.commands()) {
        const std::string op(c.name.substr(kWindowPrefix.size()));
        if (!c.name.starts_with(kWindowPrefix) || op == "facts") continue;
        const json reply = call({{"id", 1}, {"cmd", c.name}});
        // A null value whose name facts also lacks marks an operation, not a query. A query whose
        // answer can be null, such as currentMonitor off every screen, is still counted because
        // facts holds its key.
        if (reply["value"].is_null() && !facts.contains(op)) continue; // an operation
        queries.insert(op);
        EXPECT_EQ(facts[op], reply["value"]) << op;
    }
    // The keys of facts must be exactly the queries found, with none missing and none extra.
    std::set<std::string> keys;
    for (const auto& [key, value] : facts.items())
        keys.insert(key);
    EXPECT_EQ(keys, queries);
    EXPECT_EQ(keys.size(), 23u);
}

// A build may add rows of its own (the test host does); they are dispatched like the others.
TEST_F(BridgeTest, ABuildsOwnRowsAreDispatchedToo) {
    // The rows are copied from the host table, then one row is added whose decoder requires a text
    // key and whose body echoes that text back.
    std::vector<Command> rows(hostCommands().begin(), hostCommands().end());
    rows.push_back({"test.echo", Permission::AppOrigin, textArg<"text">,
                    [](CommandHost&, const CommandArgs& args) { return success(args.text); }});
    // This second bridge shares state, window and events with the fixture, but only it gets the
    // extended table.
    Bridge extended(makeOptions(), state, window, events, rows);
    const auto reply = [&](const json& message, const char* from = "tessam://app/") {
        return json::parse(extended.handleMessage(from, message.dump()));
    };
    EXPECT_EQ(reply({{"id", 1}, {"cmd", "test.echo"}, {"args", {{"text", "hi"}}}})["value"], "hi");
    EXPECT_EQ(reply({{"id", 1}, {"cmd", "test.echo"}})["error"]["message"],
              "invalid args `text` for command `test.echo`: missing required key text");
    EXPECT_EQ(reply({{"id", 1}, {"cmd", "get_control_token"}})["value"], "0123456789abcdef");
    EXPECT_EQ(reply({{"id", 1}, {"cmd", "test.echo"}, {"args", {{"text", "hi"}}}},
                    "https://evil.example/")["error"]["code"],
              "forbidden_origin");
    // The fixture's bridge was built without the extra row, so it answers unknown_command; a row
    // exists only in the bridge it was given to.
    EXPECT_EQ(call({{"id", 1}, {"cmd", "test.echo"}})["error"]["code"], "unknown_command");
}

TEST_F(BridgeTest, OpenAddressReachesTheSystemOnlyForFourSchemes) {
    // https, http, mailto and tel addresses are handed to the system, and the test expects one
    // window call for each.
    for (const char* url :
         {"https://tessam.example/terms", "http://a.b", "mailto:x@y.z", "tel:+123"}) {
        EXPECT_EQ(call({{"id", 1}, {"cmd", "open_address"}, {"args", {{"url", url}}}})["ok"], true)
            << url;
    }
    // javascript, file, the app's own scheme, ftp, an https address with no host and an empty text
    // are all refused before the window is reached, as the count of four below shows.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tessam://app/", "ftp://x",
                            "https://", ""}) {
        EXPECT_EQ(call({{"id", 1}, {"cmd", "open_address"}, {"args", {{"url", url}}}})["ok"], false)
            << url;
    }
    EXPECT_EQ(window.calls.size(), 4u);
    // When the system fails to open an address that passed the checks, the reply is open_failed
    // rather than refused.
    window.openSucceeds = false;
    EXPECT_EQ(call({{"id", 1},
                    {"cmd", "open_address"},
                    {"args", {{"url", "https://x.y"}}}})["error"]["code"],
              "open_failed");
}

// Scheme and host are lowercased, a port is kept, and path, query and fragment are dropped; an
// address without an authority, or with user information, gives an empty origin.
TEST(OriginOf, IsSchemeAndAuthority) {
    const std::pair<std::string, std::string> cases[] = {
        {"tessam://app/index.html", "tessam://app"},
        {"tessam://app", "tessam://app"},
        {"http://localhost:5173/?x", "http://localhost:5173"},
        {"HTTPS://Example.COM#frag", "https://example.com"},
        {"about:blank", ""},
        {"https://user@host/", ""},
        {"", ""},
    };
    for (const auto& [uri, origin] : cases)
        EXPECT_EQ(originOf(uri), origin) << uri;
}

TEST(DecideNavigation, KeepsTheViewOnTheAppAndSendsClickedLinksOut) {
    const std::vector<std::string> app{"tessam://app"};
    struct Case {
        const char* uri;
        bool newWindow;
        bool gesture;
        Navigation verdict;
    };
    // In these cases, an app page loads in place but is refused as a new window. Outside addresses
    // go to the system only with a user gesture, in place or in a new window. file, about and
    // other tessam authorities are refused even with a gesture.
    const Case cases[] = {
        {"tessam://app/index.html", false, false, Navigation::Allow},
        {"tessam://app/index.html", true, true, Navigation::Refuse},
        {"https://example.com/", false, true, Navigation::OpenWithSystem},
        {"https://example.com/", true, true, Navigation::OpenWithSystem},
        {"https://example.com/", false, false,
         Navigation::Refuse}, // a script redirect, not a click
        {"mailto:a@b.c", false, true, Navigation::OpenWithSystem},
        {"file:///etc/passwd", false, true, Navigation::Refuse},
        {"about:blank", false, false, Navigation::Refuse},
        {"tessam://other/", false, true, Navigation::Refuse},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decideNavigation(c.uri, app, c.newWindow, c.gesture), c.verdict) << c.uri;
    }
}

} // namespace
} // namespace tessam
