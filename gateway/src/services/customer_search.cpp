#include "services/customer_search.hpp"

#include "market/matching.hpp"
#include "services/market_data.hpp"
#include "store/catalogue_store.hpp"

#include <algorithm>

namespace tessam::services {

namespace {

struct Halves {
    std::string zh, en;
};
// Interests hold "<zh> <en>"; a Chinese label has no blank, an English one may.
Halves halvesOf(const std::string& interests) {
    const auto cut = interests.find(' ');
    if (cut == std::string::npos) return {interests, ""};
    return {interests.substr(0, cut), interests.substr(cut + 1)};
}

struct MatchedLabel {
    std::string interests;
    Halves halves;
    std::int64_t buyers = 0;
    double score = 0;
};

} // namespace

Result<CustomerPage> searchCustomers(const Env& env, const std::string& query, int k, int page) {
    return guarded("search customers", [&]() -> Result<CustomerPage> {
        // The pool is searched by what its buyers look for: the query is matched against the few
        // industry labels, and only the page asked for is read from the buyers' label index.
        auto r = env.db.read();
        store::CatalogueStore catalogue(*r);
        const auto requestGrams = market::grams(query);
        std::vector<MatchedLabel> labels;
        for (auto& l : catalogue.industryLabels()) {
            auto halves = halvesOf(l.interests);
            const double score = market::industryFit(halves.zh, halves.en, requestGrams);
            if (score >= market::kIndustryFloor)
                labels.push_back({std::move(l.interests), std::move(halves), l.buyers, score});
        }
        std::sort(labels.begin(), labels.end(), [](const MatchedLabel& a, const MatchedLabel& b) {
            if (a.score != b.score) return a.score > b.score;
            if (a.buyers != b.buyers) return a.buyers > b.buyers;
            return a.interests < b.interests;
        });

        CustomerPage out;
        out.page = page;
        const bool zh = containsCjk(query);
        for (const auto& l : labels) {
            out.total += static_cast<std::size_t>(l.buyers);
            out.matchedLabels.push_back(zh || l.halves.en.empty() ? l.halves.zh : l.halves.en);
        }
        // Best label first, each label's buyers by id: skip whole labels before the page.
        std::int64_t skip = static_cast<std::int64_t>(page - 1) * k;
        int wanted = k;
        for (const auto& l : labels) {
            if (wanted == 0) break;
            if (skip >= l.buyers) {
                skip -= l.buyers;
                continue;
            }
            for (auto& b : catalogue.buyersWithInterest(l.interests, wanted, skip)) {
                out.items.push_back({b.id, std::move(b.name), l.halves.zh, l.halves.en,
                                     std::move(b.place.city), std::move(b.place.iso2),
                                     std::move(b.customerType), std::move(b.companySize),
                                     std::move(b.activityLevel), l.score});
                --wanted;
            }
            skip = 0;
        }
        return out;
    });
}

} // namespace tessam::services
