/*
 * Implements stores, products, the buyer-pool search and notifications directly on the request
 * context's database. Each public function holds the database lock for its whole body, except
 * searchCustomers, which holds it only while reading buyers. The writing functions open a
 * store::Transaction and commit only after the last step has succeeded. Opening a store, renaming
 * it and posting a product all go through sellerIdFor, so any user who sells gets a matching
 * sellers row whose name follows the store name. Products keep the request JSON in a payload
 * column, and productJson lays the stored columns over that JSON when returning them.
 */
#include "services/commerce.hpp"

#include "http/api_error.hpp"
#include "market/catalogue.hpp"
#include "market/matching.hpp"
#include "services/market_data.hpp"

#include <cctype>
#include <cstdlib>
#include <set>

namespace tessam::services {

namespace {

// Reads columns in the order of loadStore's SELECT. The published flag is returned twice: as a
// boolean and as the word "published" or "draft".
json storeJson(store::Statement& st) {
    return {{"id", st.int64(0)},
            {"name", st.text(1)},
            {"description", st.text(2)},
            {"published", st.int64(3) != 0},
            {"status", st.int64(3) != 0 ? "published" : "draft"},
            {"created_at", isoTime(st.int64(4))},
            {"updated_at", isoTime(st.int64(5))}};
}

// Callers pass a fixed fragment with one placeholder, either "user_id = ?" or "id = ?", and key is
// bound to it. When no row matches, this returns JSON null instead of throwing, so callers test
// is_null.
json loadStore(http::Context& ctx, const char* where, std::int64_t key) {
    auto st = ctx.db.prepare(std::string("SELECT id, name, description, published, created_at, "
                                         "updated_at FROM stores WHERE ") +
                             where);
    st.bind(1, key);
    if (!st.step()) return nullptr;
    return storeJson(st);
}

// A store id that does not exist and a store owned by someone else throw the same not-found error,
// so a caller cannot tell the two cases apart.
void requireOwnStore(http::Context& ctx, const User& user, std::int64_t id) {
    auto st = ctx.db.prepare("SELECT user_id FROM stores WHERE id = ?");
    st.bind(1, id);
    if (!st.step() || st.int64(0) != user.id) throw http::notFound("Store not found");
}

// Every store owner is a seller in the market; a buyer who opens a store becomes one too.
std::int64_t sellerIdFor(http::Context& ctx, const User& user) {
    // Returns the user's existing seller row. Otherwise it inserts a new row that copies the
    // company and contact fields from users and returns the new id.
    auto st = ctx.db.prepare("SELECT id FROM sellers WHERE user_id = ?");
    st.bind(1, user.id);
    if (st.step()) return st.int64(0);
    auto country = ctx.db.prepare("SELECT country FROM users WHERE id = ?");
    country.bind(1, user.id);
    country.step();
    // The hub chosen for the user's country supplies the new seller's city, iso2 and coordinates.
    // The wechat field starts blank, trust_score starts NULL and is_synth starts 0.
    const auto& hub = market::hubFor(country.text(0));
    ctx.db
        .prepare("INSERT INTO sellers(user_id, name, contact_name, phone, email, wechat, city, "
                 "iso2, lat, lng, trust_score, is_synth) SELECT id, company_name, contact_name, "
                 "contact_phone, contact_email, '', ?, ?, ?, ?, NULL, 0 FROM users WHERE id = ?")
        .bind(1, hub.name)
        .bind(2, hub.iso2)
        .bind(3, hub.lat)
        .bind(4, hub.lng)
        .bind(5, user.id)
        .run();
    // This must be read straight after the insert, before any other insert on the connection
    // changes it.
    return ctx.db.lastInsertId();
}

// The payload column is parsed with exceptions disabled, so unparsable or non-object text becomes
// an empty object. The stored columns then overwrite any payload keys with the same names, and
// NULL columns come out as JSON null.
json productJson(store::Statement& st) {
    json payload = json::parse(st.text(6), nullptr, false);
    json out = payload.is_object() ? payload : json::object();
    out["id"] = st.int64(0);
    out["title"] = st.text(1);
    out["price_min"] = st.isNull(2) ? json() : json(st.real(2));
    out["price_max"] = st.isNull(3) ? json() : json(st.real(3));
    out["stock"] = st.isNull(4) ? json() : json(st.int64(4));
    out["moq"] = st.isNull(5) ? json() : json(st.int64(5));
    out["created_at"] = isoTime(st.int64(7));
    return out;
}

// The column order here is the one productJson reads by index; both must change together.
constexpr const char* kSelectProduct =
    "SELECT id, title_zh, price_min, price_max, stock, moq, payload, created_at FROM products ";

// An integer is returned as is, and a floating value is truncated toward zero. For a string,
// parsing starts at the first digit: "MOQ 500 pcs" gives 500, "3-5 days" gives 3, and "-5" gives 5
// because the sign is skipped. Strings with no digit and other JSON types give nullopt.
std::optional<std::int64_t> leadingInteger(const json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number()) return static_cast<std::int64_t>(v.get<double>());
    if (!v.is_string()) return std::nullopt;
    const auto& s = v.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i == s.size()) return std::nullopt;
    return std::strtoll(s.c_str() + i, nullptr, 10);
}

} // namespace

json myStore(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto store = loadStore(ctx, "user_id = ?", user.id);
    if (store.is_null()) throw http::notFound("Store not found");
    return store;
}

json createStore(http::Context& ctx, const User& user, const std::string& name,
                 const std::string& description) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    // The check runs inside the transaction and under the lock, so two concurrent requests cannot
    // both pass it; each user has at most one store.
    if (!loadStore(ctx, "user_id = ?", user.id).is_null())
        throw http::conflict("You already have a store");
    const auto now = ctx.clock.nowMs();
    ctx.db
        .prepare("INSERT INTO stores(user_id, name, description, created_at, updated_at) VALUES "
                 "(?,?,?,?,?)")
        .bind(1, user.id)
        .bind(2, name)
        .bind(3, description)
        .bind(4, now)
        .bind(5, now)
        .run();
    const auto id = ctx.db.lastInsertId();
    // Makes sure a seller row exists, then renames it to the store name. The rename applies both
    // to a row just created from company_name and to an older row.
    sellerIdFor(ctx, user);
    ctx.db.prepare("UPDATE sellers SET name = ? WHERE user_id = ?")
        .bind(1, name)
        .bind(2, user.id)
        .run();
    // Reads the store back so the reply carries the values the database stored.
    auto out = loadStore(ctx, "id = ?", id);
    tx.commit();
    return out;
}

json updateStore(http::Context& ctx, const User& user, std::int64_t id, const std::string& name,
                 const std::string& description) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    // Ownership is checked before any write, and the seller's name is mirrored below just as in
    // createStore.
    requireOwnStore(ctx, user, id);
    ctx.db.prepare("UPDATE stores SET name = ?, description = ?, updated_at = ? WHERE id = ?")
        .bind(1, name)
        .bind(2, description)
        .bind(3, ctx.clock.nowMs())
        .bind(4, id)
        .run();
    ctx.db.prepare("UPDATE sellers SET name = ? WHERE user_id = ?")
        .bind(1, name)
        .bind(2, user.id)
        .run();
    auto out = loadStore(ctx, "id = ?", id);
    tx.commit();
    return out;
}

// Publishing again only refreshes updated_at; there is no way back to draft here.
json publishStore(http::Context& ctx, const User& user, std::int64_t id) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    requireOwnStore(ctx, user, id);
    ctx.db.prepare("UPDATE stores SET published = 1, updated_at = ? WHERE id = ?")
        .bind(1, ctx.clock.nowMs())
        .bind(2, id)
        .run();
    auto out = loadStore(ctx, "id = ?", id);
    tx.commit();
    return out;
}

// Scans for numbers. At a digit, strtod consumes the whole number, decimals included, and the
// index jumps past it; any other character is skipped one at a time. For "USD 12-15/pc", the '-'
// is skipped, so the result is 12 and 15. With only one number, min equals max. A reversed pair
// such as "15-12" is swapped to 12 and 15. Numbers after the second are ignored.
PriceRange parsePriceRange(const std::string& text) {
    PriceRange r;
    std::vector<double> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            char* end = nullptr;
            numbers.push_back(std::strtod(text.c_str() + i, &end));
            i = static_cast<std::size_t>(end - text.c_str());
        } else {
            ++i;
        }
    }
    if (numbers.empty()) return r;
    r.min = numbers[0];
    r.max = numbers.size() > 1 ? numbers[1] : numbers[0];
    if (*r.max < *r.min) std::swap(*r.min, *r.max);
    return r;
}

// The list has no paging, so total is simply the list size. A user without a seller row gets an
// empty list, because the subquery yields NULL and never equals seller_id.
json listProducts(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare(
        std::string(kSelectProduct) +
        "WHERE seller_id = (SELECT id FROM sellers WHERE user_id = ?) ORDER BY id DESC");
    st.bind(1, user.id);
    json list = json::array();
    while (st.step())
        list.push_back(productJson(st));
    return {{"products", list}, {"total", list.size()}};
}

json createProduct(http::Context& ctx, const User& user, const json& payload,
                   const std::string& rawBody, const std::string& idempotencyKey) {
    // at() throws when title is missing, before the lock is taken or anything is written.
    const auto title = payload.at("title").get<std::string>();
    const auto now = ctx.clock.nowMs();
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    // Keys are scoped per user. The stored raw body is compared as text, so the same JSON with
    // different spacing counts as a different body.
    if (!idempotencyKey.empty()) {
        auto st = ctx.db.prepare("SELECT body, product_id, created_at FROM idempotency_keys WHERE "
                                 "user_id = ? AND key = ?");
        st.bind(1, user.id).bind(2, idempotencyKey);
        if (st.step()) {
            // With the 24-hour window, a key first used 23 hours ago returns its earlier product,
            // while one used 25 hours ago is deleted and a new product is created.
            if (now - st.int64(2) < kIdempotencyWindowMs) {
                if (st.text(0) != rawBody)
                    throw http::conflict("Idempotency-Key was already used with a different body");
                auto product = ctx.db.prepare(std::string(kSelectProduct) + "WHERE id = ?");
                product.bind(1, st.int64(1));
                product.step();
                return productJson(product);
            }
            ctx.db.prepare("DELETE FROM idempotency_keys WHERE user_id = ? AND key = ?")
                .bind(1, user.id)
                .bind(2, idempotencyKey)
                .run();
        }
    }
    // May insert the seller row inside this same transaction.
    const auto sellerId = sellerIdFor(ctx, user);
    const auto range = parsePriceRange(payload.value("price_range", std::string()));
    const auto category = payload.value("category", std::string());
    std::optional<std::int64_t> moq, leadDays, stock;
    // Keys that are absent, or that have no readable number, leave moq, lead time and stock empty.
    // The title and category are written to both language columns.
    if (payload.contains("moq")) moq = leadingInteger(payload["moq"]);
    if (payload.contains("lead_time")) leadDays = leadingInteger(payload["lead_time"]);
    if (payload.contains("specs") && payload["specs"].contains("stock"))
        stock = leadingInteger(payload["specs"]["stock"]);
    ctx.db
        .prepare("INSERT INTO products(seller_id, title_zh, title_en, category, category_en, "
                 "price_min, price_max, moq, lead_time_days, stock, payload, is_synth, created_at) "
                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,0,?)")
        .bind(1, sellerId)
        .bind(2, title)
        .bind(3, title)
        .bind(4, category)
        .bind(5, category)
        .bind(6, range.min)
        .bind(7, range.max)
        .bind(8, moq)
        .bind(9, leadDays)
        .bind(10, stock)
        .bind(11, payload.dump())
        .bind(12, now)
        .run();
    const auto productId = ctx.db.lastInsertId();
    // The key row is written in the same transaction as the product, so the product and its key
    // are committed together.
    if (!idempotencyKey.empty())
        ctx.db
            .prepare("INSERT INTO idempotency_keys(user_id, key, body, product_id, created_at) "
                     "VALUES (?,?,?,?,?)")
            .bind(1, user.id)
            .bind(2, idempotencyKey)
            .bind(3, rawBody)
            .bind(4, productId)
            .bind(5, now)
            .run();
    auto product = ctx.db.prepare(std::string(kSelectProduct) + "WHERE id = ?");
    product.bind(1, productId);
    product.step();
    auto out = productJson(product);
    tx.commit();
    return out;
}

// Loads every buyer under the lock, then releases it before the ranking runs. Each interests
// string is split at its first blank into the two halves that are matched.
json searchCustomers(http::Context& ctx, const std::string& query, int k, int page) {
    struct Row {
        std::int64_t id;
        std::string name, city, iso2, type, size, activity, interests;
    };
    std::vector<Row> rows;
    std::vector<market::Candidate> candidates;
    {
        auto guard = ctx.db.lock();
        auto st = ctx.db.prepare("SELECT id, name, city, iso2, customer_type, company_size, "
                                 "activity_level, interests FROM buyers ORDER BY id");
        while (st.step()) {
            rows.push_back({st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5),
                            st.text(6), st.text(7)});
            // Interests hold "<zh> <en>"; both halves are matched like titles.
            const auto& in = rows.back().interests;
            const auto cut = in.find(' ');
            candidates.push_back({rows.back().id, in.substr(0, cut),
                                  cut == std::string::npos ? "" : in.substr(cut + 1), "", ""});
        }
    }
    // The limit equals the number of rows, so every candidate above kMatchFloor is ranked, not
    // just one page.
    const auto matches =
        market::rankCandidates(query, candidates, market::kMatchFloor, rows.size());
    json items = json::array();
    std::set<std::string> labels;
    // For example, page 3 with k 20 gives a start of 40, so ranks 40 to 59 are returned.
    const auto start = static_cast<std::size_t>((page - 1) * k);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        // Finds a match's row by its distance from the first row's id. This requires buyer ids to
        // run without gaps from the first row.
        const auto& row = rows[static_cast<std::size_t>(matches[i].id - rows.front().id)];
        // Labels are collected from every match, not just the current page, and only the Chinese
        // half is kept. A std::set removes duplicates and sorts them.
        labels.insert(row.interests.substr(0, row.interests.find(' ')));
        if (i < start || i >= start + static_cast<std::size_t>(k)) continue;
        const auto cut = row.interests.find(' ');
        items.push_back(
            {{"id", row.id},
             {"name", row.name},
             {"industry_label_zh", row.interests.substr(0, cut)},
             {"industry_label_en", cut == std::string::npos ? "" : row.interests.substr(cut + 1)},
             {"city", row.city},
             {"country", row.iso2},
             {"customer_type", row.type},
             {"company_size", row.size},
             {"activity_level", row.activity},
             {"match_score", matches[i].score},
             {"is_synth", true}});
    }
    // total counts every match, not only the ones on this page.
    return {{"total", matches.size()},
            {"page", page},
            {"items", items},
            {"matched_labels", json(std::vector<std::string>(labels.begin(), labels.end()))}};
}

// Only notifications created at or before now are listed, so future-dated ones stay hidden until
// their time. Ties on created_at are broken by id, which keeps the page boundaries stable.
json listNotifications(http::Context& ctx, const User& user, int page, int pageSize) {
    auto guard = ctx.db.lock();
    const auto now = ctx.clock.nowMs();
    auto st = ctx.db.prepare("SELECT id, type, title, content, is_read, created_at FROM "
                             "notifications WHERE user_id = ? AND created_at <= ? ORDER BY "
                             "created_at DESC, id DESC LIMIT ? OFFSET ?");
    st.bind(1, user.id).bind(2, now).bind(3, pageSize).bind(4, (page - 1) * pageSize);
    json list = json::array();
    while (st.step())
        list.push_back({{"id", st.int64(0)},
                        {"type", st.text(1)},
                        {"title", st.text(2)},
                        {"content", st.isNull(3) ? json() : json(st.text(3))},
                        {"is_read", st.int64(4) != 0},
                        {"created_at", isoTime(st.int64(5))}});
    // The count uses the same filter under the same lock, so total agrees with the pages.
    auto total =
        ctx.db.prepare("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND created_at <= ?");
    total.bind(1, user.id).bind(2, now);
    total.step();
    return {{"notifications", list},
            {"total", total.int64(0)},
            {"page", page},
            {"page_size", pageSize}};
}

// Counts under the same time filter as the list, so a future-dated unread notification is not
// counted.
json unreadCount(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0 "
                             "AND created_at <= ?");
    st.bind(1, user.id).bind(2, ctx.clock.nowMs());
    st.step();
    return {{"unread", st.int64(0)}};
}

void markRead(http::Context& ctx, const User& user, std::int64_t id) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    ctx.db.prepare("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?")
        .bind(1, id)
        .bind(2, user.id)
        .run();
    // No matching row, whether the id is unknown or belongs to another user, throws not-found.
    if (ctx.db.changes() == 0) throw http::notFound("Notification not found");
    tx.commit();
}

void markAllRead(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    // Only notifications already visible are marked; future-dated ones stay unread.
    ctx.db.prepare("UPDATE notifications SET is_read = 1 WHERE user_id = ? AND created_at <= ?")
        .bind(1, user.id)
        .bind(2, ctx.clock.nowMs())
        .run();
    tx.commit();
}

} // namespace tessam::services
