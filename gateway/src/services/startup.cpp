#include "services/startup.hpp"

#include "auth/token.hpp"
#include "market/catalogue.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"

namespace tessam::services {

std::vector<store::Migration> migrations() {
    // The market is generated, not written out, so the same code that draws it for a fresh
    // database is the one the tests read; its number is the one today's databases record.
    return store::migrationPlan({{2, "seed", seedMarket}});
}

void seedMarket(store::Connection& c) {
    store::CatalogueStore catalogue(c);
    const auto market = market::generateMarket();
    constexpr std::int64_t kSeededAt = 0; // seeded rows predate every user action
    for (const auto& s : market.sellers) {
        const auto sellerId =
            catalogue.addSeller({std::nullopt,
                                 s.name,
                                 s.contactName,
                                 s.phone,
                                 s.email,
                                 s.wechat,
                                 {s.city->name, s.city->iso2, s.city->lat, s.city->lng},
                                 s.trust});
        for (const auto& p : s.products) {
            store::NewProduct row;
            row.sellerId = sellerId;
            row.titleZh = p.item->zh;
            row.titleEn = p.item->en;
            row.category = p.category->zh;
            row.categoryEn = p.category->en;
            row.priceMin = p.priceMin;
            row.priceMax = p.priceMax;
            row.moq = p.moq;
            row.leadDays = p.leadDays;
            row.stock = p.stock;
            row.synthetic = true;
            row.createdAt = kSeededAt;
            catalogue.addProduct(row);
        }
    }
    for (const auto& b : market.buyers)
        catalogue.addBuyer({0,
                            b.name,
                            {b.city->name, b.city->iso2, b.lat, b.lng},
                            b.customerType,
                            b.companySize,
                            b.activityLevel,
                            std::string(b.category->zh) + " " + b.category->en});
}

Result<std::string> prepareDatabase(store::Database& db) {
    return guarded("prepare database", [&]() -> Result<std::string> {
        store::migrate(db, migrations());
        // The signing secret is made once per database and kept there, so tokens survive a
        // restart and no secret is ever built into the program.
        auto w = db.write();
        store::AccountStore accounts(*w);
        if (auto secret = accounts.setting("jwt_secret")) return *secret;
        std::string secret = auth::randomHex(32);
        accounts.saveSetting("jwt_secret", secret);
        w.commit();
        return secret;
    });
}

} // namespace tessam::services
