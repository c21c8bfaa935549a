#include "http/context.hpp"

#include "auth/token.hpp"
#include "store/migrations.hpp"

#include <sodium.h>
#include <stdexcept>

namespace tessam::http {

std::vector<std::string> defaultCorsOrigins(const std::string& appOrigin) {
    return {appOrigin, "http://localhost:5173", "http://localhost:4173", "http://127.0.0.1:5173",
            "http://127.0.0.1:4173"};
}

namespace {
// The signing secret is made once per database and kept there, so tokens survive a restart and no
// secret is ever built into the program.
std::string loadOrCreateSecret(store::Database& db) {
    auto guard = db.lock();
    store::Transaction tx(db);
    auto read = db.prepare("SELECT value FROM meta WHERE key = 'jwt_secret'");
    if (read.step()) return read.text(0);
    std::string secret = auth::randomHex(32);
    db.prepare("INSERT INTO meta(key, value) VALUES ('jwt_secret', ?)").bind(1, secret).run();
    tx.commit();
    return secret;
}
} // namespace

Context::Context(Settings s) : settings(std::move(s)), db(settings.dbPath) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    store::migrate(db);
    jwtSecret = loadOrCreateSecret(db);
}

} // namespace tessam::http
