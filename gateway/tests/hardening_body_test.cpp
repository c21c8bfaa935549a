// Bodies a client may send on purpose or by mistake: deep nesting, long fields, huge numbers,
// wrong types, cross-site forms, requests without a body, replayed and over-long idempotency keys.
#include "harness.hpp"
#include "http/body.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using tessam::testing::Answer;
using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
std::string nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

std::string funnelWithEventData(const std::string& eventData) {
    return R"({"session_id":"s-12345678","event_type":"app_open","event_data":)" + eventData + "}";
}

Answer postText(LiveGateway& gw, const std::string& path, const std::string& body,
                const std::string& type, httplib::Headers headers = {}) {
    httplib::Client c("127.0.0.1", gw.port());
    auto r = c.Post(path.c_str(), headers, body, type.c_str());
    if (!r) throw std::runtime_error("request failed");
    return {r->status, json::parse(r->body, nullptr, false), r->body, r->headers};
}

// Sends raw bytes on a fresh connection and reads the whole answer (the request asks to close).
std::string exchange(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{30, 0}; // generous: only a server that waits for a body it was never promised
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return {};
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        answer.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

json registration(const std::string& email) {
    return {{"email", email},          {"password", "correct horse"}, {"role", "buyer"},
            {"company_name", "Acme"},  {"contact_name", "Li Wei"},    {"contact_phone", "+86 1"},
            {"country", "CN"},         {"language", "zh"}};
}
} // namespace

TEST(HardeningBody, NestingDepthIsCountedOutsideStringsOnly) {
    using tessam::http::jsonDepth;
    struct Case {
        std::string text;
        int depth;
    } cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a":[{"b":[]}]})", 4},
        {R"({"a":"[[[[{{{{"})", 1},        // brackets inside text
        {R"({"a":"\"[[[","b":[]})", 2},     // an escaped quote does not end the text
        {R"({"a":"\\","b":[[]]})", 3},      // an escaped backslash does
        {nested(64), 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonDepth(c.text, 100), c.depth) << c.text;
    // Counting stops just past the limit, whatever the length.
    EXPECT_EQ(jsonDepth(nested(100000), 64), 65);
}

TEST(HardeningBody, DeepNestingIsRefusedAndTheGatewayLivesOn) {
    LiveGateway gw;
    // About 200 KB of brackets, 100,000 levels: once enough to exhaust the stack when written out.
    auto deep = gw.postRaw("/api/v1/funnel/event", funnelWithEventData("{\"a\":" + nested(99999) + "}"));
    EXPECT_EQ(deep.status, 422);
    EXPECT_NE(deep.body.value("detail", "").find("deeper than 64"), std::string::npos) << deep.text;
    // The limit itself still passes: the body object plus event_data plus 62 more levels.
    std::string atLimit = "{\"a\":" + nested(62) + "}";
    EXPECT_EQ(gw.postRaw("/api/v1/funnel/event", funnelWithEventData(atLimit)).status, 200);
    std::string overLimit = "{\"a\":" + nested(63) + "}";
    EXPECT_EQ(gw.postRaw("/api/v1/funnel/event", funnelWithEventData(overLimit)).status, 422);
    EXPECT_EQ(gw.get("/health").status, 200);
}

TEST(HardeningBody, OverlongFieldsAreRefusedNamingTheField) {
    LiveGateway gw;
    struct Case {
        const char* path;
        json body;
        int status;
        const char* mentions;
    } cases[] = {
        {"/api/v1/auth/register",
         [] {
             auto b = registration("long@example.com");
             b["company_name"] = std::string(201, 'x');
             return b;
         }(),
         422, "company_name"},
        {"/api/v1/auth/register",
         [] {
             auto b = registration("long2@example.com");
             b["contact_name"] = std::string(5000, 'y');
             return b;
         }(),
         422, "contact_name"},
        {"/api/v1/auth/login", {{"account", std::string(300, 'a') + "@x.com"}, {"password", "p"}},
         422, "account"},
        {"/api/v1/funnel/event",
         {{"session_id", "s-12345678"},
          {"event_type", "app_open"},
          {"event_data", {{"blob", std::string(20000, 'z')}}}},
         413, "event_data"},
        {"/api/v1/funnel/event",
         {{"session_id", std::string(129, 's')}, {"event_type", "app_open"}}, 422, "session_id"},
        {"/api/v1/inquiry/broadcast-anonymous", {{"text", std::string(10001, 'n')}}, 422, "text"},
    };
    for (const auto& c : cases) {
        auto a = gw.post(c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.path << " " << c.mentions;
        EXPECT_NE(a.body.value("detail", "").find(c.mentions), std::string::npos) << a.text;
    }
    // Characters are counted, not bytes: 200 Chinese characters are a valid company name.
    auto b = registration("zh@example.com");
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "恒";
    b["company_name"] = name;
    EXPECT_EQ(gw.post("/api/v1/auth/register", b).status, 200);
    // Nothing refused was stored.
    EXPECT_EQ(gw.post("/api/v1/auth/login",
                      {{"account", "long@example.com"}, {"password", "correct horse"}})
                  .status,
              401);
}

TEST(HardeningBody, NumbersOutOfRangeOrOfTheWrongKindAreRefused) {
    LiveGateway gw;
    const auto buyer = gw.signUp("numbers@example.com");
    const auto seller = gw.signUp("seller-numbers@example.com", "seller");
    ASSERT_EQ(gw.post("/api/v1/stores", {{"name", "Numbers Ltd"}}, seller).status, 200);
    struct Case {
        const char* path;
        std::string body; // raw, so that 1e300 reaches the gateway as written
        const std::string* token;
        const char* mentions;
    } cases[] = {
        {"/api/v1/products", R"({"title":"Widget","moq":1e300})", &seller, "moq"},
        {"/api/v1/products", R"({"title":"Widget","specs":{"stock":-1e20}})", &seller,
         "specs.stock"},
        {"/api/v1/products", R"({"title":"Widget","moq":18446744073709551615})", &seller, "moq"},
        {"/api/v1/inquiry/broadcast", R"({"text":"laptop","quantity":1.5})", &buyer, "quantity"},
        {"/api/v1/inquiry/broadcast", R"({"text":"laptop","quantity":1e16})", &buyer, "quantity"},
        {"/api/v1/inquiry/broadcast", R"({"text":"laptop","quantity":"many"})", &buyer,
         "quantity"},
        {"/api/v1/auth/login", R"({"account":"numbers@example.com"})", nullptr, "password"},
        {"/api/v1/auth/login", R"({"account":"numbers@example.com","password":12345678})",
         nullptr, "password"},
    };
    for (const auto& c : cases) {
        httplib::Headers h;
        if (c.token) h.emplace("Authorization", "Bearer " + *c.token);
        auto a = postText(gw, c.path, c.body, "application/json", h);
        EXPECT_EQ(a.status, 422) << c.body << " " << a.text;
        EXPECT_NE(a.body.value("detail", "").find(c.mentions), std::string::npos)
            << c.body << " " << a.text;
    }
    // No refused product was created.
    EXPECT_TRUE(gw.get("/api/v1/products", seller).body["products"].empty());
}

TEST(HardeningBody, CrossSiteRequestsAreRefusedBeforeTheyChangeAnything) {
    LiveGateway gw;
    const std::string body = registration("csrf@example.com").dump();
    struct Case {
        const char* type;
        const char* origin; // empty: no Origin header
        int status;
    } cases[] = {
        {"text/plain", "https://evil.example", 403},
        {"text/plain", "", 415},
        {"application/x-www-form-urlencoded", "", 415},
        {"multipart/form-data; boundary=x", "", 415},
        {"application/json", "https://evil.example", 403},
        {"application/json", "null", 403},
    };
    for (const auto& c : cases) {
        httplib::Headers h;
        if (*c.origin) h.emplace("Origin", c.origin);
        auto a = postText(gw, "/api/v1/auth/register", body, c.type, h);
        EXPECT_EQ(a.status, c.status) << c.type << " from " << c.origin;
        EXPECT_TRUE(a.body.contains("detail")) << a.text;
    }
    // None of them made the account; a request from the interface's own origin does.
    auto ok = postText(gw, "/api/v1/auth/register", body, "application/json; charset=utf-8",
                       {{"Origin", "tessam://app"}});
    EXPECT_EQ(ok.status, 200) << ok.text;
    EXPECT_EQ(ok.headers.find("Access-Control-Allow-Origin")->second, "tessam://app");
    // Reads stay open to any origin: only the CORS header tells a browser whether it may look.
    httplib::Client c("127.0.0.1", gw.port());
    auto read = c.Get("/health", {{"Origin", "https://evil.example"}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    EXPECT_FALSE(read->has_header("Access-Control-Allow-Origin"));
}

TEST(HardeningBody, PostWithoutBodyOrLengthIsServedAtOnce) {
    LiveGateway gw;
    const auto token = gw.signUp("nobody@example.com");
    // No Content-Length and no body: a request that says nothing about a body has none.
    const auto answer = exchange(gw.port(), "POST /api/v1/notifications/read-all HTTP/1.1\r\n"
                                            "Host: 127.0.0.1\r\nAuthorization: Bearer " +
                                                token + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    // Two such requests on one connection: the second is not taken for the first one's body.
    const auto two = exchange(gw.port(), "POST /api/v1/notifications/read-all HTTP/1.1\r\n"
                                         "Host: 127.0.0.1\r\nAuthorization: Bearer " +
                                             token +
                                             "\r\n\r\n"
                                             "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                             "Connection: close\r\n\r\n");
    EXPECT_EQ(two.rfind("HTTP/1.1 200", 0), 0u) << two;
    EXPECT_NE(two.find("{\"ok\":true}"), std::string::npos) << two;
}

TEST(HardeningBody, IdempotencyKeyLivesExactlyOneDayAndHasABoundedLength) {
    LiveGateway gw;
    const auto seller = gw.signUp("idem@example.com", "seller");
    ASSERT_EQ(gw.post("/api/v1/stores", {{"name", "Idem Ltd"}}, seller).status, 200);
    ASSERT_EQ(gw.post("/test/clock", {{"now_ms", 1'700'000'000'000}}).status, 200);
    const json product = {{"title", "Widget"}};
    auto create = [&](const std::string& key) {
        return gw.post("/api/v1/products", product, seller, {{"Idempotency-Key", key}});
    };
    auto first = create("key-1");
    ASSERT_EQ(first.status, 200) << first.text;
    const auto id = first.body["id"];

    constexpr std::int64_t day = 24LL * 3600 * 1000;
    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", day - 1}}).status, 200);
    EXPECT_EQ(create("key-1").body["id"], id) << "replayed within the day";
    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", 1}}).status, 200);
    auto atDay = create("key-1");
    ASSERT_EQ(atDay.status, 200);
    EXPECT_NE(atDay.body["id"], id) << "exactly one day later the key is free again";

    // A second key, used again one day and one millisecond later.
    auto second = create("key-2");
    ASSERT_EQ(second.status, 200);
    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", day + 1}}).status, 200);
    auto later = create("key-2");
    ASSERT_EQ(later.status, 200);
    EXPECT_NE(later.body["id"], second.body["id"]);

    auto tooLong = create(std::string(201, 'k'));
    EXPECT_EQ(tooLong.status, 422);
    EXPECT_NE(tooLong.body.value("detail", "").find("Idempotency-Key"), std::string::npos);
}
