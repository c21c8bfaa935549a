// Per-user settings: the agent strategy (a JSON document kept as text) and the sourcing
// preference.
#pragma once

#include "store/sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessam::store {

struct PreferenceRecord {
    std::int64_t slider = 0;
    std::int64_t poolPercent = 0;
};

class PreferenceStore {
public:
    explicit PreferenceStore(Connection& c) : c_(c) {}

    std::optional<std::string> strategy(std::int64_t userId);
    void saveStrategy(std::int64_t userId, const std::string& config);
    std::optional<PreferenceRecord> preference(std::int64_t userId);
    void savePreference(std::int64_t userId, const PreferenceRecord& p);

private:
    Connection& c_;
};

} // namespace tessam::store
