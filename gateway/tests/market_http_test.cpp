/*
 * Drives the gateway end to end through LiveGateway, whose clock can be pinned and then advanced
 * so that timed behaviour is stepped the same way on every run. Each test signs users up for
 * bearer tokens, posts and gets JSON, and checks status codes and body shapes with expectShape.
 * expectShape turns dotted paths into JSON pointers and accepts integer values where floats are
 * expected. The flows covered are inquiry broadcasts and their reports over the quote
 * time-to-live, owner-only visibility, guest tokens, no-match suggestions, seller confirmation and
 * revision, the negotiation board, and the human steps that act on one negotiation.
 */
#include "harness.hpp"

#include <gtest/gtest.h>
#include <set>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// Checks that each dotted path exists and has the given JSON type.
void expectShape(const json& body, const std::vector<std::pair<std::string, json::value_t>>& fields,
                 const std::string& where) {
    // Paths are checked one at a time. An ASSERT failure returns from this helper only, so the
    // calling test still runs its later checks.
    for (const auto& [path, type] : fields) {
        // A path such as coverage.fanout becomes the pointer /coverage/fanout, so a key listed
        // here cannot itself contain a dot.
        const auto pointer = json::json_pointer("/" + [&] {
            std::string p = path;
            for (auto& c : p)
                if (c == '.') c = '/';
            return p;
        }());
        // The dump is cut to 400 characters so a failure on a large report still gives a short
        // message.
        ASSERT_TRUE(body.contains(pointer))
            << where << ": missing " << path << " in " << body.dump().substr(0, 400);
        const auto actual = body.at(pointer).type();
        // A float field also accepts a value that was parsed as an integer, e.g. a price of 35
        // that has no fractional part.
        const bool numberish =
            (type == json::value_t::number_float) &&
            (actual == json::value_t::number_integer || actual == json::value_t::number_unsigned);
        // nlohmann parses non-negative integers as number_unsigned, so an integer field must
        // accept that type as well.
        const bool integerish =
            (type == json::value_t::number_integer) && actual == json::value_t::number_unsigned;
        EXPECT_TRUE(actual == type || numberish || integerish)
            << where << ": " << path << " is " << body.at(pointer).type_name();
    }
}
using T = json::value_t;
} // namespace

TEST(MarketHttp, QuotesArriveOverTheTimeToLiveAndTheReportFollows) {
    LiveGateway gw;
    // With the clock pinned, only the explicit advance calls below move time, so quote arrivals
    // land on the same steps on every run.
    gw.ctx().clock.pin(1'800'000'000'000);
    const auto token = gw.signUp("buyer@example.com");
    // quote_ttl_seconds of 120 bounds the quoting window. The loop below takes 12 steps of 10 s,
    // 120 s in all, to cover it.
    auto b = gw.post("/api/v1/inquiry/broadcast",
                     {{"text", "我要采购笔记本电脑 1000 台"},
                      {"quantity", 1000},
                      {"currency", "CNY"},
                      {"top_k", 50},
                      {"quote_ttl_seconds", 120}},
                     token);
    ASSERT_EQ(b.status, 200) << b.body;
    expectShape(b.body,
                {{"inquiry_id", T::number_integer},
                 {"quote_ttl_seconds", T::number_integer},
                 {"fanout", T::number_integer},
                 {"status", T::string},
                 {"message_code", T::string},
                 {"message", T::string},
                 {"suggestions", T::array}},
                "broadcast");
    const auto id = std::to_string(b.body["inquiry_id"].get<int>());
    const int fanout = b.body["fanout"];
    // fanout is the number of suppliers asked. Every later coverage check is bounded by it.
    EXPECT_GT(fanout, 3);

    // This read happens before any clock advance. Nothing has arrived yet, so every supplier asked
    // is pending and the price figures are null.
    auto first = gw.get("/api/v1/inquiry/" + id + "/report?lang=zh", token);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["status"], "quoting");
    EXPECT_EQ(first.body["coverage"]["quoted"], 0);
    EXPECT_EQ(first.body["coverage"]["pending"], fanout);
    EXPECT_TRUE(first.body["price"]["min"].is_null());

    int lastQuoted = 0;
    // Twelve 10-second steps add up to the 120-second time-to-live set in the broadcast, so the
    // inquiry must be closed after the loop.
    for (int step = 1; step <= 12; ++step) {
        gw.ctx().clock.advance(10'000);
        auto r = gw.get("/api/v1/inquiry/" + id + "/report?lang=en", token);
        ASSERT_EQ(r.status, 200);
        const int quoted = r.body["coverage"]["quoted"];
        EXPECT_GE(quoted, lastQuoted) << "quotes never disappear";
        // Only an upper bound is checked. Once closed, pending is zero while quoted may stay below
        // fanout.
        EXPECT_EQ(quoted + r.body["coverage"]["pending"].get<int>() <= fanout, true);
        lastQuoted = quoted;
    }
    // There is no further advance here, so this read sees the state at 120 s, the same as the
    // loop's last read.
    auto done = gw.get("/api/v1/inquiry/" + id + "/report?lang=en", token);
    EXPECT_EQ(done.body["status"], "closed");
    EXPECT_EQ(done.body["coverage"]["pending"], 0);
    EXPECT_GT(lastQuoted, 0);
    // The full report adds price statistics, match tiers, MOQ and lead-time medians, provenance of
    // synthetic quotes and the advisor block. Each of these must be present once quotes exist.
    expectShape(done.body,
                {{"coverage.fanout", T::number_integer},
                 {"coverage.response_rate", T::number_float},
                 {"price.min", T::number_float},
                 {"price.median", T::number_float},
                 {"price.mean", T::number_float},
                 {"price.max", T::number_float},
                 {"price.distribution", T::array},
                 {"tiers", T::object},
                 {"moq.median", T::number_float},
                 {"lead_time_days.median", T::number_float},
                 {"provenance.platform_real_sellers", T::number_integer},
                 {"provenance.quotes_total", T::number_integer},
                 {"provenance.quotes_synthetic", T::number_integer},
                 {"provenance.has_synthetic", T::boolean},
                 {"provenance.synthetic_only", T::boolean},
                 {"note", T::string},
                 {"advisor.verdict.level", T::string},
                 {"advisor.verdict.headline", T::string},
                 {"advisor.funnel.scanned", T::number_integer},
                 {"advisor.top_candidates", T::array},
                 {"advisor.strategy", T::array},
                 {"advisor.risks", T::array}},
                "report");
    // The tier keys are literal strings with their score bounds inside them. Each tier must carry
    // an integer count.
    for (const char* tier : {"high_match(>=0.7)", "mid_match(0.5-0.7)", "low_match(<0.5)"})
        EXPECT_TRUE(done.body["tiers"][tier]["count"].is_number_integer()) << tier;

    auto detail = gw.get("/api/v1/inquiry/" + id, token);
    ASSERT_EQ(detail.status, 200);
    // The detail view lists one entry per arrived quote, so its size equals the last quoted count
    // seen in the loop.
    ASSERT_EQ(detail.body["quotes"].size(), static_cast<std::size_t>(lastQuoted));
    // Only the first quote's shape is checked. trust_score is integral, while match_score is
    // fractional.
    expectShape(detail.body["quotes"][0],
                {{"quote_id", T::number_integer},
                 {"seller_name", T::string},
                 {"product_title", T::string},
                 {"unit_price", T::number_float},
                 {"moq", T::number_integer},
                 {"lead_time_days", T::number_integer},
                 {"trust_score", T::number_integer},
                 {"match_score", T::number_float},
                 {"is_synth", T::boolean},
                 {"seller_confirmed", T::boolean}},
                "detail");
}

// Another user gets the same 404 as an id that does not exist. A request with no token gets 401.
TEST(MarketHttp, InquiriesAreVisibleOnlyToTheirOwners) {
    LiveGateway gw;
    const auto alice = gw.signUp("alice@example.com");
    const auto bob = gw.signUp("bob@example.com");
    auto b = gw.post("/api/v1/inquiry/broadcast", {{"text", "LED strip light"}}, alice);
    ASSERT_EQ(b.status, 200);
    const auto id = std::to_string(b.body["inquiry_id"].get<int>());
    EXPECT_EQ(gw.get("/api/v1/inquiry/" + id + "/report", bob).status, 404);
    EXPECT_EQ(gw.get("/api/v1/inquiry/" + id, bob).status, 404);
    EXPECT_EQ(gw.get("/api/v1/inquiry/" + id + "/report").status, 401);
    EXPECT_EQ(gw.get("/api/v1/inquiry/999999/report", alice).status, 404);
    // The authenticated broadcast route rejects a call without a token.
    EXPECT_EQ(gw.post("/api/v1/inquiry/broadcast", {{"text", "LED"}}).status, 401);
}

// An anonymous broadcast returns an access_token that replaces a login. The public report route
// takes that token in its path.
TEST(MarketHttp, GuestInquiryIsReadByItsOwnToken) {
    LiveGateway gw;
    auto b = gw.post("/api/v1/inquiry/broadcast-anonymous", {{"text", "蓝牙耳机"}});
    ASSERT_EQ(b.status, 200);
    ASSERT_TRUE(b.body["access_token"].is_string());
    const auto token = b.body["access_token"].get<std::string>();
    auto r = gw.get("/api/v1/inquiry/public/" + token + "/report?lang=zh");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body["coverage"]["fanout"], b.body["fanout"]);
    // A 48-character token that was never issued gives 404.
    EXPECT_EQ(gw.get("/api/v1/inquiry/public/" + std::string(48, 'a') + "/report").status, 404);
}

// Texts that clear no product's match floor still get 200. The body has a null inquiry_id, the
// no_match status and category suggestions instead of an error.
TEST(MarketHttp, NoMatchAnswersWithSuggestions) {
    LiveGateway gw;
    for (const char* text : {"xyzzy quantum flux", "量子计算机服务"}) {
        auto b = gw.post("/api/v1/inquiry/broadcast-anonymous", {{"text", text}});
        ASSERT_EQ(b.status, 200);
        EXPECT_TRUE(b.body["inquiry_id"].is_null());
        EXPECT_EQ(b.body["message_code"], "no_match_low_score");
        EXPECT_EQ(b.body["status"], "no_match");
        // Each suggestion names a category in both languages and gives its product count.
        ASSERT_FALSE(b.body["suggestions"].empty());
        expectShape(
            b.body["suggestions"][0],
            {{"category", T::string}, {"category_en", T::string}, {"products", T::number_integer}},
            text);
    }
    // Whitespace-only text is rejected with 422, unlike the unmatched texts above, which get 200.
    auto blank = gw.post("/api/v1/inquiry/broadcast-anonymous", {{"text", "  "}});
    EXPECT_EQ(blank.status, 422);
}

// A registered seller publishes a store and lists two matching products. A buyer's broadcast then
// reaches only those two, the seller's agent quotes both, and the seller confirms one quote and
// revises the other.
TEST(MarketHttp, RealSellerConfirmsOrRevisesWhatItsAgentQuoted) {
    LiveGateway gw;
    // The second argument signs this user up with the seller role.
    const auto seller = gw.signUp("maker@example.com", "seller");
    auto store = gw.post("/api/v1/stores", {{"name", "Maker Co"}, {"description", "{}"}}, seller);
    ASSERT_EQ(store.status, 200);
    ASSERT_EQ(gw.post("/api/v1/stores/" + std::to_string(store.body["id"].get<int>()) + "/publish",
                      json::object(), seller)
                  .status,
              200);
    for (const char* title : {"碳纤维自行车车架", "碳纤维自行车轮组"}) {
        auto p = gw.post("/api/v1/products",
                         {{"title", title},
                          {"category", "自行车"},
                          {"price_range", "CNY 800-1200/pc"},
                          {"moq", 10}},
                         seller);
        ASSERT_EQ(p.status, 200) << p.body;
    }
    const auto buyer = gw.signUp("rider@example.com");
    auto b =
        gw.post("/api/v1/inquiry/broadcast", {{"text", "碳纤维自行车"}, {"quantity", 50}}, buyer);
    ASSERT_EQ(b.status, 200) << b.body;
    // fanout equals the two products just listed, so no other supplier is asked for this text.
    EXPECT_EQ(b.body["fanout"], 2);
    const auto id = std::to_string(b.body["inquiry_id"].get<int>());

    // quotes/mine lists the quotes made on this seller's products, together with the inquiry text
    // and revision count.
    auto mine = gw.get("/api/v1/inquiry/quotes/mine", seller);
    ASSERT_EQ(mine.status, 200);
    ASSERT_EQ(mine.body["quotes"].size(), 2u);
    expectShape(mine.body["quotes"][0],
                {{"quote_id", T::number_integer},
                 {"status", T::string},
                 {"product_title", T::string},
                 {"inquiry_text", T::string},
                 {"unit_price", T::number_float},
                 {"currency", T::string},
                 {"moq", T::number_integer},
                 {"lead_time_days", T::number_integer},
                 {"validity_hours", T::number_integer},
                 {"revision_count", T::number_integer}},
                "quotes/mine");
    EXPECT_EQ(mine.body["quotes"][0]["status"], "quoted");
    // Unconfirmed quotes are not shown to the buyer yet.
    EXPECT_EQ(gw.get("/api/v1/inquiry/" + id + "/report", buyer).body["coverage"]["quoted"], 0);

    const auto q1 = std::to_string(mine.body["quotes"][0]["quote_id"].get<int>());
    const auto q2 = std::to_string(mine.body["quotes"][1]["quote_id"].get<int>());
    // The buyer cannot confirm a seller's quote and gets 404, the same not-found answer used for
    // other owners' resources.
    EXPECT_EQ(gw.post("/api/v1/inquiry/quotes/" + q1 + "/confirm", json::object(), buyer).status,
              404);
    EXPECT_EQ(gw.post("/api/v1/inquiry/quotes/" + q1 + "/confirm", json::object(), seller).status,
              200);
    // A revision that carries only moq is rejected. The accepted revision sends price, moq, lead
    // time and validity together.
    EXPECT_EQ(gw.post("/api/v1/inquiry/quotes/" + q2 + "/revise", {{"moq", 5}}, seller).status,
              422);
    EXPECT_EQ(
        gw.post("/api/v1/inquiry/quotes/" + q2 + "/revise",
                {{"unit_price", 777.5}, {"moq", 5}, {"lead_time_days", 9}, {"validity_hours", 48}},
                seller)
            .status,
        200);

    // Once one quote is confirmed and the other revised, both count as quoted. With every quote
    // asked for now in, the inquiry is closed without any clock advance.
    auto report = gw.get("/api/v1/inquiry/" + id + "/report", buyer);
    EXPECT_EQ(report.body["coverage"]["quoted"], 2);
    EXPECT_EQ(report.body["provenance"]["has_synthetic"], false);
    EXPECT_EQ(report.body["provenance"]["platform_real_sellers"], 1);
    EXPECT_EQ(report.body["status"], "closed");
    auto detail = gw.get("/api/v1/inquiry/" + id, buyer);
    ASSERT_EQ(detail.body["quotes"].size(), 2u);
    // The first detail entry carries the revised price 777.5, and seller_confirmed is true for a
    // revised quote as well as a confirmed one.
    EXPECT_EQ(detail.body["quotes"][0]["unit_price"], 777.5);
    EXPECT_EQ(detail.body["quotes"][0]["seller_confirmed"], true);
    auto after = gw.get("/api/v1/inquiry/quotes/mine", seller);
    std::multiset<std::string> statuses;
    for (const auto& q : after.body["quotes"])
        statuses.insert(q["status"].get<std::string>());
    // A multiset ignores the order of the seller's list while still requiring exactly one of each
    // status.
    EXPECT_EQ(statuses, (std::multiset<std::string>{"seller_confirmed", "revised"}));
}

// match/start opens up to five negotiation nodes at the scanning stage. Later board reads after
// clock advances show each node moving on by rounds to locked, terminated or a lasting combat
// stage.
TEST(MarketHttp, NegotiationsAdvanceRoundByRoundOnTheBoard) {
    LiveGateway gw;
    gw.ctx().clock.pin(1'800'000'000'000);
    const auto token = gw.signUp("neg@example.com");
    auto start = gw.post("/api/v1/match/start",
                         {{"procurement_text", "ergonomic office chair"},
                          {"quantity", 200},
                          {"currency", "CNY"},
                          {"top_k", 50}},
                         token);
    ASSERT_EQ(start.status, 200) << start.body;
    ASSERT_FALSE(start.body["nodes"].empty());
    EXPECT_LE(start.body["nodes"].size(), 5u);
    // cascade_state gives funnel counts from scanned through negotiating to locked and terminated.
    // active_connections must be an array even when empty.
    expectShape(start.body,
                {{"cascade_state.total_scanned", T::number_integer},
                 {"cascade_state.filtered_by_vector", T::number_integer},
                 {"cascade_state.deep_negotiation", T::number_integer},
                 {"cascade_state.locked", T::number_integer},
                 {"cascade_state.terminated", T::number_integer},
                 {"active_connections", T::array}},
                "match/start");
    const auto& node = start.body["nodes"][0];
    expectShape(node,
                {{"id", T::string},
                 {"stage", T::string},
                 {"match_score", T::number_float},
                 {"current_price", T::number_float},
                 {"target_price", T::number_float},
                 {"currency", T::string},
                 {"round", T::number_integer},
                 {"max_rounds", T::number_integer},
                 {"unlocked", T::boolean},
                 {"flag", T::string},
                 {"lat", T::number_float},
                 {"lon", T::number_float},
                 {"city", T::string},
                 {"customer_type", T::string}},
                "node");
    EXPECT_EQ(node["stage"], "scanning");
    // rfind at position 0 only tests that the id starts with N-. A later test strips that prefix
    // to get a numeric id.
    EXPECT_EQ(node["id"].get<std::string>().rfind("N-", 0), 0u);

    // After 10 s, every node must be out of scanning and in its first round.
    gw.ctx().clock.advance(10'000);
    auto board = gw.get("/api/v1/negotiations", token);
    ASSERT_EQ(board.status, 200);
    for (const auto& n : board.body["nodes"]) {
        EXPECT_EQ(n["round"], 1);
        EXPECT_NE(n["stage"], "scanning");
    }
    // Ten more minutes lets negotiations settle. A node may still show combat, which the rules
    // tests tie to a counterpart that stalls at round 1.
    gw.ctx().clock.advance(10 * 60'000);
    board = gw.get("/api/v1/negotiations", token);
    int settled = 0;
    for (const auto& n : board.body["nodes"]) {
        const auto stage = n["stage"].get<std::string>();
        EXPECT_TRUE(stage == "locked" || stage == "terminated" || stage == "combat") << stage;
        // A bool adds as 0 or 1, so settled counts the nodes that are not in combat. That count
        // must equal locked plus terminated in cascade_state.
        settled += stage != "combat";
    }
    EXPECT_EQ(board.body["cascade_state"]["locked"].get<int>() +
                  board.body["cascade_state"]["terminated"].get<int>(),
              settled);

    const auto id = node["id"].get<std::string>();
    auto detail = gw.get("/api/v1/negotiations/" + id, token);
    ASSERT_EQ(detail.status, 200);
    // Before any human step, human_confirmation and deal_confirmation are both JSON null.
    expectShape(detail.body,
                {{"id", T::string},
                 {"session_id", T::string},
                 {"buyer_id", T::number_integer},
                 {"status", T::string},
                 {"total_rounds", T::number_integer},
                 {"current_round", T::number_integer},
                 {"started_at", T::string},
                 {"last_message_at", T::string},
                 {"messages", T::array},
                 {"human_confirmation", T::null},
                 {"deal_confirmation", T::null}},
                "negotiation detail");
    // After ten minutes there are at least two messages: the opening buyer message and one reply.
    ASSERT_GE(detail.body["messages"].size(), 2u);
    expectShape(detail.body["messages"][0],
                {{"id", T::string},
                 {"message_id", T::string},
                 {"sender_role", T::string},
                 {"content", T::string},
                 {"is_filtered", T::boolean},
                 {"created_at", T::string}},
                "message");

    // Another user sees neither this negotiation, which gives 404, nor any node on their own
    // board.
    const auto other = gw.signUp("other@example.com");
    EXPECT_EQ(gw.get("/api/v1/negotiations/" + id, other).status, 404);
    EXPECT_TRUE(gw.get("/api/v1/negotiations", other).body["nodes"].empty());
}

// Acts on the first node from match/start. Some routes get the N- prefixed id and others the bare
// number, and both forms must work.
TEST(MarketHttp, HumanStepsActOnTheNegotiation) {
    LiveGateway gw;
    gw.ctx().clock.pin(1'800'000'000'000);
    const auto token = gw.signUp("steps@example.com");
    auto start = gw.post("/api/v1/match/start",
                         {{"procurement_text", "LED灯泡"}, {"quantity", 5000}}, token);
    ASSERT_EQ(start.status, 200) << start.body;
    const auto id = start.body["nodes"][0]["id"].get<std::string>();
    // substr(2) strips the N- prefix. The detail route and the ratings route are given this bare
    // number.
    const auto numeric = id.substr(2);

    auto msg =
        gw.post("/api/v1/negotiations/" + id + "/messages", {{"content", "能否再优惠？"}}, token);
    ASSERT_EQ(msg.status, 200);
    EXPECT_EQ(msg.body["sender_role"], "buyer");
    EXPECT_EQ(msg.body["content"], "能否再优惠？");
    // A message holding a phone-number-like digit string comes back with is_filtered true and
    // without that digit string in its content.
    auto leak = gw.post("/api/v1/negotiations/" + id + "/messages",
                        {{"content", "call me 13800138000"}}, token);
    EXPECT_EQ(leak.body["is_filtered"], true);
    EXPECT_EQ(leak.body["content"].get<std::string>().find("13800138000"), std::string::npos);

    auto buttons = gw.get("/api/v1/negotiations/assist-buttons", token);
    // There must be exactly ten assist buttons with urge first, so both count and order matter.
    ASSERT_EQ(buttons.body["buttons"].size(), 10u);
    EXPECT_EQ(buttons.body["buttons"][0]["id"], "urge");

    // Revealing contacts unlocks only this node. The board then reports unlocked true for it and
    // false for every other node.
    auto reveal = gw.post("/api/v1/contacts/" + id + "/reveal", json::object(), token);
    ASSERT_EQ(reveal.status, 200);
    for (const char* f :
         {"company_name", "contact_name", "contact_phone", "contact_email", "wechat_id"})
        EXPECT_TRUE(reveal.body[f].is_string()) << f;
    const auto nodes = gw.get("/api/v1/negotiations", token).body["nodes"];
    for (const auto& n : nodes)
        EXPECT_EQ(n["unlocked"], n["id"] == id) << n["id"];

    // The request opens a pending confirmation and records the caller as initiator.
    auto request =
        gw.post("/api/v1/negotiations/" + id + "/human-confirm/request", json::object(), token);
    ASSERT_EQ(request.status, 200);
    EXPECT_EQ(request.body["status"], "pending");
    EXPECT_TRUE(request.body["initiator_id"].is_number_integer());
    // A second request while one is pending conflicts with 409.
    EXPECT_EQ(
        gw.post("/api/v1/negotiations/" + id + "/human-confirm/request", json::object(), token)
            .status,
        409);
    // The initiator cannot vouch for itself.
    EXPECT_EQ(gw.post("/api/v1/negotiations/" + id + "/human-confirm/respond",
                      {{"action", "confirm"}}, token)
                  .status,
              403);
    // With an unknown action the initiator gets 422, not 403, so the action is checked before the
    // initiator rule.
    EXPECT_EQ(gw.post("/api/v1/negotiations/" + id + "/human-confirm/respond",
                      {{"action", "maybe"}}, token)
                  .status,
              422);
    // The simulated counterpart answers within two minutes.
    gw.ctx().clock.advance(120'000);
    // The detail is read by the bare numeric id. After two minutes the simulated counterpart has
    // confirmed.
    auto detail = gw.get("/api/v1/negotiations/" + numeric, token);
    EXPECT_EQ(detail.body["human_confirmation"]["status"], "confirmed");

    // With the human confirmation in place, a contract is accepted even with quantity 1 and unit
    // price 0.
    auto contract = gw.post("/api/v1/contracts",
                            {{"negotiation_id", id},
                             {"product_title", "LED灯泡"},
                             {"quantity", 1},
                             {"unit_price", 0},
                             {"currency", "CNY"},
                             {"payment_terms", "全款"}},
                            token);
    EXPECT_EQ(contract.status, 200) << contract.body;
    // A contract request with only the negotiation id lacks the required fields and gets 422.
    EXPECT_EQ(gw.post("/api/v1/contracts", {{"negotiation_id", id}}, token).status, 422);

    // A score of 6 is out of range and rejected.
    EXPECT_EQ(gw.post("/api/v1/ratings/negotiation",
                      {{"negotiation_id", std::stoi(numeric)}, {"score", 6}}, token)
                  .status,
              422);
    // A null comment is allowed with a valid score.
    EXPECT_EQ(gw.post("/api/v1/ratings/negotiation",
                      {{"negotiation_id", std::stoi(numeric)}, {"score", 4}, {"comment", nullptr}},
                      token)
                  .status,
              200);
    // A second rating for the same negotiation conflicts with 409.
    EXPECT_EQ(gw.post("/api/v1/ratings/negotiation",
                      {{"negotiation_id", std::stoi(numeric)}, {"score", 4}}, token)
                  .status,
              409);

    // A stranger gets 404 for reveal and for messaging on a negotiation that is not theirs.
    const auto stranger = gw.signUp("stranger@example.com");
    EXPECT_EQ(gw.post("/api/v1/contacts/" + id + "/reveal", json::object(), stranger).status, 404);
    EXPECT_EQ(
        gw.post("/api/v1/negotiations/" + id + "/messages", {{"content", "hi"}}, stranger).status,
        404);
}
