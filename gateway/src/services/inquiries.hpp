// Inquiries: broadcast to matching suppliers, the quotes that arrive over the time-to-live, the
// report, and the seller's side of quotes its agent drafted.
#pragma once

#include "http/context.hpp"
#include "services/session.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessam::services {

using nlohmann::json;

struct BroadcastRequest {
    std::string text;
    std::optional<std::int64_t> quantity;
    std::string currency = "CNY";
    int topK = 50;
    int ttlSeconds = 120;
};

// user is empty for a guest; the guest answer carries the inquiry's own access token.
json broadcastInquiry(http::Context& ctx, const std::optional<User>& user,
                      const BroadcastRequest& r);
json inquiryReport(http::Context& ctx, const User& user, std::int64_t inquiryId, bool zh);
json publicInquiryReport(http::Context& ctx, const std::string& token, bool zh);
json inquiryDetail(http::Context& ctx, const User& user, std::int64_t inquiryId);

json sellerQuotes(http::Context& ctx, const User& user);
void confirmQuote(http::Context& ctx, const User& user, std::int64_t quoteId);
// Fields left empty keep the quote's current value.
struct QuoteRevision {
    double unitPrice = 0;
    std::optional<std::int64_t> moq;
    std::optional<std::int64_t> leadDays;
    std::optional<std::int64_t> validityHours;
};
constexpr std::int64_t kMaxValidityHours = 720;
void reviseQuote(http::Context& ctx, const User& user, std::int64_t quoteId,
                 const QuoteRevision& r);

} // namespace tessam::services
