// Numbered schema migrations, applied in order at start inside one transaction each.
#pragma once

#include "store/database.hpp"

namespace tessam::store {

// Applies every migration newer than the database's recorded version; returns the version reached.
int migrate(Database& db);

// The highest version this build knows.
int latestSchemaVersion();

} // namespace tessam::store
