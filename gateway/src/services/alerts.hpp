// What needs the user's attention (alerts) and what changed in the current two-hour window (the
// digest).
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <string>
#include <vector>

namespace tessam::services {

struct Alert {
    std::string level, title, detail, action;
};
// Quotes awaiting the seller and pending confirmations (high), stalled negotiations (medium),
// ended ones (low).
Result<std::vector<Alert>> alerts(const Env& env, const User& user);

struct Digest {
    int newInquiries = 0, newQuotes = 0, newDeals = 0, realSellers = 0;
    std::string slot;
    bool baseline = false; // the account's first window, counted as nothing new
    bool hasChanges() const { return newInquiries + newQuotes + newDeals > 0; }
};
Result<Digest> digest(const Env& env, const User& user);
// "HH:00-HH:00" of the two-hour UTC window holding nowMs.
std::string digestSlot(std::int64_t nowMs);

} // namespace tessam::services
