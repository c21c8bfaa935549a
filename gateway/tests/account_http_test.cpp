/*
 * Runs the gateway live and checks the account side over HTTP: registration validation, sign-in,
 * token checks and expiry, funnel tracking, error envelopes, CORS, seller placement and
 * persistence across restarts. Each test builds its own LiveGateway and talks to it through the
 * harness's post/get helpers; some tests also read the database directly to confirm what was
 * stored. Expiry is tested by moving the gateway's test clock, not by waiting.
 */
#include "harness.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// A complete, valid buyer registration. Tests change or drop single fields from it so that exactly
// one thing is wrong at a time.
json registration(const std::string& email) {
    return {{"email", email},           {"password", "correct horse"},
            {"role", "buyer"},          {"company_name", "Acme"},
            {"contact_name", "Li Wei"}, {"contact_phone", "+86 1"},
            {"contact_email", email},   {"phone", "+86 1"},
            {"country", "CN"},          {"language", "zh"}};
}
} // namespace

// Each case breaks one field and expects 422 with a detail that names that field. The email 12
// case checks that a non-string value is refused, and "a@b" checks that an address without a
// dotted domain is refused.
TEST(AccountHttp, RegistrationRefusesInvalidFieldsNamingThem) {
    LiveGateway gw;
    struct Case {
        const char* field;
        json value; // null removes the field
        const char* mentions;
    } cases[] = {
        {"email", nullptr, "email"},
        {"email", "not-an-address", "email"},
        {"email", "a@b", "email"},
        {"password", "short", "password"},
        {"password", nullptr, "password"},
        {"company_name", "   ", "company_name"},
        {"contact_name", nullptr, "contact_name"},
        {"role", "admin", "role"},
        {"email", 12, "email"},
    };
    // Each case starts again from a fresh body, so only one field is wrong per request.
    for (const auto& c : cases) {
        json body = registration("x@example.com");
        if (c.value.is_null())
            body.erase(c.field);
        else
            body[c.field] = c.value;
        auto a = gw.post("/api/v1/auth/register", body);
        EXPECT_EQ(a.status, 422) << c.field << " " << c.value;
        EXPECT_NE(a.body.value("detail", "").find(c.mentions), std::string::npos) << a.body;
    }
    // None of the refused attempts left an account behind.
    EXPECT_EQ(gw.post("/api/v1/auth/register", registration("x@example.com")).status, 200);
}

TEST(AccountHttp, DuplicateEmailIsAConflictWhateverTheCase) {
    LiveGateway gw;
    ASSERT_EQ(gw.post("/api/v1/auth/register", registration("dup@example.com")).status, 200);
    auto again = gw.post("/api/v1/auth/register", registration("DUP@example.com"));
    EXPECT_EQ(again.status, 409);
    EXPECT_TRUE(again.body["detail"].is_string());
}

TEST(AccountHttp, SignInAnswersTokenAndRoleAndMeDescribesTheUser) {
    LiveGateway gw;
    json reg = registration("seller@example.com");
    reg["role"] = "seller";
    reg["company_name"] = "深圳恒达";
    auto r = gw.post("/api/v1/auth/register", reg);
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.body["access_token"].is_string());

    // A wrong password and an unknown account must give the same detail, so a failed reply does
    // not reveal whether the account exists.
    auto bad = gw.post("/api/v1/auth/login",
                       {{"account", "seller@example.com"}, {"password", "nope nope"}});
    EXPECT_EQ(bad.status, 401);
    auto unknown = gw.post("/api/v1/auth/login",
                           {{"account", "who@example.com"}, {"password", "correct horse"}});
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(unknown.body["detail"], bad.body["detail"]);

    auto ok = gw.post("/api/v1/auth/login",
                      {{"account", "seller@example.com"}, {"password", "correct horse"}});
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body["role"], "seller");
    const auto token = ok.body["access_token"].get<std::string>();

    auto me = gw.get("/api/v1/auth/me", token);
    ASSERT_EQ(me.status, 200);
    EXPECT_TRUE(me.body["id"].is_number_integer());
    EXPECT_EQ(me.body["email"], "seller@example.com");
    EXPECT_EQ(me.body["company_name"], "深圳恒达");
    EXPECT_EQ(me.body["contact_name"], "Li Wei");
}

// Checks a missing token, one with a byte appended, and a three-part token that does not verify;
// only the untouched token passes.
TEST(AccountHttp, TokensAreRefusedWhenMissingForgedOrExpired) {
    LiveGateway gw;
    const auto token = gw.signUp("exp@example.com");
    EXPECT_EQ(gw.get("/api/v1/auth/me").status, 401);
    EXPECT_EQ(gw.get("/api/v1/auth/me", token + "x").status, 401);
    EXPECT_EQ(gw.get("/api/v1/auth/me", "a.b.c").status, 401);
    EXPECT_EQ(gw.get("/api/v1/auth/me", token).status, 200);

    // tokenTtlSeconds is in seconds and the clock is advanced in milliseconds, hence the factor
    // 1000. One second past the lifetime is enough to expire the token.
    gw.ctx().clock.advance((gw.ctx().settings.tokenTtlSeconds + 1) * 1000);
    auto expired = gw.get("/api/v1/auth/me", token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["detail"], "token expired");
}

// A null event_data must be stored as SQL NULL, not as the text "null". An event without
// event_type gets 422. Linking a session needs a token, and linking the same session twice leaves
// one row.
TEST(AccountHttp, FunnelEventsAndLinksAreStored) {
    LiveGateway gw;
    auto ev = gw.post("/api/v1/funnel/event", {{"session_id", "anon-1"},
                                               {"event_type", "app_open"},
                                               {"locale", "zh-CN"},
                                               {"event_data", nullptr}});
    EXPECT_EQ(ev.status, 200);
    auto withData = gw.post("/api/v1/funnel/event", {{"session_id", "anon-1"},
                                                     {"event_type", "input_requirement"},
                                                     {"locale", "en"},
                                                     {"event_data", {{"query", "laptops"}}}});
    EXPECT_EQ(withData.status, 200);
    EXPECT_EQ(gw.post("/api/v1/funnel/event", {{"session_id", "anon-1"}}).status, 422);
    EXPECT_EQ(gw.post("/api/v1/funnel/register", {{"session_id", "anon-1"}}).status, 401);
    const auto token = gw.signUp("funnel@example.com");
    EXPECT_EQ(gw.post("/api/v1/funnel/register", {{"session_id", "anon-1"}}, token).status, 200);
    EXPECT_EQ(gw.post("/api/v1/funnel/register", {{"session_id", "anon-1"}}, token).status, 200);

    auto db = gw.ctx().db.read();
    auto events = db->prepare("SELECT event_type, event_data FROM funnel_events ORDER BY id");
    ASSERT_TRUE(events.step());
    EXPECT_EQ(events.text(0), "app_open");
    EXPECT_TRUE(events.isNull(1));
    ASSERT_TRUE(events.step());
    EXPECT_EQ(json::parse(events.text(1))["query"], "laptops");
    EXPECT_FALSE(events.step());
    auto links = db->prepare("SELECT COUNT(*) FROM funnel_links WHERE session_id = 'anon-1'");
    links.step();
    EXPECT_EQ(links.int64(0), 1);
}

// maxBodyBytes is lowered to 1024 so that the 4096-byte body gets 413. Truncated JSON is 400, a
// JSON array instead of an object is 422, and an unknown route is 404. Every one still answers an
// object with a string detail and no database text.
TEST(AccountHttp, BadRequestsGetTheEnvelope) {
    auto settings = LiveGateway::defaults();
    settings.maxBodyBytes = 1024;
    LiveGateway gw(settings);
    struct Case {
        const char* path;
        std::string body;
        int status;
    } cases[] = {
        {"/api/v1/auth/login", "{\"account\":", 400},
        {"/api/v1/auth/login", "[1,2]", 422},
        {"/api/v1/auth/login", std::string(4096, ' '), 413},
        {"/api/v1/no/such/route", "{}", 404},
    };
    for (const auto& c : cases) {
        auto a = gw.postRaw(c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.path;
        ASSERT_TRUE(a.body.is_object()) << c.path;
        EXPECT_TRUE(a.body["detail"].is_string()) << c.path;
        EXPECT_EQ(a.body.dump().find("SQL"), std::string::npos);
    }
    EXPECT_EQ(gw.get("/api/v1/nothing-here").body["detail"], "Not Found");
}

// For each allowed origin the preflight must answer 204, echo that exact origin, and allow the
// Authorization, Idempotency-Key and Content-Type headers. An unknown origin gets 403 and no
// allow-origin header. A plain GET from an allowed origin is also tagged.
TEST(AccountHttp, CorsPreflightAllowsOnlyKnownOrigins) {
    LiveGateway gw;
    httplib::Client c("127.0.0.1", gw.port());
    for (const char* origin : {"tessam://app", "http://localhost:5173", "http://127.0.0.1:4173"}) {
        auto r = c.Options("/api/v1/products", {{"Origin", origin},
                                                {"Access-Control-Request-Method", "POST"},
                                                {"Access-Control-Request-Headers",
                                                 "content-type, authorization, idempotency-key"}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 204) << origin;
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), origin);
        const auto allowed = r->get_header_value("Access-Control-Allow-Headers");
        for (const char* h : {"Authorization", "Idempotency-Key", "Content-Type"})
            EXPECT_NE(allowed.find(h), std::string::npos) << h;
    }
    auto stranger = c.Options("/api/v1/products", {{"Origin", "http://evil.test"}});
    ASSERT_TRUE(stranger);
    EXPECT_EQ(stranger->status, 403);
    EXPECT_FALSE(stranger->has_header("Access-Control-Allow-Origin"));

    auto simple = c.Get("/api/v1/health", {{"Origin", "http://localhost:5173"}});
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->get_header_value("Access-Control-Allow-Origin"), "http://localhost:5173");
}

// Error answers (401, 404, 413) must still carry the allow-origin header, so a browser client can
// read the failure instead of seeing an opaque CORS error.
TEST(AccountHttp, FailuresCarryTheCorsHeaderForKnownOrigins) {
    auto settings = LiveGateway::defaults();
    settings.maxBodyBytes = 1024;
    LiveGateway gw(settings);
    httplib::Client c("127.0.0.1", gw.port());
    const httplib::Headers origin = {{"Origin", "tessam://app"}};
    auto unauthorized = c.Get("/api/v1/auth/me", origin);
    auto missing = c.Get("/api/v1/nowhere", origin);
    auto tooLarge =
        c.Post("/api/v1/auth/login", origin, std::string(4096, 'x'), "application/json");
    for (const auto* r : {&unauthorized, &missing, &tooLarge}) {
        ASSERT_TRUE(*r);
        EXPECT_EQ((*r)->get_header_value("Access-Control-Allow-Origin"), "tessam://app")
            << (*r)->status;
    }
    EXPECT_EQ(unauthorized->status, 401);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(tooLarge->status, 413);
}

// A German seller gets the Hamburg hub with is_synth 0. The Icelandic seller, whose row comes
// second because of ORDER BY u.id, is expected at Shenzhen.
TEST(AccountHttp, SellersJoinTheMarketAtTheirCountrysHub) {
    LiveGateway gw;
    auto body = registration("hamburg@example.com");
    body["role"] = "seller";
    body["country"] = "DE";
    ASSERT_EQ(gw.post("/api/v1/auth/register", body).status, 200);
    auto lonely = registration("nowhere@example.com");
    lonely["role"] = "seller";
    lonely["country"] = "IS";
    ASSERT_EQ(gw.post("/api/v1/auth/register", lonely).status, 200);
    auto db = gw.ctx().db.read();
    auto st = db->prepare("SELECT s.city, s.iso2, s.is_synth FROM sellers s JOIN users u ON u.id = "
                          "s.user_id ORDER BY u.id");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "Hamburg");
    EXPECT_EQ(st.text(1), "DE");
    EXPECT_EQ(st.int64(2), 0);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "Shenzhen");
}

// The folder name includes the process id so that test runs in parallel do not share a database
// file. Each gateway lives in its own block, so the first is destroyed before the second opens the
// same file.
TEST(AccountHttp, AccountsAndTokensSurviveARestart) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessam-gw-restart-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto settings = LiveGateway::defaults();
    settings.dbPath = (dir / "gateway.sqlite3").string();
    std::string token;
    {
        LiveGateway first(settings);
        token = first.signUp("keep@example.com");
    }
    {
        LiveGateway second(settings);
        EXPECT_EQ(second.get("/api/v1/auth/me", token).status, 200);
        auto login = second.post("/api/v1/auth/login",
                                 {{"account", "keep@example.com"}, {"password", "correct horse"}});
        EXPECT_EQ(login.status, 200);
    }
    std::filesystem::remove_all(dir);
}

// With testClock off, the clock route is 404. A LiveGateway with default settings accepts it, and
// now_ms sets the clock to an absolute time.
TEST(AccountHttp, TestClockIsOffUnlessEnabled) {
    auto settings = LiveGateway::defaults();
    settings.testClock = false;
    LiveGateway gw(settings);
    EXPECT_EQ(gw.post("/test/clock", {{"advance_ms", 1000}}).status, 404);
    LiveGateway testing;
    auto moved = testing.post("/test/clock", {{"now_ms", 5000}});
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body["now_ms"], 5000);
}
