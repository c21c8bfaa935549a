// The control server over real loopback sockets.
#include "control/server.h"
#include "fakes.h"
#include "test_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessam {
namespace {

using testing::exchange;
using testing::RecordingSink;
using testing::TempDir;

// The token the fixture's state is built with; requests pass it either as an X-TESSAM-Token header
// or as a token= query field.
constexpr const char* kToken = "a1b2c3d4e5f60718";

// A server on a free port, serving on its own thread until the fixture ends.
class ControlServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, read back through server->port(). bind returns
    // either the server or an error string, and ASSERT_TRUE stops SetUp when it is the string.
    void SetUp() override {
        options.origin = "tessam://app";
        options.places = {dir.path() / "bin", (dir.path() / "web").string()};
        options.controlLog = dir.path() / "control_debug.log";
        options.port = 0;
        // Each connection gets this 1.5 s bound; the stuck and idle connection tests depend on it.
        options.ioTimeout = std::chrono::milliseconds(1500);
        auto bound = ControlServer::bind(options, state, sink);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ControlServer>>(bound));
        server = std::move(std::get<std::unique_ptr<ControlServer>>(bound));
        // serve() blocks on its own thread. TearDown calls stop() before join, so the serving loop
        // is told to end before the thread is waited on.
        thread = std::thread([this] { server->serve(); });
    }
    void TearDown() override {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
    }
    // Sends one raw request on a new connection and returns the whole answer. A missing answer is
    // recorded as a failure and becomes an empty string, so the caller's comparison still prints
    // both sides.
    std::string ask(const std::string& request) {
        auto answer = exchange(server->port(), request);
        EXPECT_TRUE(answer.has_value()) << "no answer to " << request;
        return answer.value_or("");
    }
    // Builds the exact bytes the server should send, headers included, with the same serializer
    // and the app origin.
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

// Rows without a valid token get the fixed refusal: no token, a wrong one, an outline file with no
// token, and OPTIONS. Rows with the token fail later, on path, body, JSON or file name. The checks
// at the end show no row changed the view or sent a script.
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
    // The query form of the token, used by every request in this test.
    const std::string q = std::string("token=") + kToken;
    EXPECT_EQ(ask("GET /tessam-view?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "home"));
    // The rest of the 65,536-byte buffer is NULs; they go before the line feed is trimmed.
    EXPECT_EQ(ask("POST /tessam-view?" + q + " HTTP/1.1\r\nContent-Length: 5\r\n\r\nchat\n"),
              http("200 OK", "text/plain", "ok"));
    // The view reads "chat": the line feed at the end of "chat\n" was trimmed.
    EXPECT_EQ(ask("GET /tessam-view?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "chat"));
    // Without Content-Length, the body is what follows the blank line.
    EXPECT_EQ(ask("POST /tessam-view?" + q + " HTTP/1.1\r\n\r\nglobe"),
              http("200 OK", "text/plain", "ok"));
    EXPECT_EQ(ask("GET /tessam-view?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "text/plain", "globe"));
    // A POST whose body asks for the view is a read.
    EXPECT_EQ(ask("POST /tessam-view?" + q + " HTTP/1.1\r\n\r\nGET /tessam-view"),
              http("200 OK", "text/plain", "globe"));

    // The expected JSON holds the name's UTF-8 bytes, which the percent-encoded query below
    // decodes to.
    const std::string china = "{\"name\":\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"iso2\":\"CN\"}";
    EXPECT_EQ(
        ask("POST /tessam-country?name=%E4%B8%AD%E5%9B%BD&iso2=CN&" + q + " HTTP/1.1\r\n\r\n"),
        http("200 OK", "application/json", china));
    EXPECT_EQ(ask("GET /tessam-country?" + q + " HTTP/1.1\r\n\r\n"),
              http("200 OK", "application/json", china));
    // A JSON body with an empty name is accepted and echoed, but the GET after it finds no country
    // and answers 404 with {}.
    EXPECT_EQ(ask("POST /tessam-country?" + q + " HTTP/1.1\r\n\r\n{\"name\":\"\",\"iso2\":\"CN\"}"),
              http("200 OK", "application/json", R"({"name":"","iso2":"CN"})"));
    EXPECT_EQ(ask("GET /tessam-country?" + q + " HTTP/1.1\r\n\r\n"),
              http("404 Not Found", "application/json", "{}"));

    const auto scripts = sink.scripts();
    // Two view changes and two country posts; the POST that only read the view added none.
    ASSERT_EQ(scripts.size(), 4u);
    // The script checks that the page hook exists before calling it.
    EXPECT_EQ(scripts[0], R"(window.__TESSAM_SET_VIEW__ && window.__TESSAM_SET_VIEW__("chat"))");
    EXPECT_EQ(scripts[3],
              R"(window.__TESSAM_CLICK_COUNTRY__ && window.__TESSAM_CLICK_COUNTRY__("","CN"))");
}

// Outline files are looked up under the install folder from options.places, here bin/geojson.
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

// The second bind uses the port the fixture's server already holds.
TEST_F(ControlServerTest, ASecondServerCannotBindTheSamePort) {
    ControlOptions second = options;
    second.port = server->port();
    auto bound = ControlServer::bind(second, state, sink);
    ASSERT_TRUE(std::holds_alternative<std::string>(bound));
    // The error is the system's text for EADDRINUSE.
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
    // The port is kept before the server is destroyed, so the new bind can ask for the same one.
    const int port = server->port();
    server->stop();
    thread.join();
    // reset releases the listening socket, so only the TIME_WAIT connection is left on the port.
    server.reset();

    ControlOptions again = options;
    again.port = port;
    auto bound = ControlServer::bind(again, state, sink);
    // On failure, the bind error string is printed.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ControlServer>>(bound))
        << std::get<std::string>(bound);
}

TEST_F(ControlServerTest, ALongRequestIsCutAtTheBufferSize) {
    // The token sits beyond the first 65,536 bytes, so the one read never sees it.
    const std::string request = "GET /tessam-view?pad=" + std::string(70000, 'x') +
                                "&token=" + kToken + " HTTP/1.1\r\n\r\n";
    // The request is sent and read on one connection.
    testing::Connection c(server->port());
    c.send(request);
    const auto answer = c.readAll(20000);
    ASSERT_TRUE(answer.has_value());
    // Only the status line is checked: the cut request carries no token and is refused.
    EXPECT_TRUE(answer->starts_with("HTTP/1.1 403 Forbidden\r\n"));
}

TEST_F(ControlServerTest, FiftyIdleConnectionsDoNotDelayARealCaller) {
    std::vector<std::unique_ptr<testing::Connection>> idle;
    // Each idle connection connects and sends nothing.
    for (int i = 0; i < 50; ++i)
        idle.push_back(std::make_unique<testing::Connection>(server->port()));
    // Served one after another, the idle ones would hold this caller for 50 time-outs (75 s);
    // the bound is far below that and far above a served request, even on a busy machine.
    const auto answer = exchange(
        server->port(), std::string("GET /tessam-view?token=") + kToken + " HTTP/1.1\r\n\r\n",
        5000);
    // Served one at a time, 50 time-outs of 1.5 s would be 75 s; 5 s can pass only if the idle
    // ones are handled side by side.
    ASSERT_TRUE(answer.has_value()) << "the real caller waited behind the idle connections";
    EXPECT_EQ(*answer, http("200 OK", "text/plain", "home"));
    // The idle ones still get their answer (a refusal: they sent no token) and are closed.
    EXPECT_EQ(idle.front()->readAll(20000), std::string(control::kTokenRefusal));
    EXPECT_EQ(idle.back()->readAll(20000), std::string(control::kTokenRefusal));
}

// A socket on [::1]:port, or -1 with errno set.
int ipv6Socket(uint16_t port, bool listen) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_port = htons(port);
    addr.sin6_addr = in6addr_loopback;
    const int rc = listen ? ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr)
                          : ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0) {
        // close may change errno, so the bind or connect error is restored for the caller.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

TEST_F(ControlServerTest, HoldsTheIpv6LoopbackSoNobodyElseCanListenThere) {
    const int probe = ipv6Socket(0, true);
    if (probe < 0) GTEST_SKIP() << "this system has no IPv6 loopback";
    ::close(probe);
    ASSERT_TRUE(server->holdsIpv6Loopback());
    // Another program's listener on [::1] at the control port cannot exist...
    EXPECT_EQ(ipv6Socket(server->port(), true), -1);
    EXPECT_EQ(errno, EADDRINUSE);
    // ...and a client that reaches [::1] talks to this server.
    const int client = ipv6Socket(server->port(), false);
    ASSERT_GE(client, 0);
    const std::string request = std::string("GET /tessam-view?token=") + kToken + " HTTP/1.1\r\n\r\n";
    ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::string answer;
    char chunk[4096];
    // A 20 s receive time-out ends the read loop even if the server never closes.
    timeval tv{20, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Reads until the server closes (0) or recv fails or times out.
    for (ssize_t n; (n = ::recv(client, chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, static_cast<size_t>(n));
    ::close(client);
    EXPECT_EQ(answer, http("200 OK", "text/plain", "home"));
}

} // namespace
} // namespace tessam
