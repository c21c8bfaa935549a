/*
 * Manages a user's one storefront and the products listed under it, each operation in a single
 * write or read transaction under guarded. Opening a store makes sure the user has a seller row in
 * the catalogue, creating one at the hub for the account's country, and renames that seller to the
 * store's name; updates keep the two names in step. Ownership checks answer 404 for a missing
 * store and for another user's store alike. Products are added through CatalogueStore with prices
 * parsed from free text. A per-user idempotency key makes a retried create return the first
 * product within kIdempotencyWindowMs.
 */
#include "services/storefronts.hpp"

#include "market/catalogue.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"
#include "store/storefront_store.hpp"

#include <cctype>
#include <cstdlib>

namespace tessam::services {

namespace {

// Copies a store row into the service type, field for field in Storefront's order.
Storefront storefrontOf(const store::StorefrontRecord& r) {
    return {r.id, r.name, r.description, r.published, r.createdAt, r.updatedAt, r.importUrl};
}

// Takes the row by rvalue so its strings are moved, not copied.
Listing listingOf(store::ListingRecord&& r) {
    return {r.id,  std::move(r.title),   r.priceMin, r.priceMax, r.stock,
            r.moq, std::move(r.payload), r.createdAt};
}

// Every store owner is a seller in the market; a buyer who opens a store becomes one too.
std::int64_t sellerIdFor(store::Connection& c, const User& user) {
    // An existing seller row wins. Otherwise the hub comes from the account's country, or from an
    // empty country when the account row is missing.
    store::CatalogueStore catalogue(c);
    if (auto id = catalogue.sellerOfUser(user.id)) return *id;
    const auto account = store::AccountStore(c).user(user.id);
    const auto& hub = market::hubFor(account ? account->country : std::string());
    return catalogue.addSellerFromUser(user.id, {hub.name, hub.iso2, hub.lat, hub.lng});
}

bool ownsStore(store::StorefrontStore& stores, const User& user, std::int64_t id) {
    // A missing store and someone else's store both give false, so callers cannot tell them apart.
    auto s = stores.byId(id);
    return s && s->userId == user.id;
}

} // namespace

Result<Storefront> myStore(const Env& env, const User& user) {
    return guarded("read store", [&]() -> Result<Storefront> {
        auto r = env.db.read();
        auto s = store::StorefrontStore(*r).ofUser(user.id);
        if (!s) return notFound("Store not found");
        return storefrontOf(*s);
    });
}

const char* const kImportUnavailableNote =
    "Importing from a web address is not available on this gateway: the address was recorded, "
    "nothing was read from it. Fill in the store's sections yourself. "
    "本网关不提供从网址导入店铺：已记录该网址，但未读取其中任何内容，请自行填写店铺信息。";

Result<Storefront> createStore(const Env& env, const User& user, const std::string& name,
                               const std::string& description,
                               const std::optional<std::string>& importUrl) {
    return guarded("create store", [&]() -> Result<Storefront> {
        auto w = env.db.write();
        store::StorefrontStore stores(*w);
        // The check and the insert share one writer, so no second store can be added between them.
        if (stores.ofUser(user.id)) return conflict("You already have a store");
        const auto id = stores.add(user.id, name, description, env.clock.nowMs(), importUrl);
        // The id is discarded: this runs for its side effect, giving the rename below a seller row
        // to act on.
        sellerIdFor(*w, user);
        store::CatalogueStore(*w).renameSellerOfUser(user.id, name);
        // The row is read back before the commit, so the answer carries the values as stored.
        auto out = storefrontOf(*stores.byId(id));
        w.commit();
        return out;
    });
}

Result<Storefront> updateStore(const Env& env, const User& user, std::int64_t id,
                               const std::string& name, const std::string& description) {
    return guarded("update store", [&]() -> Result<Storefront> {
        auto w = env.db.write();
        store::StorefrontStore stores(*w);
        if (!ownsStore(stores, user, id)) return notFound("Store not found");
        stores.update(id, name, description, env.clock.nowMs());
        // The seller's name follows the store's name in the same transaction.
        store::CatalogueStore(*w).renameSellerOfUser(user.id, name);
        auto out = storefrontOf(*stores.byId(id));
        w.commit();
        return out;
    });
}

Result<Storefront> publishStore(const Env& env, const User& user, std::int64_t id) {
    return guarded("publish store", [&]() -> Result<Storefront> {
        auto w = env.db.write();
        store::StorefrontStore stores(*w);
        if (!ownsStore(stores, user, id)) return notFound("Store not found");
        stores.publish(id, env.clock.nowMs());
        auto out = storefrontOf(*stores.byId(id));
        w.commit();
        return out;
    });
}

// Only text starting at a digit is handed to strtod, so a dash is never read as a sign. For "USD
// 12-15/pc", the letters are skipped, 12 is read, '-' is skipped, 15 is read, and the rest is
// skipped, giving {12, 15}. Numbers after the second are ignored.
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
    // Text with no digit leaves both ends empty, and the product is stored without prices.
    if (numbers.empty()) return r;
    r.min = numbers[0];
    // A single number gives a point range: "¥3.5" gives min = max = 3.5.
    r.max = numbers.size() > 1 ? numbers[1] : numbers[0];
    // Reversed bounds are put in order: "15-12" gives min 12 and max 15.
    if (*r.max < *r.min) std::swap(*r.min, *r.max);
    return r;
}

Result<std::vector<Listing>> listProducts(const Env& env, const User& user) {
    return guarded("list products", [&]() -> Result<std::vector<Listing>> {
        auto r = env.db.read();
        std::vector<Listing> out;
        for (auto& l : store::StorefrontStore(*r).listingsOfUser(user.id))
            out.push_back(listingOf(std::move(l)));
        return out;
    });
}

Result<Listing> createProduct(const Env& env, const User& user, const ProductDraft& draft,
                              const std::string& rawBody, const std::string& idempotencyKey) {
    return guarded("create product", [&]() -> Result<Listing> {
        const auto now = env.clock.nowMs();
        auto w = env.db.write();
        store::StorefrontStore stores(*w);
        // An empty key turns off the idempotency check, and every call creates a product.
        if (!idempotencyKey.empty()) {
            if (auto used = stores.idempotencyKey(user.id, idempotencyKey)) {
                // A key older than the window is forgotten. For example, a key first used 25 hours
                // ago is dropped, a new product is created, and the key is remembered again for
                // it.
                if (now - used->createdAt < kIdempotencyWindowMs) {
                    // The raw request text is compared byte for byte, so the same JSON with its
                    // fields reordered counts as a different body.
                    if (used->body != rawBody)
                        return conflict("Idempotency-Key was already used with a different body");
                    return listingOf(*stores.listing(used->productId));
                }
                stores.forgetIdempotencyKey(user.id, idempotencyKey);
            }
        }
        const auto range = parsePriceRange(draft.priceRange);
        store::NewProduct p;
        p.sellerId = sellerIdFor(*w, user);
        // The one title the seller gives fills both the Chinese and the English title, and the
        // category does the same below.
        p.titleZh = p.titleEn = draft.title;
        p.category = p.categoryEn = draft.category;
        p.priceMin = range.min;
        p.priceMax = range.max;
        p.moq = draft.moq;
        p.leadDays = draft.leadDays;
        p.stock = draft.stock;
        p.payload = draft.payload;
        p.createdAt = now;
        const auto productId = store::CatalogueStore(*w).addProduct(p);
        // The key is remembered in the same transaction as the product, so both are committed or
        // neither is.
        if (!idempotencyKey.empty())
            stores.rememberIdempotencyKey(user.id, idempotencyKey, rawBody, productId, now);
        auto out = listingOf(*stores.listing(productId));
        w.commit();
        return out;
    });
}

} // namespace tessam::services
