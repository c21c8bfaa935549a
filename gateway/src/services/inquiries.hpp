// Inquiries: broadcast to matching suppliers, the quotes that arrive over the time-to-live, the
// report, and the seller's side of quotes its agent drafted.
#pragma once

#include "market/report.hpp"
#include "services/env.hpp"
#include "services/market_data.hpp"
#include "services/result.hpp"
#include "store/sqlite.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

struct BroadcastRequest {
    std::string text;
    std::optional<std::int64_t> quantity;
    std::string currency = "CNY";
    int topK = 50;
    int ttlSeconds = 120;
};

struct BroadcastOutcome {
    std::optional<std::int64_t> inquiryId; // none when nothing matched
    std::string status;                    // "quoting" or "no_match"
    std::string messageCode;               // "ok" or "no_match_low_score"
    std::string message;
    std::size_t fanout = 0;
    int ttlSeconds = 0;
    std::vector<CategorySuggestion> suggestions;
    std::optional<std::string> accessToken; // a guest's key to its inquiry
};

// The market report as the buyer reads it (market::buildReport with the inquiry's id, text and
// deadline), written out as JSON once: the same text answers every poll until it changes.
using ReportDocument = std::shared_ptr<const std::string>;

struct QuoteView {
    std::int64_t id = 0;
    std::string sellerName, productTitle;
    double unitPrice = 0;
    std::int64_t moq = 0, leadDays = 0;
    std::optional<std::int64_t> trust;
    double matchScore = 0;
    bool synthetic = true;
    bool sellerConfirmed = false;
    std::int64_t validityHours = 0;
};

struct InquiryDetail {
    std::int64_t inquiryId = 0;
    std::string text;
    std::vector<QuoteView> quotes;
};

struct SellerQuote {
    std::int64_t id = 0;
    std::string status, productTitle, inquiryText;
    double unitPrice = 0;
    std::string currency;
    std::int64_t moq = 0, leadDays = 0, validityHours = 0, revisions = 0;
};

// The quotes of an inquiry the buyer can see at now, as the report reads them.
std::vector<market::ArrivedQuote> arrivedQuotes(store::Connection& c, std::int64_t inquiryId,
                                                std::int64_t now);

// user is empty for a guest; the guest's outcome carries the inquiry's own access token.
Result<BroadcastOutcome> broadcastInquiry(const Env& env, const std::optional<User>& user,
                                          const BroadcastRequest& r);
// Someone else's inquiry is as missing as one that does not exist (404).
// Kept between polls (env.memos) until the next planned arrival, the end of the time-to-live or a
// write to anything it was read from, per reader, inquiry and language.
Result<ReportDocument> inquiryReport(const Env& env, const User& user, std::int64_t inquiryId,
                                     bool zh);
Result<ReportDocument> publicInquiryReport(const Env& env, const std::string& token, bool zh);
Result<InquiryDetail> inquiryDetail(const Env& env, const User& user, std::int64_t inquiryId);

// The seller's workbench: the newest drafts awaiting the seller ("quoted"), then the newest of
// those the seller confirmed or revised, at most kSellerQuotesShown of each.
Result<std::vector<SellerQuote>> sellerQuotes(const Env& env, const User& user);
constexpr int kSellerQuotesShown = 100;
// 404 for a quote that is not the seller's. The buyer is told once the quote reaches them.
Status confirmQuote(const Env& env, const User& user, std::int64_t quoteId);
// Fields left empty keep the quote's current value.
struct QuoteRevision {
    double unitPrice = 0;
    std::optional<std::int64_t> moq;
    std::optional<std::int64_t> leadDays;
    std::optional<std::int64_t> validityHours;
};
constexpr std::int64_t kMaxValidityHours = 720;
Status reviseQuote(const Env& env, const User& user, std::int64_t quoteId, const QuoteRevision& r);

} // namespace tessam::services
