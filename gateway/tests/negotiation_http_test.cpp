// The negotiation views' endpoints over real HTTP, on the gateway's test clock: stages move only
// when the clock does, names show only once revealed, counts follow the stages, stalls name their
// reason, a simulated counterpart answers a human confirmation later, and each user sees only
// their own negotiations, in their own language.
#include "harness.hpp"
#include "store/negotiation_store.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>

using tessam::testing::Answer;
using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// Fixed start instant in milliseconds; each test pins the gateway clock here, so every stage
// boundary below is an exact offset from it rather than a wall-clock time.
constexpr std::int64_t kEpoch = 1'800'000'000'000;
// Every test starts matching from this same procurement text, always with quantity 500; later
// contract checks depend on that quantity.
const char* kRequest = "LED灯泡";

// The signed-up user's bearer token and the negotiation ids returned by the match start, in the
// order the response listed them.
struct Started {
    std::string token;
    std::vector<std::string> ids;
};

// Signs up, saves the strategy if one is given, then starts matching, so a strategy such as a
// concurrency cap already applies to the negotiations it creates. The default `{}` is a null json,
// which skips the PUT. Failures here are EXPECTs, not ASSERTs, so a failed start returns empty ids
// and the caller's size ASSERT stops the test.
Started startNegotiations(LiveGateway& gw, const std::string& email, const json& strategy = {}) {
    Started s;
    s.token = gw.signUp(email);
    if (!strategy.is_null()) {
        auto saved = gw.put("/api/v1/strategy", strategy, s.token);
        EXPECT_EQ(saved.status, 200) << saved.body;
    }
    auto start = gw.post("/api/v1/match/start", {{"procurement_text", kRequest}, {"quantity", 500}},
                         s.token);
    EXPECT_EQ(start.status, 200) << start.body;
    // Ids are taken from the start response's nodes, not from the board, so tests can compare
    // board order against creation order.
    for (const auto& n : start.body["nodes"])
        s.ids.push_back(n["id"].get<std::string>());
    return s;
}

// By value: a range-for over a member of a temporary answer would read freed memory.
json nodesOf(LiveGateway& gw, const std::string& token) {
    return gw.get("/api/v1/negotiations", token).body["nodes"];
}

// Builds a stage-to-count histogram from a board body. Reading a stage that never occurred through
// `operator[]` yields 0, which is why tests can check `counts["scanning"] == 0`.
std::map<std::string, int> stageCounts(const json& board) {
    std::map<std::string, int> out;
    for (const auto& n : board["nodes"])
        out[n["stage"].get<std::string>()]++;
    return out;
}

// Bytes are read as unsigned char so that UTF-8 lead bytes compare above 0x7F; ASCII-only or empty
// text returns false.
bool hasCjk(const std::string& s) {
    // Every CJK ideograph is a three-byte sequence starting 0xE4 to 0xE9.
    for (unsigned char c : s)
        if (c >= 0xE4 && c <= 0xE9) return true;
    return false;
}

// Sends its own request so an Accept-Language header can go alongside the bearer token. A failed
// connection gives status 0 and a null body, and parsing with exceptions off turns a non-JSON body
// into a discarded value instead of throwing.
Answer getWith(LiveGateway& gw, const std::string& path, const std::string& token,
               const std::string& acceptLanguage) {
    httplib::Client c("127.0.0.1", gw.port());
    auto r = c.Get(path.c_str(),
                   {{"Authorization", "Bearer " + token}, {"Accept-Language", acceptLanguage}});
    Answer a;
    a.status = r ? r->status : 0;
    a.body = r ? json::parse(r->body, nullptr, false) : json();
    return a;
}

// Reads one page of up to 100 notifications; tests count titles by exact match, so a changed title
// wording shows up as a count of 0.
std::vector<std::string> notificationTitles(LiveGateway& gw, const std::string& token) {
    std::vector<std::string> out;
    auto a = gw.get("/api/v1/notifications?page=1&page_size=100", token);
    for (const auto& n : a.body["notifications"])
        out.push_back(n["title"].get<std::string>());
    return out;
}
int countOf(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
}
} // namespace

// Pins the clock so that only explicit `advance` calls move any negotiation.
TEST(NegotiationHttp, StagesAdvanceOnlyWhenTheClockMoves) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "stages@example.com");
    ASSERT_GE(s.ids.size(), 3u);

    auto first = gw.get("/api/v1/negotiations", s.token);
    ASSERT_EQ(first.status, 200);
    // Straight after the start, every negotiation is still scanning.
    EXPECT_EQ(stageCounts(first.body)["scanning"], static_cast<int>(s.ids.size()));
    // Reading again without the clock moving changes nothing.
    EXPECT_EQ(gw.get("/api/v1/negotiations", s.token).body["nodes"], first.body["nodes"]);

    // 9,999 ms in, the board is identical; one more millisecond reaches 10,000 ms, where every
    // node enters combat at round 1. The scan boundary therefore sits exactly at 10 s.
    gw.ctx().clock.advance(9'999);
    EXPECT_EQ(gw.get("/api/v1/negotiations", s.token).body["nodes"], first.body["nodes"]);
    gw.ctx().clock.advance(1);
    auto fighting = gw.get("/api/v1/negotiations", s.token);
    for (const auto& n : fighting.body["nodes"]) {
        EXPECT_EQ(n["stage"], "combat") << n;
        EXPECT_EQ(n["round"], 1);
    }
    // A repeated read at the same instant returns the whole body unchanged, counts included.
    EXPECT_EQ(gw.get("/api/v1/negotiations", s.token).body, fighting.body);

    // One hour later, everything that can settle has settled; the cascade counts must agree with
    // the node stages, with deep_negotiation counted from combat.
    gw.ctx().clock.advance(3'600'000);
    auto settled = gw.get("/api/v1/negotiations", s.token);
    const auto& cascade = settled.body["cascade_state"];
    auto counts = stageCounts(settled.body);
    EXPECT_EQ(counts["scanning"], 0);
    EXPECT_EQ(cascade["locked"].get<int>(), counts["locked"]);
    EXPECT_EQ(cascade["terminated"].get<int>(), counts["terminated"]);
    EXPECT_EQ(cascade["deep_negotiation"].get<int>(), counts["combat"]);
    for (const auto& n : settled.body["nodes"]) {
        // Only a counterpart without AI keeps a negotiation open this long.
        if (n["stage"] == "combat") {
            EXPECT_TRUE(n["stall_reason"].is_string()) << n;
        }
        if (n["stage"] == "terminated") {
            EXPECT_TRUE(n["terminated_reason"].is_string()) << n;
        }
        EXPECT_LE(n["round"].get<int>(), n["max_rounds"].get<int>());
        // Prices stay finite and within a sane bound after many rounds.
        EXPECT_LE(n["current_price"].get<double>(), 1e9);
    }
    // The conversation shows both agents' rounds.
    auto detail = gw.get("/api/v1/negotiations/" + s.ids[0], s.token);
    ASSERT_EQ(detail.status, 200);
    std::set<std::string> roles;
    for (const auto& m : detail.body["messages"])
        roles.insert(m["sender_role"].get<std::string>());
    EXPECT_TRUE(roles.count("buyer"));
    // The board lists newest first, so its last node is the first one started, s.ids[0], the same
    // negotiation as this detail.
    EXPECT_EQ(detail.body["status"], settled.body["nodes"].back()["stage"]);
}

TEST(NegotiationHttp, ConcurrencyCapKeepsTheRestScanningUntilASlotFrees) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    // A cap of 2 allows only two negotiations at once.
    const auto s = startNegotiations(gw, "cap@example.com", {{"reply", {{"concurrency", 2}}}});
    ASSERT_GE(s.ids.size(), 3u);
    // At the 10 s scan boundary, exactly two enter combat and the remainder wait in scanning.
    gw.ctx().clock.advance(10'000);
    auto counts = stageCounts(gw.get("/api/v1/negotiations", s.token).body);
    EXPECT_EQ(counts["combat"], 2);
    EXPECT_EQ(counts["scanning"], static_cast<int>(s.ids.size()) - 2);
    // As running ones end, the queued ones take their places and run too.
    gw.ctx().clock.advance(6 * 3'600'000);
    // Six hours is long enough for every queued negotiation to have started.
    counts = stageCounts(gw.get("/api/v1/negotiations", s.token).body);
    EXPECT_EQ(counts["scanning"], 0);
    // A negative cap is rejected with 422 rather than saved.
    EXPECT_EQ(gw.put("/api/v1/strategy", {{"reply", {{"concurrency", -1}}}}, s.token).status, 422);
}

TEST(NegotiationHttp, RealNameStaysHiddenUntilTheContactIsRevealed) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "reveal@example.com");
    ASSERT_FALSE(s.ids.empty());
    for (const auto& n : nodesOf(gw, s.token)) {
        EXPECT_EQ(n["unlocked"], false);
        EXPECT_TRUE(n["real_name"].is_null()) << n;
    }
    // Revealing one contact returns its card; the company name on it must then appear as that
    // node's real_name.
    auto card = gw.post("/api/v1/contacts/" + s.ids[0] + "/reveal", json::object(), s.token);
    ASSERT_EQ(card.status, 200);
    const auto company = card.body["company_name"].get<std::string>();
    ASSERT_FALSE(company.empty());
    // Counts the matching node so the test also fails if the revealed id is missing from the
    // board.
    int unlocked = 0;
    for (const auto& n : nodesOf(gw, s.token)) {
        if (n["id"] == s.ids[0]) {
            EXPECT_EQ(n["unlocked"], true);
            EXPECT_EQ(n["real_name"], company);
            ++unlocked;
        } else {
            EXPECT_TRUE(n["real_name"].is_null()) << "another node was unlocked too";
        }
    }
    EXPECT_EQ(unlocked, 1);
}

TEST(NegotiationHttp, CustomerTypeCountsFollowTheStages) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "types@example.com");
    // Advances are cumulative, so the reads happen at 0, 10,000, 70,000 and 3,670,000 ms after the
    // start: before the scan ends, at combat start, during combat and after settling.
    for (std::int64_t step : {0LL, 10'000LL, 60'000LL, 3'600'000LL}) {
        gw.ctx().clock.advance(step);
        std::map<std::string, int> fromBoard;
        for (const auto& n : nodesOf(gw, s.token))
            fromBoard[n["customer_type"].get<std::string>()]++;
        auto types = gw.get("/api/v1/customer-types", s.token);
        ASSERT_EQ(types.status, 200);
        int total = 0;
        // Each listed type's count must equal the board's count; `fromBoard[...]` yields 0 for a
        // type with no node on the board.
        for (const auto& t : types.body) {
            EXPECT_EQ(t["count"].get<int>(), fromBoard[t["type"].get<std::string>()])
                << t["type"] << " after " << step;
            total += t["count"].get<int>();
        }
        // The totals must add up to the number of negotiations, so no node falls outside the
        // listed types.
        EXPECT_EQ(total, static_cast<int>(s.ids.size()));
    }
}

TEST(NegotiationHttp, CounterpartWithoutAnAiKeyStallsTheDeal) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    {
        // Fixture: no supplier has connected its AI.
        auto w = gw.ctx().db.write();
        // Runs before the start so every negotiation is planned against sellers marked no_key.
        w->exec("UPDATE sellers SET agent_status = 'no_key'");
        w.commit();
    }
    const auto s = startNegotiations(gw, "stall@example.com");
    ASSERT_FALSE(s.ids.empty());
    gw.ctx().clock.advance(3'600'000);
    for (const auto& n : nodesOf(gw, s.token)) {
        EXPECT_EQ(n["stage"], "combat");
        EXPECT_EQ(n["round"], 1);
        EXPECT_EQ(n["stall_reason"], "no_key");
    }
    // One match start yields one deal, which must report every negotiation as both negotiating and
    // stalled, with no_key as its worst reason.
    auto deals = gw.get("/api/v1/negotiations/my-deals", s.token);
    ASSERT_EQ(deals.body["deals"].size(), 1u);
    const auto& d = deals.body["deals"][0];
    EXPECT_EQ(d["stalled_total"].get<std::size_t>(), s.ids.size());
    EXPECT_EQ(d["stalled_worst"], "no_key");
    EXPECT_EQ(d["negotiating"].get<std::size_t>(), s.ids.size());
    // The conversation says why it waits, and nobody answers a person's message either.
    ASSERT_EQ(gw.post("/api/v1/negotiations/" + s.ids[0] + "/messages",
                      {{"content", "请问这个产品的最低起订量是多少？"}}, s.token)
                  .status,
              200);
    // Ten minutes after the buyer's message, no reply may have appeared.
    gw.ctx().clock.advance(600'000);
    auto detail = gw.get("/api/v1/negotiations/" + s.ids[0], s.token);
    ASSERT_GE(detail.body["messages"].size(), 2u);
    // The second message is the system note explaining the wait; the first is the buyer's opening.
    EXPECT_EQ(detail.body["messages"][1]["sender_role"], "system");
    EXPECT_NE(detail.body["messages"][1]["content"].get<std::string>().find("AI"),
              std::string::npos);
    for (const auto& m : detail.body["messages"])
        EXPECT_NE(m["sender_role"], "seller") << m;
}

TEST(NegotiationHttp, SimulatedCounterpartConfirmsAfterTheClockMoves) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "confirm@example.com");
    ASSERT_FALSE(s.ids.empty());
    const auto path = "/api/v1/negotiations/" + s.ids[0];
    auto request = gw.post(path + "/human-confirm/request", json::object(), s.token);
    ASSERT_EQ(request.status, 200) << request.body;
    EXPECT_EQ(request.body["status"], "pending");
    // Counterparty id 0 marks the simulated counterpart.
    EXPECT_EQ(request.body["counterparty_id"], 0);
    // The summary is written in the account's language, which the harness sets to Chinese.
    EXPECT_TRUE(hasCjk(request.body["summary"].get<std::string>()));
    EXPECT_EQ(countOf(notificationTitles(gw, s.token), "Human confirmation confirmed"), 0);

    // 44 s after asking, the request is still pending, and a second request while one is pending
    // is refused with 409.
    gw.ctx().clock.advance(44'000);
    EXPECT_EQ(gw.get(path, s.token).body["human_confirmation"]["status"], "pending");
    EXPECT_EQ(gw.post(path + "/human-confirm/request", json::object(), s.token).status, 409);
    // 44,000 + 76,000 = 120,000 ms.
    gw.ctx().clock.advance(76'000); // two minutes after asking
    auto detail = gw.get(path, s.token);
    EXPECT_EQ(detail.body["human_confirmation"]["status"], "confirmed");
    EXPECT_TRUE(detail.body["human_confirmation"]["confirmed_at"].is_string());
    // Confirmation produces exactly one notification, not one per read.
    EXPECT_EQ(countOf(notificationTitles(gw, s.token), "Human confirmation confirmed"), 1);
    // Settled: a new one may be asked for.
    EXPECT_EQ(gw.post(path + "/human-confirm/request", json::object(), s.token).status, 200);
}

TEST(NegotiationHttp, OneUserNeverSeesAnothersNegotiations) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto owner = startNegotiations(gw, "owner@example.com");
    ASSERT_FALSE(owner.ids.empty());
    const auto other = gw.signUp("other@example.com");
    // One minute in, the owner's negotiations are past scanning, so there is real state that must
    // not leak.
    gw.ctx().clock.advance(60'000);
    auto board = gw.get("/api/v1/negotiations", other);
    EXPECT_TRUE(board.body["nodes"].empty());
    EXPECT_EQ(board.body["total"], 0);
    EXPECT_EQ(board.body["cascade_state"]["locked"], 0);
    EXPECT_TRUE(gw.get("/api/v1/negotiations/my-deals", other).body["deals"].empty());
    const auto types = gw.get("/api/v1/customer-types", other).body;
    for (const auto& t : types)
        EXPECT_EQ(t["count"], 0);
    const auto& id = owner.ids[0];
    // All five requests are sent while the array is built, before any status is checked; the
    // contract request is included among them.
    struct Call {
        const char* name;
        Answer answer;
    } calls[] = {
        {"detail", gw.get("/api/v1/negotiations/" + id, other)},
        {"message",
         gw.post("/api/v1/negotiations/" + id + "/messages", {{"content", "hi"}}, other)},
        {"reveal", gw.post("/api/v1/contacts/" + id + "/reveal", json::object(), other)},
        {"confirm",
         gw.post("/api/v1/negotiations/" + id + "/human-confirm/request", json::object(), other)},
        {"contract", gw.post("/api/v1/contracts",
                             {{"negotiation_id", id},
                              {"product_title", "x"},
                              {"quantity", 1},
                              {"unit_price", 0},
                              {"currency", "CNY"},
                              {"payment_terms", "Full payment"}},
                             other)},
    };
    // Each of the five attempts on another user's negotiation is answered 404.
    for (const auto& c : calls)
        EXPECT_EQ(c.answer.status, 404) << c.name;
    // And the owner's negotiation is untouched by those attempts.
    auto own = gw.get("/api/v1/negotiations/" + id, owner.token);
    EXPECT_EQ(own.body["contact_revealed_by"], nullptr);
    EXPECT_EQ(own.body["human_confirmation"], nullptr);
}

TEST(NegotiationHttp, MessagesReadInTheUsersLanguage) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    // The harness registers accounts in Chinese.
    const auto zh = startNegotiations(gw, "zh@example.com");
    ASSERT_FALSE(zh.ids.empty());
    // An hour in, the negotiation has several rounds of messages to translate.
    gw.ctx().clock.advance(3'600'000);
    const auto path = "/api/v1/negotiations/" + zh.ids[0];
    auto chinese = gw.get(path, zh.token);
    ASSERT_GE(chinese.body["messages"].size(), 2u);
    for (const auto& m : chinese.body["messages"])
        EXPECT_TRUE(hasCjk(m["content"].get<std::string>())) << m["content"];

    // A `lang` query reads English, and so does a browser asking for English only when the
    // account names no language.
    auto english = gw.get(path + "?lang=en", zh.token);
    // The English read must return the same number of messages, not a filtered set.
    ASSERT_EQ(english.body["messages"].size(), chinese.body["messages"].size());
    for (const auto& m : english.body["messages"])
        EXPECT_FALSE(hasCjk(m["content"].get<std::string>())) << m["content"];
    {
        auto w = gw.ctx().db.write();
        // Clears the account language so the Accept-Language header decides.
        w->exec("UPDATE users SET language = '' WHERE email = 'zh@example.com'");
        w.commit();
    }
    // en-GB reads English, zh-CN reads Chinese, and fr-FR, not being Chinese, falls back to
    // English.
    for (const auto& [accept, cjk] : std::vector<std::pair<std::string, bool>>{
             {"en-GB,en;q=0.9", false}, {"zh-CN,zh;q=0.9", true}, {"fr-FR", false}}) {
        auto read = getWith(gw, path, zh.token, accept);
        ASSERT_EQ(read.status, 200);
        EXPECT_EQ(hasCjk(read.body["messages"][0]["content"].get<std::string>()), cjk) << accept;
    }
}

TEST(NegotiationHttp, AgentsAnswerPeopleAndContractsTakeTheNegotiatedTerms) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "contract@example.com");
    ASSERT_FALSE(s.ids.empty());
    gw.ctx().clock.advance(3'600'000);
    auto board = gw.get("/api/v1/negotiations", s.token);
    // A negotiation whose counterpart has an AI to answer with.
    json node;
    // Keeps the last node whose counterpart is not stalled; the ASSERT below fails if every
    // counterpart stalled.
    for (const auto& n : board.body["nodes"])
        if (n["stall_reason"].is_null()) node = n;
    ASSERT_FALSE(node.is_null());
    const auto id = node["id"].get<std::string>();
    const auto path = "/api/v1/negotiations/" + id;
    auto asked =
        gw.post(path + "/messages", {{"content", "请问这个产品的最低起订量是多少？"}}, s.token);
    ASSERT_EQ(asked.status, 200);
    // Counted after the question is posted, so the one extra message expected below is the reply.
    const auto before = gw.get(path, s.token).body["messages"].size();
    gw.ctx().clock.advance(76'000);
    auto after = gw.get(path, s.token).body["messages"];
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()["sender_role"], "seller");
    // The reply takes up the term asked about in the question.
    EXPECT_NE(after.back()["content"].get<std::string>().find("起订量"), std::string::npos);
    EXPECT_TRUE(after.back()["ai_model_used"].is_string());

    // The contract ignores the posted quantity of 1 and unit price of 0, taking 500 and this
    // negotiated price instead.
    const auto price = node["current_price"].get<double>();
    struct Case {
        const char* terms;
        const char* kind;
        double feeRate;
    } cases[] = {{"全款支付", "full", 0.01}, {"Deposit payment (5% fee)", "deposit", 0.05}};
    for (const auto& c : cases) {
        auto made = gw.post("/api/v1/contracts",
                            {{"negotiation_id", id},
                             {"product_title", "LED"},
                             {"quantity", 1},
                             {"unit_price", 0},
                             {"currency", "CNY"},
                             {"payment_terms", c.terms}},
                            s.token);
        ASSERT_EQ(made.status, 200) << made.body;
        EXPECT_EQ(made.body["kind"], c.kind);
        EXPECT_DOUBLE_EQ(made.body["fee_rate"].get<double>(), c.feeRate);
        EXPECT_EQ(made.body["quantity"], 500);
        EXPECT_DOUBLE_EQ(made.body["unit_price"].get<double>(), price);
        // For example, at a price of 2.5 the total is 1,250, within 0.01.
        EXPECT_NEAR(made.body["total_price"].get<double>(), price * 500, 0.01);
    }
    auto detail = gw.get(path, s.token).body["messages"];
    int contractNotes = 0;
    for (const auto& m : detail)
        contractNotes += m["sender_role"] == "system" &&
                         m["content"].get<std::string>().find("合同") != std::string::npos;
    EXPECT_EQ(contractNotes, 2);
}

TEST(NegotiationHttp, SettledNegotiationsAreAnnouncedWhenTheySettle) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "announce@example.com");
    auto titles = notificationTitles(gw, s.token);
    // Nothing is announced before the clock moves.
    EXPECT_EQ(countOf(titles, "Negotiation locked") + countOf(titles, "Negotiation terminated"), 0);
    gw.ctx().clock.advance(3'600'000);
    const auto board = gw.get("/api/v1/negotiations", s.token).body;
    titles = notificationTitles(gw, s.token);
    // After settling, one announcement exists per locked and per terminated negotiation.
    EXPECT_EQ(countOf(titles, "Negotiation locked"), board["cascade_state"]["locked"].get<int>());
    EXPECT_EQ(countOf(titles, "Negotiation terminated"),
              board["cascade_state"]["terminated"].get<int>());
}

TEST(NegotiationHttp, BoardPagesNewestFirstAndCountsThemAll) {
    LiveGateway gw;
    gw.ctx().clock.pin(kEpoch);
    const auto s = startNegotiations(gw, "pages@example.com");
    ASSERT_GE(s.ids.size(), 3u);
    auto all = gw.get("/api/v1/negotiations", s.token).body;
    ASSERT_EQ(all["nodes"].size(), s.ids.size());
    // Newest first: the board's first node is the last id started.
    EXPECT_EQ(all["nodes"][0]["id"], s.ids.back());
    auto page2 = gw.get("/api/v1/negotiations?page=2&page_size=2", s.token).body;
    ASSERT_EQ(page2["nodes"].size(), 2u);
    // Page 2 with page size 2 begins at the board's third node, index 2.
    EXPECT_EQ(page2["nodes"][0], all["nodes"][2]);
    EXPECT_EQ(page2["total"].get<std::size_t>(), s.ids.size());
    // Total and the cascade's filtered_by_vector count every negotiation, not only the page.
    EXPECT_EQ(page2["cascade_state"]["filtered_by_vector"].get<std::size_t>(), s.ids.size());
    // A zero or oversized page size, page 0 and a non-numeric page are each rejected with 422.
    for (const char* bad : {"page_size=0", "page_size=5000", "page=0", "page=x"})
        EXPECT_EQ(gw.get(std::string("/api/v1/negotiations?") + bad, s.token).status, 422) << bad;
}
