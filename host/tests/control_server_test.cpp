// The control server over real loopback sockets.
#include "control/server.h"
#include "fakes.h"
#include "test_client.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessam {
namespace {

using testing::exchange;
using testing::RecordingSink;
using testing::TempDir;

constexpr const char* kToken = "a1b2c3d4e5f60718";

// A server on a free port, serving on its own thread until the fixture ends.
class ControlServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.origin = "tessam://app";
        options.places = {dir.path() / "bin", (dir.path() / "web").string()};
        options.controlLog = dir.path() / "control_debug.log";
        options.port = 0;
        options.ioTimeout = std::chrono::milliseconds(1500);
        auto bound = ControlServer::bind(options, state, sink);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ControlServer>>(bound));
        server = std::move(std::get<std::unique_ptr<ControlServer>>(bound));
        thread = std::thread([this] { server->serve(); });
    }
    void TearDown() override {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
    }
    std::string ask(const std::string& request) {
        auto answer = exchange(server->port(), request);
        EXPECT_TRUE(answer.has_value()) << "no answer to " << request;
        return answer.value_or("");
    }
    static std::string http(const std::string& status, const std::string& type,
                            const std::string& body) {
        return control::serialize({status, type, body}, "tessam://app");
    }

    TempDir dir;
    ControlOptions options;
    ControlState state{kToken};
    RecordingSink sink;
    std::unique_ptr<ControlServer> server;
    std::thread thread;
};

TEST_F(ControlServerTest, AnswersEveryRowOfTheFailureTable) {
    const std::string t = std::string("X-TESSAM-Token: ") + kToken + "\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"GET /tessam-view HTTP/1.1\r\n\r\n", std::string(control::kTokenRefusal)},
        {"GET /tessam-view HTTP/1.1\r\nX-TESSAM-Token: a1b2c3d4e5f60719\r\n\r\n",
         std::string(control::kTokenRefusal)},
        {"GET /geojson/CN.geo.json HTTP/1.1\r\n\r\n", std::string(control::kTokenRefusal)},
        {"OPTIONS /tessam-view HTTP/1.1\r\n\r\n", std::string(control::kTokenRefusal)},
        {"GET /elsewhere HTTP/1.1\r\n" + t + "\r\n",
         http("404 Not Found", "text/plain", "not found")},
        {"POST /tessam-view HTTP/1.1\r\n" + t, http("400 Bad Request", "text/plain", "no body")},
        {"POST /tessam-view HTTP/1.1\r\n" + t + "\r\nhome",
         http("400 Bad Request", "text/plain", "Invalid view: home")},
        {"POST /tessam-country HTTP/1.1\r\n" + t, http("400 Bad Request", "text/plain", "no body")},
        {"POST /tessam-country HTTP/1.1\r\n" + t + "\r\n{name:",
         http("400 Bad Request", "text/plain", "invalid json")},
        {"GET /tessam-country HTTP/1.1\r\n" + t + "\r\n",
         http("404 Not Found", "application/json", "{}")},
        {"GET /geojson/a..b HTTP/1.1\r\n" + t + "\r\n",
         http("403 Forbidden", "text/plain", "Invalid filename")},
        {"GET /geojson/%%%? HTTP/1.1\r\n" + t + "\r\n",
         http("403 Forbidden", "text/plain", "Invalid filename")},
        {"GET /geojson/ZZ%41.json HTTP/1.1\r\n" + t + "\r\n",
         http("404 Not Found", "text/plain", "File not found: ZZ41.json")},
    };
    for (const auto& [request, answer] : cases)
        EXPECT_EQ(ask(request), answer) << request;
    EXPECT_EQ(state.view.get(), "home");
    EXPECT_TRUE(sink.scripts().empty());
}

TEST_F(ControlServerTest, SetsAndReadsTheViewAndTheCountry) {
    const std::string q = std::string("token=") + kToken;
    EXPECT_EQ(ask("GET /tessam-view?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "home"));
    // The rest of the 65,536-byte buffer is NULs; they go before the line feed is trimmed.
    EXPECT_EQ(ask("POST /tessam-view?" + q + " HTTP/1.1\r\nContent-Length: 5\r\n\r\nchat\n"),
              http("200 OK", "text/plain", "ok"));
    EXPECT_EQ(ask("GET /tessam-view?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "chat"));
    EXPECT_EQ(ask("POST /tessam-view?" + q + " HTTP/1.1\r\n\r\nglobe"),
              http("200 OK", "text/plain", "ok"));
    EXPECT_EQ(ask("GET /tessam-view?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "globe"));
    // A POST whose body asks for the view is a read.
    EXPECT_EQ(ask("POST /tessam-view?" + q + " HTTP/1.1\r\n\r\nGET /tessam-view"),
              http("200 OK", "text/plain", "globe"));

    const std::string china = "{\"name\":\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"iso2\":\"CN\"}";
    EXPECT_EQ(
        ask("POST /tessam-country?name=%E4%B8%AD%E5%9B%BD&iso2=CN&" + q + " HTTP/1.1\r\n\r\n"),
        http("200 OK", "application/json", china));
    EXPECT_EQ(ask("GET /tessam-country?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "application/json", china));
    EXPECT_EQ(ask("POST /tessam-country?" + q + " HTTP/1.1\r\n\r\n{\"name\":\"\",\"iso2\":\"CN\"}"),
              http("200 OK", "application/json", R"({"name":"","iso2":"CN"})"));
    EXPECT_EQ(ask("GET /tessam-country?" + q + " HTTP/1.1\r\n\r\n"),
              http("404 Not Found", "application/json", "{}"));

    const auto scripts = sink.scripts();
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[0], R"(window.__TESSAM_SET_VIEW__ && window.__TESSAM_SET_VIEW__("chat"))");
    EXPECT_EQ(scripts[3],
              R"(window.__TESSAM_CLICK_COUNTRY__ && window.__TESSAM_CLICK_COUNTRY__("","CN"))");
}

TEST_F(ControlServerTest, ServesOutlineFilesWithTheAppOrigin) {
    dir.write("bin/geojson/LU.geo.json", R"({"type":"FeatureCollection"})");
    EXPECT_EQ(ask(std::string("GET /geojson/LU.geo.json HTTP/1.1\r\nX-TESSAM-Token: ") + kToken +
                  "\r\n\r\n"),
              http("200 OK", "application/json", R"({"type":"FeatureCollection"})"));
}

TEST_F(ControlServerTest, AStuckClientDoesNotHoldOffTheNextCaller) {
    testing::Connection stuck(server->port()); // connects and never sends a byte
    // Without the per-connection time-out this would wait forever; the bound here is generous.
    const auto answer =
        exchange(server->port(),
                 std::string("GET /tessam-view?token=") + kToken + " HTTP/1.1\r\n\r\n", 20000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, http("200 OK", "text/plain", "home"));
    // The stuck client got the refusal (its empty request carries no token) and was closed.
    EXPECT_EQ(stuck.readAll(20000), std::string(control::kTokenRefusal));
}

TEST_F(ControlServerTest, ASecondServerCannotBindTheSamePort) {
    ControlOptions second = options;
    second.port = server->port();
    auto bound = ControlServer::bind(second, state, sink);
    ASSERT_TRUE(std::holds_alternative<std::string>(bound));
    EXPECT_EQ(std::get<std::string>(bound), "Address already in use");
    // The first one keeps serving.
    EXPECT_EQ(ask(std::string("GET /tessam-view?token=") + kToken + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "home"));
}

TEST_F(ControlServerTest, ARestartedServerBindsItsPortAgainAtOnce) {
    // The server closes each connection first, so its side of this one waits in TIME_WAIT.
    EXPECT_EQ(
        ask(std::string("GET /tessam-view HTTP/1.1\r\nX-TESSAM-Token: ") + kToken + "\r\n\r\n"),
        http("200 OK", "text/plain", "home"));
    const int port = server->port();
    server->stop();
    thread.join();
    server.reset();

    ControlOptions again = options;
    again.port = port;
    auto bound = ControlServer::bind(again, state, sink);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ControlServer>>(bound))
        << std::get<std::string>(bound);
}

TEST_F(ControlServerTest, ALongRequestIsCutAtTheBufferSize) {
    // The token sits beyond the first 65,536 bytes, so the one read never sees it.
    const std::string request = "GET /tessam-view?pad=" + std::string(70000, 'x') +
                                "&token=" + kToken + " HTTP/1.1\r\n\r\n";
    testing::Connection c(server->port());
    c.send(request);
    const auto answer = c.readAll(20000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->starts_with("HTTP/1.1 403 Forbidden\r\n"));
}

} // namespace
} // namespace tessam
