#include "services/customer_search.hpp"

#include "market/matching.hpp"
#include "store/catalogue_store.hpp"

#include <set>

namespace tessam::services {

Result<CustomerPage> searchCustomers(const Env& env, const std::string& query, int k, int page) {
    return guarded("search customers", [&]() -> Result<CustomerPage> {
        std::vector<store::BuyerRecord> rows;
        {
            auto r = env.db.read();
            rows = store::CatalogueStore(*r).buyers();
        }
        std::vector<market::Candidate> candidates;
        for (const auto& row : rows) {
            // Interests hold "<zh> <en>"; both halves are matched like titles.
            const auto& in = row.interests;
            const auto cut = in.find(' ');
            candidates.push_back({row.id, in.substr(0, cut),
                                  cut == std::string::npos ? "" : in.substr(cut + 1), "", ""});
        }
        const auto matches =
            market::rankCandidates(query, candidates, market::kMatchFloor, rows.size());
        CustomerPage out;
        out.total = matches.size();
        out.page = page;
        std::set<std::string> labels;
        const auto start = static_cast<std::size_t>((page - 1) * k);
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const auto& row = rows[static_cast<std::size_t>(matches[i].id - rows.front().id)];
            const auto cut = row.interests.find(' ');
            labels.insert(row.interests.substr(0, cut));
            if (i < start || i >= start + static_cast<std::size_t>(k)) continue;
            out.items.push_back({row.id, row.name, row.interests.substr(0, cut),
                                 cut == std::string::npos ? "" : row.interests.substr(cut + 1),
                                 row.place.city, row.place.iso2, row.customerType, row.companySize,
                                 row.activityLevel, matches[i].score});
        }
        out.matchedLabels.assign(labels.begin(), labels.end());
        return out;
    });
}

} // namespace tessam::services
