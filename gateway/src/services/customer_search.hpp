// Customer search over the pool of buyers, matched by what they look for. The request is matched
// against the industry labels, never buyer by buyer, so the pool can grow without the search
// reading it all.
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
    // Every matched label, best first, in the query's language (Chinese for a query with Chinese
    // characters, English otherwise).
    std::vector<std::string> matchedLabels;
};

// Best-matching label first, k per page; total counts every buyer of every matched label.
Result<CustomerPage> searchCustomers(const Env& env, const std::string& query, int k, int page);

} // namespace tessam::services
