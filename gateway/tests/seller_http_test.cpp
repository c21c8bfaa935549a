/*
 * Drives the seller side over HTTP. A seller with a published store and two bicycle products
 * receives draft quotes when a buyer broadcasts a matching inquiry. The tests check validation
 * when such a draft is revised, and the deal results that buyer negotiations produce and the
 * seller confirms. They also cover the amount-band and rating-word tables, and the two-hour digest
 * windows measured from the pinned clock.
 */
#include "harness.hpp"
#include "services/alerts.hpp"
#include "services/deal_results.hpp"

#include <gtest/gtest.h>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// A seller with a store and two bicycle products no synthetic supplier offers.
std::string makeBikeSeller(LiveGateway& gw) {
    // The second argument signs the account up with the seller role.
    const auto seller = gw.signUp("bikes@example.com", "seller");
    auto store = gw.post("/api/v1/stores", {{"name", "Bike Works"}, {"description", "{}"}}, seller);
    EXPECT_EQ(store.status, 200);
    // Products reach buyers once the store is published.
    EXPECT_EQ(gw.post("/api/v1/stores/" + std::to_string(store.body["id"].get<int>()) + "/publish",
                      json::object(), seller)
                  .status,
              200);
    // The products are added after the store is published.
    for (const char* title : {"碳纤维自行车车架", "碳纤维自行车轮组"})
        EXPECT_EQ(gw.post("/api/v1/products",
                          {{"title", title},
                           {"price_range", "CNY 800-1200/pc"},
                           {"moq", 10},
                           {"lead_time", "12 days"}},
                          seller)
                      .status,
                  200);
    return seller;
}
} // namespace

TEST(SellerHttp, RevisionsAreValidatedAndEmptyFieldsKeepTheirValues) {
    LiveGateway gw;
    const auto seller = makeBikeSeller(gw);
    const auto buyer = gw.signUp("rider@example.com");
    // One broadcast yields one draft per product, so two quotes are expected.
    ASSERT_EQ(gw.post("/api/v1/inquiry/broadcast", {{"text", "碳纤维自行车"}}, buyer).status, 200);
    auto mine = gw.get("/api/v1/inquiry/quotes/mine", seller);
    ASSERT_EQ(mine.body["quotes"].size(), 2u);
    const auto quote = mine.body["quotes"][0];
    const auto path =
        "/api/v1/inquiry/quotes/" + std::to_string(quote["quote_id"].get<int>()) + "/revise";
    // A request body paired with the status expected back from `/revise`.
    struct Case {
        json body;
        int status;
    } cases[] = {
        {{{"unit_price", 0}}, 422},
        {{{"unit_price", -5}}, 422},
        {{{"unit_price", 900}, {"validity_hours", 721}}, 422},
        {{{"unit_price", 900}, {"moq", 0}}, 422},
        {{{"unit_price", 900}, {"lead_time_days", 0}}, 422},
        {{{"unit_price", 900}, {"validity_hours", 0}}, 422},
        {json::object(), 422},
        {{{"unit_price", "900"}}, 422},
        {{{"unit_price", 900},
          {"validity_hours", 720},
          {"moq", nullptr},
          {"lead_time_days", nullptr}},
         200},
    };
    // Every case but the last is rejected, so only the last one changes the quote. That is why
    // `revision_count` ends at 1, and why a null `moq` or `lead_time_days` leaves the original
    // value in place.
    for (const auto& c : cases)
        EXPECT_EQ(gw.post(path, c.body, seller).status, c.status) << c.body;
    auto after = gw.get("/api/v1/inquiry/quotes/mine", seller);
    for (const auto& q : after.body["quotes"]) {
        if (q["quote_id"] != quote["quote_id"]) continue;
        EXPECT_EQ(q["status"], "revised");
        EXPECT_EQ(q["unit_price"], 900.0);
        EXPECT_EQ(q["validity_hours"], 720);
        EXPECT_EQ(q["moq"], quote["moq"]);
        EXPECT_EQ(q["lead_time_days"], quote["lead_time_days"]);
        EXPECT_EQ(q["revision_count"], 1);
    }
}

TEST(SellerHttp, LockedNegotiationsBecomeDealResultsTheSellerConfirms) {
    LiveGateway gw;
    gw.ctx().clock.pin(1'800'000'000'000);
    const auto seller = makeBikeSeller(gw);
    const auto buyer = gw.signUp("fleet@example.com");
    // A target far above any ask makes both negotiations settle in their first round.
    ASSERT_EQ(
        gw.put("/api/v1/strategy", {{"quotation", {{"targetPrice", 1'000'000}}}}, buyer).status,
        200);
    // Each of the two products becomes a negotiation node.
    auto start = gw.post("/api/v1/match/start",
                         {{"procurement_text", "碳纤维自行车"}, {"quantity", 20}}, buyer);
    ASSERT_EQ(start.status, 200) << start.body;
    ASSERT_EQ(start.body["nodes"].size(), 2u);
    // No deal result exists before any rating.
    EXPECT_TRUE(gw.get("/api/v1/negotiations/deal-results/mine", seller).body["results"].empty());

    gw.ctx().clock.advance(40'000);
    // The node id is a string, and `substr(2)` drops its first two characters, leaving the number
    // that is used as the negotiation id.
    const auto first = start.body["nodes"][0]["id"].get<std::string>();
    ASSERT_EQ(gw.post("/api/v1/ratings/negotiation",
                      {{"negotiation_id", std::stoi(first.substr(2))}, {"score", 5}}, buyer)
                  .status,
              200);
    auto results = gw.get("/api/v1/negotiations/deal-results/mine", seller);
    ASSERT_EQ(results.status, 200);
    ASSERT_EQ(results.body["results"].size(), 2u);
    // 20 pieces at CNY 800 to 1200 comes to 16,000 to 24,000, which lies inside the 10k_100k band.
    // Only the rated negotiation, given a score of 5, carries "excellent".
    for (const auto& r : results.body["results"]) {
        EXPECT_EQ(r["status"], "pending_confirm");
        EXPECT_EQ(r["deal_amount_range"], "10k_100k"); // 20 pieces at 800 to 1200
        EXPECT_NE(r["counterparty_id"], r["registrar_id"]);
        EXPECT_EQ(r["evidence_hash"].get<std::string>().size(), 64u);
        EXPECT_EQ(r["lead_time_days"], 12);
        if (r["negotiation_id"] == std::stoi(first.substr(2)))
            EXPECT_EQ(r["performance_rating"], "excellent");
        else
            EXPECT_TRUE(r["performance_rating"].is_null());
    }
    // The seller sees the buyer's negotiation on its own board too.
    EXPECT_EQ(gw.get("/api/v1/negotiations", seller).body["nodes"].size(), 2u);

    const auto id = std::to_string(results.body["results"][0]["id"].get<int>());
    const auto rival = gw.signUp("rival@example.com", "seller");
    // Another seller gets a 404, not a refusal that would reveal the result exists.
    EXPECT_EQ(gw.post("/api/v1/negotiations/deal-results/" + id + "/confirm", json::object(), rival)
                  .status,
              404);
    EXPECT_EQ(
        gw.post("/api/v1/negotiations/deal-results/" + id + "/confirm", json::object(), seller)
            .status,
        200);
    auto again = gw.get("/api/v1/negotiations/deal-results/mine", seller);
    ASSERT_EQ(again.body["results"].size(), 2u);
    // Each result has its own evidence, and confirming it changes none of the facts it digests.
    EXPECT_NE(again.body["results"][0]["evidence_hash"], again.body["results"][1]["evidence_hash"]);
    // Indexes pair up the two listings, so this relies on both calls returning results in the same
    // order.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again.body["results"][i]["evidence_hash"],
                  results.body["results"][i]["evidence_hash"]);
        const auto hash = again.body["results"][i]["evidence_hash"].get<std::string>();
        EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
    }
    // Confirming one result leaves the other pending.
    EXPECT_EQ(again.body["results"][0]["status"], "confirmed");
    EXPECT_EQ(again.body["results"][1]["status"], "pending_confirm");
}

// Each band includes its lower edge: 999.99 is still under_1k, while 1000, 100,000 and 1,000,000
// each start the next band. Scores 1 and 2 both map to "poor".
TEST(SellerHttp, AmountBandsAndRatingWords) {
    using tessam::services::amountBand;
    using tessam::services::ratingWord;
    struct Band {
        double amount;
        const char* band;
    } bands[] = {{0, "under_1k"},      {999.99, "under_1k"}, {1000, "1k_10k"},
                 {99'999, "10k_100k"}, {100'000, "100k_1m"}, {1'000'000, "over_1m"}};
    for (const auto& b : bands)
        EXPECT_EQ(amountBand(b.amount), b.band) << b.amount;
    EXPECT_EQ(ratingWord(5), "excellent");
    EXPECT_EQ(ratingWord(4), "good");
    EXPECT_EQ(ratingWord(3), "fair");
    EXPECT_EQ(ratingWord(2), "poor");
    EXPECT_EQ(ratingWord(1), "poor");
}

TEST(DigestHttp, CountsTheCurrentTwoHourWindowAfterTheBaseline) {
    LiveGateway gw;
    gw.ctx().clock.pin(1'800'000'000'000); // 08:00 UTC, the start of a window
    const auto token = gw.signUp("digest@example.com");
    auto first = gw.get("/api/v1/digest/me", token);
    // The first call sets the baseline and reports no changes.
    EXPECT_EQ(first.body["baseline"], true);
    EXPECT_EQ(first.body["slot"], "08:00-10:00");
    EXPECT_EQ(first.body["has_changes"], false);

    // 2 h 1 min later the clock reads 10:01, which falls into the next window.
    gw.ctx().clock.advance(2 * 3'600'000 + 60'000);
    auto quiet = gw.get("/api/v1/digest/me", token);
    EXPECT_EQ(quiet.body["baseline"], false);
    EXPECT_EQ(quiet.body["slot"], "10:00-12:00");
    EXPECT_EQ(quiet.body["has_changes"], false);

    ASSERT_EQ(gw.post("/api/v1/inquiry/broadcast", {{"text", "LED灯泡"}}, token).status, 200);
    gw.ctx().clock.advance(120'000);
    auto busy = gw.get("/api/v1/digest/me", token);
    EXPECT_EQ(busy.body["new_inquiries"], 1);
    EXPECT_GT(busy.body["new_quotes"].get<int>(), 0);
    EXPECT_EQ(busy.body["has_changes"], true);
    EXPECT_EQ(busy.body["real_sellers"], 0);
    // 23 hours after the epoch falls in the window starting at 22:00, and that window's end wraps
    // to 00:00.
    EXPECT_EQ(tessam::services::digestSlot(23LL * 3'600'000), "22:00-00:00");
}
