// Accounts and the usage funnel.
#pragma once

#include "http/context.hpp"
#include "services/session.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessam::services {

using nlohmann::json;

struct Registration {
    std::string email, password, role, companyName, contactName, contactPhone, contactEmail, phone,
        country, language;
    std::optional<std::string> referralCode;
};

constexpr std::size_t kMinPasswordLength = 8;

json registerAccount(http::Context& ctx, const Registration& r);
json signIn(http::Context& ctx, const std::string& account, const std::string& password);
json describeMe(http::Context& ctx, const User& user);

void recordFunnelEvent(http::Context& ctx, const std::string& sessionId,
                       const std::string& eventType, const std::string& locale,
                       const json& eventData, std::optional<std::int64_t> userId);
void linkFunnelSession(http::Context& ctx, const std::string& sessionId, std::int64_t userId);

} // namespace tessam::services
