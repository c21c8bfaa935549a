/*
 * Builds the "my deals" summary once planNegotiations has not failed. It reads the user's live
 * negotiations and their pending confirmation counts in one read, then folds each negotiation into
 * a group. A group is keyed by purchase request id, or by procurement text when there is none.
 * Each negotiation bumps one stage counter on its group and the matching overall total, plus its
 * stall and pending counts. Afterwards each group's most frequent stall reason is picked, and the
 * groups are returned in the order they were first seen.
 */
#include "services/deals.hpp"

#include "services/negotiations.hpp"
#include "store/negotiation_store.hpp"

#include <algorithm>
#include <map>

namespace tessam::services {

Result<MyDeals> myDeals(const Env& env, const User& user) {
    // An error from planNegotiations ends the call before anything is read.
    if (auto planned = planNegotiations(env, user); !planned) return planned.error();
    return guarded("my deals", [&]() -> Result<MyDeals> {
        struct Group {
            DealGroup deal;
            std::string text; // the key when there is no inquiry
            std::map<std::string, int> stallReasons;
        };
        std::vector<Group> groups;
        MyDeals out;
        const auto now = env.clock.nowMs();
        auto r = env.db.read();
        // Negotiation id to its number of pending confirmations, so each negotiation is a map
        // lookup; an id with no entry counts as 0 pending.
        std::map<std::int64_t, std::int64_t> pendingFor;
        for (const auto& [negotiation, n] :
             store::NegotiationStore(*r).pendingConfirmationsOf(user.id, now))
            pendingFor[negotiation] = n;
        for (const auto& live : liveNegotiations(*r, user, now)) {
            const auto& row = live.row;
            // Rows with a request id match only that id, and rows without one match only
            // inquiry-less groups with the same text, so the two kinds never merge.
            auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
                return row.purchaseRequestId
                           ? g.deal.purchaseRequestId == row.purchaseRequestId
                           : !g.deal.purchaseRequestId && g.text == row.procurementText;
            });
            if (it == groups.end()) {
                Group fresh;
                fresh.deal.purchaseRequestId = row.purchaseRequestId;
                fresh.deal.product = row.procurementText;
                fresh.deal.quantity = row.quantity;
                fresh.text = row.procurementText;
                groups.push_back(std::move(fresh));
                it = groups.end() - 1;
            }
            auto& d = it->deal;
            d.total++;
            const auto& stage = live.state.stage;
            // Terminated negotiations raise their group's counter but no overall total; only
            // locked and in-progress ones feed out.completed and out.active.
            if (stage == "locked") {
                d.completed++;
                out.completed++;
            } else if (stage == "terminated") {
                d.terminated++;
            } else {
                d.negotiating++;
                out.active++;
            }
            // A stall is counted on top of the stage, so a group's stalled count can overlap any
            // of its stage counters.
            if (!live.state.stallReason.empty()) {
                d.stalled++;
                it->stallReasons[live.state.stallReason]++;
            }
            const auto found = pendingFor.find(row.id);
            const int pending = found == pendingFor.end() ? 0 : static_cast<int>(found->second);
            d.pending += pending;
            out.pending += pending;
        }
        for (auto& g : groups) {
            // The map walks reasons in key order and only a strictly larger count replaces, so
            // ties go to the alphabetically first reason, e.g. {"a":2,"b":2} gives "a"; a group
            // with no stalls keeps stalledWorst empty.
            int most = 0;
            for (const auto& [reason, n] : g.stallReasons)
                if (n > most) {
                    most = n;
                    g.deal.stalledWorst = reason;
                }
            out.deals.push_back(std::move(g.deal));
        }
        return out;
    });
}

} // namespace tessam::services
