/*
 * Exposes inquiry broadcasting, seller quotes and inquiry reports. A signed-in buyer or a guest
 * broadcasts text, sellers list, confirm and revise their quotes, and buyers read an inquiry's
 * detail or report. Handlers check input locally and pass it to the inquiry services. The *Json
 * helpers serialize the results, except confirm and revise, which answer {"ok": true} through
 * done. Reports come back as text, in Chinese unless the lang parameter asks otherwise.
 */
#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/inquiries.hpp"

namespace tessam::routes {

namespace {
json broadcastJson(const services::BroadcastOutcome& o) {
    json suggestions = json::array();
    for (const auto& s : o.suggestions)
        suggestions.push_back(
            {{"category", s.category}, {"category_en", s.categoryEn}, {"products", s.products}});
    // A missing inquiry id is written as null, and the access_token key is present only when the
    // outcome carries one.
    json out = {{"inquiry_id", orNull(o.inquiryId)},
                {"status", o.status},
                {"message_code", o.messageCode},
                {"message", o.message},
                {"fanout", o.fanout},
                {"quote_ttl_seconds", o.ttlSeconds},
                {"suggestions", suggestions}};
    if (o.accessToken) out["access_token"] = *o.accessToken;
    return out;
}

// A quote's trust score becomes null when absent; the other quote fields are copied as given.
json detailJson(const services::InquiryDetail& d) {
    json quotes = json::array();
    for (const auto& q : d.quotes)
        quotes.push_back({{"quote_id", q.id},
                          {"seller_name", q.sellerName},
                          {"product_title", q.productTitle},
                          {"unit_price", q.unitPrice},
                          {"moq", q.moq},
                          {"lead_time_days", q.leadDays},
                          {"trust_score", orNull(q.trust)},
                          {"match_score", q.matchScore},
                          {"is_synth", q.synthetic},
                          {"seller_confirmed", q.sellerConfirmed},
                          {"validity_hours", q.validityHours}});
    return {{"inquiry_id", d.inquiryId}, {"text", d.text}, {"quotes", quotes}};
}

// ai_model_used is the same constant for every quote.
json sellerQuotesJson(const std::vector<services::SellerQuote>& list) {
    json quotes = json::array();
    for (const auto& q : list)
        quotes.push_back({{"quote_id", q.id},
                          {"status", q.status},
                          {"product_title", q.productTitle},
                          {"inquiry_text", q.inquiryText},
                          {"unit_price", q.unitPrice},
                          {"currency", q.currency},
                          {"moq", q.moq},
                          {"lead_time_days", q.leadDays},
                          {"validity_hours", q.validityHours},
                          {"revision_count", q.revisions},
                          {"ai_model_used", "tessam-sim-1"}});
    return {{"quotes", quotes}};
}

// Chinese is the default: an absent lang or any value starting with "zh", such as "zh-TW", selects
// it, while "en" does not.
bool reportInChinese(const httplib::Request& req) {
    const auto lang = req.get_param_value("lang");
    return lang.empty() || lang.rfind("zh", 0) == 0;
}

services::BroadcastRequest broadcastFrom(const json& body, bool guest) {
    services::BroadcastRequest r;
    r.text = http::requireNonBlank(body, "text");
    if (r.text.size() > 2000) throw http::unprocessable("field 'text' is longer than 2000 bytes");
    // A guest's body is read for text only; quantity, currency, top_k and quote_ttl_seconds are
    // ignored and the fixed 60-second window applies.
    if (guest) {
        r.ttlSeconds = 60; // a guest's inquiry is a short demonstration
        return r;
    }
    r.quantity = http::optInteger(body, "quantity");
    if (r.quantity && *r.quantity <= 0)
        throw http::unprocessable("field 'quantity' must be positive");
    // Defaults when absent are currency CNY, top_k 50 and quote_ttl_seconds 120; the currency text
    // is not checked here.
    r.currency = http::optString(body, "currency").value_or("CNY");
    r.topK = static_cast<int>(http::optInteger(body, "top_k").value_or(50));
    if (r.topK < 1 || r.topK > 200)
        throw http::unprocessable("field 'top_k' must be from 1 to 200");
    r.ttlSeconds = static_cast<int>(http::optInteger(body, "quote_ttl_seconds").value_or(120));
    if (r.ttlSeconds < 10 || r.ttlSeconds > 3600)
        throw http::unprocessable("field 'quote_ttl_seconds' must be from 10 to 3600");
    return r;
}
} // namespace

void registerInquiryRoutes(http::Router& r) {
    r.post("/api/v1/inquiry/broadcast", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        return broadcastJson(unwrap(services::broadcastInquiry(
            ctx.env(), user, broadcastFrom(http::parseObject(req.body), false))));
    });
    r.post("/api/v1/inquiry/broadcast-anonymous",
           [](const httplib::Request& req, http::Context& ctx) {
               // No requireUser here: the service receives no user and the guest limits from
               // broadcastFrom.
               return broadcastJson(unwrap(services::broadcastInquiry(
                   ctx.env(), std::nullopt, broadcastFrom(http::parseObject(req.body), true))));
           });
    // The token is limited to 1 to 256 letters, digits and ._~-, so no sign-in is needed but only
    // a well-formed token reaches the service.
    r.getText(R"(/api/v1/inquiry/public/([A-Za-z0-9._~-]{1,256})/report)",
              [](const httplib::Request& req, http::Context& ctx) {
                  // The service result holds the report text, which the handler dereferences and
                  // returns as the body.
                  return *unwrap(services::publicInquiryReport(ctx.env(), req.matches[1],
                                                               reportInChinese(req)));
              });
    r.get("/api/v1/inquiry/quotes/mine", [](const httplib::Request& req, http::Context& ctx) {
        return sellerQuotesJson(unwrap(services::sellerQuotes(ctx.env(), requireUser(req, ctx))));
    });
    r.post(R"(/api/v1/inquiry/quotes/(\d+)/confirm)",
           [](const httplib::Request& req, http::Context& ctx) {
               const auto user = requireUser(req, ctx);
               return done(services::confirmQuote(ctx.env(), user, http::pathId(req.matches[1])));
           });
    r.post(R"(/api/v1/inquiry/quotes/(\d+)/revise)", [](const httplib::Request& req,
                                                        http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        services::QuoteRevision rev;
        // unit_price is required and must be above zero; the other three fields are optional, but
        // any that is sent must be at least 1.
        rev.unitPrice = http::requireNumber(body, "unit_price");
        if (rev.unitPrice <= 0) throw http::unprocessable("field 'unit_price' must be positive");
        auto atLeastOne = [&](const char* field) {
            auto v = http::optInteger(body, field);
            if (v && *v < 1)
                throw http::unprocessable(std::string("field '") + field + "' must be at least 1");
            return v;
        };
        rev.moq = atLeastOne("moq");
        rev.leadDays = atLeastOne("lead_time_days");
        rev.validityHours = atLeastOne("validity_hours");
        // The message spells the cap as 720, while the check uses kMaxValidityHours.
        if (rev.validityHours && *rev.validityHours > services::kMaxValidityHours)
            throw http::unprocessable("field 'validity_hours' must be at most 720");
        return done(services::reviseQuote(ctx.env(), user, http::pathId(req.matches[1]), rev));
    });
    r.getText(R"(/api/v1/inquiry/(\d+)/report)",
              [](const httplib::Request& req, http::Context& ctx) {
                  const auto user = requireUser(req, ctx);
                  // Unlike the public report, this one is addressed by numeric inquiry id and
                  // needs the signed-in user.
                  return *unwrap(services::inquiryReport(
                      ctx.env(), user, http::pathId(req.matches[1]), reportInChinese(req)));
              });
    r.get(R"(/api/v1/inquiry/(\d+))", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        return detailJson(
            unwrap(services::inquiryDetail(ctx.env(), user, http::pathId(req.matches[1]))));
    });
}

} // namespace tessam::routes
