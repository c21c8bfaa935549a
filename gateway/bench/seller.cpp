// The seller's side as the pool and the workbench grow: customer search over 100,000 buyers beside
// 1,000, and a seller's quote lists with 10,000 quotes beside 100, each pair measured in the same
// run through the services the routes call (database, matching, paging; not the HTTP edge).
#include "http/context.hpp"
#include "market/catalogue.hpp"
#include "market/random.hpp"
#include "services/customer_search.hpp"
#include "services/inquiries.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"
#include "store/inquiry_store.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds at the median and at the 99th percentile of one measure() run.
struct Latency {
    double p50 = 0, p99 = 0;
};

// Runs `once` runs/10 times untimed, then `runs` times timed. After sorting it reads index size/2
// as p50 and size·0.99 as p99. For 3000 runs that means 300 warm-ups, then indexes 1500 and 2970.
Latency measure(int runs, const std::function<void()>& once) {
    for (int i = 0; i < runs / 10; ++i)
        once(); // warm the caches and the statement cache
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        once();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[static_cast<std::size_t>(static_cast<double>(ms.size()) * 0.99)]};
}

// Each Context opens its own file, so the small and big databases never share state.
std::unique_ptr<tessam::http::Context> open(const std::string& path) {
    tessam::http::Settings s;
    s.dbPath = path;
    return std::make_unique<tessam::http::Context>(s);
}

// Tops the seeded pool up to `total` buyers, spread over the catalogue's industries and cities.
void growPool(tessam::http::Context& ctx, int total) {
    const auto& cats = tessam::market::categories();
    const auto& cities = tessam::market::cities();
    tessam::market::Rng rng(42);
    auto w = ctx.db.write();
    tessam::store::CatalogueStore catalogue(*w);
    // Counts the buyers already in the seeded catalogue and adds only the missing ones. A total at
    // or below that count adds nothing.
    const auto have = static_cast<int>(catalogue.buyers().size());
    // The RNG is seeded 42 whatever `have` is, so both databases draw the same industries and
    // cities for the buyers they add. Every third buyer is "inactive".
    for (int i = have; i < total; ++i) {
        const auto& cat = cats[static_cast<std::size_t>(rng.between(0, static_cast<int>(cats.size()) - 1))];
        const auto& city =
            cities[static_cast<std::size_t>(rng.between(0, static_cast<int>(cities.size()) - 1))];
        catalogue.addBuyer({0,
                            "Bench buyer " + std::to_string(i),
                            {city.name, city.iso2, city.lat, city.lng},
                            "potential",
                            "medium",
                            i % 3 == 0 ? "inactive" : "active",
                            std::string(cat.zh) + " " + cat.en});
    }
    // All the added buyers go in under the single write opened above.
    w.commit();
}

// A registered seller with three products and `quotes` quotes on them, a third still drafts.
tessam::services::User sellerWithQuotes(tessam::http::Context& ctx, int quotes) {
    auto w = ctx.db.write();
    const auto userId = tessam::store::AccountStore(*w).addUser(
        {"seller@bench.example", "-", "seller", "Bench Works", "B", "1", "seller@bench.example",
         "1", "CN", "zh", std::nullopt, 1'700'000'000'000});
    tessam::store::CatalogueStore catalogue(*w);
    const auto sellerId = catalogue.addSellerFromUser(userId, {"Shenzhen", "CN", 22.5, 114.0});
    std::vector<std::int64_t> products;
    // The three products are assigned to the quotes round-robin through i % products.size().
    for (const char* title : {"碳纤维自行车车架", "碳纤维自行车轮组", "自行车头盔"}) {
        tessam::store::NewProduct p;
        p.sellerId = sellerId;
        p.titleZh = p.titleEn = title;
        p.priceMin = 800;
        p.priceMax = 1200;
        p.createdAt = 1'700'000'000'000;
        products.push_back(catalogue.addProduct(p));
    }
    tessam::store::InquiryStore inquiries(*w);
    const char* statuses[] = {"quoted", "seller_confirmed", "revised"};
    // Each quote gets its own inquiry, created at base + i, and statuses[i % 3] cycles quoted,
    // seller_confirmed and revised.
    for (int i = 0; i < quotes; ++i) {
        const auto inquiry = inquiries.add({std::nullopt, std::nullopt, "碳纤维自行车 " + std::to_string(i),
                                            100, "CNY", 120, 3, i, 1'700'000'000'000 + i});
        inquiries.addQuote({inquiry, products[static_cast<std::size_t>(i) % products.size()], 0.8,
                            1'700'000'000'000 + i, true, 900, 10, 12, 72, statuses[i % 3]});
    }
    w.commit();
    // Built by hand to match the account added above, since the services take this record and not
    // a database row.
    return {userId, "seller", "seller@bench.example", "Bench Works", "B"};
}

} // namespace

int main(int argc, char** argv) {
    const int bigPool = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const int bigQuotes = argc > 2 ? std::atoi(argv[2]) : 10'000;
    const int smallPool = 1'000, smallQuotes = 100;
    // The process id in the folder name keeps simultaneous runs from sharing files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessam-gw-seller-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        auto small = open((dir / "small.sqlite3").string());
        auto big = open((dir / "big.sqlite3").string());
        growPool(*small, smallPool);
        growPool(*big, bigPool);
        const char* queries[] = {"纺织",
                                 "LED lighting",
                                 "I want to find European textile buyers",
                                 "电子元器件",
                                 "home goods",
                                 "谁在采购家用小家电？",
                                 "xyzzy"};
        // `i` keeps counting through the warm-up, so the timed runs keep cycling the seven
        // queries. `found` sums the hits so an empty result can be flagged.
        auto search = [&](tessam::http::Context& ctx) {
            std::size_t i = 0;
            std::size_t found = 0;
            auto env = ctx.env();
            const auto l = measure(3'000, [&] {
                auto r = tessam::services::searchCustomers(env, queries[i++ % std::size(queries)],
                                                           20, 1);
                if (!r) std::abort();
                found += r->items.size();
            });
            return std::make_pair(l, found);
        };
        const auto [s, sFound] = search(*small);
        const auto [b, bFound] = search(*big);
        std::printf("customer search, %7d buyers:   p50 %7.3f ms  p99 %7.3f ms (baseline)\n",
                    smallPool, s.p50, s.p99);
        std::printf("customer search, %7d buyers:   p50 %7.3f ms  p99 %7.3f ms  p99 %.2fx of "
                    "baseline%s\n",
                    bigPool, b.p50, b.p99, b.p99 / s.p99,
                    sFound == 0 || bFound == 0 ? " (nothing found: broken)" : "");

        // The sellers are added only after the search has been measured, so the search ran over
        // the buyer pools alone.
        const auto smallSeller = sellerWithQuotes(*small, smallQuotes);
        const auto bigSeller = sellerWithQuotes(*big, bigQuotes);
        auto workbench = [&](tessam::http::Context& ctx, const tessam::services::User& seller) {
            auto env = ctx.env();
            return measure(2'000, [&] {
                auto r = tessam::services::sellerQuotes(env, seller);
                // An error or an empty list aborts the bench, so every timing covers a real list.
                if (!r || r->empty()) std::abort();
            });
        };
        const auto ws = workbench(*small, smallSeller);
        const auto wb = workbench(*big, bigSeller);
        std::printf("workbench quotes, %6d quotes:   p50 %7.3f ms  p99 %7.3f ms (baseline)\n",
                    smallQuotes, ws.p50, ws.p99);
        std::printf("workbench quotes, %6d quotes:   p50 %7.3f ms  p99 %7.3f ms  p99 %.2fx of "
                    "baseline\n",
                    bigQuotes, wb.p50, wb.p99, wb.p99 / ws.p99);
    }
    // Deletes both databases once their Contexts have closed.
    std::filesystem::remove_all(dir);
    return 0;
}
