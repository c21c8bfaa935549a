// Bringing a database up to date at start: the schema from the embedded .sql files, the seeded
// market as migration 2, and the token signing secret.
#pragma once

#include "services/result.hpp"
#include "store/database.hpp"
#include "store/migrations.hpp"

#include <string>
#include <vector>

namespace tessam::services {

// Every migration this build knows, numbered 1, 2, 3, ...
std::vector<store::Migration> migrations();

// Writes the synthetic sellers, products and buyers (migration 2).
void seedMarket(store::Connection& c);

// Migrates, then answers the signing secret, making it from 32 random bytes on first start.
Result<std::string> prepareDatabase(store::Database& db);

} // namespace tessam::services
