// Reads of the market shared by several services (products as match candidates) and the small
// text and time helpers their answers need.
#pragma once

#include "market/matching.hpp"
#include "store/catalogue_store.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessam::services {

using ProductRow = store::ProductRecord;

std::vector<market::Candidate> candidatesOf(const std::vector<ProductRow>& rows);
// rows are ordered by id.
const ProductRow* findProduct(const std::vector<ProductRow>& rows, std::int64_t id);

struct CategorySuggestion {
    std::string category, categoryEn;
    int products = 0;
};
// Nearby categories for a request that matched nothing.
std::vector<CategorySuggestion> suggestCategories(const std::string& text,
                                                  const std::vector<ProductRow>& rows);

// ISO 8601 in UTC with seconds, the form every date-time answer uses.
std::string isoTime(std::int64_t ms);
bool containsCjk(const std::string& text);
// At most maxBytes of text, cut at a character boundary so the result stays valid UTF-8.
std::string utf8Prefix(const std::string& text, std::size_t maxBytes);
std::string flagEmoji(const std::string& iso2);

// A fresh random seed that fits SQLite's signed integers.
std::int64_t freshSeed();

} // namespace tessam::services
