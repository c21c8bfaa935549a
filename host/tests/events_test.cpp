#include "bridge/events.h"
#include "fakes.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tessam {
namespace {

using nlohmann::json;
using testing::RecordingSink;

constexpr std::string_view kPrefix =
    "globalThis.__TESSAM_BRIDGE_DELIVER__&&globalThis.__TESSAM_BRIDGE_DELIVER__(";

// The batch a delivery script hands to the page, as [[name, payload], ...].
json batchOf(const std::string& script) {
    EXPECT_TRUE(script.starts_with(kPrefix) && script.ends_with(")")) << script;
    return json::parse(script.substr(kPrefix.size(), script.size() - kPrefix.size() - 1));
}

class EventChannelTest : public ::testing::Test {
protected:
    RecordingSink sink;
    EventChannel channel{{"tessam://app"}, sink, {{"progress"}, {"done"}}};
};

TEST_F(EventChannelTest, EventsEmittedBeforeADeliveryTravelTogetherInOrder) {
    EXPECT_TRUE(channel.emit("progress", {{"percent", 10}}));
    EXPECT_TRUE(channel.emit("progress", {{"percent", 60}}));
    EXPECT_TRUE(channel.emit("done", nullptr));
    EXPECT_TRUE(sink.bridgeScripts().empty()); // nothing reaches the view off its own thread
    EXPECT_EQ(sink.runTasks(), 1u);
    ASSERT_EQ(sink.bridgeScripts().size(), 1u);
    EXPECT_EQ(
        batchOf(sink.bridgeScripts()[0]),
        json::parse(R"([["progress",{"percent":10}],["progress",{"percent":60}],["done",null]])"));

    // Events go to the bridge's own world, never to the page's, where any script could fake them.
    EXPECT_TRUE(sink.scripts().empty());

    EXPECT_TRUE(channel.emit("done", "again"));
    sink.runTasks();
    ASSERT_EQ(sink.bridgeScripts().size(), 2u);
    EXPECT_EQ(batchOf(sink.bridgeScripts()[1]), json::parse(R"([["done","again"]])"));
}

TEST_F(EventChannelTest, NamesOutsideTheTableAreNotSent) {
    for (const char* name : {"", "Progress", "update-progress", "progress "})
        EXPECT_FALSE(channel.emit(name, 1)) << name;
    EXPECT_EQ(sink.runTasks(), 0u);
    EXPECT_TRUE(sink.bridgeScripts().empty());
}

// The origin is the one the view shows when the events are handed over, not when they were emitted.
TEST_F(EventChannelTest, OnlyADocumentOfTheAppOriginReceivesEvents) {
    struct Case {
        const char* uri;
        bool delivered;
    };
    const Case cases[] = {
        {"tessam://app/index.html", true},
        {"TESSAM://APP/deep/page.html?x=1#y", true},
        {"https://evil.example/", false},
        {"tessam://other/index.html", false},
        {"tessam://app@evil/index.html", false},
        {"http://localhost:5173/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) {
        sink.uri = "tessam://app/index.html";
        const size_t before = sink.bridgeScripts().size();
        EXPECT_TRUE(channel.emit("progress", c.uri));
        sink.uri = c.uri;
        sink.runTasks();
        EXPECT_EQ(sink.bridgeScripts().size() - before, c.delivered ? 1u : 0u) << c.uri;
    }
    // Dropped events stay dropped: the app's page, back again, gets only what follows.
    sink.uri = "https://evil.example/";
    channel.emit("progress", "lost");
    sink.runTasks();
    sink.uri = "tessam://app/index.html";
    channel.emit("progress", "kept");
    sink.runTasks();
    EXPECT_EQ(batchOf(sink.bridgeScripts().back()), json::parse(R"([["progress","kept"]])"));
}

TEST_F(EventChannelTest, WithoutAMainViewNothingIsKeptForLater) {
    sink.mainView = false;
    EXPECT_FALSE(channel.emit("progress", 1));
    sink.mainView = true;
    EXPECT_TRUE(channel.emit("progress", 2));
    sink.runTasks();
    ASSERT_EQ(sink.bridgeScripts().size(), 1u);
    EXPECT_EQ(batchOf(sink.bridgeScripts()[0]), json::parse(R"([["progress",2]])"));
}

// Threads emitting at once: every event arrives once, and each thread's events in its own order.
TEST_F(EventChannelTest, EventsFromManyThreadsKeepEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                channel.emit("progress", {t, i});
        });
    }
    // The view's thread delivers while they emit.
    std::atomic<bool> emitting{true};
    std::thread view([&] {
        while (emitting)
            sink.runTasks();
    });
    for (auto& t : threads)
        t.join();
    emitting = false;
    view.join();
    sink.runTasks();

    std::vector<int> next(kThreads, 0);
    for (const auto& script : sink.bridgeScripts()) {
        for (const auto& event : batchOf(script)) {
            const int t = event[1][0];
            EXPECT_EQ(event[1][1], next[t]) << "thread " << t;
            next[t] = event[1][1].get<int>() + 1;
        }
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

TEST(EventDeliveryScript, IsAsciiAndGivesBackEveryPayloadExactly) {
    const json payload = {{"text", "\xE4\xB8\xAD \xE2\x80\xA8 \"quoted\" \\"},
                          {"list", {1, 2.5, nullptr, true}},
                          {"empty", json::object()}};
    const std::string script = eventDeliveryScript({{"progress", payload}, {"done", 7}});
    for (const unsigned char c : script)
        ASSERT_LT(c, 0x80) << script;
    EXPECT_EQ(batchOf(script),
              json::array({json::array({"progress", payload}), json::array({"done", 7})}));
}

} // namespace
} // namespace tessam
