// Negotiations between the user's agent and its counterparts: starting them from a request, the
// board, one conversation and the messages people add to it.
#pragma once

#include "market/negotiation.hpp"
#include "services/env.hpp"
#include "services/result.hpp"
#include "store/sqlite.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

// One negotiation as stored, with what its plan needs and what the board shows.
struct NegotiationRow {
    std::int64_t id = 0;
    std::int64_t buyerId = 0;
    std::int64_t sellerId = 0;
    std::optional<std::int64_t> sellerUserId;
    std::optional<std::int64_t> purchaseRequestId;
    std::string sellerName, sellerContact, sellerPhone, sellerEmail, sellerWechat;
    std::string buyerCompany;
    std::string city, iso2;
    double lat = 0, lng = 0;
    std::string titleZh, titleEn;
    std::string productTitle; // in the language of the request
    std::string procurementText;
    std::int64_t quantity = 0;
    std::string currency;
    double matchScore = 0;
    std::optional<std::int64_t> contactRevealedBy;
    std::optional<std::int64_t> moq, leadDays;
    std::int64_t seed = 0;
    market::NegotiationPlan plan;

    const std::string& titleIn(const std::string& lang) const {
        return lang == "zh" ? (titleZh.empty() ? titleEn : titleZh)
                            : (titleEn.empty() ? titleZh : titleEn);
    }
    market::Wording wordingIn(const std::string& lang) const {
        return {lang, titleIn(lang), currency, quantity};
    }
};

// The language of the texts a user reads: "zh" or "en". A `lang` query wins, then the language
// of the account, then the request's Accept-Language; any other language reads English.
struct LanguageHints {
    std::string query;
    std::string acceptLanguage;
};
std::string pickLanguage(const std::string& query, const std::string& account,
                         const std::string& acceptLanguage);
std::string languageFor(store::Connection& c, const User& user, const LanguageHints& hints);

// A negotiation with where it stands now.
struct LiveNegotiation {
    NegotiationRow row;
    market::NegotiationState state;
};

struct MatchStartRequest {
    std::string text;
    std::int64_t quantity = 1;
    std::string currency = "CNY";
    int topK = 50;
};

constexpr int kLockedCandidates = 5;

struct BoardNode {
    std::int64_t id = 0;
    market::NegotiationState state;
    double matchScore = 0; // 0..1
    double targetPrice = 0;
    std::string currency;
    int maxRounds = 0;
    bool unlocked = false;
    std::optional<std::string> realName; // once contact details were revealed
    std::string iso2, city, customerType, productTitle;
    double lat = 0, lng = 0;
};

struct ActiveConnection {
    std::int64_t id = 0;
    double lat = 0, lng = 0;
    std::string label, status;
};

struct Cascade {
    std::size_t totalScanned = 0, filteredByVector = 0, deepNegotiation = 0, locked = 0,
                terminated = 0;
};

struct Board {
    std::vector<BoardNode> nodes;
    Cascade cascade;
    std::vector<ActiveConnection> connections;
    std::int64_t total = 0; // all the user's negotiations; `nodes` is one page of them
    int page = 1, pageSize = 0;
};

// The board shows the newest negotiations first, a page at a time, and counts all of them.
constexpr int kBoardPageSize = 200;
constexpr int kBoardPageSizeMax = 2000;

struct ChatMessage {
    std::string id;
    std::string senderRole;
    std::string content; // masked when it carried contact details
    bool filtered = false;
    std::string model; // empty for a person's message
    std::int64_t atMs = 0;
};

struct HumanConfirmation {
    std::int64_t id = 0;
    std::int64_t negotiationId = 0;
    std::int64_t initiatorId = 0;
    std::int64_t counterpartyId = 0;
    std::string status;
    std::string summary;
    std::int64_t requestedAtMs = 0;
    std::optional<std::int64_t> confirmedAtMs;
    std::int64_t expiresAtMs = 0;
};

// A locked deal both sides confirmed; the fee is split evenly between them.
struct DealConfirmation {
    std::int64_t negotiationId = 0, buyerId = 0, sellerId = 0, quantity = 0;
    double unitPrice = 0, totalPrice = 0, feeRate = 0, feeTotal = 0;
    std::string currency;
    std::int64_t confirmedAtMs = 0, createdAtMs = 0;
};

struct NegotiationDetail {
    std::int64_t id = 0, buyerId = 0, sellerId = 0;
    std::optional<std::int64_t> purchaseRequestId;
    std::string status;
    int totalRounds = 0, currentRound = 0;
    std::int64_t startedAtMs = 0, lastMessageAtMs = 0;
    std::optional<std::int64_t> contactRevealedBy;
    std::optional<HumanConfirmation> human;
    std::optional<DealConfirmation> deal;
    std::vector<ChatMessage> messages;
};

std::string customerTypeOf(const market::NegotiationState& s);
// When a negotiation's counterpart answers a person's message, and what it says.
std::int64_t replyDelayMs(std::int64_t messageId);
std::string counterpartReply(const NegotiationRow& row, const std::string& lang,
                             const std::string& message, bool fromBuyer);
// Accepts "N-12", "12" and "…12": the trailing digits name the negotiation.
std::optional<std::int64_t> negotiationIdFrom(const std::string& text);
// Contact details pass only through the reveal step, so a message carrying a long run of digits
// or an e-mail address is masked.
bool carriesContact(const std::string& text);

// The user's negotiations (as buyer, or as the seller behind a store) as they stand now, without
// their messages. Rows from earlier builds must have been planned (planNegotiations).
std::vector<LiveNegotiation> liveNegotiations(store::Connection& c, const User& user,
                                              std::int64_t now);
// Plans the user's negotiations that earlier builds wrote without a plan; cheap when none.
Status planNegotiations(const Env& env, const User& user);
// The negotiation if the user takes part in it.
std::optional<NegotiationRow> ownNegotiation(store::Connection& c, const User& user,
                                             std::int64_t id);

// 422 when nothing matches the request.
Result<Board> startMatching(const Env& env, const User& user, const MatchStartRequest& r);
Result<Board> negotiationBoard(const Env& env, const User& user, const LanguageHints& hints = {},
                               int page = 1, int pageSize = kBoardPageSize);
Result<NegotiationDetail> negotiationDetail(const Env& env, const User& user, std::int64_t id,
                                            const LanguageHints& hints = {});
Result<ChatMessage> postMessage(const Env& env, const User& user, std::int64_t id,
                                const std::string& content);

} // namespace tessam::services
