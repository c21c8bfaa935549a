#include "services/session.hpp"

#include "auth/token.hpp"
#include "store/account_store.hpp"

namespace tessam::services {

Result<User> authenticate(const Env& env, const std::string& token) {
    return guarded("authenticate", [&]() -> Result<User> {
        const auto now = env.clock.nowSeconds();
        // Every request of a session presents the same token: the account it names is kept until
        // the token expires or anything is written to the accounts (a profile edit, a new role).
        // The token's exact text is the key, so only a token that verified once is ever found.
        if (env.memos)
            if (auto kept = env.memos->users.find(token, now)) return *kept;
        auto verified = auth::verifyToken(token, env.tokenSecret, now);
        if (!verified.claims)
            return unauthenticated(verified.error == auth::TokenError::Expired ? "token expired"
                                                                               : "invalid token");
        auto r = env.db.read();
        auto user = store::AccountStore(*r).user(verified.claims->userId);
        if (!user) return unauthenticated("invalid token");
        User out{user->id, user->role, user->email, user->companyName, user->contactName};
        if (env.memos)
            env.memos->users.keep(token, out, r.stamp(), now, verified.claims->expiresAt);
        return out;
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
