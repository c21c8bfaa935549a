// My deals: the user's negotiations grouped by the request they came from.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

struct DealGroup {
    std::optional<std::int64_t> purchaseRequestId; // none when started without an inquiry
    std::string product;
    std::int64_t quantity = 0;
    int total = 0, negotiating = 0, completed = 0, terminated = 0, pending = 0, stalled = 0;
    std::optional<std::string> stalledWorst; // the commonest stall reason
};

struct MyDeals {
    int active = 0, pending = 0, completed = 0;
    std::vector<DealGroup> deals;
};

Result<MyDeals> myDeals(const Env& env, const User& user);

} // namespace tessam::services
