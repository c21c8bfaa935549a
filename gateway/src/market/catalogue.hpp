// The seeded market: synthetic sellers, their products and a pool of buyers, always the same for
// the same seed so that tests and demos can count on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
// The words buyers use for a category beyond its own two names ("纺织", "textile", "machinery"),
// by the category's Chinese name; empty for a label the catalogue does not know.
const std::vector<const char*>& industryWords(std::string_view categoryZh);
const std::vector<Category>& categories();
// The first listed city of a country, or Shenzhen for a country without one.
const City& hubFor(const std::string& iso2);

struct SeedProduct {
    const Category::Item* item = nullptr;
    const Category* category = nullptr;
    double priceMin = 0, priceMax = 0;
    std::int64_t moq = 1;
    int leadDays = 15;
    int stock = 0;
};

struct SeedSeller {
    std::string name, contactName, phone, email, wechat;
    const City* city = nullptr;
    int trust = 0;
    std::vector<SeedProduct> products;
};

struct SeedBuyer {
    std::string name;
    const City* city = nullptr;
    const Category* category = nullptr; // what the buyer looks for
    double lat = 0, lng = 0;
    const char* customerType = "";
    const char* companySize = "";
    const char* activityLevel = "";
};

struct SeedMarket {
    std::vector<SeedSeller> sellers; // in the order they were drawn, products with their seller
    std::vector<SeedBuyer> buyers;
};

// The synthetic sellers, their products and the buyer pool, the same on every call.
SeedMarket generateMarket();

constexpr int kSyntheticSellers = 60;
constexpr int kSyntheticBuyers = 400;

} // namespace tessam::market
