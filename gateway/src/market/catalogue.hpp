// The seeded market: synthetic sellers, their products and a pool of buyers, always the same for
// the same seed so that tests and demos can count on them.
#pragma once

#include "store/database.hpp"

#include <string>
#include <vector>

namespace tessam::market {

struct City {
    const char* name;
    const char* iso2;
    double lat;
    double lng;
};

struct Category {
    const char* zh;
    const char* en;
    struct Item {
        const char* zh;
        const char* en;
        double basePrice; // CNY per piece
        int moq;
        int leadDays;
    };
    std::vector<Item> items;
};

const std::vector<City>& cities();
const std::vector<Category>& categories();
// The first listed city of a country, or Shenzhen for a country without one.
const City& hubFor(const std::string& iso2);

// Migration step: writes the synthetic sellers, products and buyers.
void seedCatalogue(store::Database& db);

constexpr int kSyntheticSellers = 60;
constexpr int kSyntheticBuyers = 400;

} // namespace tessam::market
