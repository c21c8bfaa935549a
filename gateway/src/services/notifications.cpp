/*
 * Adds and reads a user's notifications through store::NotificationStore, each Env-level call
 * running in its own read or write transaction inside guarded, so store failures come back as
 * internal errors. The connection-level notify writes inside the caller's transaction. The
 * Env-level notify wraps it in a writer dated by the clock and commits. Listing, counting, unread
 * counting and mark-all-read all pass the clock's current time to the store, which the header ties
 * to future-dated notifications showing only from then on.
 */
#include "services/notifications.hpp"

#include "store/notification_store.hpp"

namespace tessam::services {

bool notify(store::Connection& c, std::int64_t userId, const std::string& type,
            const std::string& title, const std::string& content, std::int64_t atMs,
            const std::string& ref) {
    // An empty ref reaches the store as nullopt rather than as an empty string, which is how an
    // empty ref is kept from clashing with another.
    return store::NotificationStore(c).add(
        userId, type, title, content, atMs,
        ref.empty() ? std::nullopt : std::optional<std::string>(ref));
}

Result<bool> notify(const Env& env, std::int64_t userId, const std::string& type,
                    const std::string& title, const std::string& content, const std::string& ref) {
    return guarded("notify", [&]() -> Result<bool> {
        auto w = env.db.write();
        const bool added = notify(*w, userId, type, title, content, env.clock.nowMs(), ref);
        // The commit happens whether or not the row was new. If notify throws, guarded answers an
        // internal error and the writer is never committed.
        w.commit();
        return added;
    });
}

Result<NotificationPage> listNotifications(const Env& env, const User& user, int page,
                                           int pageSize) {
    return guarded("list notifications", [&]() -> Result<NotificationPage> {
        const auto now = env.clock.nowMs();
        auto r = env.db.read();
        store::NotificationStore notes(*r);
        NotificationPage out;
        out.page = page;
        out.pageSize = pageSize;
        // The offset skips the earlier pages: page 3 with pageSize 20 skips 40 rows.
        for (auto& n : notes.page(user.id, now, pageSize, (page - 1) * pageSize))
            out.notifications.push_back({n.id, std::move(n.type), std::move(n.title),
                                         std::move(n.content), n.read, n.createdAt});
        // The total is counted in the same read transaction with the same `now` as the page, so
        // the two agree.
        out.total = notes.count(user.id, now);
        return out;
    });
}

Result<std::int64_t> unreadCount(const Env& env, const User& user) {
    return guarded("count unread notifications", [&]() -> Result<std::int64_t> {
        auto r = env.db.read();
        return store::NotificationStore(*r).unread(user.id, env.clock.nowMs());
    });
}

Status markRead(const Env& env, const User& user, std::int64_t id) {
    return guarded("mark notification read", [&]() -> Status {
        auto w = env.db.write();
        // The store is asked with the caller's id, so another user's notification and a missing
        // one both come back false, and the call answers 404 without committing.
        if (!store::NotificationStore(*w).markRead(id, user.id))
            return notFound("Notification not found");
        w.commit();
        return Done{};
    });
}

Status markAllRead(const Env& env, const User& user) {
    return guarded("mark notifications read", [&]() -> Status {
        auto w = env.db.write();
        store::NotificationStore(*w).markAllRead(user.id, env.clock.nowMs());
        w.commit();
        return Done{};
    });
}

} // namespace tessam::services
