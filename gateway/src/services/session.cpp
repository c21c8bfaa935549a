#include "services/session.hpp"

#include "auth/token.hpp"
#include "store/account_store.hpp"

namespace tessam::services {

Result<User> authenticate(const Env& env, const std::string& token) {
    return guarded("authenticate", [&]() -> Result<User> {
        auto verified = auth::verifyToken(token, env.tokenSecret, env.clock.nowSeconds());
        if (!verified.claims)
            return unauthenticated(verified.error == auth::TokenError::Expired ? "token expired"
                                                                               : "invalid token");
        auto r = env.db.read();
        auto user = store::AccountStore(*r).user(verified.claims->userId);
        if (!user) return unauthenticated("invalid token");
        return User{user->id, user->role, user->email, user->companyName, user->contactName};
    });
}

std::string issueToken(const Env& env, std::int64_t userId, const std::string& role) {
    auth::Claims c;
    c.userId = userId;
    c.role = role;
    c.issuedAt = env.clock.nowSeconds();
    c.expiresAt = c.issuedAt + env.tokenTtlSeconds;
    return auth::signToken(c, env.tokenSecret);
}

} // namespace tessam::services
