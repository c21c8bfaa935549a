// Answers kept between requests. Report polling asks the same question every few seconds and
// the answer only moves when a quote is due, the time-to-live ends or something is written, so
// each kept answer carries what it rests on: the stamp of the tables it was read from and the
// window of time in which the clock leaves it unchanged. Outside either it is built again.
#pragma once

#include "store/sqlite.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

    // The kept value, or else the duty to build it: when many requests miss the same key at
    // once (a quote fell due for everyone polling a report), the first one builds and the others
    // wait for its answer instead of each building the same thing. The duty ends with the
    // returned Build, kept or not (a 404, a failure): waiters then look again.
    class Build {
    public:
        Build() = default;
        Build(const Build&) = delete;
        Build& operator=(const Build&) = delete;
        ~Build() {
            if (memo_) memo_->finished(key_);
        }

    private:
        friend class Memo;
        Memo* memo_ = nullptr;
        std::string key_;
    };
    std::optional<V> findOrBuild(const std::string& key, std::int64_t now, Build& duty) {
        std::unique_lock lock(mutex_);
        for (;;) {
            auto it = entries_.find(key);
            if (it != entries_.end() && holds(it->second, now)) return it->second.value;
            if (building_.insert(key).second) {
                duty.memo_ = this;
                duty.key_ = key;
                return std::nullopt;
            }
            built_.wait(lock);
        }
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
    void finished(const std::string& key) {
        {
            std::lock_guard lock(mutex_);
            building_.erase(key);
        }
        built_.notify_all();
    }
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
    std::condition_variable built_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> building_;
};

} // namespace tessam::services
