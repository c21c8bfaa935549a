#include "services/human_steps.hpp"

#include "services/notifications.hpp"
#include "store/account_store.hpp"

#include <cstdio>

namespace tessam::services {

namespace {
std::string money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
} // namespace

store::ConfirmationRecord settleConfirmation(store::ConfirmationRecord c, std::int64_t now) {
    if (c.status != "pending") return c;
    if (c.counterpartyId == 0 && now >= c.requestedAt + kAgentConfirmDelayMs) {
        c.status = "confirmed";
        c.confirmedAt = c.requestedAt + kAgentConfirmDelayMs;
    } else if (now >= c.expiresAt) {
        c.status = "expired";
    }
    return c;
}

HumanConfirmation confirmationOf(const store::ConfirmationRecord& c, std::int64_t negotiationId) {
    return {c.id,      negotiationId, c.initiatorId, c.counterpartyId, c.status,
            c.summary, c.requestedAt, c.confirmedAt, c.expiresAt};
}

Result<HumanConfirmation> requestHumanConfirmation(const Env& env, const User& user,
                                                   std::int64_t id) {
    return guarded("request human confirmation", [&]() -> Result<HumanConfirmation> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        store::NegotiationStore negotiations(*w);
        const auto now = env.clock.nowMs();
        if (auto existing = negotiations.latestConfirmation(row->id))
            if (settleConfirmation(*existing, now).status == "pending")
                return conflict("A human confirmation is already pending");
        const auto s = market::negotiationAt(row->plan, now);
        const bool asBuyer = row->buyerId == user.id;
        const std::int64_t counterparty = asBuyer ? row->sellerUserId.value_or(0) : row->buyerId;
        const std::string summary =
            (row->plan.zh ? "「" + row->productTitle + "」" + std::to_string(row->quantity) +
                                " 件，第 " + std::to_string(s.round) + " 轮，当前单价 "
                          : row->productTitle + " × " + std::to_string(row->quantity) + ", round " +
                                std::to_string(s.round) + ", current unit price ") +
            money(s.currentPrice) + " " + row->currency;
        negotiations.addConfirmation(row->id, {0, user.id, counterparty, "pending", summary, now,
                                               std::nullopt, now + kConfirmWindowMs});
        if (counterparty != 0)
            notify(*w, counterparty, "warning", "Human confirmation requested", summary, now);
        auto created = negotiations.latestConfirmation(row->id);
        w.commit();
        return confirmationOf(*created, row->id);
    });
}

Result<HumanConfirmation> respondHumanConfirmation(const Env& env, const User& user,
                                                   std::int64_t id, bool confirm) {
    return guarded("answer human confirmation", [&]() -> Result<HumanConfirmation> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        store::NegotiationStore negotiations(*w);
        const auto now = env.clock.nowMs();
        auto c = negotiations.latestConfirmation(row->id);
        if (!c) return notFound("No human confirmation for this negotiation");
        auto settled = settleConfirmation(*c, now);
        if (settled.status != "pending")
            return conflict("The human confirmation is " + settled.status);
        // Only the other side can vouch for the conversation.
        if (settled.counterpartyId != user.id)
            return forbidden("Only the counterparty can answer this confirmation");
        settled.status = confirm ? "confirmed" : "declined";
        settled.confirmedAt = now;
        negotiations.answerConfirmation(settled.id, settled.status, now);
        notify(*w, settled.initiatorId, confirm ? "success" : "warning",
               confirm ? "Human confirmation confirmed" : "Human confirmation declined",
               settled.summary, now);
        w.commit();
        return confirmationOf(settled, row->id);
    });
}

Result<ContactCard> revealContact(const Env& env, const User& user, std::int64_t id) {
    return guarded("reveal contact", [&]() -> Result<ContactCard> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        if (!row->contactRevealedBy) store::NegotiationStore(*w).revealContact(row->id, user.id);
        ContactCard card;
        if (row->buyerId == user.id) {
            card = {row->sellerName, row->sellerContact, row->sellerPhone, row->sellerEmail,
                    row->sellerWechat};
        } else if (auto buyer = store::AccountStore(*w).user(row->buyerId)) {
            card = {buyer->companyName, buyer->contactName, buyer->contactPhone,
                    buyer->contactEmail, ""};
        }
        w.commit();
        return card;
    });
}

Result<std::int64_t> createContract(const Env& env, const User& user, const ContractRequest& r) {
    return guarded("create contract", [&]() -> Result<std::int64_t> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, r.negotiationId);
        if (!row) return notFound("Negotiation not found");
        const auto now = env.clock.nowMs();
        const auto contractId =
            store::NegotiationStore(*w).addContract({row->id, user.id, r.productTitle, r.quantity,
                                                     r.unitPrice, r.currency, r.paymentTerms, now});
        notify(*w, user.id, "contract", "Contract started", r.productTitle + " · " + r.paymentTerms,
               now);
        const std::int64_t other =
            row->buyerId == user.id ? row->sellerUserId.value_or(0) : row->buyerId;
        if (other != 0)
            notify(*w, other, "contract", "A contract was started with you", r.productTitle, now);
        w.commit();
        return contractId;
    });
}

Status rateNegotiation(const Env& env, const User& user, std::int64_t id, int score,
                       const std::optional<std::string>& comment) {
    return guarded("rate negotiation", [&]() -> Status {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        store::NegotiationStore negotiations(*w);
        if (negotiations.rated(row->id, user.id))
            return conflict("This negotiation is already rated");
        negotiations.addRating(row->id, user.id, score, comment, env.clock.nowMs());
        w.commit();
        return Done{};
    });
}

} // namespace tessam::services
