// Inquiries and the quote each asked supplier will give, stored with its planned arrival time so
// that reading a report never has to write.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::store {

struct InquiryRecord {
    std::int64_t id = 0;
    std::optional<std::int64_t> userId;
    std::int64_t createdAt = 0;
    std::int64_t ttlSeconds = 0;
    std::int64_t matched = 0;
    std::string text;
};

struct NewInquiry {
    std::optional<std::int64_t> userId;
    std::optional<std::string> accessToken; // a guest's key to its own inquiry
    std::string text;
    std::optional<std::int64_t> quantity;
    std::string currency;
    std::int64_t ttlSeconds = 0;
    std::int64_t matched = 0;
    std::int64_t seed = 0;
    std::int64_t createdAt = 0;
};

struct NewQuote {
    std::int64_t inquiryId = 0, productId = 0;
    double matchScore = 0;
    std::int64_t arrivesAt = 0;
    bool responds = false;
    double unitPrice = 0;
    std::int64_t moq = 0, leadDays = 0, validityHours = 0;
    std::string status; // "auto" (synthetic), "quoted" (a real seller's draft)
};

// Where an inquiry's asked suppliers stand at a moment.
struct QuoteCounts {
    std::int64_t fanout = 0;
    std::int64_t waiting = 0; // will answer, but not yet (or a real seller has not confirmed)
    std::int64_t silent = 0;  // will never answer
};

// A quote the buyer can see: arrived, and confirmed or revised by a real seller.
struct VisibleQuote {
    std::int64_t id = 0;
    std::int64_t productId = 0;
    std::string sellerName, titleZh, titleEn;
    double unitPrice = 0;
    std::int64_t moq = 0, leadDays = 0;
    std::optional<std::int64_t> trust;
    double matchScore = 0;
    bool synthetic = true;
    std::string status;
    std::int64_t validityHours = 0;
};

struct SellerQuoteRecord {
    std::int64_t id = 0;
    std::string status, titleZh, titleEn, inquiryText;
    double unitPrice = 0;
    std::string currency;
    std::int64_t moq = 0, leadDays = 0, validityHours = 0, revisions = 0;
};

// Who a quote belongs to on either side, and where it stands.
struct QuoteOwner {
    std::optional<std::int64_t> sellerUserId; // none for a synthetic supplier
    std::optional<std::int64_t> buyerUserId;  // none for a guest's inquiry
    std::string status;
    std::int64_t inquiryId = 0;
    std::string inquiryText;
};

// Fields left empty keep the quote's current value.
struct QuoteChange {
    double unitPrice = 0;
    std::optional<std::int64_t> moq, leadDays, validityHours;
};

class InquiryStore {
public:
    explicit InquiryStore(Connection& c) : c_(c) {}

    std::optional<InquiryRecord> byId(std::int64_t id);
    std::optional<InquiryRecord> byAccessToken(const std::string& token);
    std::int64_t add(const NewInquiry& i);
    // The quote is filed under the product's seller.
    std::int64_t addQuote(const NewQuote& q);

    QuoteCounts counts(std::int64_t inquiryId, std::int64_t now);
    // Cheapest first.
    std::vector<VisibleQuote> visibleQuotes(std::int64_t inquiryId, std::int64_t now);
    // The first planned arrival after now of a supplier that answers, if one is still to come.
    std::optional<std::int64_t> nextArrival(std::int64_t inquiryId, std::int64_t now);

    // The newest quotes in one status of the seller behind the user, at most `limit`.
    std::vector<SellerQuoteRecord> quotesOfSeller(std::int64_t userId, const std::string& status,
                                                  int limit);
    std::optional<QuoteOwner> quoteOwner(std::int64_t quoteId);
    // How many drafts wait for the seller behind the user.
    std::int64_t draftsOfSeller(std::int64_t userId);
    // Only a draft ("quoted") becomes "seller_confirmed"; false when the quote was no draft.
    bool confirmQuote(std::int64_t quoteId);
    void reviseQuote(std::int64_t quoteId, const QuoteChange& change);

    // The user's newest inquiry with exactly this text.
    std::optional<std::int64_t> latestInquiryWithText(std::int64_t userId, const std::string& text);
    // What the product's supplier quoted on that inquiry, if it answers at all.
    std::optional<double> quotedPrice(std::int64_t inquiryId, std::int64_t productId);

    std::int64_t inquiriesSince(std::int64_t userId, std::int64_t since);
    std::int64_t quotesArrivedBetween(std::int64_t userId, std::int64_t from, std::int64_t to);

private:
    Connection& c_;
};

} // namespace tessam::store
