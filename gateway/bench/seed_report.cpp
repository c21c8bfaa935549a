// Prepares a database file for the report bench: a buyer and one inquiry holding many quotes,
// all arrived, written through the store as a broadcast writes them (no endpoint takes more
// than 200 suppliers). Prints the inquiry's id and a token for the buyer, which the gateway
// started on the same file accepts, since the signing secret lives in the file.
//   gateway_bench_seed_report FILE QUOTES
#include "http/context.hpp"
#include "services/session.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"
#include "store/inquiry_store.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE QUOTES\n", argv[0]);
        return 2;
    }
    tessam::http::Settings settings;
    settings.dbPath = argv[1];
    const int quotes = std::atoi(argv[2]);
    tessam::http::Context ctx(settings);
    auto env = ctx.env();
    const auto now = ctx.clock.nowMs();

    auto w = ctx.db.write();
    tessam::store::NewUser buyer;
    buyer.email = "many-quotes@bench.example.com";
    buyer.passwordHash = "not a hash: this account never signs in";
    buyer.role = "buyer";
    buyer.companyName = "Bench";
    const auto userId = tessam::store::AccountStore(*w).addUser(buyer);

    tessam::store::InquiryStore inquiries(*w);
    tessam::store::NewInquiry inquiry;
    inquiry.userId = userId;
    inquiry.text = "我要采购笔记本电脑 1000 台";
    inquiry.quantity = 1000;
    inquiry.currency = "CNY";
    inquiry.ttlSeconds = 3600;
    inquiry.matched = quotes;
    inquiry.seed = 7;
    inquiry.createdAt = now - 60'000; // still quoting for an hour, every quote already in
    const auto inquiryId = inquiries.add(inquiry);

    const auto products = tessam::store::CatalogueStore(*w).products();
    for (int i = 0; i < quotes; ++i) {
        const auto& p = products[static_cast<std::size_t>(i) % products.size()];
        tessam::store::NewQuote q;
        q.inquiryId = inquiryId;
        q.productId = p.id;
        q.matchScore = 0.3 + 0.7 * ((i * 37) % 100) / 100.0;
        q.arrivesAt = inquiry.createdAt + 1'000 + i;
        q.responds = true;
        q.unitPrice = 100.0 + (i * 7919) % 5000 / 10.0;
        q.moq = 10 + i % 90;
        q.leadDays = 5 + i % 40;
        q.validityHours = 72;
        q.status = "auto";
        inquiries.addQuote(q);
    }
    w.commit();
    std::printf("%lld %s\n", static_cast<long long>(inquiryId),
                tessam::services::issueToken(env, userId, "buyer").c_str());
    return 0;
}
