// Kept reports and accounts over HTTP: a polled report is answered from memory, so each test
// compares what a client gets with the report built afresh from the database at that moment
// (the same service without memos) across everything that may change it: quotes falling due,
// the time-to-live ending, a clock set back, a seller confirming or revising, the buyer's
// preference and locks. And a report is never another reader's.
#include "harness.hpp"
#include "services/inquiries.hpp"
#include "services/session.hpp"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

using tessam::testing::json;
using tessam::testing::LiveGateway;
namespace services = tessam::services;

namespace {
constexpr std::int64_t kStart = 1'800'000'000'000;

// The same services the routes call, with nothing kept between calls.
services::Env freshEnv(LiveGateway& gw) {
    auto& ctx = gw.ctx();
    return {ctx.db, ctx.clock, ctx.jwtSecret};
}

services::User userOf(LiveGateway& gw, const std::string& token) {
    auto user = services::authenticate(freshEnv(gw), token);
    EXPECT_TRUE(static_cast<bool>(user));
    return user ? *user : services::User{};
}

std::string freshReport(LiveGateway& gw, const std::string& token, std::int64_t inquiry, bool zh) {
    auto r = services::inquiryReport(freshEnv(gw), userOf(gw, token), inquiry, zh);
    EXPECT_TRUE(static_cast<bool>(r));
    return r ? **r : std::string();
}

std::string reportPath(std::int64_t inquiry, const char* lang) {
    return "/api/v1/inquiry/" + std::to_string(inquiry) + "/report?lang=" + lang;
}

// Polled twice, so the second answer comes from memory when the first was kept.
void expectCurrent(LiveGateway& gw, const std::string& token, std::int64_t inquiry,
                   const std::string& when) {
    for (const char* lang : {"zh", "en"}) {
        const auto truth = freshReport(gw, token, inquiry, std::string(lang) == "zh");
        for (int poll = 0; poll < 2; ++poll) {
            const auto got = gw.get(reportPath(inquiry, lang), token);
            ASSERT_EQ(got.status, 200) << when;
            // Whole reports would flood the log; what differs is found by the fields below.
            EXPECT_TRUE(got.text == truth)
                << when << ", " << lang << ", poll " << poll << ": got quoted "
                << got.body["coverage"]["quoted"] << ", status " << got.body["status"];
        }
    }
}

std::int64_t broadcast(LiveGateway& gw, const std::string& token, const std::string& text,
                       int ttlSeconds = 120) {
    auto b =
        gw.post("/api/v1/inquiry/broadcast",
                {{"text", text}, {"quantity", 1000}, {"quote_ttl_seconds", ttlSeconds}}, token);
    EXPECT_EQ(b.status, 200) << b.text;
    return b.body.value("inquiry_id", std::int64_t{0});
}

// When each supplier that answers is planned to: the moments the report must change.
std::set<std::int64_t> arrivals(LiveGateway& gw, std::int64_t inquiry) {
    auto r = gw.ctx().db.read();
    auto st = r->prepare("SELECT arrives_at FROM quotes WHERE inquiry_id = ? AND responds = 1");
    st.bind(1, inquiry);
    std::set<std::int64_t> out;
    while (st.step())
        out.insert(st.int64(0));
    return out;
}

bool someNeverAnswer(LiveGateway& gw, std::int64_t inquiry) {
    auto r = gw.ctx().db.read();
    auto st = r->prepare("SELECT COUNT(*) FROM quotes WHERE inquiry_id = ? AND responds = 0");
    st.bind(1, inquiry);
    st.step();
    return st.int64(0) > 0;
}

int quoted(LiveGateway& gw, const std::string& token, std::int64_t inquiry) {
    return gw.get(reportPath(inquiry, "en"), token).body["coverage"]["quoted"].get<int>();
}
} // namespace

TEST(ReportMemo, EachPlannedArrivalAndTheDeadlineShowAtTheirMillisecond) {
    LiveGateway gw;
    gw.ctx().clock.pin(kStart);
    const auto token = gw.signUp("poller@example.com");
    const auto inquiry = broadcast(gw, token, "我要采购笔记本电脑 1000 台");
    const auto due = arrivals(gw, inquiry);
    ASSERT_GE(due.size(), 3u);
    const std::int64_t deadline = kStart + 120'000;

    expectCurrent(gw, token, inquiry, "at the broadcast");
    int seen = quoted(gw, token, inquiry);
    EXPECT_EQ(seen, 0);
    for (auto at : due) {
        gw.ctx().clock.pin(at - 1);
        expectCurrent(gw, token, inquiry, "just before an arrival");
        EXPECT_EQ(quoted(gw, token, inquiry), seen);
        gw.ctx().clock.pin(at);
        expectCurrent(gw, token, inquiry, "at an arrival");
        EXPECT_GT(quoted(gw, token, inquiry), seen) << "a quote due now is not shown";
        seen = quoted(gw, token, inquiry);
    }
    // While a supplier that never answers is pending, only the time-to-live closes it.
    const char* beforeDeadline = someNeverAnswer(gw, inquiry) ? "quoting" : "closed";
    for (auto [at, status] : {std::pair{deadline - 1, beforeDeadline}, {deadline, "closed"}}) {
        gw.ctx().clock.pin(at);
        expectCurrent(gw, token, inquiry, status);
        EXPECT_EQ(gw.get(reportPath(inquiry, "en"), token).body["status"], status);
    }
    // A clock set back (as tests do) takes back what had not arrived by then.
    gw.ctx().clock.pin(*due.begin());
    expectCurrent(gw, token, inquiry, "clock set back");
    EXPECT_LT(quoted(gw, token, inquiry), seen);
}

TEST(ReportMemo, PollersMissingTogetherAllGetTheQuoteThatFellDue) {
    // One of them builds the report while the others wait for it: none may get the old one, an
    // empty answer or hang.
    LiveGateway gw;
    gw.ctx().clock.pin(kStart);
    const auto token = gw.signUp("crowd@example.com");
    const auto inquiry = broadcast(gw, token, "I want to buy 1,000 LED bulbs");
    const auto due = arrivals(gw, inquiry);
    ASSERT_GE(due.size(), 3u);
    int round = 0;
    for (auto at : due) {
        if (++round > 3) break;
        gw.ctx().clock.pin(at - 1);
        ASSERT_EQ(gw.get(reportPath(inquiry, "en"), token).status, 200);
        gw.ctx().clock.pin(at);
        const auto truth = freshReport(gw, token, inquiry, false);
        std::vector<std::string> got(16);
        std::vector<std::thread> pollers;
        for (auto& answer : got)
            pollers.emplace_back([&gw, &answer, &token, inquiry] {
                answer = gw.get(reportPath(inquiry, "en"), token).text;
            });
        for (auto& t : pollers)
            t.join();
        for (const auto& answer : got)
            EXPECT_TRUE(answer == truth) << "arrival " << round;
    }
}

TEST(ReportMemo, WhatBuyersAndSellersWriteShowsAtOnce) {
    LiveGateway gw;
    gw.ctx().clock.pin(kStart);
    // A published store whose agent drafts quotes for bicycle inquiries.
    const auto seller = gw.signUp("bikes@example.com", "seller");
    auto store = gw.post("/api/v1/stores", {{"name", "Bike Works"}, {"description", "{}"}}, seller);
    ASSERT_EQ(store.status, 200) << store.text;
    for (const char* title : {"碳纤维自行车车架", "碳纤维自行车轮组"})
        ASSERT_EQ(gw.post("/api/v1/products",
                          {{"title", title},
                           {"price_range", "CNY 800-1200/pc"},
                           {"moq", 10},
                           {"lead_time", "12 days"}},
                          seller)
                      .status,
                  200);
    ASSERT_EQ(gw.post("/api/v1/stores/" + std::to_string(store.body["id"].get<std::int64_t>()) +
                          "/publish",
                      json::object(), seller)
                  .status,
              200);
    const auto buyer = gw.signUp("rider@example.com");
    const auto inquiry = broadcast(gw, buyer, "碳纤维自行车");
    gw.ctx().clock.pin(kStart + 5'000);
    expectCurrent(gw, buyer, inquiry, "drafts only");
    EXPECT_EQ(quoted(gw, buyer, inquiry), 0);

    auto drafts = gw.get("/api/v1/inquiry/quotes/mine", seller).body["quotes"];
    ASSERT_EQ(drafts.size(), 2u);
    auto quotePath = [&](int i, const char* action) {
        return "/api/v1/inquiry/quotes/" +
               std::to_string(drafts[i]["quote_id"].get<std::int64_t>()) + "/" + action;
    };
    ASSERT_EQ(gw.post(quotePath(0, "confirm"), json::object(), seller).status, 200);
    expectCurrent(gw, buyer, inquiry, "after a confirmation");
    EXPECT_EQ(quoted(gw, buyer, inquiry), 1);

    ASSERT_EQ(gw.post(quotePath(1, "revise"), {{"unit_price", 1.5}}, seller).status, 200);
    expectCurrent(gw, buyer, inquiry, "after a revision");
    EXPECT_EQ(gw.get(reportPath(inquiry, "en"), buyer).body["price"]["min"], 1.5);

    // The buyer's own stance and locks move the weights its candidates are chosen by.
    for (int slider : {0, 100}) {
        ASSERT_EQ(gw.post("/api/v1/profile/preferences", {{"slider", slider}}, buyer).status, 200);
        expectCurrent(gw, buyer, inquiry, "after a preference of " + std::to_string(slider));
    }
    ASSERT_EQ(gw.post("/api/v1/match/start", {{"procurement_text", "碳纤维自行车"}}, buyer).status,
              200);
    expectCurrent(gw, buyer, inquiry, "after a lock");

    // Another store joining the market changes the products scanned.
    const auto later = gw.signUp("later@example.com", "seller");
    auto second = gw.post("/api/v1/stores", {{"name", "Later"}, {"description", "{}"}}, later);
    ASSERT_EQ(gw.post("/api/v1/products",
                      {{"title", "骨瓷茶杯套装"}, {"price_range", "CNY 1-2/pc"}}, later)
                  .status,
              200);
    const auto scannedBefore =
        gw.get(reportPath(inquiry, "en"), buyer).body["advisor"]["funnel"]["scanned"].get<int>();
    ASSERT_EQ(gw.post("/api/v1/stores/" + std::to_string(second.body["id"].get<std::int64_t>()) +
                          "/publish",
                      json::object(), later)
                  .status,
              200);
    expectCurrent(gw, buyer, inquiry, "after another store was published");
    EXPECT_EQ(gw.get(reportPath(inquiry, "en"), buyer).body["advisor"]["funnel"]["scanned"],
              scannedBefore + 1);
}

TEST(ReportMemo, AReportIsOnlyEverItsOwnReadersInItsLanguage) {
    LiveGateway gw;
    gw.ctx().clock.pin(kStart);
    const auto owner = gw.signUp("owner@example.com");
    const auto other = gw.signUp("other@example.com");
    const auto mine = broadcast(gw, owner, "I want to buy 1,000 LED bulbs");
    gw.ctx().clock.pin(kStart + 130'000);

    // Kept in both languages for the owner first; the other account must still be refused.
    const auto zh = gw.get(reportPath(mine, "zh"), owner);
    const auto en = gw.get(reportPath(mine, "en"), owner);
    ASSERT_EQ(zh.status, 200);
    ASSERT_EQ(en.status, 200);
    EXPECT_NE(zh.text, en.text);
    EXPECT_TRUE(zh.text == freshReport(gw, owner, mine, true));
    EXPECT_TRUE(en.text == freshReport(gw, owner, mine, false));
    for (const char* lang : {"zh", "en"})
        EXPECT_EQ(gw.get(reportPath(mine, lang), other).status, 404) << lang;

    // The other's own inquiry on the same text: its own quotes, never the owner's answer.
    const auto theirs = broadcast(gw, other, "I want to buy 1,000 LED bulbs");
    gw.ctx().clock.pin(kStart + 260'000);
    const auto theirReport = gw.get(reportPath(theirs, "en"), other);
    ASSERT_EQ(theirReport.status, 200);
    EXPECT_EQ(theirReport.body["inquiry_id"], theirs);
    EXPECT_TRUE(theirReport.text == freshReport(gw, other, theirs, false));
    EXPECT_EQ(gw.get(reportPath(theirs, "en"), owner).status, 404);
    EXPECT_EQ(gw.get(reportPath(mine, "en"), owner).body["inquiry_id"], mine);

    // A guest's report is its own inquiry's, under its own token only.
    auto guest =
        gw.post("/api/v1/inquiry/broadcast-anonymous", {{"text", "I want to buy 1,000 LED bulbs"}});
    ASSERT_EQ(guest.status, 200) << guest.text;
    const auto guestPath =
        "/api/v1/inquiry/public/" + guest.body["access_token"].get<std::string>() + "/report";
    const auto first = gw.get(guestPath + "?lang=en");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["inquiry_id"], guest.body["inquiry_id"]);
    EXPECT_EQ(gw.get(guestPath + "?lang=en").text, first.text);
    EXPECT_EQ(gw.get("/api/v1/inquiry/public/not-a-token/report?lang=en").status, 404);
}

TEST(AccountMemo, ATokenFollowsItsAccountRow) {
    LiveGateway gw;
    const auto token = gw.signUp("member@example.com");
    ASSERT_EQ(gw.get("/api/v1/notifications/unread-count", token).status, 200);
    const auto id = userOf(gw, token).id;
    auto env = gw.ctx().env(); // the routes' own, with its memos

    // A change to the account is what the next request sees.
    {
        auto w = gw.ctx().db.write();
        w->prepare("UPDATE users SET company_name = 'Renamed Ltd' WHERE id = ?").bind(1, id).run();
        w.commit();
    }
    auto renamed = services::authenticate(env, token);
    ASSERT_TRUE(static_cast<bool>(renamed));
    EXPECT_EQ(renamed->companyName, "Renamed Ltd");

    // An account that no longer exists is a 401, though its token was accepted a moment ago.
    {
        // Its sign-up left rows that refer to it; the account alone goes.
        auto c = gw.ctx().db.connection();
        c->exec("PRAGMA foreign_keys = OFF");
        c->prepare("DELETE FROM users WHERE id = ?").bind(1, id).run();
        c->exec("PRAGMA foreign_keys = ON");
    }
    EXPECT_EQ(gw.get("/api/v1/notifications/unread-count", token).status, 401);

    // And a token past its expiry, kept or not.
    const auto fresh = gw.signUp("later@example.com");
    ASSERT_EQ(gw.get("/api/v1/notifications/unread-count", fresh).status, 200);
    gw.ctx().clock.advance((gw.ctx().settings.tokenTtlSeconds + 1) * 1000);
    EXPECT_EQ(gw.get("/api/v1/notifications/unread-count", fresh).status, 401);
}
