/*
 * Runs the gateway live and checks the commerce features over HTTP: stores, product creation with
 * idempotency keys and count parsing, concurrent writes, strategy and preference settings,
 * notifications, customer search, negotiation summaries, and picture matching. It also unit-tests
 * the PNG text, drawing-parameter and price-range readers directly. Helpers build PNGs carrying a
 * text chunk and base64 them with libsodium, so the image routes can be fed a known recognised
 * text.
 */
#include "harness.hpp"
#include "services/storefronts.hpp"
#include "services/strategy.hpp"
#include "services/vision.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sodium.h>
#include <thread>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// Percent-encodes every byte except ASCII letters, digits and "-_.", so a UTF-8 city name becomes
// one %XX per byte and a space becomes %20. This keeps the name usable as a path segment.
std::string percentEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace

// The store starts missing (404), a second create is 409, and a blank name is 422. Another seller
// editing or publishing this store's id gets 404, not 403, so the reply does not confirm that the
// store exists.
TEST(CommerceHttp, StoreIsMissingUntilCreatedThenOwnedByItsUser) {
    LiveGateway gw;
    const auto seller = gw.signUp("store@example.com", "seller");
    auto none = gw.get("/api/v1/stores/me", seller);
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body["detail"], "Store not found");

    // description is passed through as an opaque string; the test expects the same JSON text back,
    // unparsed.
    const std::string form = R"({"intro":"我们生产办公椅","cities":["佛山"]})";
    auto created =
        gw.post("/api/v1/stores", {{"name", "Foshan Seating"}, {"description", form}}, seller);
    ASSERT_EQ(created.status, 200);
    EXPECT_TRUE(created.body["id"].is_number_integer());
    EXPECT_EQ(created.body["description"], form);
    EXPECT_EQ(gw.post("/api/v1/stores", {{"name", "Again"}}, seller).status, 409);
    const auto id = std::to_string(created.body["id"].get<int>());

    auto updated = gw.put("/api/v1/stores/" + id,
                          {{"name", "Foshan Seating Ltd"}, {"description", "{}"}}, seller);
    EXPECT_EQ(updated.body["name"], "Foshan Seating Ltd");
    auto published = gw.post("/api/v1/stores/" + id + "/publish", json::object(), seller);
    EXPECT_EQ(published.body["published"], true);
    EXPECT_EQ(gw.get("/api/v1/stores/me", seller).body["name"], "Foshan Seating Ltd");

    const auto other = gw.signUp("intruder@example.com", "seller");
    EXPECT_EQ(gw.put("/api/v1/stores/" + id, {{"name", "Mine now"}}, other).status, 404);
    EXPECT_EQ(gw.post("/api/v1/stores/" + id + "/publish", json::object(), other).status, 404);
    EXPECT_EQ(gw.post("/api/v1/stores", {{"name", "  "}}, other).status, 422);
}

// Same key with the same payload gives the first product's id again; the same key with a changed
// title is 409; a new key makes a new product. The list ends with 2 products because only key-1
// and key-2 created anything for this seller.
TEST(CommerceHttp, IdempotencyKeyReturnsTheFirstProductAndCreatesNothingNew) {
    LiveGateway gw;
    const auto seller = gw.signUp("idem@example.com", "seller");
    const json payload = {{"title", "不锈钢保温杯"},
                          {"price_range", "USD 12-15/pc"},
                          {"moq", 100},
                          {"specs", {{"material", "304"}, {"stock", "5000"}}}};
    auto first = gw.post("/api/v1/products", payload, seller, {{"Idempotency-Key", "key-1"}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body["title"], "不锈钢保温杯");
    // The prices come from "USD 12-15/pc", and stock is read from the string in specs and answered
    // as the number 5000.
    EXPECT_EQ(first.body["price_min"], 12.0);
    EXPECT_EQ(first.body["price_max"], 15.0);
    EXPECT_EQ(first.body["stock"], 5000);
    auto again = gw.post("/api/v1/products", payload, seller, {{"Idempotency-Key", "key-1"}});
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["id"], first.body["id"]);
    json changed = payload;
    changed["title"] = "不锈钢保温杯 500ml";
    EXPECT_EQ(gw.post("/api/v1/products", changed, seller, {{"Idempotency-Key", "key-1"}}).status,
              409);
    auto fresh = gw.post("/api/v1/products", payload, seller, {{"Idempotency-Key", "key-2"}});
    EXPECT_NE(fresh.body["id"], first.body["id"]);
    // Keys belong to their user: another seller's same key is a new product.
    const auto other = gw.signUp("idem2@example.com", "seller");
    auto theirs = gw.post("/api/v1/products", payload, other, {{"Idempotency-Key", "key-1"}});
    EXPECT_NE(theirs.body["id"], first.body["id"]);

    auto list = gw.get("/api/v1/products", seller);
    ASSERT_EQ(list.body["products"].size(), 2u);
    for (const char* f : {"id", "title", "price_min", "price_max", "stock"})
        EXPECT_TRUE(list.body["products"][0].contains(f)) << f;
    // A product without a title is refused.
    EXPECT_EQ(gw.post("/api/v1/products", {{"price_range", "1-2"}}, seller).status, 422);
}

// Counts a seller types as text or numbers: the first whole number is kept; one below zero or
// too large to hold exactly is refused with the field's name, never stored as another number.
TEST(CommerceHttp, ProductCountsAreWholeNumbersInRange) {
    LiveGateway gw;
    const auto seller = gw.signUp("counts@example.com", "seller");
    // In each case, moq is sent and the expected status and stored value are given. "MOQ: 1,000"
    // stores 1 because the comma ends the first whole number. 7.9 is cut down to 7, text without a
    // digit stores null, and 9000000000000000 is the largest value accepted.
    const struct {
        json moq;
        int status;
        json stored; // the product's moq when created
    } cases[] = {
        {"500 pcs", 200, 500},
        {"MOQ: 1,000", 200, 1},
        {"ask us", 200, nullptr},
        {7.9, 200, 7},
        {"9000000000000000 pcs", 200, 9000000000000000LL},
        {"9000000000000001 pcs", 422, nullptr},
        {"99999999999999999999 pcs", 422, nullptr},
        {9007199254740992ULL, 422, nullptr},
        {1e30, 422, nullptr},
        {-5, 422, nullptr},
        {"-5 pcs", 422, nullptr},
        {-0.5, 422, nullptr},
    };
    // n makes each title unique. The 5 cases answered 200 are the only ones expected in the list
    // afterwards.
    int n = 0;
    for (const auto& c : cases) {
        const auto answer =
            gw.post("/api/v1/products", {{"title", "Chair " + std::to_string(++n)}, {"moq", c.moq}},
                    seller);
        ASSERT_EQ(answer.status, c.status) << c.moq << " " << answer.body;
        if (c.status == 422)
            EXPECT_NE(answer.body.dump().find("moq"), std::string::npos) << answer.body;
        else
            EXPECT_EQ(answer.body.value("moq", json()), c.stored) << c.moq << " " << answer.body;
    }
    // Refused requests created nothing.
    EXPECT_EQ(gw.get("/api/v1/products", seller).body["products"].size(), 5u);
    // The count rules apply to stock inside specs too: "-3" is refused and the error names stock.
    const auto stock =
        gw.post("/api/v1/products", {{"title", "Desk"}, {"specs", {{"stock", "-3"}}}}, seller);
    EXPECT_EQ(stock.status, 422);
    EXPECT_NE(stock.body.dump().find("stock"), std::string::npos);
}

// 8 threads each send 6 keys twice, which is 96 product posts, and the test expects 48 products
// with 48 distinct titles. It also expects 48 inquiry rows from the broadcasts, so no write is
// lost or doubled.
TEST(CommerceHttp, ConcurrentWritersLoseNothing) {
    LiveGateway gw;
    const auto seller = gw.signUp("busy@example.com", "seller");
    const auto buyer = gw.signUp("busybuyer@example.com");
    constexpr int kThreads = 8;
    constexpr int kEach = 6;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const auto key = "k-" + std::to_string(t) + "-" + std::to_string(i);
                // Every product is sent twice under one key; only one may be created.
                for (int repeat = 0; repeat < 2; ++repeat) {
                    auto p = gw.post("/api/v1/products", {{"title", "Widget " + key}}, seller,
                                     {{"Idempotency-Key", key}});
                    // failures is atomic because every thread updates it.
                    if (p.status != 200) failures++;
                }
                auto b = gw.post("/api/v1/inquiry/broadcast", {{"text", "LED panel light"}}, buyer);
                if (b.status != 200) failures++;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    auto list = gw.get("/api/v1/products", seller);
    std::set<std::string> titles;
    for (const auto& p : list.body["products"])
        titles.insert(p["title"].get<std::string>());
    EXPECT_EQ(list.body["products"].size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(kThreads * kEach));
    auto db = gw.ctx().db.read();
    auto st = db->prepare("SELECT COUNT(*) FROM inquiries");
    st.step();
    EXPECT_EQ(st.int64(0), kThreads * kEach);
}

// A partial save keeps the defaults it does not name (concurrency 10, currency CNY) and keeps
// unknown sections such as "extra". A section that is not an object, and a maxRounds of 0, are
// both refused. The saved maxRounds of 8 then shows up as max_rounds on the next match.
TEST(CommerceHttp, StrategyMergesOverDefaultsAndPersists) {
    LiveGateway gw;
    const auto token = gw.signUp("strategy@example.com");
    auto initial = gw.get("/api/v1/strategy", token);
    ASSERT_EQ(initial.status, 200);
    EXPECT_EQ(initial.body["config"], tessam::services::defaultStrategy());
    auto saved =
        gw.put("/api/v1/strategy", {{"reply", {{"maxRounds", 8}}}, {"extra", {{"x", 1}}}}, token);
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(saved.body["config"]["reply"]["maxRounds"], 8);
    EXPECT_EQ(saved.body["config"]["reply"]["concurrency"], 10);
    EXPECT_EQ(saved.body["config"]["quotation"]["currency"], "CNY");
    EXPECT_EQ(saved.body["config"]["extra"]["x"], 1);
    EXPECT_EQ(gw.get("/api/v1/strategy", token).body["config"], saved.body["config"]);
    EXPECT_EQ(gw.put("/api/v1/strategy", {{"reply", 3}}, token).status, 422);
    EXPECT_EQ(gw.put("/api/v1/strategy", {{"reply", {{"maxRounds", 0}}}}, token).status, 422);

    // The saved round limit governs the next negotiations.
    auto start =
        gw.post("/api/v1/match/start", {{"procurement_text", "办公椅"}, {"quantity", 10}}, token);
    ASSERT_EQ(start.status, 200);
    EXPECT_EQ(start.body["nodes"][0]["max_rounds"], 8);
}

TEST(CommerceHttp, PreferencesTurnTheSliderIntoWeights) {
    // For each slider value, every weight must be non-negative and the weights must add up to 1.
    for (int slider : {0, 37, 100}) {
        const auto w = tessam::services::weightsForSlider(slider);
        double sum = 0;
        for (const auto& [k, v] : w.items()) {
            EXPECT_GE(v.get<double>(), 0.0) << k;
            sum += v.get<double>();
        }
        EXPECT_NEAR(sum, 1.0, 1e-9) << slider;
    }
    // The interface reads its slider back from the price weight.
    for (int slider : {0, 25, 50, 73, 100}) {
        const double price = tessam::services::weightsForSlider(slider)["price"];
        // Inverts a price weight that falls by 0.4 over the slider's range, starting from 0.55.
        // For example, a price weight of 0.35 gives (0.55-0.35)/0.4 = 0.5, which is slider 50.
        // Rounding must land on the original slider.
        const double back = std::round(std::clamp((0.55 - price) / 0.4, 0.0, 1.0) * 100);
        EXPECT_EQ(back, slider);
    }
    EXPECT_GT(tessam::services::weightsForSlider(0)["price"],
              tessam::services::weightsForSlider(100)["price"]);
    EXPECT_LT(tessam::services::weightsForSlider(0)["trust"],
              tessam::services::weightsForSlider(100)["trust"]);

    // Source is "default" at first and "explicit" after the user sets values. Setting pool_percent
    // keeps the slider-100 weights. After a match starts, source becomes "mixed" with behaviour
    // samples above 0. A slider of 101, a pool of 0 and an empty body are each refused.
    LiveGateway gw;
    const auto token = gw.signUp("prefs@example.com");
    auto initial = gw.get("/api/v1/profile/preferences", token);
    EXPECT_EQ(initial.body["source"], "default");
    for (const char* f : {"price", "trust", "speed", "capacity", "scale"})
        EXPECT_TRUE(initial.body["weights"][f].is_number()) << f;
    EXPECT_TRUE(initial.body["behavior_samples"].is_number_integer());
    auto set = gw.post("/api/v1/profile/preferences", {{"slider", 100}}, token);
    EXPECT_EQ(set.body["weights"], tessam::services::weightsForSlider(100));
    auto pool = gw.post("/api/v1/profile/preferences", {{"pool_percent", 10}}, token);
    EXPECT_EQ(pool.body["pool_percent"], 10);
    EXPECT_EQ(pool.body["weights"], tessam::services::weightsForSlider(100));
    EXPECT_TRUE(pool.body["pool_hint"].is_string());
    EXPECT_EQ(pool.body["source"], "explicit");
    EXPECT_NE(
        pool.body["pool_hint"],
        gw.post("/api/v1/profile/preferences", {{"pool_percent", 60}}, token).body["pool_hint"]);
    ASSERT_EQ(gw.post("/api/v1/match/start", {{"procurement_text", "办公椅"}}, token).status, 200);
    auto calibrated = gw.get("/api/v1/profile/preferences", token);
    EXPECT_EQ(calibrated.body["source"], "mixed");
    EXPECT_GT(calibrated.body["behavior_samples"].get<int>(), 0);
    for (const json& bad : {json{{"slider", 101}}, json{{"pool_percent", 0}}, json::object()})
        EXPECT_EQ(gw.post("/api/v1/profile/preferences", bad, token).status, 422) << bad;
}

// One broadcast is expected to leave this user 2 notifications. Another user marking one as read
// gets 404. Reading one and then all brings the unread count from 2 to 1 to 0, while paging still
// counts them and page 0 is refused.
TEST(CommerceHttp, NotificationsCountReadAndStayPrivate) {
    LiveGateway gw;
    const auto token = gw.signUp("notes@example.com");
    gw.post("/api/v1/inquiry/broadcast", {{"text", "办公椅"}}, token);
    auto list = gw.get("/api/v1/notifications?page=1&page_size=20", token);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body["total"], 2);
    const auto& n = list.body["notifications"][0];
    for (const auto& [f, type] :
         std::vector<std::pair<const char*, json::value_t>>{{"id", json::value_t::number_integer},
                                                            {"type", json::value_t::string},
                                                            {"title", json::value_t::string},
                                                            {"is_read", json::value_t::boolean},
                                                            {"created_at", json::value_t::string}})
        EXPECT_TRUE(n[f].type() == type ||
                    (type == json::value_t::number_integer && n[f].is_number_integer()))
            << f << " is " << n[f].type_name();
    EXPECT_EQ(gw.get("/api/v1/notifications/unread-count", token).body["unread"], 2);
    const auto id = std::to_string(n["id"].get<int>());
    const auto other = gw.signUp("nosy@example.com");
    EXPECT_EQ(gw.post("/api/v1/notifications/" + id + "/read", json::object(), other).status, 404);
    EXPECT_EQ(gw.post("/api/v1/notifications/" + id + "/read", json::object(), token).status, 200);
    EXPECT_EQ(gw.get("/api/v1/notifications/unread-count", token).body["unread"], 1);
    EXPECT_EQ(gw.post("/api/v1/notifications/read-all", json::object(), token).status, 200);
    EXPECT_EQ(gw.get("/api/v1/notifications/unread-count", token).body["unread"], 0);
    EXPECT_EQ(
        gw.get("/api/v1/notifications?page=2&page_size=1", token).body["notifications"].size(), 1u);
    EXPECT_EQ(gw.get("/api/v1/notifications?page=0", token).status, 422);
}

// A query naming an industry returns at most k items, led by that label in Chinese and English,
// and echoes the matched labels. A query that matches nothing has total 0, and an empty query is
// refused.
TEST(CommerceHttp, CustomerSearchFindsBuyersByInterest) {
    LiveGateway gw;
    const auto token = gw.signUp("finder@example.com", "seller");
    auto found =
        gw.post("/api/v1/customers/search", {{"query", "LED照明"}, {"k", 5}, {"page", 1}}, token);
    ASSERT_EQ(found.status, 200);
    EXPECT_GT(found.body["total"].get<int>(), 0);
    ASSERT_LE(found.body["items"].size(), 5u);
    ASSERT_FALSE(found.body["items"].empty());
    EXPECT_EQ(found.body["items"][0]["industry_label_zh"], "LED照明");
    EXPECT_EQ(found.body["items"][0]["industry_label_en"], "LED lighting");
    for (const char* f :
         {"id", "city", "country", "customer_type", "company_size", "activity_level", "is_synth"})
        EXPECT_TRUE(found.body["items"][0].contains(f)) << f;
    EXPECT_EQ(found.body["matched_labels"], json::array({"LED照明"}));
    auto none = gw.post("/api/v1/customers/search", {{"query", "xyzzy"}}, token);
    EXPECT_EQ(none.body["total"], 0);
    EXPECT_EQ(gw.post("/api/v1/customers/search", {{"query", ""}}, token).status, 422);
}

// The clock is pinned so that the 30-second advance is exact. The seven customer types sum to 0
// before any match and to the deal's total_negotiations after one. A deal's total must equal
// negotiating + completed + terminated.
TEST(CommerceHttp, SummariesFollowTheUsersNegotiations) {
    LiveGateway gw;
    gw.ctx().clock.pin(1'800'000'000'000);
    const auto token = gw.signUp("summary@example.com");
    auto types = gw.get("/api/v1/customer-types", token);
    ASSERT_TRUE(types.body.is_array());
    ASSERT_EQ(types.body.size(), 7u);
    int total = 0;
    for (const auto& t : types.body)
        total += t["count"].get<int>();
    EXPECT_EQ(total, 0);
    auto deals = gw.get("/api/v1/negotiations/my-deals", token);
    EXPECT_TRUE(deals.body["deals"].empty());
    EXPECT_EQ(deals.body["summary"]["active_negotiations"], 0);

    ASSERT_EQ(
        gw.post("/api/v1/match/start", {{"procurement_text", "办公椅"}, {"quantity", 10}}, token)
            .status,
        200);
    gw.ctx().clock.advance(30'000);
    deals = gw.get("/api/v1/negotiations/my-deals", token);
    ASSERT_EQ(deals.body["deals"].size(), 1u);
    const auto& d = deals.body["deals"][0];
    for (const char* f :
         {"product_name", "quantity", "total_negotiations", "negotiating", "completed",
          "terminated", "pending_action", "stalled_total", "stalled_worst"})
        EXPECT_TRUE(d.contains(f)) << f;
    EXPECT_EQ(d["total_negotiations"].get<int>(),
              d["negotiating"].get<int>() + d["completed"].get<int>() + d["terminated"].get<int>());
    types = gw.get("/api/v1/customer-types", token);
    total = 0;
    for (const auto& t : types.body)
        total += t["count"].get<int>();
    EXPECT_EQ(total, d["total_negotiations"].get<int>());

    auto countries = gw.get("/api/v1/stats/geo/countries", token);
    ASSERT_TRUE(countries.body.is_array());
    ASSERT_FALSE(countries.body.empty());
    for (const char* f : {"iso2", "lat", "lng", "customer_count"})
        EXPECT_TRUE(countries.body[0].contains(f)) << f;
    const auto iso2 = countries.body[0]["iso2"].get<std::string>();
    // Walks country, then its cities, then one city's customers, using the first entry at each
    // level. The city name is percent-encoded because it may be non-ASCII.
    auto cities = gw.get("/api/v1/stats/geo/country/" + iso2 + "/cities", token);
    ASSERT_FALSE(cities.body.empty());
    const auto city = cities.body[0]["city"].get<std::string>();
    auto people = gw.get("/api/v1/stats/geo/city/" + percentEncode(city) +
                             "/customers?page=1&page_size=20&iso2=" + iso2,
                         token);
    ASSERT_EQ(people.status, 200);
    ASSERT_FALSE(people.body["items"].empty());
    for (const char* f : {"id", "name", "customer_type"})
        EXPECT_TRUE(people.body["items"][0].contains(f)) << f;

    auto alerts = gw.get("/api/v1/alerts/me", token);
    EXPECT_TRUE(alerts.body["alerts"].is_array());
    auto digest = gw.get("/api/v1/digest/me", token);
    for (const char* f : {"has_changes", "new_inquiries", "new_quotes", "new_deals", "real_sellers",
                          "slot", "baseline"})
        EXPECT_TRUE(digest.body.contains(f)) << f;
    // A first digest reports baseline true. Geo stats answer without a token, but alerts need one.
    EXPECT_EQ(digest.body["baseline"], true);
    EXPECT_EQ(gw.get("/api/v1/stats/geo/countries").status, 200);
    EXPECT_EQ(gw.get("/api/v1/alerts/me").status, 401);
}

namespace {
// Builds the smallest PNG the reader accepts: the 8-byte PNG signature, then IHDR, tEXt and IEND
// chunks. Each chunk has a big-endian length, then its type, then its data. A tEXt chunk's data is
// the keyword, a NUL byte and the text.
std::string pngWithText(const std::string& keyword, const std::string& text) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const std::string& type, const std::string& data) {
        const auto n = static_cast<std::uint32_t>(data.size());
        png += static_cast<char>(n >> 24);
        png += static_cast<char>(n >> 16);
        png += static_cast<char>(n >> 8);
        png += static_cast<char>(n);
        png += type + data + std::string(4, '\0'); // the reader does not check CRCs
    };
    chunk("IHDR", std::string(13, '\0'));
    chunk("tEXt", keyword + std::string(1, '\0') + text);
    chunk("IEND", "");
    return png;
}
// sodium_base64_encoded_len counts a trailing NUL, which the resize drops so that the string holds
// only base64 characters.
std::string base64(const std::string& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}
} // namespace

// Only a tEXt chunk whose keyword matches counts; other keywords and non-PNG input give nothing.
// Cutting 20 bytes from the 78-byte image removes IEND's 12 bytes and the last 8 of tEXt, so the
// chunk's stated length runs past the end and reading fails.
TEST(PictureMatching, ReadsThePngTextChunk) {
    EXPECT_EQ(tessam::services::pngTextChunk(pngWithText("tessam:text", "办公椅"), "tessam:text"),
              "办公椅");
    EXPECT_FALSE(tessam::services::pngTextChunk(pngWithText("Comment", "办公椅"), "tessam:text"));
    EXPECT_FALSE(tessam::services::pngTextChunk("not a png", "tessam:text"));
    auto truncated = pngWithText("tessam:text", "办公椅");
    truncated.resize(truncated.size() - 20);
    EXPECT_FALSE(tessam::services::pngTextChunk(truncated, "tessam:text"));
    // The expected map shows pairs split on ';' or a line break, with ':' or '=' between name and
    // value. A part without either, such as "noise", is dropped.
    EXPECT_EQ(json(tessam::services::drawingParams("width: 120cm; material=steel\nnoise")),
              (json{{"width", "120cm"}, {"material", "steel"}}));
}

// Without pngTextRecognizer the route answers 501. With it, the text chunk is taken as the
// recognised text, and the matches are ranked from 1 and limited to top_k. An image without a
// matching chunk, or data that is not base64, is 422.
TEST(PictureMatching, AnswersOnlyWhenARecogniserIsConfigured) {
    const json body = {{"image_b64", base64(pngWithText("tessam:text", "ergonomic office chair"))},
                       {"mime_type", "image/png"},
                       {"extra_text", nullptr},
                       {"quantity", nullptr},
                       {"top_k", 3}};
    {
        LiveGateway gw;
        const auto token = gw.signUp("eyes@example.com");
        auto off = gw.post("/api/v1/match/image", body, token);
        EXPECT_EQ(off.status, 501);
        EXPECT_EQ(off.body["detail"], "image recognition is not configured on this gateway");
    }
    auto settings = LiveGateway::defaults();
    settings.pngTextRecognizer = true;
    LiveGateway gw(settings);
    const auto token = gw.signUp("eyes@example.com");
    auto on = gw.post("/api/v1/match/image", body, token);
    ASSERT_EQ(on.status, 200) << on.body;
    EXPECT_EQ(on.body["recognized_text"], "ergonomic office chair");
    ASSERT_FALSE(on.body["matches"].empty());
    EXPECT_LE(on.body["matches"].size(), 3u);
    EXPECT_EQ(on.body["matches"][0]["rank"], 1);
    EXPECT_EQ(on.body["matches"][0]["title"], "Ergonomic office chair");
    EXPECT_TRUE(on.body["total"].is_number_integer());

    // The drawing route reads "width: 40mm" out of the recognised text into params.
    json drawing = {{"image_b64", base64(pngWithText("tessam:text", "bracket; width: 40mm"))},
                    {"mime_type", "image/png"},
                    {"drawing_text", nullptr},
                    {"quantity", 2}};
    auto d = gw.post("/api/v1/match/drawing", drawing, token);
    ASSERT_EQ(d.status, 200);
    EXPECT_EQ(d.body["params"]["width"], "40mm");
    json noText = body;
    noText["image_b64"] = base64(pngWithText("Comment", "x"));
    EXPECT_EQ(gw.post("/api/v1/match/image", noText, token).status, 422);
    noText["image_b64"] = "!!!";
    EXPECT_EQ(gw.post("/api/v1/match/image", noText, token).status, 422);
}

// "15 - 12" gives min 12 and max 15, so the order of the two numbers does not matter. A single
// number fills both min and max, and text without a number leaves both empty.
TEST(PriceRange, ReadsTheNumbersOfTheText) {
    struct Case {
        const char* text;
        std::optional<double> min, max;
    } cases[] = {{"USD 12-15/pc", 12, 15},
                 {"¥3.5", 3.5, 3.5},
                 {"15 - 12", 12, 15},
                 {"ask", {}, {}},
                 {"", {}, {}}};
    for (const auto& c : cases) {
        const auto r = tessam::services::parsePriceRange(c.text);
        EXPECT_EQ(r.min, c.min) << c.text;
        EXPECT_EQ(r.max, c.max) << c.text;
    }
}
