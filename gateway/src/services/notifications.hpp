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

// The one way other services announce something to a user. `type` is what the interface styles by:
// "info", "success", "warning", "negotiation", "contract". `ref` names what the notification is
// about ("quote:12", "negotiation:7:locked"); a user gets at most one notification per ref, so an
// event that is noticed on every read of a lazily computed state is announced once. An empty ref
// never collides.
//
// Inside the caller's transaction; `atMs` may lie in the future, it shows from then on. False when
// the user already had a notification with this ref.
bool notify(store::Connection& c, std::int64_t userId, const std::string& type,
            const std::string& title, const std::string& content, std::int64_t atMs,
            const std::string& ref = {});
// The same in a transaction of its own, dated now. Never call it while holding a writer: the write
// lock is the process's, so it would wait for itself.
Result<bool> notify(const Env& env, std::int64_t userId, const std::string& type,
                    const std::string& title, const std::string& content,
                    const std::string& ref = {});

Result<NotificationPage> listNotifications(const Env& env, const User& user, int page,
                                           int pageSize);
Result<std::int64_t> unreadCount(const Env& env, const User& user);
// 404 for a notification that is not the user's.
Status markRead(const Env& env, const User& user, std::int64_t id);
Status markAllRead(const Env& env, const User& user);

} // namespace tessam::services
