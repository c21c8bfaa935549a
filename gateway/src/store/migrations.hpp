// Numbered migrations, applied in order at start, each in its own transaction, and recorded in
// schema_migrations(version, applied_at). Schema changes are .sql files under gateway/sql, built
// into the binary; a step that has to compute its rows (the seeded market) is a function that the
// service layer adds under its own number.
#pragma once

#include "store/database.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessam::store {

struct SqlMigration {
    int version;
    std::string_view name;
    std::string_view sql;
};

// gateway/sql/NNN_name.sql, in order of number.
const std::vector<SqlMigration>& embeddedSqlMigrations();

struct Migration {
    int version = 0;
    std::string name;
    std::function<void(Connection&)> apply;
};

// The embedded .sql files merged with the given computed steps. Numbers must run 1, 2, 3, ...
// without a gap or a number used twice, else StoreError.
std::vector<Migration> migrationPlan(std::vector<Migration> computed);

// Applies every migration newer than the database's recorded version; returns the version
// reached. A database already past this build's last number is left as it is.
int migrate(Database& db, const std::vector<Migration>& plan);

// The version a database has recorded, 0 for a fresh one.
int recordedVersion(Database& db);

} // namespace tessam::store
