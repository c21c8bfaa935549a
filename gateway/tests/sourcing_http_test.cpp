// The buyer's sourcing flow over HTTP: broadcast, quotes on the test clock, the report, the lock
// of the report's candidates, the preference they calibrate, and picture matching's sign-in rule.
#include "harness.hpp"
#include "market/catalogue.hpp"
#include "services/strategy.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// A fixed start time in milliseconds. Every clock-driven test pins the gateway's clock to it
// first.
constexpr std::int64_t kStart = 1'800'000'000'000;

// The test clock is set over HTTP without a token. A fatal assertion here returns only from this
// helper, not from the calling test.
void pinClock(LiveGateway& gw, std::int64_t now) {
    ASSERT_EQ(gw.post("/test/clock", {{"now_ms", now}}).status, 200);
}
void advanceClock(LiveGateway& gw, std::int64_t by) {
    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", by}}).status, 200);
}

// Every broadcast asks for 1000 units, up to 50 suppliers and a quote lifetime of 120 s. The clock
// advances below are sized against that lifetime.
std::string broadcast(LiveGateway& gw, const std::string& token, const std::string& text) {
    auto b = gw.post("/api/v1/inquiry/broadcast",
                     {{"text", text}, {"quantity", 1000}, {"currency", "CNY"}, {"top_k", 50},
                      {"quote_ttl_seconds", 120}},
                     token);
    EXPECT_EQ(b.status, 200) << b.text;
    EXPECT_EQ(b.body["message_code"], "ok") << text;
    // If no inquiry id comes back, "0" is returned. The later requests then go to inquiry 0, and
    // their own checks fail.
    return b.body["inquiry_id"].is_number() ? std::to_string(b.body["inquiry_id"].get<int>())
                                            : "0";
}
} // namespace

TEST(SourcingHttp, AnEverydayProductIsPricedWithinSecondsAndCompletes) {
    // The same kind of request is tried three ways: an English sentence, a Chinese sentence and a
    // structured form. Each gets its own gateway and buyer.
    for (const char* text :
         {"I want to buy 1,000 LED bulbs", "我要采购笔记本电脑 1000 台",
          "Product name: LED bulb; Quantity: 1000; Delivery deadline: 2030-06-30; Target "
          "regions: CN,SEA"}) {
        LiveGateway gw;
        pinClock(gw, kStart);
        const auto token = gw.signUp("buyer@example.com");
        const auto id = broadcast(gw, token, text);

        // The interface's first poll goes out 3 s after the broadcast.
        advanceClock(gw, 3'000);
        auto first = gw.get("/api/v1/inquiry/" + id + "/report?lang=en", token);
        ASSERT_EQ(first.status, 200);
        // Three seconds in, at least one quote and a lowest price already exist, while the inquiry
        // is still quoting.
        EXPECT_GE(first.body["coverage"]["quoted"].get<int>(), 1) << text;
        EXPECT_TRUE(first.body["price"]["min"].is_number()) << text;
        EXPECT_EQ(first.body["status"], "quoting") << text;

        // This brings the total to 123 s, past the 120 s lifetime, so the inquiry is closed and
        // nothing is pending.
        advanceClock(gw, 120'000);
        auto done = gw.get("/api/v1/inquiry/" + id + "/report?lang=en", token);
        EXPECT_EQ(done.body["status"], "closed") << text;
        EXPECT_EQ(done.body["coverage"]["pending"], 0) << text;
    }
}

TEST(SourcingHttp, TheReportIsComputedFromTheInquirysQuotes) {
    LiveGateway gw;
    pinClock(gw, kStart);
    const auto token = gw.signUp("reader@example.com");
    const auto id = broadcast(gw, token, "我要采购笔记本电脑 1000 台");
    // 130 s passes the 120 s quote lifetime, so every quote is settled before the report is read.
    advanceClock(gw, 130'000);
    const auto report = gw.get("/api/v1/inquiry/" + id + "/report?lang=zh", token).body;
    const auto quotes = gw.get("/api/v1/inquiry/" + id, token).body["quotes"];
    ASSERT_GE(quotes.size(), 3u);

    std::vector<double> prices;
    std::set<double> scores;
    std::map<int, json> byId;
    int high = 0, synthetic = 0;
    for (const auto& q : quotes) {
        prices.push_back(q["unit_price"]);
        scores.insert(q["match_score"].get<double>());
        byId[q["quote_id"]] = q;
        // The bool adds as 0 or 1, so this counts scores of 0.7 or more, the bound of the
        // high_match tier.
        high += q["match_score"].get<double>() >= 0.7;
        synthetic += q["is_synth"].get<bool>();
    }
    // Products of one category fit the request differently.
    EXPECT_GE(scores.size(), 2u);
    const int quoted = static_cast<int>(quotes.size());
    EXPECT_EQ(report["coverage"]["quoted"], quoted);
    EXPECT_EQ(report["price"]["min"], *std::min_element(prices.begin(), prices.end()));
    EXPECT_EQ(report["price"]["max"], *std::max_element(prices.begin(), prices.end()));
    int inBuckets = 0, inTiers = 0;
    for (const auto& b : report["price"]["distribution"])
        inBuckets += b["count"].get<int>();
    for (const auto& [name, tier] : report["tiers"].items())
        inTiers += tier["count"].get<int>();
    // The price buckets and the tiers each split all the quotes, so each set of counts adds up to
    // the number quoted.
    EXPECT_EQ(inBuckets, quoted);
    EXPECT_EQ(inTiers, quoted);
    EXPECT_EQ(report["tiers"]["high_match(>=0.7)"]["count"], high);
    EXPECT_EQ(report["provenance"]["quotes_total"], quoted);
    EXPECT_EQ(report["provenance"]["quotes_synthetic"], synthetic);
    EXPECT_EQ(report["advisor"]["funnel"]["quoted"], quoted);

    const auto& candidates = report["advisor"]["top_candidates"];
    ASSERT_FALSE(candidates.empty());
    // There are at most five candidates, and the funnel's recommended count equals how many are
    // listed.
    EXPECT_LE(candidates.size(), 5u);
    EXPECT_EQ(report["advisor"]["funnel"]["recommended"], candidates.size());
    std::set<std::string> suppliers;
    for (const auto& c : candidates) {
        ASSERT_TRUE(byId.count(c["quote_id"])) << c;
        const auto& q = byId[c["quote_id"]];
        EXPECT_EQ(c["supplier"], q["seller_name"]);
        EXPECT_EQ(c["price"], q["unit_price"]);
        EXPECT_EQ(c["lead_time_days"], q["lead_time_days"]);
        EXPECT_FALSE(c["reason"].get<std::string>().empty());
        suppliers.insert(c["supplier"]);
    }
    // As many distinct suppliers as candidates means no supplier is recommended twice.
    EXPECT_EQ(suppliers.size(), candidates.size());
    ASSERT_TRUE(report["advisor"]["strategy"].is_array());
    for (const auto& s : report["advisor"]["strategy"])
        for (const char* f : {"key", "title", "advice"})
            EXPECT_TRUE(s[f].is_string()) << f;
}

TEST(SourcingHttp, LockingStartsTheReportsOwnCandidates) {
    LiveGateway gw;
    pinClock(gw, kStart);
    const auto token = gw.signUp("locker@example.com");
    // A whole category, so that several close matches answer whatever the inquiry's seed: a
    // single product can leave only one supplier quoting, and one candidate proves little.
    const std::string text = "Product name: LED lighting; Quantity: 5000";
    const auto id = broadcast(gw, token, text);
    advanceClock(gw, 130'000);
    const auto candidates =
        gw.get("/api/v1/inquiry/" + id + "/report?lang=en", token).body["advisor"]["top_candidates"];
    ASSERT_GE(candidates.size(), 2u);

    // Starting a match with the same text locks one negotiation node per report candidate.
    auto start = gw.post("/api/v1/match/start",
                         {{"procurement_text", text}, {"quantity", 5000}, {"currency", "CNY"},
                          {"top_k", 50}},
                         token);
    ASSERT_EQ(start.status, 200) << start.text;
    ASSERT_EQ(start.body["nodes"].size(), candidates.size());
    auto board = gw.get("/api/v1/negotiations", token);
    ASSERT_EQ(board.body["nodes"].size(), candidates.size());

    // Multisets of "supplier @ price" strings compare the two groups without regard to order while
    // keeping repeats. Prices are compared by their JSON text.
    std::multiset<std::string> locked, recommended;
    for (const auto& c : candidates)
        recommended.insert(c["supplier"].get<std::string>() + " @ " + c["price"].dump());
    for (const auto& n : board.body["nodes"]) {
        // The company name comes from each node's revealed contact, so it matches against the
        // candidate's supplier field.
        auto reveal = gw.post("/api/v1/contacts/" + n["id"].get<std::string>() + "/reveal",
                              json::object(), token);
        ASSERT_EQ(reveal.status, 200);
        locked.insert(reveal.body["company_name"].get<std::string>() + " @ " +
                      n["current_price"].dump());
    }
    EXPECT_EQ(locked, recommended);
}

TEST(SourcingHttp, NoSupplyAnswersWithTheNearestCategories) {
    std::map<std::string, int> stocked;
    // Products in the generated market are tallied by Chinese category name. Each suggestion's
    // product count is checked against this tally.
    for (const auto& seller : tessam::market::generateMarket().sellers)
        for (const auto& p : seller.products)
            stocked[p.category->zh]++;

    LiveGateway gw;
    const auto token = gw.signUp("nothing@example.com");
    struct Case {
        const char* text;
        const char* nearest; // empty: no overlap, any stocked categories
        bool guest;
    } cases[] = {{"蓝牙音箱", "蓝牙耳机", true},
                 {"蓝牙音箱", "蓝牙耳机", false},
                 {"xyzzy quantum flux", "", true}};
    for (const auto& c : cases) {
        // A guest uses the anonymous endpoint without a token. A signed-in buyer uses the normal
        // one.
        auto b = c.guest ? gw.post("/api/v1/inquiry/broadcast-anonymous", {{"text", c.text}})
                         : gw.post("/api/v1/inquiry/broadcast", {{"text", c.text}}, token);
        ASSERT_EQ(b.status, 200) << c.text;
        // A request with no supply creates no inquiry, so the id is null in both the guest and the
        // signed-in case.
        EXPECT_TRUE(b.body["inquiry_id"].is_null()) << c.text;
        EXPECT_EQ(b.body["message_code"], "no_match_low_score");
        const auto& chips = b.body["suggestions"];
        // Exactly three distinct suggestions come back, each a stocked category with its product
        // count and an English name.
        ASSERT_EQ(chips.size(), 3u) << c.text;
        std::set<std::string> seen;
        for (const auto& chip : chips) {
            const auto category = chip["category"].get<std::string>();
            ASSERT_TRUE(stocked.count(category)) << category;
            EXPECT_EQ(chip["products"], stocked[category]) << category;
            EXPECT_FALSE(chip["category_en"].get<std::string>().empty());
            seen.insert(category);
        }
        EXPECT_EQ(seen.size(), 3u);
        // A case with no nearest category only checks the three chips. Otherwise the closest
        // category must come first.
        if (*c.nearest) {
            EXPECT_EQ(chips[0]["category"], c.nearest);
            EXPECT_EQ(chips[0]["category_en"], "Bluetooth earphones");
        }
    }
}

TEST(SourcingHttp, PreferencesCalibrateFromLockedCandidates) {
    LiveGateway gw;
    pinClock(gw, kStart);
    struct Case {
        const char* email;
        std::optional<int> slider; // none: the buyer never moved it
    } cases[] = {{"stated@example.com", 100}, {"silent@example.com", std::nullopt}};
    // Both buyers share one gateway and its pinned clock. Each broadcast is followed by a 130 s
    // advance that settles its quotes.
    for (const auto& c : cases) {
        const auto token = gw.signUp(c.email);
        if (c.slider) {
            auto set = gw.post("/api/v1/profile/preferences", {{"slider", *c.slider}}, token);
            // An explicit slider position returns exactly the weights weightsForSlider gives for
            // it, with no behaviour samples yet.
            EXPECT_EQ(set.body["weights"], tessam::services::weightsForSlider(*c.slider));
            EXPECT_EQ(set.body["source"], "explicit");
            EXPECT_EQ(set.body["behavior_samples"], 0);
        }
        const std::string text = "ergonomic office chair";
        broadcast(gw, token, text);
        advanceClock(gw, 130'000);
        auto start = gw.post("/api/v1/match/start", {{"procurement_text", text}}, token);
        ASSERT_EQ(start.status, 200);
        // Each locked node counts as one behaviour sample, and locking turns the preference source
        // into mixed.
        const auto locked = start.body["nodes"].size();
        ASSERT_GE(locked, 2u);

        auto after = gw.get("/api/v1/profile/preferences", token);
        EXPECT_EQ(after.body["source"], "mixed") << c.email;
        EXPECT_EQ(after.body["behavior_samples"], locked);
        if (c.slider) {
            // A lock of several candidates is not all dear and trusted: the stance moves toward
            // the middle from "most reliable", and the slider the buyer set stays as set.
            EXPECT_GT(after.body["weights"]["price"].get<double>(),
                      tessam::services::weightsForSlider(100)["price"].get<double>());
            EXPECT_EQ(after.body["slider"], 100);
        }
    }
}

TEST(SourcingHttp, PictureMatchingAsksAGuestToSignIn) {
    // Unauthenticated picture requests get 401 on both paths, whether or not the recogniser is on.
    for (bool recogniser : {false, true}) {
        auto settings = LiveGateway::defaults();
        settings.pngTextRecognizer = recogniser;
        LiveGateway gw(settings);
        for (const char* path : {"/api/v1/match/image", "/api/v1/match/drawing"}) {
            // A short base64 payload marked as PNG. Only the sign-in rule is under test here, not
            // the image content.
            auto a = gw.post(path, {{"image_b64", "iVBORw0KGgo="}, {"mime_type", "image/png"}});
            EXPECT_EQ(a.status, 401) << path << " recogniser " << recogniser;
        }
        // When signed in but with the recogniser off, the image path answers 501 instead of 401.
        if (!recogniser) {
            const auto token = gw.signUp("eyes@example.com");
            auto a = gw.post("/api/v1/match/image",
                             {{"image_b64", "iVBORw0KGgo="}, {"mime_type", "image/png"}}, token);
            EXPECT_EQ(a.status, 501);
        }
    }
}
