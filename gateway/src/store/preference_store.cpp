/*
 * Keeps one strategy row and one preference row per user. Reads return nullopt when the user has
 * saved none, and each save is an upsert keyed on user_id, so saving again replaces the values.
 */
#include "store/preference_store.hpp"

namespace tessam::store {

std::optional<std::string> PreferenceStore::strategy(std::int64_t userId) {
    auto st = c_.prepare("SELECT config FROM strategies WHERE user_id = ?");
    st.bind(1, userId);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

void PreferenceStore::saveStrategy(std::int64_t userId, const std::string& config) {
    // ON CONFLICT(user_id) needs a unique index on user_id. excluded.config is the value the
    // failed insert carried.
    c_.prepare("INSERT INTO strategies(user_id, config) VALUES (?, ?) ON CONFLICT(user_id) DO "
               "UPDATE SET config = excluded.config")
        .bind(1, userId)
        .bind(2, config)
        .run();
}

std::optional<PreferenceRecord> PreferenceStore::preference(std::int64_t userId) {
    auto st = c_.prepare("SELECT slider, pool_percent FROM preferences WHERE user_id = ?");
    st.bind(1, userId);
    // No row means nothing was saved yet, and the caller chooses the defaults.
    if (!st.step()) return std::nullopt;
    return PreferenceRecord{st.int64(0), st.int64(1)};
}

void PreferenceStore::savePreference(std::int64_t userId, const PreferenceRecord& p) {
    c_.prepare("INSERT INTO preferences(user_id, slider, pool_percent) VALUES (?,?,?) ON "
               "CONFLICT(user_id) DO UPDATE SET slider = excluded.slider, pool_percent = "
               "excluded.pool_percent")
        .bind(1, userId)
        .bind(2, p.slider)
        .bind(3, p.poolPercent)
        .run();
}

} // namespace tessam::store
