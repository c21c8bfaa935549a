// The notification list: what other services announce to a user, and the user's reading of it.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

struct Notification {
    std::int64_t id = 0;
    std::string type, title;
    std::optional<std::string> content;
    bool read = false;
    std::int64_t createdAtMs = 0;
};

struct NotificationPage {
    std::vector<Notification> notifications;
    std::int64_t total = 0;
    int page = 1, pageSize = 20;
};

// Writes a notification inside the caller's transaction; `atMs` may lie in the future, it shows
// from then on.
void notify(store::Connection& c, std::int64_t userId, const std::string& type,
            const std::string& title, const std::string& content, std::int64_t atMs);

Result<NotificationPage> listNotifications(const Env& env, const User& user, int page,
                                           int pageSize);
Result<std::int64_t> unreadCount(const Env& env, const User& user);
// 404 for a notification that is not the user's.
Status markRead(const Env& env, const User& user, std::int64_t id);
Status markAllRead(const Env& env, const User& user);

} // namespace tessam::services
