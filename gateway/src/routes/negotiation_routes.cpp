/*
 * Serves the matching, negotiation, contract and rating endpoints. Each handler checks the caller
 * with requireUser, parses and checks the query or body, and makes one services call. It then
 * turns the result into JSON through the builders in the anonymous namespace. Negotiation ids go
 * out as "N-<number>", and path segments are parsed back through negotiationPathId. Validation
 * failures throw http::unprocessable before any service is reached, so services only receive
 * checked input.
 */
#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/deal_results.hpp"
#include "services/deals.hpp"
#include "services/human_steps.hpp"
#include "services/market_data.hpp"
#include "services/negotiations.hpp"
#include "services/vision.hpp"

#include <charconv>
#include <cmath>

namespace tessam::routes {

namespace {
// Formats a negotiation id for clients: 42 becomes "N-42". The detail view pairs it with the
// session id "S-42".
std::string nodeId(std::int64_t id) {
    return "N-" + std::to_string(id);
}
// Empty text becomes JSON null, so clients see null rather than "" for unset reasons and model
// names.
json textOrNull(const std::string& s) {
    return s.empty() ? json() : json(s);
}

// Builds the paginated board: one entry per node, the paging numbers, the cascade counters and the
// active connections. match_score turns a 0-1 fraction into a percent with one decimal. For
// example, 0.87654 times 1000 is 876.54, which rounds to 877 and divides by 10 to give 87.7.
// api_endpoint is always null, and the node's lng is sent as lon.
json boardJson(const services::Board& b) {
    json nodes = json::array();
    for (const auto& n : b.nodes)
        nodes.push_back({{"id", nodeId(n.id)},
                         {"stage", n.state.stage},
                         {"match_score", std::round(n.matchScore * 1000.0) / 10.0},
                         {"current_price", n.state.currentPrice},
                         {"target_price", n.targetPrice},
                         {"currency", n.currency},
                         {"round", n.state.round},
                         {"max_rounds", n.maxRounds},
                         {"terminated_reason", textOrNull(n.state.terminatedReason)},
                         {"stall_reason", textOrNull(n.state.stallReason)},
                         {"unlocked", n.unlocked},
                         {"real_name", orNull(n.realName)},
                         {"api_endpoint", nullptr},
                         {"flag", services::flagEmoji(n.iso2)},
                         {"lat", n.lat},
                         {"lon", n.lng},
                         {"city", n.city},
                         {"country", n.iso2},
                         {"customer_type", n.customerType},
                         {"product_title", n.productTitle}});
    // Connections reuse the N- id form, so a client can tie each connection to its node.
    json connections = json::array();
    for (const auto& c : b.connections)
        connections.push_back({{"node_id", nodeId(c.id)},
                               {"lat", c.lat},
                               {"lon", c.lng},
                               {"label", c.label},
                               {"status", c.status}});
    return {{"nodes", nodes},
            {"total", b.total},
            {"page", b.page},
            {"page_size", b.pageSize},
            {"cascade_state",
             {{"total_scanned", b.cascade.totalScanned},
              {"filtered_by_vector", b.cascade.filteredByVector},
              {"deep_negotiation", b.cascade.deepNegotiation},
              {"locked", b.cascade.locked},
              {"terminated", b.cascade.terminated}}},
            {"active_connections", connections}};
}

// id and message_id carry the same value. filter_reason is "contact_details" only for filtered
// messages and null otherwise.
json messageJson(const services::ChatMessage& m) {
    return {{"id", m.id},
            {"message_id", m.id},
            {"sender_role", m.senderRole},
            {"content", m.content},
            {"is_filtered", m.filtered},
            {"filter_reason", m.filtered ? json("contact_details") : json()},
            {"ai_model_used", textOrNull(m.model)},
            {"created_at", services::isoTime(m.atMs)}};
}

// confirmed_at stays null until confirmedAtMs holds a value, while requested_at and expires_at are
// always present.
json confirmationJson(const services::HumanConfirmation& c) {
    using services::isoTime;
    return {{"id", c.id},
            {"negotiation_id", c.negotiationId},
            {"initiator_id", c.initiatorId},
            {"counterparty_id", c.counterpartyId},
            {"status", c.status},
            {"summary", c.summary},
            {"requested_at", isoTime(c.requestedAtMs)},
            {"confirmed_at", c.confirmedAtMs ? json(isoTime(*c.confirmedAtMs)) : json()},
            {"expires_at", isoTime(c.expiresAtMs)}};
}

// The negotiation id doubles as the deal's id. The fee is split evenly: the shares are fixed at
// 0.5, and a fee_total of 30 gives 15 to each side. status is always "confirmed", and the buyer's,
// seller's and overall confirmation times all repeat the one confirmedAtMs.
json dealJson(const services::DealConfirmation& d) {
    using services::isoTime;
    return {{"id", d.negotiationId},
            {"negotiation_id", d.negotiationId},
            {"buyer_id", d.buyerId},
            {"seller_id", d.sellerId},
            {"quantity", d.quantity},
            {"unit_price", d.unitPrice},
            {"total_price", d.totalPrice},
            {"currency", d.currency},
            {"fee_rate", d.feeRate},
            {"buyer_share", 0.5},
            {"seller_share", 0.5},
            {"fee_total", d.feeTotal},
            {"buyer_fee", d.feeTotal / 2},
            {"seller_fee", d.feeTotal / 2},
            {"status", "confirmed"},
            {"buyer_confirmed_at", isoTime(d.confirmedAtMs)},
            {"seller_confirmed_at", isoTime(d.confirmedAtMs)},
            {"confirmed_at", isoTime(d.confirmedAtMs)},
            {"created_at", isoTime(d.createdAtMs)}};
}

// Combines the negotiation with its messages in their stored order. The human confirmation and the
// deal are included when present and are null otherwise.
json detailJson(const services::NegotiationDetail& d) {
    json messages = json::array();
    for (const auto& m : d.messages)
        messages.push_back(messageJson(m));
    return {{"id", nodeId(d.id)},
            {"session_id", "S-" + std::to_string(d.id)},
            {"buyer_id", d.buyerId},
            {"seller_id", d.sellerId},
            {"purchase_request_id", orNull(d.purchaseRequestId)},
            {"status", d.status},
            {"total_rounds", d.totalRounds},
            {"current_round", d.currentRound},
            {"started_at", services::isoTime(d.startedAtMs)},
            {"last_message_at", services::isoTime(d.lastMessageAtMs)},
            {"contact_revealed_by", orNull(d.contactRevealedBy)},
            {"human_confirmation", d.human ? confirmationJson(*d.human) : json()},
            {"deal_confirmation", d.deal ? dealJson(*d.deal) : json()},
            {"messages", messages}};
}

// Gives per-request counters plus an account-wide summary. purchase_request_id and stalled_worst
// are null when unset.
json myDealsJson(const services::MyDeals& m) {
    json list = json::array();
    for (const auto& d : m.deals)
        list.push_back({{"purchase_request_id", orNull(d.purchaseRequestId)},
                        {"product_name", d.product},
                        {"quantity", d.quantity},
                        {"total_negotiations", d.total},
                        {"negotiating", d.negotiating},
                        {"completed", d.completed},
                        {"terminated", d.terminated},
                        {"pending_action", d.pending},
                        {"stalled_total", d.stalled},
                        {"stalled_worst", orNull(d.stalledWorst)}});
    return {{"summary",
             {{"active_negotiations", m.active},
              {"pending_action", m.pending},
              {"completed", m.completed}}},
            {"deals", list}};
}

// ai_model_used is the same constant for every result.
json dealResultsJson(const std::vector<services::DealResult>& results) {
    json list = json::array();
    for (const auto& r : results)
        list.push_back({{"id", r.id},
                        {"status", r.status},
                        {"negotiation_id", r.negotiationId},
                        {"counterparty_id", r.counterpartyId},
                        {"deal_amount_range", r.amountRange},
                        {"performance_rating", orNull(r.performanceRating)},
                        {"lead_time_days", orNull(r.leadDays)},
                        {"evidence_hash", r.evidenceHash},
                        {"registrar_id", r.registrarId},
                        {"ai_model_used", "tessam-sim-1"}});
    return {{"results", list}};
}

// Returns a fixed list of ten assist buttons, each an id and an icon, taken from a static table on
// every call.
json assistButtons() {
    static const std::pair<const char*, const char*> buttons[] = {
        {"urge", "⏰"},          {"bargain", "💰"},          {"company_scale", "🏭"},
        {"capacity", "📦"},      {"lead_time", "🚚"},        {"moq", "🔢"},
        {"sample", "🧪"},     {"quality_standard", "✅"}, {"payment_terms", "💳"},
        {"after_sales", "🛠"}};
    json list = json::array();
    // Labels stay empty so that the interface shows its own translated texts.
    for (const auto& [id, icon] : buttons)
        list.push_back({{"id", id}, {"label", ""}, {"icon", icon}});
    return {{"buttons", list}};
}

// total counts the matches returned here. compute reports the service's timing under a fixed
// engine label.
json imageJson(const services::ImageMatches& m) {
    json list = json::array();
    for (const auto& p : m.matches)
        list.push_back({{"product_id", p.productId},
                        {"rank", p.rank},
                        {"score", p.score},
                        {"title", p.title}});
    return {{"recognized_text", m.recognizedText},
            {"matches", list},
            {"total", list.size()},
            {"compute", {{"engine", "png-text"}, {"ms", m.computeMs}}}};
}

// Passes both the lang query parameter and the Accept-Language header on to the service.
services::LanguageHints languageHints(const httplib::Request& req) {
    return {req.get_param_value("lang"), req.get_header_value("Accept-Language")};
}

// Reads an optional integer query parameter. An absent parameter gives the fallback, while a
// present value must parse completely as a whole number within lo..hi. from_chars accepts no
// leading '+' or spaces, so "12abc", " 5", "+5" and an empty value all throw 422. With lo 1, "0"
// throws too.
int queryNumber(const httplib::Request& req, const char* name, int fallback, int lo, int hi) {
    if (!req.has_param(name)) return fallback;
    const auto text = req.get_param_value(name);
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check catches trailing characters that from_chars leaves unparsed, and ec also
    // reports a value too large for int.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        throw http::unprocessable("query '" + std::string(name) + "' must be a whole number from " +
                                  std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// A path segment that does not parse as a negotiation id is answered as 404 rather than as a
// validation error.
std::int64_t negotiationPathId(const std::string& text) {
    auto id = services::negotiationIdFrom(text);
    if (!id) throw http::notFound("Negotiation not found");
    return *id;
}

// Body parser shared by the image and drawing matchers. image_b64 is required and mime_type
// defaults to image/png. drawing_text is read only when extra_text is absent. top_k defaults to 10
// and must be 1 to 100.
services::PictureRequest pictureFrom(const json& body) {
    services::PictureRequest r;
    r.imageBase64 = http::requireNonBlank(body, "image_b64");
    r.mimeType = http::optString(body, "mime_type").value_or("image/png");
    r.extraText = http::optString(body, "extra_text");
    if (!r.extraText) r.extraText = http::optString(body, "drawing_text");
    r.quantity = http::optInteger(body, "quantity");
    r.topK = static_cast<int>(http::optInteger(body, "top_k").value_or(10));
    if (r.topK < 1 || r.topK > 100)
        throw http::unprocessable("field 'top_k' must be from 1 to 100");
    return r;
}
} // namespace

// The fixed paths under /api/v1/negotiations/ are added before the ([^/]+) pattern, which would
// also match single segments such as my-deals and assist-buttons.
void registerNegotiationRoutes(http::Router& r) {
    r.post("/api/v1/match/start", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        services::MatchStartRequest m;
        m.text = http::requireNonBlank(body, "procurement_text");
        // quantity defaults to 1 and must be at least 1, currency defaults to CNY, and top_k
        // defaults to 50 within 1 to 200.
        m.quantity = http::optInteger(body, "quantity").value_or(1);
        if (m.quantity <= 0) throw http::unprocessable("field 'quantity' must be positive");
        m.currency = http::optString(body, "currency").value_or("CNY");
        m.topK = static_cast<int>(http::optInteger(body, "top_k").value_or(50));
        if (m.topK < 1 || m.topK > 200)
            throw http::unprocessable("field 'top_k' must be from 1 to 200");
        return boardJson(unwrap(services::startMatching(ctx.env(), user, m)));
    });
    r.post("/api/v1/match/image", [](const httplib::Request& req, http::Context& ctx) {
        // requireUser is called for its check alone; the user is not passed on to the matcher.
        requireUser(req, ctx);
        return imageJson(
            unwrap(services::matchImage(ctx.env(), pictureFrom(http::parseObject(req.body)))));
    });
    r.post("/api/v1/match/drawing", [](const httplib::Request& req, http::Context& ctx) {
        requireUser(req, ctx);
        const auto d =
            unwrap(services::matchDrawing(ctx.env(), pictureFrom(http::parseObject(req.body))));
        // The drawing matcher answers with extracted query text and parameters rather than a
        // product list.
        return json{{"query_text", d.queryText}, {"params", d.params}};
    });

    r.get("/api/v1/negotiations", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        // page defaults to 1 within 1 to 1,000,000. page_size defaults to the service's board size
        // and is capped by its maximum.
        const int page = queryNumber(req, "page", 1, 1, 1'000'000);
        const int size =
            queryNumber(req, "page_size", services::kBoardPageSize, 1, services::kBoardPageSizeMax);
        return boardJson(
            unwrap(services::negotiationBoard(ctx.env(), user, languageHints(req), page, size)));
    });
    r.get("/api/v1/negotiations/my-deals", [](const httplib::Request& req, http::Context& ctx) {
        return myDealsJson(unwrap(services::myDeals(ctx.env(), requireUser(req, ctx))));
    });
    r.get("/api/v1/negotiations/assist-buttons",
          [](const httplib::Request& req, http::Context& ctx) {
              requireUser(req, ctx);
              return assistButtons();
          });
    r.get("/api/v1/negotiations/deal-results/mine", [](const httplib::Request& req,
                                                       http::Context& ctx) {
        return dealResultsJson(unwrap(services::dealResults(ctx.env(), requireUser(req, ctx))));
    });
    // The id group matches digits only, so no other text reaches pathId.
    r.post(R"(/api/v1/negotiations/deal-results/(\d+)/confirm)", [](const httplib::Request& req,
                                                                    http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        return done(services::confirmDealResult(ctx.env(), user, http::pathId(req.matches[1])));
    });
    // Detail view of one negotiation; the caller's language hints are passed to the service along
    // with the parsed id.
    r.get(R"(/api/v1/negotiations/([^/]+))", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        return detailJson(unwrap(services::negotiationDetail(
            ctx.env(), user, negotiationPathId(req.matches[1]), languageHints(req))));
    });
    r.post(R"(/api/v1/negotiations/([^/]+)/messages)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = requireUser(req, ctx);
               const json body = http::parseObject(req.body);
               const auto content = http::requireNonBlank(body, "content");
               // size() counts bytes, so multi-byte text reaches the limit sooner: 1400 three-byte
               // characters already make 4200 bytes.
               if (content.size() > 4000)
                   throw http::unprocessable("field 'content' is longer than 4000 bytes");
               return messageJson(unwrap(services::postMessage(
                   ctx.env(), user, negotiationPathId(req.matches[1]), content)));
           });
    r.post(R"(/api/v1/negotiations/([^/]+)/human-confirm/request)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = requireUser(req, ctx);
               // The body is parsed and discarded, so it must still be a JSON object even though
               // nothing in it is used.
               http::parseObject(req.body);
               return confirmationJson(unwrap(services::requestHumanConfirmation(
                   ctx.env(), user, negotiationPathId(req.matches[1]), languageHints(req))));
           });
    r.post(R"(/api/v1/negotiations/([^/]+)/human-confirm/respond)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = requireUser(req, ctx);
               const json body = http::parseObject(req.body);
               const auto action = http::requireString(body, "action");
               // Only these two spellings pass; the service receives true for confirm and false
               // for decline.
               if (action != "confirm" && action != "decline")
                   throw http::unprocessable("field 'action' must be \"confirm\" or \"decline\"");
               return confirmationJson(unwrap(services::respondHumanConfirmation(
                   ctx.env(), user, negotiationPathId(req.matches[1]), action == "confirm")));
           });
    r.post(
        R"(/api/v1/contacts/([^/]+)/reveal)", [](const httplib::Request& req, http::Context& ctx) {
            const auto user = requireUser(req, ctx);
            // As with the confirmation request, the body must parse as a JSON object, although
            // none of it is read.
            http::parseObject(req.body);
            const auto card =
                unwrap(services::revealContact(ctx.env(), user, negotiationPathId(req.matches[1])));
            return json{{"company_name", card.companyName},
                        {"contact_name", card.contactName},
                        {"contact_phone", card.contactPhone},
                        {"contact_email", card.contactEmail},
                        {"wechat_id", card.wechatId}};
        });
    r.post("/api/v1/contracts", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        services::ContractRequest c;
        // negotiation_id may be a string, parsed like a path id, or an integer. Missing or null is
        // rejected before its type is examined. A string that names no negotiation gives 422 here,
        // unlike the 404 for path ids.
        auto it = body.find("negotiation_id");
        if (it == body.end() || it->is_null())
            throw http::unprocessable("field 'negotiation_id' is required");
        auto id = it->is_string() ? services::negotiationIdFrom(it->get<std::string>())
                                  : std::optional(http::requireInteger(body, "negotiation_id"));
        if (!id) throw http::unprocessable("field 'negotiation_id' does not name a negotiation");
        c.negotiationId = *id;
        c.productTitle = http::requireNonBlank(body, "product_title");
        c.quantity = http::requireInteger(body, "quantity");
        c.unitPrice = http::requireNumber(body, "unit_price");
        // Quantity must be at least 1, while a unit price of exactly 0 passes.
        if (c.quantity <= 0 || c.unitPrice < 0)
            throw http::unprocessable("fields 'quantity' and 'unit_price' must not be negative");
        c.currency = http::optString(body, "currency").value_or("CNY");
        c.paymentTerms = http::requireNonBlank(body, "payment_terms");
        const auto made = unwrap(services::createContract(ctx.env(), user, c));
        // negotiation_id is returned in the N- form even when it arrived as an integer.
        return json{{"id", made.id},
                    {"negotiation_id", nodeId(made.negotiationId)},
                    {"status", made.status},
                    {"kind", made.kind},
                    {"quantity", made.quantity},
                    {"unit_price", made.unitPrice},
                    {"total_price", made.totalPrice},
                    {"currency", made.currency},
                    {"fee_rate", made.feeRate},
                    {"fee", made.fee}};
    });
    r.post("/api/v1/ratings/negotiation", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        // score must be 1 to 5, and comment, when present, at most 2000 bytes. The score is
        // narrowed to int only after the range check.
        const auto id = http::requireIdLike(body, "negotiation_id");
        const auto score = http::requireInteger(body, "score");
        if (score < 1 || score > 5) throw http::unprocessable("field 'score' must be from 1 to 5");
        auto comment = http::optString(body, "comment");
        if (comment && comment->size() > 2000)
            throw http::unprocessable("field 'comment' is too long");
        return done(
            services::rateNegotiation(ctx.env(), user, id, static_cast<int>(score), comment));
    });
}

} // namespace tessam::routes
