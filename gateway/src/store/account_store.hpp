// Accounts, the usage funnel and the gateway's own settings (the token signing secret).
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessam::store {

struct UserRecord {
    std::int64_t id = 0;
    std::string role, email, companyName, contactName, contactPhone, contactEmail, country,
        language;
    std::int64_t createdAt = 0;
};

struct NewUser {
    std::string email, passwordHash, role, companyName, contactName, contactPhone, contactEmail,
        phone, country, language;
    std::optional<std::string> referralCode;
    std::int64_t createdAt = 0;
};

struct Credentials {
    std::int64_t id = 0;
    std::string passwordHash;
    std::string role;
};

class AccountStore {
public:
    explicit AccountStore(Connection& c) : c_(c) {}

    std::optional<std::string> setting(const std::string& key);
    void saveSetting(const std::string& key, const std::string& value);

    std::optional<UserRecord> user(std::int64_t id);
    // E-mail addresses compare without regard to case.
    bool emailTaken(const std::string& email);
    std::int64_t addUser(const NewUser& u);
    std::optional<Credentials> credentials(const std::string& email);

    void addFunnelEvent(const std::string& sessionId, const std::string& eventType,
                        const std::string& locale, const std::optional<std::string>& eventData,
                        std::optional<std::int64_t> userId, std::int64_t at);
    // Linking the same session to the same user twice keeps one link.
    void linkFunnelSession(const std::string& sessionId, std::int64_t userId, std::int64_t at);

private:
    Connection& c_;
};

} // namespace tessam::store
