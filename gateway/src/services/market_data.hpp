// Reads of the market shared by several services: products as match candidates, counts, times.
#pragma once

#include "http/context.hpp"
#include "market/matching.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessam::services {

struct ProductRow {
    std::int64_t id = 0;
    std::int64_t sellerId = 0;
    std::optional<std::int64_t> sellerUserId;
    std::string sellerName;
    std::string titleZh, titleEn, category, categoryEn;
    double priceMin = 0, priceMax = 0;
    int moq = 1, leadDays = 15;
    std::optional<int> trust;
    bool synthetic = true;
    std::string city, iso2;
    double lat = 0, lng = 0;
};

std::vector<ProductRow> loadProducts(http::Context& ctx);
std::vector<market::Candidate> candidatesOf(const std::vector<ProductRow>& rows);
const ProductRow* findProduct(const std::vector<ProductRow>& rows, std::int64_t id);

int countRealSellers(http::Context& ctx);

// ISO 8601 in UTC with seconds, the form every date-time answer uses.
std::string isoTime(std::int64_t ms);
bool containsCjk(const std::string& text);
// At most maxBytes of text, cut at a character boundary so the result stays valid UTF-8.
std::string utf8Prefix(const std::string& text, std::size_t maxBytes);
std::string flagEmoji(const std::string& iso2);

// Nearby categories for a request that matched nothing.
nlohmann::json suggestCategories(const std::string& text, const std::vector<ProductRow>& rows);

} // namespace tessam::services
