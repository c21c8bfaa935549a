// Negotiations as planned at their start (the rounds themselves follow from the plan and the
// clock; what the board counts is kept beside them), and what people add to them: messages, human
// confirmations, contracts and ratings.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessam::store {

// When a negotiation runs and the terms its agents keep to; fixed once it is planned.
struct PlanColumns {
    std::optional<std::int64_t> beganAt, releasesAt, settlesAt;
    std::string outcome; // "locked", "terminated", or empty while it cannot settle
    double sellerFloor = 0, sellerStepPct = 0, buyerLimit = 0, buyerStepPct = 0, autoAcceptPct = 0;
    std::int64_t replyTimeoutMs = 0;
    std::string stallReason;
};

struct NegotiationRecord {
    std::int64_t id = 0;
    std::int64_t buyerId = 0;
    std::int64_t sellerId = 0;
    std::optional<std::int64_t> sellerUserId;
    std::optional<std::int64_t> purchaseRequestId;
    std::string sellerName, sellerContact, sellerPhone, sellerEmail, sellerWechat;
    std::string city, iso2;
    double lat = 0, lng = 0;
    std::string titleZh, titleEn;
    std::string procurementText;
    std::int64_t quantity = 0;
    std::string currency;
    double matchScore = 0;
    std::optional<std::int64_t> contactRevealedBy;
    double openingPrice = 0, targetPrice = 0;
    std::int64_t maxRounds = 0;
    std::int64_t seed = 0;
    std::int64_t startedAt = 0;
    std::string buyerCompany;
    std::optional<std::int64_t> productMoq, productLeadDays;
    std::string sellerAgentStatus; // "ready", "no_key", "key_error", "quota_exhausted"
    bool planned = false;          // false for rows written before plans were kept
    PlanColumns plan;
};

struct NewNegotiation {
    std::int64_t buyerId = 0, sellerId = 0, productId = 0;
    std::optional<std::int64_t> purchaseRequestId;
    std::string procurementText;
    std::int64_t quantity = 0;
    std::string currency;
    double matchScore = 0, openingPrice = 0, targetPrice = 0;
    std::int64_t maxRounds = 0, seed = 0, startedAt = 0;
    PlanColumns plan;
};

// The user's negotiations by where they stand at one moment.
struct Progress {
    std::int64_t total = 0, scanning = 0, locked = 0, terminated = 0;
};

struct MessageRecord {
    std::int64_t id = 0;
    std::string senderRole, content;
    std::int64_t createdAt = 0;
};

struct ConfirmationRecord {
    std::int64_t id = 0;
    std::int64_t initiatorId = 0;
    std::int64_t counterpartyId = 0; // 0: a simulated counterpart
    std::string status;
    std::string summary;
    std::int64_t requestedAt = 0;
    std::optional<std::int64_t> confirmedAt;
    std::int64_t expiresAt = 0;
};

struct NewContract {
    std::int64_t negotiationId = 0, userId = 0;
    std::string productTitle;
    std::int64_t quantity = 0;
    double unitPrice = 0;
    std::string currency, paymentTerms;
    std::int64_t createdAt = 0;
    std::string kind = "full"; // "full" or "deposit"
    double feeRate = 0.01, totalPrice = 0;
};

struct ContractRecord {
    std::int64_t id = 0, userId = 0, quantity = 0, createdAt = 0;
    std::string productTitle, currency, paymentTerms, kind;
    double unitPrice = 0, feeRate = 0, totalPrice = 0;
};

// A negotiation the buyer started, beside the others it started together with (one lock).
struct ChoiceRecord {
    double openingPrice = 0, batchMinPrice = 0, batchMaxPrice = 0;
    std::optional<std::int64_t> trust;
    std::int64_t batchMinTrust = 0, batchMaxTrust = 0;
    bool pursued = false; // contact revealed, confirmation asked, contract raised or rated 4+
};

class NegotiationStore {
public:
    explicit NegotiationStore(Connection& c) : c_(c) {}

    std::optional<NegotiationRecord> byId(std::int64_t id);
    // As buyer, or as the seller behind a store; oldest first.
    std::vector<NegotiationRecord> ofUser(std::int64_t userId);
    // The same, newest first, one page of them.
    std::vector<NegotiationRecord> pageOfUser(std::int64_t userId, int limit, int offset);
    Progress progress(std::int64_t userId, std::int64_t now);
    // Rows without a plan (written by earlier builds) the user takes part in.
    bool hasUnplanned(std::int64_t userId);
    std::vector<NegotiationRecord> unplannedOfUser(std::int64_t userId);
    void savePlan(std::int64_t id, const PlanColumns& p);
    // When the buyer's negotiations that hold or will hold a slot after `now` release it, latest
    // first, at most `limit`.
    std::vector<std::int64_t> busyUntil(std::int64_t buyerId, std::int64_t now, int limit);
    std::int64_t countOfBuyer(std::int64_t buyerId);
    std::string sellerAgentStatus(std::int64_t sellerId);
    std::int64_t add(const NewNegotiation& n);
    void revealContact(std::int64_t id, std::int64_t byUserId);

    std::int64_t addMessage(std::int64_t negotiationId, const std::string& senderRole,
                            std::int64_t userId, const std::string& content, std::int64_t at);
    std::vector<MessageRecord> messages(std::int64_t negotiationId);

    std::optional<ConfirmationRecord> latestConfirmation(std::int64_t negotiationId);
    void addConfirmation(std::int64_t negotiationId, const ConfirmationRecord& c);
    void answerConfirmation(std::int64_t id, const std::string& status, std::int64_t at);
    // Confirmations on the negotiation that wait for this user and have not expired.
    std::int64_t pendingConfirmationsFor(std::int64_t negotiationId, std::int64_t userId,
                                         std::int64_t now);
    // The same for all the user's negotiations at once: negotiation id and count.
    std::vector<std::pair<std::int64_t, std::int64_t>> pendingConfirmationsOf(std::int64_t userId,
                                                                              std::int64_t now);
    // Human confirmations on the negotiation so far, answered or not.
    std::int64_t confirmationCount(std::int64_t negotiationId);

    std::int64_t addContract(const NewContract& c);
    std::vector<ContractRecord> contracts(std::int64_t negotiationId);

    bool rated(std::int64_t negotiationId, std::int64_t userId);
    void addRating(std::int64_t negotiationId, std::int64_t userId, std::int64_t score,
                   const std::optional<std::string>& comment, std::int64_t at);
    // Ratings the user gave plus negotiations it started as buyer.
    std::int64_t behaviourSamples(std::int64_t userId);
    std::vector<ChoiceRecord> choices(std::int64_t userId);

private:
    Connection& c_;
};

} // namespace tessam::store
