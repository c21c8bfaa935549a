/*
 * Carries out the people's steps on a negotiation: asking for and answering a human confirmation,
 * revealing contacts, starting a contract and rating. Each request handler runs in one write
 * transaction, starts with ownNegotiation and answers 404 when it finds nothing. Confirmation
 * records are stored as pending, and settleConfirmation derives their current status from the
 * clock on every read, so both requesting and answering settle the latest record before deciding.
 * A record whose counterparty is 0 is confirmed by a simulated counterpart after a delay taken
 * from its id. Notices go out inside the same transaction and are committed with the change.
 */
#include "services/human_steps.hpp"

#include "market/random.hpp"
#include "services/notifications.hpp"
#include "store/account_store.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace tessam::services {

namespace {
// Two decimals, e.g. 12.5 becomes "12.50".
std::string money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
} // namespace

// 45 000 ms plus 75 000 times market::unit of the id; a unit value of 0.5 gives 45 000 + 37 500 =
// 82 500 ms.
std::int64_t agentConfirmDelayMs(std::int64_t confirmationId) {
    return 45'000 + static_cast<std::int64_t>(
                        market::unit(static_cast<std::uint64_t>(confirmationId), 0xc0f) * 75'000);
}

// Works on a copy and stores nothing. Only pending records change. A simulated answer counts only
// if it falls before expiry, and it is dated at the answer time: requested at 0 with an 82 500 ms
// delay and read at 100 000, it shows confirmed at 82 500. A real counterparty's record stays
// pending until expiresAt, then reads expired.
store::ConfirmationRecord settleConfirmation(store::ConfirmationRecord c, std::int64_t now) {
    if (c.status != "pending") return c;
    const auto answeredAt = c.requestedAt + agentConfirmDelayMs(c.id);
    if (c.counterpartyId == 0 && now >= answeredAt && answeredAt < c.expiresAt) {
        c.status = "confirmed";
        c.confirmedAt = answeredAt;
    } else if (now >= c.expiresAt) {
        c.status = "expired";
    }
    return c;
}

// Brace-built, so the values must stay in HumanConfirmation's member order.
HumanConfirmation confirmationOf(const store::ConfirmationRecord& c, std::int64_t negotiationId) {
    return {c.id,      negotiationId, c.initiatorId, c.counterpartyId, c.status,
            c.summary, c.requestedAt, c.confirmedAt, c.expiresAt};
}

Result<HumanConfirmation> requestHumanConfirmation(const Env& env, const User& user,
                                                   std::int64_t id, const LanguageHints& hints) {
    return guarded("request human confirmation", [&]() -> Result<HumanConfirmation> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        store::NegotiationStore negotiations(*w);
        const auto now = env.clock.nowMs();
        // The stored status may still read pending while the settled one is expired or confirmed;
        // settling first lets such a record stop blocking a new request.
        if (auto existing = negotiations.latestConfirmation(row->id))
            if (settleConfirmation(*existing, now).status == "pending")
                return conflict("A human confirmation is already pending");
        const auto s = market::negotiationAt(row->plan, now);
        const bool asBuyer = row->buyerId == user.id;
        // The buyer's counterparty is the seller's account, or 0 when the seller has none, which
        // hands the answer to the simulated counterpart.
        const std::int64_t counterparty = asBuyer ? row->sellerUserId.value_or(0) : row->buyerId;
        const auto language = languageFor(*w, user, hints);
        const auto& title = row->titleIn(language);
        const bool settled = s.stage == "locked" || s.stage == "terminated";
        // English reads e.g. "Bolts × 500, round 3/8, latest ask 12.50 CNY."; once locked it says
        // "agreed unit price", and a terminated negotiation ends with ", negotiation ended.".
        const std::string summary =
            language == "zh"
                ? "「" + title + "」" + std::to_string(row->quantity) + " 件，第 " +
                      std::to_string(s.round) + "/" + std::to_string(row->plan.maxRounds) +
                      " 轮，" + (s.stage == "locked" ? "成交单价 " : "当前报价 ") +
                      money(s.currentPrice) + " " + row->currency +
                      (s.stage == "terminated" ? "，谈判已终止。" : "。")
                : title + " × " + std::to_string(row->quantity) + ", round " +
                      std::to_string(s.round) + "/" + std::to_string(row->plan.maxRounds) + ", " +
                      (s.stage == "locked" ? "agreed unit price " : "latest ask ") +
                      money(s.currentPrice) + " " + row->currency +
                      (settled && s.stage == "terminated" ? ", negotiation ended." : ".");
        negotiations.addConfirmation(row->id, {0, user.id, counterparty, "pending", summary, now,
                                               std::nullopt, now + kConfirmWindowMs});
        // Read back because the store assigns the id, which the delay below and the returned
        // record both need.
        auto created = negotiations.latestConfirmation(row->id);
        // A simulated counterpart's notice to the requester is stamped at the future answer time,
        // the same confirmedAt that settleConfirmation will report.
        if (counterparty != 0)
            notify(*w, counterparty, "warning", "Human confirmation requested", summary, now);
        else
            // The simulated counterpart's answer is known now; its notice shows when it comes.
            notify(*w, user.id, "success", "Human confirmation confirmed", summary,
                   now + agentConfirmDelayMs(created->id));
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
        // Only the latest record can be answered; older ones are never looked at.
        auto c = negotiations.latestConfirmation(row->id);
        if (!c) return notFound("No human confirmation for this negotiation");
        auto settled = settleConfirmation(*c, now);
        // Expired or already answered records give 409 with their status, e.g. "The human
        // confirmation is expired".
        if (settled.status != "pending")
            return conflict("The human confirmation is " + settled.status);
        // Only the other side can vouch for the conversation.
        if (settled.counterpartyId != user.id)
            return forbidden("Only the counterparty can answer this confirmation");
        settled.status = confirm ? "confirmed" : "declined";
        settled.confirmedAt = now;
        // The store gets the new status and time, and the local copy carries the same values so
        // the returned record matches what was stored.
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
        // Only the first revealer is stored; later reveals by either side leave it unchanged.
        if (!row->contactRevealedBy) store::NegotiationStore(*w).revealContact(row->id, user.id);
        ContactCard card;
        // The buyer gets the seller's details from the negotiation row, and the seller gets the
        // buyer's account without a WeChat id; if that account is missing, an empty card is
        // returned rather than an error.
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

// Latin text is lowercased before the search so "30% Deposit" matches; the Chinese terms are
// searched in the original string.
bool isDepositTerms(const std::string& paymentTerms) {
    std::string lower = paymentTerms;
    for (auto& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower.find("deposit") != std::string::npos ||
           paymentTerms.find("定金") != std::string::npos ||
           paymentTerms.find("订金") != std::string::npos;
}

Result<Contract> createContract(const Env& env, const User& user, const ContractRequest& r) {
    return guarded("create contract", [&]() -> Result<Contract> {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, r.negotiationId);
        if (!row) return notFound("Negotiation not found");
        const auto now = env.clock.nowMs();
        Contract c;
        c.negotiationId = row->id;
        c.kind = isDepositTerms(r.paymentTerms) ? "deposit" : "full";
        // E.g. 100 units at 12.50 make a total of 1250.00, giving a fee of 62.50 on deposit terms
        // or 12.50 on full payment.
        c.feeRate = c.kind == "deposit" ? 0.05 : 0.01;
        c.currency = r.currency;
        c.status = "draft";
        c.quantity = r.quantity;
        c.unitPrice = r.unitPrice;
        // Without a price, the request's quantity and currency are replaced too, while kind and
        // fee rate still follow the request's payment terms.
        if (r.unitPrice <= 0) {
            // A contract without a price takes the negotiation's: agreed once locked, else the
            // latest ask on the table.
            const auto s = market::negotiationAt(row->plan, now);
            c.quantity = row->quantity;
            c.unitPrice = s.currentPrice;
            c.currency = row->currency;
        }
        // Total and fee are each rounded to cents, the fee from the already rounded total.
        c.totalPrice = std::round(c.unitPrice * static_cast<double>(c.quantity) * 100.0) / 100.0;
        c.fee = std::round(c.totalPrice * c.feeRate * 100.0) / 100.0;
        c.id = store::NegotiationStore(*w).addContract(
            {row->id, user.id, r.productTitle, c.quantity, c.unitPrice, c.currency, r.paymentTerms,
             now, c.kind, c.feeRate, c.totalPrice});
        notify(*w, user.id, "contract", "Contract started", r.productTitle + " · " + r.paymentTerms,
               now);
        // 0 when the seller has no account, and then no second notice is sent.
        const std::int64_t other =
            row->buyerId == user.id ? row->sellerUserId.value_or(0) : row->buyerId;
        if (other != 0)
            notify(*w, other, "contract", "A contract was started with you", r.productTitle, now);
        w.commit();
        return c;
    });
}

Status rateNegotiation(const Env& env, const User& user, std::int64_t id, int score,
                       const std::optional<std::string>& comment) {
    return guarded("rate negotiation", [&]() -> Status {
        auto w = env.db.write();
        const auto row = ownNegotiation(*w, user, id);
        if (!row) return notFound("Negotiation not found");
        store::NegotiationStore negotiations(*w);
        // Checked per user, so each party rates a negotiation once; the score is passed on without
        // a range check here.
        if (negotiations.rated(row->id, user.id))
            return conflict("This negotiation is already rated");
        negotiations.addRating(row->id, user.id, score, comment, env.clock.nowMs());
        w.commit();
        return Done{};
    });
}

} // namespace tessam::services
