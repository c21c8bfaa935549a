// The notification list of each user. A notification may be dated in the future; it shows from
// then on.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessam::store {

struct NotificationRecord {
    std::int64_t id = 0;
    std::string type, title;
    std::optional<std::string> content;
    bool read = false;
    std::int64_t createdAt = 0;
};

class NotificationStore {
public:
    explicit NotificationStore(Connection& c) : c_(c) {}

    // False when the user already has a notification with this ref.
    bool add(std::int64_t userId, const std::string& type, const std::string& title,
             const std::string& content, std::int64_t at,
             const std::optional<std::string>& ref = std::nullopt);
    // Newest first, as of `now`.
    std::vector<NotificationRecord> page(std::int64_t userId, std::int64_t now, int limit,
                                         int offset);
    std::int64_t count(std::int64_t userId, std::int64_t now);
    std::int64_t unread(std::int64_t userId, std::int64_t now);
    // False when the user has no such notification.
    bool markRead(std::int64_t id, std::int64_t userId);
    void markAllRead(std::int64_t userId, std::int64_t now);

private:
    Connection& c_;
};

} // namespace tessam::store
