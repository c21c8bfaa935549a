/*
 * Builds the ordered migration list from computed steps plus the embedded .sql files and checks
 * that the versions run 1..n. It then applies each step newer than the recorded version. Each step
 * runs inside its own write transaction, together with its schema_migrations row.
 */
#include "store/migrations.hpp"

#include <algorithm>

namespace tessam::store {

std::vector<Migration> migrationPlan(std::vector<Migration> computed) {
    std::vector<Migration> plan = std::move(computed);
    for (const auto& m : embeddedSqlMigrations()) {
        const std::string sql(m.sql);
        // The string_view is copied into a std::string captured by value, so each step owns its
        // SQL text.
        plan.push_back({m.version, std::string(m.name), [sql](Connection& c) { c.exec(sql); }});
    }
    std::sort(plan.begin(), plan.end(),
              [](const Migration& a, const Migration& b) { return a.version < b.version; });
    // Each sorted version must equal its position plus one, so a gap or a duplicate fails.
    // Example: versions 1, 2, 2, 3 fail at position 3, where 2 is found.
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].version != static_cast<int>(i) + 1)
            throw StoreError("migration numbers must run 1, 2, 3, ...: found " +
                             std::to_string(plan[i].version) + " (" + plan[i].name + ") at " +
                             std::to_string(i + 1));
    return plan;
}

namespace {
void ensureTable(Connection& c) {
    c.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
           "applied_at INTEGER NOT NULL)");
}
int versionOn(Connection& c) {
    auto st = c.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    // COALESCE turns MAX over an empty table into 0, so a fresh database reads as version 0.
    return st.step() ? static_cast<int>(st.int64(0)) : 0;
}
} // namespace

int recordedVersion(Database& db) {
    auto c = db.connection();
    ensureTable(*c);
    return versionOn(*c);
}

int migrate(Database& db, const std::vector<Migration>& plan) {
    int current = recordedVersion(db);
    for (const auto& m : plan) {
        if (m.version <= current) continue;
        auto w = db.write();
        // The step and its schema_migrations row share one transaction. If either throws, the
        // Writer goes out of scope uncommitted, both are rolled back, and current keeps the last
        // version that succeeded.
        m.apply(*w);
        w->prepare("INSERT INTO schema_migrations(version, applied_at) VALUES (?, "
                   "CAST(strftime('%s','now') AS INTEGER))")
            .bind(1, m.version)
            .run();
        w.commit();
        current = m.version;
    }
    return current;
}

} // namespace tessam::store
