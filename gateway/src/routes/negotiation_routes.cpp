#include "routes/routes.hpp"
#include "services/insights.hpp"
#include "services/negotiations.hpp"
#include "services/vision.hpp"

namespace tessam::routes {

using http::json;

namespace {
std::int64_t negotiationPathId(const std::string& text) {
    auto id = services::negotiationIdFrom(text);
    if (!id) throw http::notFound("Negotiation not found");
    return *id;
}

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

void registerNegotiationRoutes(http::Router& r) {
    r.post("/api/v1/match/start", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        services::MatchStartRequest m;
        m.text = http::requireNonBlank(body, "procurement_text");
        m.quantity = http::optInteger(body, "quantity").value_or(1);
        if (m.quantity <= 0) throw http::unprocessable("field 'quantity' must be positive");
        m.currency = http::optString(body, "currency").value_or("CNY");
        m.topK = static_cast<int>(http::optInteger(body, "top_k").value_or(50));
        if (m.topK < 1 || m.topK > 200)
            throw http::unprocessable("field 'top_k' must be from 1 to 200");
        return services::startMatching(ctx, user, m);
    });
    r.post("/api/v1/match/image", [](const httplib::Request& req, http::Context& ctx) {
        services::requireUser(req, ctx);
        return services::matchImage(ctx, pictureFrom(http::parseObject(req.body)));
    });
    r.post("/api/v1/match/drawing", [](const httplib::Request& req, http::Context& ctx) {
        services::requireUser(req, ctx);
        return services::matchDrawing(ctx, pictureFrom(http::parseObject(req.body)));
    });

    r.get("/api/v1/negotiations", [](const httplib::Request& req, http::Context& ctx) {
        return services::negotiationBoard(ctx, services::requireUser(req, ctx));
    });
    r.get("/api/v1/negotiations/my-deals", [](const httplib::Request& req, http::Context& ctx) {
        return services::myDeals(ctx, services::requireUser(req, ctx));
    });
    r.get("/api/v1/negotiations/assist-buttons",
          [](const httplib::Request& req, http::Context& ctx) {
              services::requireUser(req, ctx);
              return services::assistButtons();
          });
    r.get("/api/v1/negotiations/deal-results/mine",
          [](const httplib::Request& req, http::Context& ctx) {
              return services::dealResults(ctx, services::requireUser(req, ctx));
          });
    r.post(R"(/api/v1/negotiations/deal-results/(\d+)/confirm)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = services::requireUser(req, ctx);
               services::confirmDealResult(ctx, user, http::pathId(req.matches[1]));
               return json{{"ok", true}};
           });
    r.get(R"(/api/v1/negotiations/([^/]+))", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        return services::negotiationDetail(ctx, user, negotiationPathId(req.matches[1]));
    });
    r.post(R"(/api/v1/negotiations/([^/]+)/messages)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = services::requireUser(req, ctx);
               const json body = http::parseObject(req.body);
               const auto content = http::requireNonBlank(body, "content");
               if (content.size() > 4000)
                   throw http::unprocessable("field 'content' is longer than 4000 bytes");
               return services::postMessage(ctx, user, negotiationPathId(req.matches[1]), content);
           });
    r.post(R"(/api/v1/negotiations/([^/]+)/human-confirm/request)", [](const httplib::Request& req,
                                                                       http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        http::parseObject(req.body);
        return services::requestHumanConfirmation(ctx, user, negotiationPathId(req.matches[1]));
    });
    r.post(R"(/api/v1/negotiations/([^/]+)/human-confirm/respond)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = services::requireUser(req, ctx);
               const json body = http::parseObject(req.body);
               const auto action = http::requireString(body, "action");
               if (action != "confirm" && action != "decline")
                   throw http::unprocessable("field 'action' must be \"confirm\" or \"decline\"");
               return services::respondHumanConfirmation(
                   ctx, user, negotiationPathId(req.matches[1]), action == "confirm");
           });
    r.post(R"(/api/v1/contacts/([^/]+)/reveal)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = services::requireUser(req, ctx);
               http::parseObject(req.body);
               return services::revealContact(ctx, user, negotiationPathId(req.matches[1]));
           });
    r.post("/api/v1/contracts", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        services::ContractRequest c;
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
        if (c.quantity <= 0 || c.unitPrice < 0)
            throw http::unprocessable("fields 'quantity' and 'unit_price' must not be negative");
        c.currency = http::optString(body, "currency").value_or("CNY");
        c.paymentTerms = http::requireNonBlank(body, "payment_terms");
        return services::createContract(ctx, user, c);
    });
    r.post("/api/v1/ratings/negotiation", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = services::requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        const auto id = http::requireIdLike(body, "negotiation_id");
        const auto score = http::requireInteger(body, "score");
        if (score < 1 || score > 5) throw http::unprocessable("field 'score' must be from 1 to 5");
        auto comment = http::optString(body, "comment");
        if (comment && comment->size() > 2000)
            throw http::unprocessable("field 'comment' is too long");
        services::rateNegotiation(ctx, user, id, static_cast<int>(score), comment);
        return json{{"ok", true}};
    });
}

} // namespace tessam::routes
