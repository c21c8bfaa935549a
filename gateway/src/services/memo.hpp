// Answers kept between requests. Report polling asks the same question every few seconds and
// the answer only moves when a quote is due, the time-to-live ends or something is written, so
// each kept answer carries what it rests on: the stamp of the tables it was read from and the
// window of time in which the clock leaves it unchanged. Outside either it is built again.
#pragma once

#include "store/sqlite.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tessam::services {

template <typename V> class Memo {
public:
    static constexpr std::int64_t kAlways = std::numeric_limits<std::int64_t>::max();

    explicit Memo(std::size_t capacity) : capacity_(capacity) {}

    // The value kept under key, if it still holds at now.
    std::optional<V> find(const std::string& key, std::int64_t now) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return std::nullopt;
        if (!holds(it->second, now)) {
            entries_.erase(it);
            return std::nullopt;
        }
        return it->second.value;
    }

    // Kept while the stamp is current and the clock reads within [now, until): a clock set back
    // (tests move it) could make a quote that had arrived not have arrived yet.
    void keep(const std::string& key, V value, store::ChangeLog::Stamp stamp, std::int64_t now,
              std::int64_t until) {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= capacity_ && !entries_.contains(key)) makeRoom(now);
        entries_.insert_or_assign(key, Entry{std::move(value), std::move(stamp), now, until});
    }

    std::size_t size() {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        V value;
        store::ChangeLog::Stamp stamp;
        std::int64_t from, until;
    };
    static bool holds(const Entry& e, std::int64_t now) {
        return now >= e.from && now < e.until && e.stamp.current();
    }
    // Stale entries go first; when all still hold, an arbitrary half, so a crowd of pollers
    // beyond the capacity costs a rebuild now and then rather than memory without end.
    void makeRoom(std::int64_t now) {
        std::erase_if(entries_, [now](const auto& kv) { return !holds(kv.second, now); });
        for (auto it = entries_.begin(); it != entries_.end() && entries_.size() >= capacity_ / 2;)
            it = entries_.erase(it);
    }

    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace tessam::services
