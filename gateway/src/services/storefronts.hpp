// A seller's store front and the products it lists.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

struct Storefront {
    std::int64_t id = 0;
    std::string name, description;
    bool published = false;
    std::int64_t createdAtMs = 0, updatedAtMs = 0;
    std::optional<std::string> importUrl;
};

// 404 until the user has a store.
Result<Storefront> myStore(const Env& env, const User& user);
// 409 for a second store. Opening a store makes the user a seller in the market; its products
// reach buyers' inquiries once it is published.
//
// A store to be imported from a web address keeps the address and nothing more: this gateway
// makes no outbound requests at all (an address a user gives could point anywhere, loopback and
// private networks included), so the description says that importing is not available here.
Result<Storefront> createStore(const Env& env, const User& user, const std::string& name,
                               const std::string& description,
                               const std::optional<std::string>& importUrl = std::nullopt);
// What an imported store's description says about the import, in English and Chinese.
extern const char* const kImportUnavailableNote;
// 404 for a store that is not the user's.
Result<Storefront> updateStore(const Env& env, const User& user, std::int64_t id,
                               const std::string& name, const std::string& description);
Result<Storefront> publishStore(const Env& env, const User& user, std::int64_t id);

struct PriceRange {
    std::optional<double> min;
    std::optional<double> max;
};
// "USD 12-15/pc", "¥3.5", "12 - 15" → numbers; anything without a number → none.
PriceRange parsePriceRange(const std::string& text);

// A product as its seller created it: the fields the market reads, and the whole payload.
struct ProductDraft {
    std::string title;
    std::string priceRange;
    std::string category;
    std::optional<std::int64_t> moq, leadDays, stock;
    std::string payload; // the product's JSON object as text
};

struct Listing {
    std::int64_t id = 0;
    std::string title;
    std::optional<double> priceMin, priceMax;
    std::optional<std::int64_t> stock, moq;
    std::string payload;
    std::int64_t createdAtMs = 0;
};

Result<std::vector<Listing>> listProducts(const Env& env, const User& user);
// Same key and body within the window: the first product again, nothing new created; the same
// key with another body is a 409.
Result<Listing> createProduct(const Env& env, const User& user, const ProductDraft& draft,
                              const std::string& rawBody, const std::string& idempotencyKey);
constexpr std::int64_t kIdempotencyWindowMs = 24LL * 3600 * 1000;

} // namespace tessam::services
