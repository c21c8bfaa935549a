// The two sides of the market meeting: a buyer's inquiry reaches the sellers whose published
// products match, their agents' drafts wait for the seller, and what the seller confirms or
// revises is what the buyer sees; notifications follow each step.
#include "harness.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {

// Holds what later calls need from one seller: the token from sign-up, and the store id read from
// the create response. The store id stays 0 until the store is created.
struct Seller {
    std::string token;
    std::int64_t storeId = 0;
};

// A seller with a store holding the given products (no synthetic supplier offers any of them).
Seller openStore(LiveGateway& gw, const std::string& email, const std::string& name,
                 std::initializer_list<const char*> titles, bool publish) {
    // Only the token comes from sign-up. The store id is filled in once the store exists.
    Seller s{gw.signUp(email, "seller")};
    // The description travels as a JSON string, so "{}" is an empty form rather than an empty
    // text.
    auto store = gw.post("/api/v1/stores", {{"name", name}, {"description", "{}"}}, s.token);
    EXPECT_EQ(store.status, 200) << store.body;
    // The id from this response is the one the publish path below is built from.
    s.storeId = store.body["id"].get<std::int64_t>();
    // Every product gets the same price range, with a low end of 800. That is why drafted quotes
    // are expected at 800 or more, and why a revision to 777.5 sorts first later.
    for (const char* title : titles)
        EXPECT_EQ(gw.post("/api/v1/products",
                          {{"title", title},
                           {"price_range", "CNY 800-1200/pc"},
                           {"moq", 10},
                           {"lead_time", "12 days"}},
                          s.token)
                      .status,
                  200);
    // An unpublished store keeps its products but, as these tests show, no broadcast reaches it
    // until it is published.
    if (publish) {
        auto published = gw.post("/api/v1/stores/" + std::to_string(s.storeId) + "/publish",
                                 json::object(), s.token);
        EXPECT_EQ(published.body["status"], "published") << published.body;
    }
    return s;
}

// Returns the quote list the calling seller sees. A seller no inquiry reached gets an empty array,
// which the main test checks for the tea and draft stores.
json quotesOf(LiveGateway& gw, const std::string& token) {
    auto mine = gw.get("/api/v1/inquiry/quotes/mine", token);
    EXPECT_EQ(mine.status, 200) << mine.body;
    return mine.body["quotes"];
}

// Titles keep the order the endpoint returns them in. The tests treat the first entry as the
// latest notification, such as the quote note right after a broadcast.
std::vector<std::string> titlesOf(LiveGateway& gw, const std::string& token) {
    std::vector<std::string> out;
    auto list = gw.get("/api/v1/notifications?page_size=100", token);
    EXPECT_EQ(list.status, 200) << list.body;
    for (const auto& n : list.body["notifications"])
        out.push_back(n["title"].get<std::string>());
    return out;
}

// Reads the count without checking the status, so every call site compares it against an earlier
// reading or a known figure.
int unread(LiveGateway& gw, const std::string& token) {
    return gw.get("/api/v1/notifications/unread-count", token).body["unread"].get<int>();
}

// Builds the action path from the quote's id. For example, quote_id 17 with "confirm" gives
// /api/v1/inquiry/quotes/17/confirm.
std::string quotePath(const json& quote, const char* action) {
    return "/api/v1/inquiry/quotes/" + std::to_string(quote["quote_id"].get<std::int64_t>()) +
           "/" + action;
}

} // namespace

TEST(SellerMarket, InquiriesReachPublishedMatchingSellersAndTheBuyerSeesWhatTheyConfirm) {
    LiveGateway gw;
    // With the clock pinned, every step happens at one instant until the single 5 s advance below.
    gw.ctx().clock.pin(1'800'000'000'000);
    const auto bikes = openStore(gw, "bikes@example.com", "Bike Works",
                                 {"碳纤维自行车车架", "碳纤维自行车轮组"}, true);
    const auto teacups = openStore(gw, "tea@example.com", "Tea House", {"骨瓷茶杯套装"}, true);
    const auto hidden =
        openStore(gw, "draft@example.com", "Draft Cycles", {"碳纤维自行车车把"}, false);
    const auto buyer = gw.signUp("rider@example.com");
    // The baseline is taken after sign-up, so the welcome note is left out and exactly one new
    // note per drafted quote is expected.
    const int sellerUnreadBefore = unread(gw, bikes.token);

    auto b = gw.post("/api/v1/inquiry/broadcast", {{"text", "碳纤维自行车"}, {"quantity", 50}},
                     buyer);
    ASSERT_EQ(b.status, 200) << b.body;
    // Only the published store's two products were asked.
    EXPECT_EQ(b.body["fanout"], 2);
    // Kept as text because it is only ever appended to request paths.
    const auto inquiry = std::to_string(b.body["inquiry_id"].get<std::int64_t>());

    // Both bicycle products match the buyer's text, giving two drafts. The handlebar in the
    // unpublished store and the teacups in the other store draw none.
    auto drafts = quotesOf(gw, bikes.token);
    ASSERT_EQ(drafts.size(), 2u);
    for (const auto& q : drafts) {
        EXPECT_EQ(q["status"], "quoted");
        EXPECT_EQ(q["inquiry_text"], "碳纤维自行车");
        // A draft's price is at least the low end of the product's price range, which is 800.
        EXPECT_GE(q["unit_price"].get<double>(), 800.0);
    }
    EXPECT_TRUE(quotesOf(gw, teacups.token).empty());
    EXPECT_TRUE(quotesOf(gw, hidden.token).empty());
    EXPECT_EQ(unread(gw, bikes.token), sellerUnreadBefore + 2);
    // The first alert sums up every pending draft in one line, so its title carries the count 2.
    auto alerts = gw.get("/api/v1/alerts/me", bikes.token).body["alerts"];
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts[0]["level"], "high");
    EXPECT_EQ(alerts[0]["title"], "2 quote(s) wait for your confirmation");
    const auto sellerTitles = titlesOf(gw, bikes.token);
    ASSERT_FALSE(sellerTitles.empty());
    EXPECT_EQ(sellerTitles[0], "New quote to confirm: 碳纤维自行车");

    // Drafts are the seller's business until the seller lets them out.
    gw.ctx().clock.advance(5'000);
    // Unconfirmed drafts are left out of the buyer's view entirely, not shown with a pending mark.
    EXPECT_TRUE(gw.get("/api/v1/inquiry/" + inquiry, buyer).body["quotes"].empty());

    // Nobody but the quoting seller may confirm or revise: the quote is as missing as any other.
    for (const auto* other : {&teacups.token, &hidden.token, &buyer}) {
        EXPECT_EQ(gw.post(quotePath(drafts[0], "confirm"), json::object(), *other).status, 404);
        EXPECT_EQ(gw.post(quotePath(drafts[0], "revise"), {{"unit_price", 1}}, *other).status, 404);
    }
    EXPECT_EQ(gw.post("/api/v1/inquiry/quotes/999999/confirm", json::object(), bikes.token).status,
              404);
    // Without a token the answer is 401, not 404, so sign-in is checked before ownership.
    EXPECT_EQ(gw.post(quotePath(drafts[0], "confirm"), json::object()).status, 401);

    // Confirming lets the draft out unchanged, so the buyer's copy keeps the drafted unit price.
    ASSERT_EQ(gw.post(quotePath(drafts[0], "confirm"), json::object(), bikes.token).status, 200);
    auto detail = gw.get("/api/v1/inquiry/" + inquiry, buyer);
    ASSERT_EQ(detail.body["quotes"].size(), 1u);
    EXPECT_EQ(detail.body["quotes"][0]["quote_id"], drafts[0]["quote_id"]);
    EXPECT_EQ(detail.body["quotes"][0]["seller_confirmed"], true);
    EXPECT_EQ(detail.body["quotes"][0]["seller_name"], "Bike Works");
    EXPECT_EQ(detail.body["quotes"][0]["is_synth"], false);
    EXPECT_EQ(detail.body["quotes"][0]["unit_price"], drafts[0]["unit_price"]);

    // A null moq leaves the drafted moq in place, as the check after the revision shows. The 48
    // validity hours appear later in the seller's workbench.
    ASSERT_EQ(gw.post(quotePath(drafts[1], "revise"),
                      {{"unit_price", 777.5}, {"moq", nullptr}, {"validity_hours", 48}},
                      bikes.token)
                  .status,
              200);
    detail = gw.get("/api/v1/inquiry/" + inquiry, buyer);
    ASSERT_EQ(detail.body["quotes"].size(), 2u);
    // Cheapest first: the revision.
    EXPECT_EQ(detail.body["quotes"][0]["unit_price"], 777.5);
    EXPECT_EQ(detail.body["quotes"][0]["seller_confirmed"], true);
    EXPECT_EQ(detail.body["quotes"][0]["moq"], drafts[1]["moq"]);
    // The buyer's report is built from the same quotes.
    auto report = gw.get("/api/v1/inquiry/" + inquiry + "/report?lang=en", buyer);
    ASSERT_EQ(report.status, 200) << report.body;
    // Both quotes now count as quoted and none as pending, because the report reads the same
    // settled quotes the buyer sees.
    EXPECT_EQ(report.body["coverage"]["quoted"], 2);
    EXPECT_EQ(report.body["coverage"]["pending"], 0);
    EXPECT_EQ(report.body["price"]["min"], 777.5);

    // Confirming again changes nothing and tells the buyer nothing new.
    const auto buyerTitles = titlesOf(gw, buyer);
    // A second confirm still answers 200. The buyer's titles stay as they were, each with exactly
    // one confirm note and one revise note.
    EXPECT_EQ(gw.post(quotePath(drafts[0], "confirm"), json::object(), bikes.token).status, 200);
    EXPECT_EQ(titlesOf(gw, buyer), buyerTitles);
    EXPECT_EQ(std::count(buyerTitles.begin(), buyerTitles.end(), "A supplier confirmed its quote"),
              1);
    EXPECT_EQ(std::count(buyerTitles.begin(), buyerTitles.end(), "A supplier revised its quote"),
              1);

    // Once both drafts are settled, no alert still asks the seller for confirmation.
    for (const auto& a : gw.get("/api/v1/alerts/me", bikes.token).body["alerts"])
        EXPECT_EQ(a["title"].get<std::string>().find("wait for your confirmation"),
                  std::string::npos);

    // The workbench: nothing awaits the seller any more; both quotes are settled, newest first.
    auto settled = quotesOf(gw, bikes.token);
    // The workbench still lists both quotes, but with settled statuses. The revised one counts one
    // revision and keeps the new validity.
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0]["quote_id"], drafts[0]["quote_id"]);
    EXPECT_EQ(settled[0]["status"], "seller_confirmed");
    EXPECT_EQ(settled[1]["status"], "revised");
    EXPECT_EQ(settled[1]["revision_count"], 1);
    EXPECT_EQ(settled[1]["validity_hours"], 48);
}

TEST(SellerMarket, APublishedStoreJoinsLaterInquiriesOnly) {
    LiveGateway gw;
    // The store is created unpublished, so the first broadcast finds no seller and answers
    // no_match.
    const auto late = openStore(gw, "late@example.com", "Late Cycles", {"碳纤维自行车车架"}, false);
    const auto buyer = gw.signUp("early@example.com");
    auto before = gw.post("/api/v1/inquiry/broadcast", {{"text", "碳纤维自行车车架"}}, buyer);
    EXPECT_EQ(before.body["status"], "no_match") << before.body;
    ASSERT_EQ(gw.post("/api/v1/stores/" + std::to_string(late.storeId) + "/publish",
                      json::object(), late.token)
                  .status,
              200);
    auto after = gw.post("/api/v1/inquiry/broadcast", {{"text", "碳纤维自行车车架"}}, buyer);
    // The same text after publishing reaches the one product, so publishing affects only inquiries
    // made afterwards.
    EXPECT_EQ(after.body["fanout"], 1) << after.body;
    EXPECT_EQ(quotesOf(gw, late.token).size(), 1u);
}

TEST(SellerMarket, NotificationsAreEachUsersOwn) {
    LiveGateway gw;
    const auto bikes =
        openStore(gw, "own@example.com", "Own Bikes", {"碳纤维自行车车架", "碳纤维自行车轮组"}, true);
    const auto other = gw.signUp("nosy@example.com", "seller");
    const auto buyer = gw.signUp("asker@example.com");
    ASSERT_EQ(gw.post("/api/v1/inquiry/broadcast", {{"text", "碳纤维自行车"}}, buyer).status, 200);

    auto list = gw.get("/api/v1/notifications?page=1&page_size=50", bikes.token);
    ASSERT_EQ(list.status, 200);
    // The total counts all of this seller's notifications, and none has been read yet.
    const auto total = list.body["total"].get<int>();
    ASSERT_GE(total, 3); // welcome and one per drafted quote
    // The first listed entry is the latest, which is a quote note, still unread.
    const auto quoteNote = list.body["notifications"][0];
    EXPECT_EQ(quoteNote["type"], "info");
    EXPECT_EQ(quoteNote["is_read"], false);
    const auto id = std::to_string(quoteNote["id"].get<std::int64_t>());

    // Another user can neither read it nor see it counted.
    const int othersUnread = unread(gw, other);
    // Another user reading this note's id gets 404. Their read-all answers 200 but only clears
    // their own notifications.
    EXPECT_EQ(gw.post("/api/v1/notifications/" + id + "/read", json::object(), other).status, 404);
    EXPECT_EQ(gw.post("/api/v1/notifications/read-all", json::object(), other).status, 200);
    EXPECT_EQ(unread(gw, other), 0);
    // The owner's unread count still equals the total, so the other user's read-all touched
    // nothing of theirs.
    EXPECT_EQ(unread(gw, bikes.token), total);
    for (const auto& n :
         gw.get("/api/v1/notifications?page_size=100", other).body["notifications"])
        EXPECT_NE(n["id"], quoteNote["id"]);

    EXPECT_EQ(gw.post("/api/v1/notifications/" + id + "/read", json::object(), bikes.token).status,
              200);
    // Marking one note read lowers the count by exactly one. The repeat below leaves it there.
    EXPECT_EQ(unread(gw, bikes.token), total - 1);
    // Reading it twice is no second change.
    EXPECT_EQ(gw.post("/api/v1/notifications/" + id + "/read", json::object(), bikes.token).status,
              200);
    EXPECT_EQ(unread(gw, bikes.token), total - 1);
    EXPECT_EQ(gw.post("/api/v1/notifications/read-all", json::object(), bikes.token).status, 200);
    EXPECT_EQ(unread(gw, bikes.token), 0);
    // This count was taken before the other user's read-all: only the welcome note was theirs.
    EXPECT_EQ(othersUnread, 1); // its own welcome
    // The buyer's two notes were not touched by either seller's read-all.
    EXPECT_EQ(unread(gw, buyer), 2); // welcome and the published inquiry, untouched
}
