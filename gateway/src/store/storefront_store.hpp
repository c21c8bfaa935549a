// A seller's store front and the products it lists, with the idempotency keys that keep a retried
// product creation from making a second product.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::store {

struct StorefrontRecord {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string name, description;
    bool published = false;
    std::int64_t createdAt = 0, updatedAt = 0;
    std::optional<std::string> importUrl; // the address it was to be imported from
};

// A product as its seller sees it: the stored payload carries every field it was created with.
struct ListingRecord {
    std::int64_t id = 0;
    std::string title;
    std::optional<double> priceMin, priceMax;
    std::optional<std::int64_t> stock, moq;
    std::string payload;
    std::int64_t createdAt = 0;
};

struct IdempotencyRecord {
    std::string body;
    std::int64_t productId = 0;
    std::int64_t createdAt = 0;
};

class StorefrontStore {
public:
    explicit StorefrontStore(Connection& c) : c_(c) {}

    std::optional<StorefrontRecord> ofUser(std::int64_t userId);
    std::optional<StorefrontRecord> byId(std::int64_t id);
    std::int64_t add(std::int64_t userId, const std::string& name, const std::string& description,
                     std::int64_t at, const std::optional<std::string>& importUrl = std::nullopt);
    void update(std::int64_t id, const std::string& name, const std::string& description,
                std::int64_t at);
    void publish(std::int64_t id, std::int64_t at);

    // The products of the seller behind the user, newest first.
    std::vector<ListingRecord> listingsOfUser(std::int64_t userId);
    std::optional<ListingRecord> listing(std::int64_t productId);

    std::optional<IdempotencyRecord> idempotencyKey(std::int64_t userId, const std::string& key);
    void forgetIdempotencyKey(std::int64_t userId, const std::string& key);
    void rememberIdempotencyKey(std::int64_t userId, const std::string& key,
                                const std::string& body, std::int64_t productId, std::int64_t at);

private:
    Connection& c_;
};

} // namespace tessam::store
