/*
 * Handles sign-up, sign-in, profile lookup and usage-funnel recording, each wrapped in guarded
 * under an action name. Writes open a write transaction from env.db, make their changes through
 * the stores and commit. Reads use a scoped read transaction. Sign-up and sign-in both end by
 * issuing a token for the account's id and role.
 */
#include "services/accounts.hpp"

#include "auth/password.hpp"
#include "market/catalogue.hpp"
#include "services/notifications.hpp"
#include "services/session.hpp"
#include "store/account_store.hpp"
#include "store/catalogue_store.hpp"

namespace tessam::services {

// The email check and the insert share one write transaction. The seller row and the welcome
// notification are therefore committed together with the user. A taken email returns 409 before
// anything is written.
Result<SignedIn> registerAccount(const Env& env, const Registration& r) {
    return guarded("register", [&]() -> Result<SignedIn> {
        // Hashing is slow on purpose; it runs before the write so sign-ups queue nobody.
        const std::string hash = auth::hashPassword(r.password);
        auto w = env.db.write();
        store::AccountStore accounts(*w);
        if (accounts.emailTaken(r.email)) return conflict("Email already registered");
        const auto now = env.clock.nowMs();
        const auto id =
            accounts.addUser({r.email, hash, r.role, r.companyName, r.contactName, r.contactPhone,
                              r.contactEmail, r.phone, r.country, r.language, r.referralCode, now});
        if (r.role == "seller") {
            // A registered seller joins the market at once, placed at its country's trading hub.
            const auto& hub = market::hubFor(r.country);
            store::CatalogueStore(*w).addSeller({id,
                                                 r.companyName,
                                                 r.contactName,
                                                 r.phone,
                                                 r.contactEmail,
                                                 "",
                                                 {hub.name, hub.iso2, hub.lat, hub.lng},
                                                 std::nullopt});
        }
        // The welcome notification's text depends on the role and is written in the same
        // transaction.
        notify(*w, id, "success", "Welcome to Tessam",
               r.role == "seller" ? "Create your store to receive matching inquiries."
                                  : "Publish an inquiry to collect quotes from supplier agents.",
               now);
        w.commit();
        // The token is issued only after the commit has run.
        return SignedIn{issueToken(env, id, r.role), r.role, id};
    });
}

Result<SignedIn> signIn(const Env& env, const std::string& account, const std::string& password) {
    return guarded("sign in", [&]() -> Result<SignedIn> {
        std::optional<store::Credentials> found;
        {
            // The read transaction ends with this block, before the slow password check runs.
            auto r = env.db.read();
            found = store::AccountStore(*r).credentials(account);
        }
        if (!found) {
            // The same work as for a real account, so the answer's time tells nothing either.
            auth::checkDummyPassword(password);
            return unauthenticated("Incorrect account or password");
        }
        // A wrong password gets the same message as an unknown account.
        if (!auth::checkPassword(password, found->passwordHash))
            return unauthenticated("Incorrect account or password");
        return SignedIn{issueToken(env, found->id, found->role), found->role, found->id};
    });
}

Result<Profile> describeMe(const Env& env, const User& user) {
    return guarded("describe account", [&]() -> Result<Profile> {
        auto r = env.db.read();
        auto record = store::AccountStore(*r).user(user.id);
        // A token whose user row no longer exists is answered as an invalid token.
        if (!record) return unauthenticated("invalid token");
        return Profile{user, record->contactPhone, record->country, record->language,
                       record->createdAt};
    });
}

// Stores one event stamped with the current time; userId may be none.
Status recordFunnelEvent(const Env& env, const std::string& sessionId, const std::string& eventType,
                         const std::string& locale, const std::optional<std::string>& eventData,
                         std::optional<std::int64_t> userId) {
    return guarded("record funnel event", [&]() -> Status {
        auto w = env.db.write();
        store::AccountStore(*w).addFunnelEvent(sessionId, eventType, locale, eventData, userId,
                                               env.clock.nowMs());
        w.commit();
        return Done{};
    });
}

// Links sessionId to userId, stamped with the current time, in its own write transaction.
Status linkFunnelSession(const Env& env, const std::string& sessionId, std::int64_t userId) {
    return guarded("link funnel session", [&]() -> Status {
        auto w = env.db.write();
        store::AccountStore(*w).linkFunnelSession(sessionId, userId, env.clock.nowMs());
        w.commit();
        return Done{};
    });
}

} // namespace tessam::services
