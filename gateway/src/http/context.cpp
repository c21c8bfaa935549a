#include "http/context.hpp"

#include "services/startup.hpp"

#include <sodium.h>
#include <stdexcept>

namespace tessam::http {

std::vector<std::string> defaultCorsOrigins(const std::string& appOrigin) {
    return {appOrigin, "http://localhost:5173", "http://localhost:4173", "http://127.0.0.1:5173",
            "http://127.0.0.1:4173"};
}

Context::Context(Settings s)
    // Every worker may hold a connection, and tests or tools may borrow a few more.
    : settings(std::move(s)), db(settings.dbPath, settings.workers + 8) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    auto secret = services::prepareDatabase(db);
    if (!secret) throw std::runtime_error("cannot prepare the database: " + secret.error().detail);
    jwtSecret = *secret;
}

} // namespace tessam::http
