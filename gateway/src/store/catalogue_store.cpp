/*
 * SQL access to sellers, their products, the buyer pool and industry labels over a borrowed
 * connection. The product list and the product count share one market filter, so both see the same
 * products. Insert methods return the new row id. Every buyer query selects the same ten columns
 * in the same order, because buyerOf reads them by position.
 */
#include "store/catalogue_store.hpp"

namespace tessam::store {

// A registered seller's products reach the market once the seller has published the store; the
// synthetic suppliers are always there.
namespace {
// The filter names the sellers table as s, so any query using it must join sellers under that
// alias.
constexpr const char* kOnTheMarket = "(s.is_synth = 1 OR EXISTS (SELECT 1 FROM stores st WHERE "
                                     "st.user_id = s.user_id AND st.published = 1))";
} // namespace

std::vector<ProductRecord> CatalogueStore::products() {
    // Missing prices borrow from each other, e.g. a NULL minimum with a maximum of 12 gives 12 to
    // 12, and 0 to 0 when both are missing; MOQ and lead time fall back to 1 and 15.
    auto st = c_.prepare(std::string(
        "SELECT p.id, p.seller_id, s.user_id, s.name, p.title_zh, p.title_en, p.category, "
        "p.category_en, COALESCE(p.price_min, p.price_max, 0), COALESCE(p.price_max, p.price_min, "
        "0), COALESCE(p.moq, 1), COALESCE(p.lead_time_days, 15), s.trust_score, p.is_synth, "
        "s.city, s.iso2, s.lat, s.lng FROM products p JOIN sellers s ON s.id = p.seller_id "
        "WHERE ") + kOnTheMarket + " ORDER BY p.id");
    std::vector<ProductRecord> rows;
    while (st.step()) {
        ProductRecord r;
        r.id = st.int64(0);
        r.sellerId = st.int64(1);
        // Optional, since a synthetic supplier's seller row can have no user.
        r.sellerUserId = st.optInt64(2);
        r.sellerName = st.text(3);
        r.titleZh = st.text(4);
        r.titleEn = st.text(5);
        r.category = st.text(6);
        r.categoryEn = st.text(7);
        r.priceMin = st.real(8);
        r.priceMax = st.real(9);
        r.moq = st.int64(10);
        r.leadDays = st.int64(11);
        r.trust = st.optInt64(12);
        // Taken from the product's own is_synth flag, not the seller's.
        r.synthetic = st.int64(13) != 0;
        r.city = st.text(14);
        r.iso2 = st.text(15);
        r.lat = st.real(16);
        r.lng = st.real(17);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::int64_t CatalogueStore::productCount() {
    auto st = c_.prepare(std::string("SELECT COUNT(*) FROM products p JOIN sellers s ON s.id = "
                                     "p.seller_id WHERE ") +
                         kOnTheMarket);
    // COUNT always yields one row, so the step result needs no check.
    st.step();
    return st.int64(0);
}

// Counts every non-synthetic seller, published store or not.
std::int64_t CatalogueStore::realSellerCount() {
    auto st = c_.prepare("SELECT COUNT(*) FROM sellers WHERE is_synth = 0");
    st.step();
    return st.int64(0);
}

// Only the first matching seller is returned if a user has several.
std::optional<std::int64_t> CatalogueStore::sellerOfUser(std::int64_t userId) {
    auto st = c_.prepare("SELECT id FROM sellers WHERE user_id = ?");
    st.bind(1, userId);
    if (!st.step()) return std::nullopt;
    return st.int64(0);
}

// is_synth follows the user id: a seller without a user is stored as synthetic, one with a user is
// not.
std::int64_t CatalogueStore::addSeller(const NewSeller& s) {
    c_.prepare("INSERT INTO sellers(user_id, name, contact_name, phone, email, wechat, city, iso2, "
               "lat, lng, trust_score, is_synth) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
        .bind(1, s.userId)
        .bind(2, s.name)
        .bind(3, s.contactName)
        .bind(4, s.phone)
        .bind(5, s.email)
        .bind(6, s.wechat)
        .bind(7, s.place.city)
        .bind(8, s.place.iso2)
        .bind(9, s.place.lat)
        .bind(10, s.place.lng)
        .bind(11, s.trust)
        .bind(12, s.userId ? 0 : 1)
        .run();
    return c_.lastInsertId();
}

// The seller's name and contacts are copied from the users row, with WeChat empty, trust NULL and
// is_synth 0; if no user has the id, no row is inserted.
std::int64_t CatalogueStore::addSellerFromUser(std::int64_t userId, const Place& place) {
    c_.prepare("INSERT INTO sellers(user_id, name, contact_name, phone, email, wechat, city, iso2, "
               "lat, lng, trust_score, is_synth) SELECT id, company_name, contact_name, "
               "contact_phone, contact_email, '', ?, ?, ?, ?, NULL, 0 FROM users WHERE id = ?")
        .bind(1, place.city)
        .bind(2, place.iso2)
        .bind(3, place.lat)
        .bind(4, place.lng)
        .bind(5, userId)
        .run();
    return c_.lastInsertId();
}

// Renames every seller row tied to the user.
void CatalogueStore::renameSellerOfUser(std::int64_t userId, const std::string& name) {
    c_.prepare("UPDATE sellers SET name = ? WHERE user_id = ?").bind(1, name).bind(2, userId).run();
}

// Prices, MOQ, lead time and stock may stay empty here; products() fills the gaps when reading.
std::int64_t CatalogueStore::addProduct(const NewProduct& p) {
    c_.prepare("INSERT INTO products(seller_id, title_zh, title_en, category, category_en, "
               "price_min, price_max, moq, lead_time_days, stock, payload, is_synth, created_at) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
        .bind(1, p.sellerId)
        .bind(2, p.titleZh)
        .bind(3, p.titleEn)
        .bind(4, p.category)
        .bind(5, p.categoryEn)
        .bind(6, p.priceMin)
        .bind(7, p.priceMax)
        .bind(8, p.moq)
        .bind(9, p.leadDays)
        .bind(10, p.stock)
        .bind(11, p.payload)
        .bind(12, p.synthetic ? 1 : 0)
        .bind(13, p.createdAt)
        .run();
    return c_.lastInsertId();
}

// There is no ORDER BY, so callers must not rely on the order.
std::vector<SellerPoint> CatalogueStore::syntheticSellers() {
    auto st = c_.prepare("SELECT id, name, city, iso2, lat, lng FROM sellers WHERE is_synth = 1");
    std::vector<SellerPoint> out;
    while (st.step())
        out.push_back({st.int64(0), st.text(1), {st.text(2), st.text(3), st.real(4), st.real(5)}});
    return out;
}

namespace {
// Reads by position, so any query passed in must select id, name, city, iso2, lat, lng,
// customer_type, company_size, activity_level and interests in that order.
BuyerRecord buyerOf(Statement& st) {
    return {st.int64(0), st.text(1), {st.text(2), st.text(3), st.real(4), st.real(5)},
            st.text(6),  st.text(7), st.text(8),
            st.text(9)};
}
} // namespace

// Loads the whole pool into memory, ordered by id.
std::vector<BuyerRecord> CatalogueStore::buyers() {
    auto st = c_.prepare("SELECT id, name, city, iso2, lat, lng, customer_type, company_size, "
                         "activity_level, interests FROM buyers ORDER BY id");
    std::vector<BuyerRecord> out;
    while (st.step())
        out.push_back(buyerOf(st));
    return out;
}

// The id is left for the database to assign; the record's id field is ignored.
void CatalogueStore::addBuyer(const BuyerRecord& b) {
    c_.prepare("INSERT INTO buyers(name, city, iso2, lat, lng, customer_type, company_size, "
               "activity_level, interests) VALUES (?,?,?,?,?,?,?,?,?)")
        .bind(1, b.name)
        .bind(2, b.place.city)
        .bind(3, b.place.iso2)
        .bind(4, b.place.lat)
        .bind(5, b.place.lng)
        .bind(6, b.customerType)
        .bind(7, b.companySize)
        .bind(8, b.activityLevel)
        .bind(9, b.interests)
        .run();
}

// Labels no buyer has any more are left out; the rest come in text order.
std::vector<IndustryLabel> CatalogueStore::industryLabels() {
    auto st = c_.prepare(
        "SELECT interests, buyers FROM industry_labels WHERE buyers > 0 ORDER BY interests");
    std::vector<IndustryLabel> out;
    while (st.step())
        out.push_back({st.text(0), st.int64(1)});
    return out;
}

// Example: a limit of 50 and an offset of 100 give the 101st to 150th buyers with this label, by
// id.
std::vector<BuyerRecord> CatalogueStore::buyersWithInterest(const std::string& interests, int limit,
                                                            std::int64_t offset) {
    auto st = c_.prepare("SELECT id, name, city, iso2, lat, lng, customer_type, company_size, "
                         "activity_level, interests FROM buyers WHERE interests = ? ORDER BY id "
                         "LIMIT ? OFFSET ?");
    st.bind(1, interests).bind(2, limit).bind(3, offset);
    std::vector<BuyerRecord> out;
    while (st.step())
        out.push_back(buyerOf(st));
    return out;
}

// A label matches when any of the user's product categories appears inside its text. Empty
// categories are excluded because instr finds an empty string in every label. IN returns each
// buyer once even when several products match.
std::vector<BuyerRecord> CatalogueStore::buyersInterestedInSellerOf(std::int64_t userId) {
    // Labels first (a few), then their buyers through the label index, not every buyer against
    // every product.
    auto st = c_.prepare(
        "SELECT b.id, b.name, b.city, b.iso2, b.lat, b.lng, b.customer_type, b.company_size, "
        "b.activity_level, b.interests FROM buyers b WHERE b.interests IN (SELECT l.interests "
        "FROM industry_labels l JOIN products p ON p.category <> '' AND instr(l.interests, "
        "p.category) > 0 JOIN sellers s ON s.id = p.seller_id WHERE s.user_id = ?) ORDER BY b.id");
    st.bind(1, userId);
    std::vector<BuyerRecord> out;
    while (st.step())
        out.push_back(buyerOf(st));
    return out;
}

} // namespace tessam::store
