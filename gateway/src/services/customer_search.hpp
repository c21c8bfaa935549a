// Customer search over the seeded pool of buyers, matched by what they look for.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <string>
#include <vector>

namespace tessam::services {

struct CustomerMatch {
    std::int64_t id = 0;
    std::string name, labelZh, labelEn, city, country, customerType, companySize, activityLevel;
    double score = 0;
};

struct CustomerPage {
    std::size_t total = 0;
    int page = 1;
    std::vector<CustomerMatch> items;
    std::vector<std::string> matchedLabels; // every matched interest, in order
};

// Best match first, k per page.
Result<CustomerPage> searchCustomers(const Env& env, const std::string& query, int k, int page);

} // namespace tessam::services
