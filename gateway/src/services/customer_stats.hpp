// Who the user's customers are: counts by customer type, and the map of counterparts by country
// and city. A buyer's counterparts are the suppliers it negotiates with; a seller's are also the
// pool buyers interested in its categories; without a user, every synthetic supplier.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

struct TypeCount {
    std::string type;
    int count = 0;
};
// All seven types, in the workbench's order, zero counts included.
Result<std::vector<TypeCount>> customerTypes(const Env& env, const User& user);

// A country (iso2) or a city with the centre of its counterparts.
struct GeoArea {
    std::string name;
    double lat = 0, lng = 0;
    int count = 0;
};
// Most counterparts first.
Result<std::vector<GeoArea>> geoCountries(const Env& env, const std::optional<User>& user);
Result<std::vector<GeoArea>> geoCities(const Env& env, const std::optional<User>& user,
                                       const std::string& iso2);

struct GeoCustomer {
    std::string id, name, customerType;
};
struct GeoCustomerPage {
    std::vector<GeoCustomer> items;
    int total = 0, page = 1, pageSize = 20;
};
// iso2 may be empty: the city in any country.
Result<GeoCustomerPage> geoCityCustomers(const Env& env, const std::optional<User>& user,
                                         const std::string& city, const std::string& iso2, int page,
                                         int pageSize);

} // namespace tessam::services
