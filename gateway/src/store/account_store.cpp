/*
 * Thin SQL over one borrowed connection for a key/value meta table, user rows and login
 * credentials, and funnel events with their session-to-user links. Each method prepares and runs a
 * single statement. None opens a transaction, so a caller that groups several writes must hold one
 * itself.
 */
#include "store/account_store.hpp"

namespace tessam::store {

// No row for the key gives nullopt, which the caller can tell apart from a stored empty value.
std::optional<std::string> AccountStore::setting(const std::string& key) {
    auto st = c_.prepare("SELECT value FROM meta WHERE key = ?");
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

// An upsert: saving an existing key replaces its value, so the last save wins.
void AccountStore::saveSetting(const std::string& key, const std::string& value) {
    c_.prepare("INSERT INTO meta(key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
               "excluded.value")
        .bind(1, key)
        .bind(2, value)
        .run();
}

// The selected column order must match UserRecord's field order. Password hash, phone and referral
// code are stored but not read back here.
std::optional<UserRecord> AccountStore::user(std::int64_t id) {
    auto st = c_.prepare("SELECT id, role, email, company_name, contact_name, contact_phone, "
                         "contact_email, country, language, created_at FROM users WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return UserRecord{st.int64(0), st.text(1), st.text(2), st.text(3), st.text(4),
                      st.text(5),  st.text(6), st.text(7), st.text(8), st.int64(9)};
}

// step is true as soon as one row matches; only existence is checked.
bool AccountStore::emailTaken(const std::string& email) {
    auto st = c_.prepare("SELECT 1 FROM users WHERE email = ?");
    st.bind(1, email);
    return st.step();
}

std::int64_t AccountStore::addUser(const NewUser& u) {
    c_.prepare("INSERT INTO users(email, password_hash, role, company_name, contact_name, "
               "contact_phone, contact_email, phone, country, language, referral_code, "
               "created_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
        .bind(1, u.email)
        .bind(2, u.passwordHash)
        .bind(3, u.role)
        .bind(4, u.companyName)
        .bind(5, u.contactName)
        .bind(6, u.contactPhone)
        .bind(7, u.contactEmail)
        .bind(8, u.phone)
        .bind(9, u.country)
        .bind(10, u.language)
        .bind(11, u.referralCode)
        .bind(12, u.createdAt)
        .run();
    // The row id of the insert just run on this connection, read before anything else uses it.
    return c_.lastInsertId();
}

// Gives only what a login check needs; no row for the address gives nullopt.
std::optional<Credentials> AccountStore::credentials(const std::string& email) {
    auto st = c_.prepare("SELECT id, password_hash, role FROM users WHERE email = ?");
    st.bind(1, email);
    if (!st.step()) return std::nullopt;
    return Credentials{st.int64(0), st.text(1), st.text(2)};
}

void AccountStore::addFunnelEvent(const std::string& sessionId, const std::string& eventType,
                                  const std::string& locale,
                                  const std::optional<std::string>& eventData,
                                  std::optional<std::int64_t> userId, std::int64_t at) {
    c_.prepare("INSERT INTO funnel_events(session_id, event_type, locale, event_data, user_id, "
               "created_at) VALUES (?,?,?,?,?,?)")
        .bind(1, sessionId)
        .bind(2, eventType)
        .bind(3, locale)
        .bind(4, eventData)
        .bind(5, userId)
        .bind(6, at)
        .run();
}

void AccountStore::linkFunnelSession(const std::string& sessionId, std::int64_t userId,
                                     std::int64_t at) {
    // When the insert would conflict with an existing row it is dropped without error, so the
    // first link and its created_at stay.
    c_.prepare("INSERT OR IGNORE INTO funnel_links(session_id, user_id, created_at) VALUES (?,?,?)")
        .bind(1, sessionId)
        .bind(2, userId)
        .bind(3, at)
        .run();
}

} // namespace tessam::store
