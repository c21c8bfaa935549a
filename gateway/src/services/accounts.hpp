// Accounts and the usage funnel.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace tessam::services {

struct Registration {
    std::string email, password, role, companyName, contactName, contactPhone, contactEmail, phone,
        country, language;
    std::optional<std::string> referralCode;
};

constexpr std::size_t kMinPasswordLength = 8;

struct SignedIn {
    std::string accessToken;
    std::string role;
    std::int64_t userId = 0;
};

struct Profile {
    User user;
    std::string contactPhone, country, language;
    std::int64_t createdAt = 0;
};

// 409 when the e-mail address is taken (whatever its case).
Result<SignedIn> registerAccount(const Env& env, const Registration& r);
// The same 401 for an unknown account and a wrong password, so accounts cannot be probed.
Result<SignedIn> signIn(const Env& env, const std::string& account, const std::string& password);
Result<Profile> describeMe(const Env& env, const User& user);

// eventData is the event's JSON object as text, or none.
Status recordFunnelEvent(const Env& env, const std::string& sessionId, const std::string& eventType,
                         const std::string& locale, const std::optional<std::string>& eventData,
                         std::optional<std::int64_t> userId);
Status linkFunnelSession(const Env& env, const std::string& sessionId, std::int64_t userId);

} // namespace tessam::services
