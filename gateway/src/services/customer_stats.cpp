/*
 * Counts the user's customers by type and groups their counterparts into map areas. counterparts
 * collects every point in one read: synthetic suppliers without a user, otherwise interested pool
 * buyers for a seller plus the live negotiations where the user is the buyer. The three geo
 * functions each rebuild that list and then group or filter it. customerTypes instead counts
 * customer types straight from the live negotiations. The "S-", "B-" and "N-" prefixes keep ids
 * from different tables distinct.
 */
#include "services/customer_stats.hpp"

#include "services/negotiations.hpp"
#include "store/catalogue_store.hpp"

#include <algorithm>
#include <map>

namespace tessam::services {

namespace {

struct Point {
    std::string id, name, type, city, iso2;
    double lat = 0, lng = 0;
};

std::vector<Point> counterparts(const Env& env, const std::optional<User>& user) {
    std::vector<Point> out;
    auto r = env.db.read();
    store::CatalogueStore catalogue(*r);
    if (!user) {
        for (const auto& s : catalogue.syntheticSellers())
            out.push_back({"S-" + std::to_string(s.id), s.name, "potential", s.place.city,
                           s.place.iso2, s.place.lat, s.place.lng});
        return out;
    }
    // Only a seller gets pool buyers; a buyer's list starts empty.
    if (user->role == "seller")
        for (const auto& b : catalogue.buyersInterestedInSellerOf(user->id))
            out.push_back({"B-" + std::to_string(b.id), b.name, b.customerType, b.place.city,
                           b.place.iso2, b.place.lat, b.place.lng});
    for (const auto& live : liveNegotiations(*r, *user, env.clock.nowMs())) {
        // Only negotiations where the user is the buyer become points; each one's type comes from
        // its negotiation state.
        if (live.row.buyerId != user->id) continue;
        out.push_back({"N-" + std::to_string(live.row.id), live.row.sellerName,
                       customerTypeOf(live.state), live.row.city, live.row.iso2, live.row.lat,
                       live.row.lng});
    }
    return out;
}

struct Sum {
    double lat = 0, lng = 0;
    int count = 0;
};

// Each area's centre is the mean of its points' coordinates. A count is never zero, because every
// group is created by an increment. Areas come out in name order, as std::map iterates.
std::vector<GeoArea> centres(const std::map<std::string, Sum>& groups) {
    std::vector<GeoArea> out;
    for (const auto& [name, s] : groups)
        out.push_back({name, s.lat / s.count, s.lng / s.count, s.count});
    return out;
}

} // namespace

Result<std::vector<TypeCount>> customerTypes(const Env& env, const User& user) {
    return guarded("customer types", [&]() -> Result<std::vector<TypeCount>> {
        // The output keeps this fixed order. counts[t] yields zero for absent types, and any other
        // type name is dropped.
        static const char* kTypes[] = {"strategic", "key",     "intent", "potential",
                                       "new",       "dormant", "churned"};
        std::map<std::string, int> counts;
        auto r = env.db.read();
        for (const auto& live : liveNegotiations(*r, user, env.clock.nowMs()))
            counts[customerTypeOf(live.state)]++;
        std::vector<TypeCount> out;
        for (const char* t : kTypes)
            out.push_back({t, counts[t]});
        return out;
    });
}

Result<std::vector<GeoArea>> geoCountries(const Env& env, const std::optional<User>& user) {
    return guarded("geo countries", [&]() -> Result<std::vector<GeoArea>> {
        std::map<std::string, Sum> byCountry;
        for (const auto& p : counterparts(env, user)) {
            auto& a = byCountry[p.iso2];
            a.lat += p.lat;
            a.lng += p.lng;
            a.count++;
        }
        auto out = centres(byCountry);
        // The stable sort keeps the map's name order among countries with equal counts.
        std::stable_sort(out.begin(), out.end(),
                         [](const GeoArea& a, const GeoArea& b) { return a.count > b.count; });
        return out;
    });
}

Result<std::vector<GeoArea>> geoCities(const Env& env, const std::optional<User>& user,
                                       const std::string& iso2) {
    return guarded("geo cities", [&]() -> Result<std::vector<GeoArea>> {
        std::map<std::string, Sum> byCity;
        for (const auto& p : counterparts(env, user)) {
            if (p.iso2 != iso2) continue;
            auto& a = byCity[p.city];
            a.lat += p.lat;
            a.lng += p.lng;
            a.count++;
        }
        // Cities stay in name order and are not sorted by count.
        return centres(byCity);
    });
}

Result<GeoCustomerPage> geoCityCustomers(const Env& env, const std::optional<User>& user,
                                         const std::string& city, const std::string& iso2, int page,
                                         int pageSize) {
    return guarded("geo city customers", [&]() -> Result<GeoCustomerPage> {
        GeoCustomerPage out;
        out.page = page;
        out.pageSize = pageSize;
        // Positions are counted only over matching points: page 2 with size 20 keeps matches 20 to
        // 39. total counts every match.
        const int start = (page - 1) * pageSize;
        for (const auto& p : counterparts(env, user)) {
            if (p.city != city || (!iso2.empty() && p.iso2 != iso2)) continue;
            if (out.total >= start && out.total < start + pageSize)
                out.items.push_back({p.id, p.name, p.type});
            out.total++;
        }
        return out;
    });
}

} // namespace tessam::services
