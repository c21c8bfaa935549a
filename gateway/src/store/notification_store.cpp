/*
 * Reads and writes one user's rows in the notifications table. Every read, and the mark-all
 * update, sees only rows whose created_at is at or before the given now. The results of add and
 * markRead come from the connection's change count for the statement just run.
 */
#include "store/notification_store.hpp"

namespace tessam::store {

bool NotificationStore::add(std::int64_t userId, const std::string& type, const std::string& title,
                            const std::string& content, std::int64_t at,
                            const std::optional<std::string>& ref) {
    // ON CONFLICT DO NOTHING skips the row on any uniqueness conflict instead of raising, so a
    // repeated add is not an error.
    c_.prepare("INSERT INTO notifications(user_id, type, title, content, created_at, ref) "
               "VALUES (?,?,?,?,?,?) ON CONFLICT DO NOTHING")
        .bind(1, userId)
        .bind(2, type)
        .bind(3, title)
        .bind(4, content)
        .bind(5, at)
        .bind(6, ref)
        .run();
    // changes() reports the most recent statement on this connection, so it must be read before
    // anything else runs on it.
    return c_.changes() > 0;
}

std::vector<NotificationRecord> NotificationStore::page(std::int64_t userId, std::int64_t now,
                                                        int limit, int offset) {
    // Rows with equal created_at are ordered by id, so the order across pages stays fixed.
    auto st = c_.prepare("SELECT id, type, title, content, is_read, created_at FROM notifications "
                         "WHERE user_id = ? AND created_at <= ? ORDER BY created_at DESC, id DESC "
                         "LIMIT ? OFFSET ?");
    st.bind(1, userId).bind(2, now).bind(3, limit).bind(4, offset);
    std::vector<NotificationRecord> out;
    // Content may be NULL and is read with optText. is_read counts as read when it is nonzero.
    while (st.step())
        out.push_back(
            {st.int64(0), st.text(1), st.text(2), st.optText(3), st.int64(4) != 0, st.int64(5)});
    return out;
}

std::int64_t NotificationStore::count(std::int64_t userId, std::int64_t now) {
    auto st =
        c_.prepare("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND created_at <= ?");
    st.bind(1, userId).bind(2, now);
    // COUNT(*) always yields exactly one row, so the result of step is not checked.
    st.step();
    return st.int64(0);
}

std::int64_t NotificationStore::unread(std::int64_t userId, std::int64_t now) {
    auto st = c_.prepare("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0 "
                         "AND created_at <= ?");
    st.bind(1, userId).bind(2, now);
    st.step();
    return st.int64(0);
}

bool NotificationStore::markRead(std::int64_t id, std::int64_t userId) {
    // The user_id condition limits the update to the user's own rows. Both an unknown id and
    // another user's id match nothing and return false.
    c_.prepare("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?")
        .bind(1, id)
        .bind(2, userId)
        .run();
    return c_.changes() > 0;
}

void NotificationStore::markAllRead(std::int64_t userId, std::int64_t now) {
    // Rows dated after now are left unread, so they show as unread once their time comes.
    c_.prepare("UPDATE notifications SET is_read = 1 WHERE user_id = ? AND created_at <= ?")
        .bind(1, userId)
        .bind(2, now)
        .run();
}

} // namespace tessam::store
