// Negotiations between the user's agent and its counterparts: starting them from a request, the
// board, one conversation, and the human steps (messages, confirmation, contact, contract, rating).
#pragma once

#include "http/context.hpp"
#include "market/negotiation.hpp"
#include "services/session.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

using nlohmann::json;

// One negotiation as stored, with what its plan needs and what the board shows.
struct NegotiationRow {
    std::int64_t id = 0;
    std::int64_t buyerId = 0;
    std::int64_t sellerId = 0;
    std::optional<std::int64_t> sellerUserId;
    std::optional<std::int64_t> purchaseRequestId;
    std::string sellerName, sellerContact, sellerPhone, sellerEmail, sellerWechat;
    std::string city, iso2;
    double lat = 0, lng = 0;
    std::string productTitle;
    std::string procurementText;
    std::int64_t quantity = 0;
    std::string currency;
    double matchScore = 0;
    std::optional<std::int64_t> contactRevealedBy;
    market::NegotiationPlan plan;
};

struct MatchStartRequest {
    std::string text;
    std::int64_t quantity = 1;
    std::string currency = "CNY";
    int topK = 50;
};

constexpr int kLockedCandidates = 5;

// The user's negotiations, as buyer or as the seller behind a store.
std::vector<NegotiationRow> loadNegotiations(http::Context& ctx, const User& user);
std::string customerTypeOf(const market::NegotiationState& s);
// Accepts "N-12", "12" and "…12": the trailing digits name the negotiation.
std::optional<std::int64_t> negotiationIdFrom(const std::string& text);

json startMatching(http::Context& ctx, const User& user, const MatchStartRequest& r);
json negotiationBoard(http::Context& ctx, const User& user);
json negotiationDetail(http::Context& ctx, const User& user, std::int64_t id);
json postMessage(http::Context& ctx, const User& user, std::int64_t id, const std::string& content);
json assistButtons();
json requestHumanConfirmation(http::Context& ctx, const User& user, std::int64_t id);
json respondHumanConfirmation(http::Context& ctx, const User& user, std::int64_t id, bool confirm);
json revealContact(http::Context& ctx, const User& user, std::int64_t id);
struct ContractRequest {
    std::int64_t negotiationId = 0;
    std::string productTitle;
    std::int64_t quantity = 1;
    double unitPrice = 0;
    std::string currency = "CNY";
    std::string paymentTerms;
};
json createContract(http::Context& ctx, const User& user, const ContractRequest& r);
void rateNegotiation(http::Context& ctx, const User& user, std::int64_t id, int score,
                     const std::optional<std::string>& comment);

} // namespace tessam::services
