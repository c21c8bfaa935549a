#include "store/database.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace tessam::store {

namespace {
std::string memoryUri() {
    // Named memdb databases are shared by every connection of the process that opens the same
    // name, so each Database needs a name of its own.
    static std::atomic<unsigned> counter{0};
    return "file:/tessam-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           "?vfs=memdb";
}

std::string fileUri(const std::string& path) {
    // A plain name is accepted by SQLite even with URI parsing on, unless it starts with "file:".
    if (path.rfind("file:", 0) == 0) return path;
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri;
}
} // namespace

Database::Database(const std::string& path, std::size_t maxConnections)
    : inMemory_(path == ":memory:"), maxConnections_(std::max<std::size_t>(maxConnections, 1)) {
    uri_ = inMemory_ ? memoryUri() : fileUri(path);
    anchor_ = std::make_unique<Connection>(uri_);
    if (!inMemory_) anchor_->exec("PRAGMA journal_mode = WAL");
}

Database::~Database() {
    std::lock_guard lock(poolMutex_);
    idle_.clear();
}

Database::Lease::~Lease() {
    if (c_) db_->giveBack(std::move(c_));
}

Database::Lease Database::connection() {
    std::unique_lock lock(poolMutex_);
    poolFreed_.wait(lock, [this] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<Connection>(uri_));
    } catch (...) {
        lock.lock();
        --open_;
        poolFreed_.notify_one();
        throw;
    }
}

void Database::giveBack(std::unique_ptr<Connection> c) {
    {
        std::lock_guard lock(poolMutex_);
        idle_.push_back(std::move(c));
    }
    poolFreed_.notify_one();
}

std::size_t Database::openConnections() {
    std::lock_guard lock(poolMutex_);
    return open_;
}

namespace {
// Only an in-memory database needs the process's own reader/writer lock (see the header).
std::shared_lock<std::shared_mutex> sharedIf(bool needed, std::shared_mutex& m) {
    return needed ? std::shared_lock(m) : std::shared_lock<std::shared_mutex>();
}
std::unique_lock<std::shared_mutex> exclusiveIf(bool needed, std::shared_mutex& m) {
    return needed ? std::unique_lock(m) : std::unique_lock<std::shared_mutex>();
}
} // namespace

Database::Reader::Reader(Database& db)
    : memoryLock_(sharedIf(db.inMemory_, db.memoryMutex_)), lease_(db.connection()),
      tx_(*lease_, Transaction::Mode::Read) {}

Database::Writer::Writer(Database& db)
    : writeLock_(db.writeMutex_), memoryLock_(exclusiveIf(db.inMemory_, db.memoryMutex_)),
      lease_(db.connection()), tx_(*lease_) {}

} // namespace tessam::store
