/*
 * Summarises a user's work as alerts and as a two-hour digest, each over one read transaction at
 * the current time. Both walk liveNegotiations: alerts counts stalled, terminated and pending
 * negotiations, and the digest counts those newly locked. Alerts also counts the seller's draft
 * quotes. The digest counts inquiries and quotes since the start of the current two-hour window.
 */
#include "services/alerts.hpp"

#include "services/negotiations.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"
#include "store/inquiry_store.hpp"
#include "store/negotiation_store.hpp"

#include <cstdio>

namespace tessam::services {

// Alerts come out in the order high, high, medium, low. Each appears only when its count is above
// zero, so with nothing counted the list is empty.
Result<std::vector<Alert>> alerts(const Env& env, const User& user) {
    return guarded("alerts", [&]() -> Result<std::vector<Alert>> {
        int stalled = 0, pending = 0, terminated = 0;
        const auto now = env.clock.nowMs();
        auto r = env.db.read();
        store::NegotiationStore negotiations(*r);
        for (const auto& live : liveNegotiations(*r, user, now)) {
            if (!live.state.stallReason.empty()) stalled++;
            if (live.state.stage == "terminated") terminated++;
            // Pending confirmations are counted per negotiation for this user at now and summed.
            pending +=
                static_cast<int>(negotiations.pendingConfirmationsFor(live.row.id, user.id, now));
        }
        std::vector<Alert> out;
        // What the seller's own agent quoted reaches no buyer until the seller looks at it.
        if (const auto drafts = store::InquiryStore(*r).draftsOfSeller(user.id); drafts > 0)
            out.push_back({"high", std::to_string(drafts) + " quote(s) wait for your confirmation",
                           "Your agent quoted on your behalf; buyers see a quote once you confirm "
                           "or revise it.",
                           "Open the seller workbench"});
        if (pending > 0)
            out.push_back({"high", std::to_string(pending) + " confirmation(s) wait for you",
                           "A counterpart asked you to confirm a negotiation.",
                           "Open the conversation and confirm"});
        if (stalled > 0)
            out.push_back({"medium", std::to_string(stalled) + " negotiation(s) stalled",
                           "The counterpart's AI is unavailable; they resume on their own.",
                           "Check the customer categories"});
        if (terminated > 0)
            out.push_back({"low",
                           std::to_string(terminated) + " negotiation(s) ended without a deal",
                           "The price gap stayed too wide or the round limit was reached.",
                           "Rate them to tune your agent"});
        return out;
    });
}

// Names the two-hour window that holds nowMs, using the hour of the day since the epoch. At 13:40
// the hour is 13 and start is 12, giving "12:00-14:00". At 23:10 the end wraps, giving
// "22:00-00:00". The 16-byte buffer holds the 11 characters plus the terminator.
std::string digestSlot(std::int64_t nowMs) {
    const auto hour = static_cast<int>((nowMs / 3'600'000) % 24);
    const int start = hour - hour % 2;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:00-%02d:00", start, (start + 2) % 24);
    return buf;
}

Result<Digest> digest(const Env& env, const User& user) {
    return guarded("digest", [&]() -> Result<Digest> {
        const auto now = env.clock.nowMs();
        // The same two-hour boundary as digestSlot, in milliseconds: now minus its remainder
        // modulo 7,200,000.
        const auto slotStart = now - now % (2 * 3'600'000);
        Digest d;
        auto r = env.db.read();
        // Without an account record, baseline is false.
        const auto account = store::AccountStore(*r).user(user.id);
        // The first window of an account would count its whole history as new, so it is a
        // baseline.
        d.baseline = account && account->createdAt >= slotStart;
        store::InquiryStore inquiries(*r);
        d.newInquiries = static_cast<int>(inquiries.inquiriesSince(user.id, slotStart));
        // Quotes count between slotStart and now, and inquiries from slotStart on.
        d.newQuotes = static_cast<int>(inquiries.quotesArrivedBetween(user.id, slotStart, now));
        // A deal counts when its negotiation is locked and settled within the current window.
        for (const auto& live : liveNegotiations(*r, user, now))
            if (live.state.stage == "locked" && live.state.settledAtMs &&
                *live.state.settledAtMs >= slotStart)
                d.newDeals++;
        // In the baseline window all three counts are zeroed, while realSellers and slot are still
        // filled in.
        if (d.baseline) d.newInquiries = d.newQuotes = d.newDeals = 0;
        d.realSellers = static_cast<int>(store::CatalogueStore(*r).realSellerCount());
        d.slot = digestSlot(now);
        return d;
    });
}

} // namespace tessam::services
