// The market's suppliers, their products and the pool of buyers: read by matching, the maps and
// customer search; written by the seed and when a user becomes a seller.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::store {

// A product with its seller, as matching and quoting read it. Missing prices, MOQ and lead time
// are filled from each other or from defaults (MOQ 1, 15 days).
struct ProductRecord {
    std::int64_t id = 0;
    std::int64_t sellerId = 0;
    std::optional<std::int64_t> sellerUserId;
    std::string sellerName;
    std::string titleZh, titleEn, category, categoryEn;
    double priceMin = 0, priceMax = 0;
    std::int64_t moq = 1, leadDays = 15;
    std::optional<std::int64_t> trust;
    bool synthetic = true;
    std::string city, iso2;
    double lat = 0, lng = 0;
};

struct Place {
    std::string city, iso2;
    double lat = 0, lng = 0;
};

struct SellerPoint {
    std::int64_t id = 0;
    std::string name;
    Place place;
};

struct BuyerRecord {
    std::int64_t id = 0;
    std::string name;
    Place place;
    std::string customerType, companySize, activityLevel;
    std::string interests; // "<category zh> <category en>"
};

// What pool buyers look for, with how many look for it (kept by the database as buyers come and go).
struct IndustryLabel {
    std::string interests; // "<category zh> <category en>"
    std::int64_t buyers = 0;
};

struct NewSeller {
    std::optional<std::int64_t> userId; // none for a synthetic supplier
    std::string name, contactName, phone, email, wechat;
    Place place;
    std::optional<std::int64_t> trust;
};

struct NewProduct {
    std::int64_t sellerId = 0;
    std::string titleZh, titleEn, category, categoryEn;
    std::optional<double> priceMin, priceMax;
    std::optional<std::int64_t> moq, leadDays, stock;
    std::string payload = "{}";
    bool synthetic = false;
    std::int64_t createdAt = 0;
};

class CatalogueStore {
public:
    explicit CatalogueStore(Connection& c) : c_(c) {}

    // Every product on the market (synthetic, or of a published store), by id.
    std::vector<ProductRecord> products();
    std::int64_t productCount();
    std::int64_t realSellerCount();

    std::optional<std::int64_t> sellerOfUser(std::int64_t userId);
    std::int64_t addSeller(const NewSeller& s);
    // The user's own company and contact details become a seller at the given place.
    std::int64_t addSellerFromUser(std::int64_t userId, const Place& place);
    void renameSellerOfUser(std::int64_t userId, const std::string& name);
    std::int64_t addProduct(const NewProduct& p);

    std::vector<SellerPoint> syntheticSellers();
    std::vector<BuyerRecord> buyers();
    void addBuyer(const BuyerRecord& b);
    // Every label at least one buyer has, by text.
    std::vector<IndustryLabel> industryLabels();
    // One page of the buyers with exactly this label, by id; reads only that page from the index.
    std::vector<BuyerRecord> buyersWithInterest(const std::string& interests, int limit,
                                                std::int64_t offset);
    // Pool buyers whose interests name a category the user's products are in.
    std::vector<BuyerRecord> buyersInterestedInSellerOf(std::int64_t userId);

private:
    Connection& c_;
};

} // namespace tessam::store
