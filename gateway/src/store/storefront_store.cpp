/*
 * Reads and writes seller stores, their product listings and per-user idempotency keys through one
 * connection, which the store holds by reference and so must outlive it. Each lookup joins a
 * shared column list to a WHERE clause, binds parameters by one-based position and turns the
 * current row into a record through a helper that reads by column index. Writes take the time from
 * the caller instead of reading a clock.
 */
#include "store/storefront_store.hpp"

namespace tessam::store {

namespace {
// The trailing space lets callers append a WHERE clause directly. The column order here is the
// order storeOf reads by index, so the two change together.
constexpr const char* kSelectStore =
    "SELECT id, user_id, name, description, published, created_at, updated_at, import_url FROM "
    "stores ";

// published is stored as an integer and any nonzero value reads as true. import_url may be NULL,
// which becomes an empty optional.
StorefrontRecord storeOf(Statement& st) {
    return {st.int64(0), st.int64(1), st.text(2),   st.text(3), st.int64(4) != 0,
            st.int64(5), st.int64(6), st.optText(7)};
}

// title_zh is the column that fills ListingRecord::title. As with kSelectStore, the trailing space
// is for the appended clause, and the order must match listingOf.
constexpr const char* kSelectListing =
    "SELECT id, title_zh, price_min, price_max, stock, moq, payload, created_at FROM products ";

// Prices, stock and moq may be NULL in the row and stay empty optionals then. payload is always
// read as text.
ListingRecord listingOf(Statement& st) {
    return {st.int64(0),    st.text(1),     st.optReal(2), st.optReal(3),
            st.optInt64(4), st.optInt64(5), st.text(6),    st.int64(7)};
}
} // namespace

// Only the first matching row is read. A user with no store gives nullopt.
std::optional<StorefrontRecord> StorefrontStore::ofUser(std::int64_t userId) {
    auto st = c_.prepare(std::string(kSelectStore) + "WHERE user_id = ?");
    st.bind(1, userId);
    if (!st.step()) return std::nullopt;
    return storeOf(st);
}

std::optional<StorefrontRecord> StorefrontStore::byId(std::int64_t id) {
    auto st = c_.prepare(std::string(kSelectStore) + "WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return storeOf(st);
}

// created_at and updated_at both get the same time, so a new store reads as never edited. The
// returned id is the connection's latest insert id, so nothing else may insert on c_ between run
// and this read.
std::int64_t StorefrontStore::add(std::int64_t userId, const std::string& name,
                                  const std::string& description, std::int64_t at,
                                  const std::optional<std::string>& importUrl) {
    c_.prepare("INSERT INTO stores(user_id, name, description, created_at, updated_at, "
               "import_url) VALUES (?,?,?,?,?,?)")
        .bind(1, userId)
        .bind(2, name)
        .bind(3, description)
        .bind(4, at)
        .bind(5, at)
        .bind(6, importUrl)
        .run();
    return c_.lastInsertId();
}

// The WHERE clause matches only id, so any ownership check belongs to the caller. An id with no
// row changes nothing.
void StorefrontStore::update(std::int64_t id, const std::string& name,
                             const std::string& description, std::int64_t at) {
    c_.prepare("UPDATE stores SET name = ?, description = ?, updated_at = ? WHERE id = ?")
        .bind(1, name)
        .bind(2, description)
        .bind(3, at)
        .bind(4, id)
        .run();
}

// Only ever sets published to 1; nothing here clears it. updated_at moves forward as well.
void StorefrontStore::publish(std::int64_t id, std::int64_t at) {
    c_.prepare("UPDATE stores SET published = 1, updated_at = ? WHERE id = ?")
        .bind(1, at)
        .bind(2, id)
        .run();
}

// The subquery maps the user to their seller row. A user with no seller row makes it NULL, no
// product matches, and the result is empty.
std::vector<ListingRecord> StorefrontStore::listingsOfUser(std::int64_t userId) {
    auto st = c_.prepare(std::string(kSelectListing) +
                         "WHERE seller_id = (SELECT id FROM sellers WHERE user_id = ?) ORDER BY "
                         "id DESC");
    st.bind(1, userId);
    std::vector<ListingRecord> out;
    while (st.step())
        out.push_back(listingOf(st));
    return out;
}

// Looks up by product id alone, with no check of which seller owns it.
std::optional<ListingRecord> StorefrontStore::listing(std::int64_t productId) {
    auto st = c_.prepare(std::string(kSelectListing) + "WHERE id = ?");
    st.bind(1, productId);
    if (!st.step()) return std::nullopt;
    return listingOf(st);
}

// Keys are scoped by user, so two users may use the same key string without colliding. body is the
// stored text that is compared or replayed when the key returns.
std::optional<IdempotencyRecord> StorefrontStore::idempotencyKey(std::int64_t userId,
                                                                 const std::string& key) {
    auto st = c_.prepare("SELECT body, product_id, created_at FROM idempotency_keys WHERE "
                         "user_id = ? AND key = ?");
    st.bind(1, userId).bind(2, key);
    if (!st.step()) return std::nullopt;
    return IdempotencyRecord{st.text(0), st.int64(1), st.int64(2)};
}

void StorefrontStore::forgetIdempotencyKey(std::int64_t userId, const std::string& key) {
    c_.prepare("DELETE FROM idempotency_keys WHERE user_id = ? AND key = ?")
        .bind(1, userId)
        .bind(2, key)
        .run();
}

// Stores the first request's body and the product it made, so a later call with the same user and
// key can be recognised.
void StorefrontStore::rememberIdempotencyKey(std::int64_t userId, const std::string& key,
                                             const std::string& body, std::int64_t productId,
                                             std::int64_t at) {
    c_.prepare("INSERT INTO idempotency_keys(user_id, key, body, product_id, created_at) VALUES "
               "(?,?,?,?,?)")
        .bind(1, userId)
        .bind(2, key)
        .bind(3, body)
        .bind(4, productId)
        .bind(5, at)
        .run();
}

} // namespace tessam::store
