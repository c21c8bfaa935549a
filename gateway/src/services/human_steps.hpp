// The steps people take on a negotiation: asking the other side to confirm it, answering,
// revealing contact details, starting a contract and rating the counterpart.
#pragma once

#include "services/env.hpp"
#include "services/negotiations.hpp"
#include "services/result.hpp"
#include "store/negotiation_store.hpp"

#include <optional>
#include <string>

namespace tessam::services {

constexpr std::int64_t kConfirmWindowMs = 72LL * 3600 * 1000;
// A simulated counterpart reads the summary and confirms after 45 s to 2 min, drawn from the
// confirmation's id.
std::int64_t agentConfirmDelayMs(std::int64_t confirmationId);

// The status as of now: a pending record expires, and one awaiting a simulated counterpart
// (counterparty 0) is confirmed by it after a while.
store::ConfirmationRecord settleConfirmation(store::ConfirmationRecord c, std::int64_t now);
HumanConfirmation confirmationOf(const store::ConfirmationRecord& c, std::int64_t negotiationId);

struct ContactCard {
    std::string companyName, contactName, contactPhone, contactEmail, wechatId;
};

struct ContractRequest {
    std::int64_t negotiationId = 0;
    std::string productTitle;
    std::int64_t quantity = 1;
    double unitPrice = 0; // 0: the negotiation's own terms (its quantity, the latest price)
    std::string currency = "CNY";
    std::string paymentTerms;
};

// A deposit pays a 5% fee, full payment 1%; the payment terms name which it is.
struct Contract {
    std::int64_t id = 0, negotiationId = 0, quantity = 0;
    std::string kind, currency, status;
    double unitPrice = 0, totalPrice = 0, feeRate = 0, fee = 0;
};
bool isDepositTerms(const std::string& paymentTerms);

// 409 while one is still pending. The summary is written in the requester's language.
Result<HumanConfirmation> requestHumanConfirmation(const Env& env, const User& user,
                                                   std::int64_t id,
                                                   const LanguageHints& hints = {});
// 404 without a request, 409 once it is settled, 403 for anyone but the counterparty.
Result<HumanConfirmation> respondHumanConfirmation(const Env& env, const User& user,
                                                   std::int64_t id, bool confirm);
// The other side's card; the first reveal is recorded on the negotiation.
Result<ContactCard> revealContact(const Env& env, const User& user, std::int64_t id);
Result<Contract> createContract(const Env& env, const User& user, const ContractRequest& r);
// Once per user and negotiation (409 after that).
Status rateNegotiation(const Env& env, const User& user, std::int64_t id, int score,
                       const std::optional<std::string>& comment);

} // namespace tessam::services
