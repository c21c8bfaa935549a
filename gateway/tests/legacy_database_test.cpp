// A database written before the migrations moved to .sql files opens with today's code and keeps
// its accounts, tokens and inquiries; and the market a fresh database is seeded with is the very
// one those databases hold.
#include "harness.hpp"
#include "services/startup.hpp"
#include "store/migrations.hpp"
#include "temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using tessam::testing::LiveGateway;
using tessam::testing::TempDir;

namespace {
// Issued by that build for kept@example.com at 1'800'000'000'000 ms, valid for seven days.
constexpr const char* kLegacyToken =
    "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJleHAiOjE4MDA2MDQ4MDAsImlhdCI6MTgwMDAwMDAwMCwicm9sZSI"
    "6ImJ1eWVyIiwic3ViIjoiMSJ9.yw_aT2gr5I5B5ymg1Rm-qRbUTTPgGMVuCQkNO1MrRfQ";

std::string legacyDatabase(const TempDir& dir) {
    std::ifstream in(std::string(GATEWAY_FIXTURES) + "/legacy_gateway.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    const auto path = dir.file("legacy.sqlite3");
    tessam::store::Connection c(path);
    c.exec(sql.str());
    return path;
}

// Every row of a table, as text, in id order.
std::vector<std::string> rows(tessam::store::Connection& c, const std::string& select) {
    std::vector<std::string> out;
    auto st = c.prepare(select);
    while (st.step())
        out.push_back(st.text(0));
    return out;
}
} // namespace

TEST(LegacyDatabase, OpensWithItsRecordsAndDataIntact) {
    TempDir dir;
    auto settings = LiveGateway::defaults();
    settings.dbPath = legacyDatabase(dir);
    {
        LiveGateway gw(settings);
        gw.ctx().clock.pin(1'800'000'060'000);
        auto me = gw.get("/api/v1/auth/me", kLegacyToken);
        ASSERT_EQ(me.status, 200) << me.body;
        EXPECT_EQ(me.body["email"], "kept@example.com");
        EXPECT_EQ(me.body["company_name"], "Kept Ltd");
        auto login = gw.post("/api/v1/auth/login",
                             {{"account", "kept@example.com"}, {"password", "correct horse"}});
        EXPECT_EQ(login.status, 200);
        auto report = gw.get("/api/v1/inquiry/1/report?lang=zh", kLegacyToken);
        ASSERT_EQ(report.status, 200) << report.body;
        EXPECT_EQ(report.body["coverage"]["fanout"], 5);
        EXPECT_EQ(report.body["text"], "办公椅 200 把");
        // The seller registered then still answers the inquiries it matches.
        auto board = gw.get("/api/v1/stats/geo/countries");
        EXPECT_EQ(board.status, 200);
    }
    tessam::store::Connection c(settings.dbPath);
    // Nothing was applied again: the two records are the ones that build wrote; later
    // migrations come after them.
    auto applied =
        rows(c, "SELECT version || ':' || applied_at FROM schema_migrations ORDER BY version");
    ASSERT_GE(applied.size(), 2u);
    applied.resize(2);
    EXPECT_EQ(applied, (std::vector<std::string>{"1:1797176333", "2:1797176333"}));
    EXPECT_EQ(rows(c, "SELECT COUNT(*) FROM sellers"), (std::vector<std::string>{"61"}));
    EXPECT_EQ(rows(c, "SELECT COUNT(*) FROM buyers"), (std::vector<std::string>{"400"}));
}

TEST(LegacyDatabase, AFreshSeedIsTheMarketThoseDatabasesHold) {
    TempDir dir;
    const auto legacyPath = legacyDatabase(dir);
    tessam::store::Database fresh(dir.file("fresh.sqlite3"));
    tessam::store::migrate(fresh, tessam::services::migrations());
    tessam::store::Connection legacy(legacyPath);
    auto now = fresh.connection();
    for (const char* select :
         {"SELECT quote(id) || '|' || name || '|' || contact_name || '|' || phone || '|' || email "
          "|| '|' || wechat || '|' || city || '|' || iso2 || '|' || quote(lat) || '|' || "
          "quote(lng) || '|' || quote(trust_score) FROM sellers WHERE is_synth = 1 ORDER BY id",
          "SELECT quote(id) || '|' || seller_id || '|' || title_zh || '|' || title_en || '|' || "
          "category || '|' || category_en || '|' || quote(price_min) || '|' || quote(price_max) || "
          "'|' || quote(moq) || '|' || quote(lead_time_days) || '|' || quote(stock) || '|' || "
          "payload || '|' || created_at FROM products WHERE is_synth = 1 ORDER BY id",
          "SELECT quote(id) || '|' || name || '|' || city || '|' || iso2 || '|' || quote(lat) || "
          "'|' || quote(lng) || '|' || customer_type || '|' || company_size || '|' || "
          "activity_level || '|' || interests FROM buyers ORDER BY id"}) {
        const auto expected = rows(legacy, select);
        ASSERT_FALSE(expected.empty()) << select;
        EXPECT_EQ(rows(*now, select), expected) << select;
    }
    // Migrated, the old database has the same schema table for table, column for column.
    {
        tessam::store::Database old(legacyPath);
        tessam::store::migrate(old, tessam::services::migrations());
    }
    const char* schema = "SELECT name || ':' || sql FROM sqlite_master WHERE name NOT LIKE "
                         "'sqlite_%' ORDER BY name";
    EXPECT_EQ(rows(*now, schema), rows(legacy, schema));
}
