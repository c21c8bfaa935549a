#include "store/database.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

void keepPrivate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) throw StoreError("cannot read the permissions of " + path);
        // Created here, so that it is never readable by others, not even for a moment.
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) throw StoreError("cannot create " + path + ": " + std::strerror(errno));
        ::close(fd);
        return;
    }
    if ((st.st_mode & 077) == 0) return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    // Our own file is simply closed to others; another user's we cannot close, and serving it
    // would keep the signing secret readable to everyone who can read it.
    if (st.st_uid != ::geteuid() || ::chmod(path.c_str(), st.st_mode & 0700) != 0)
        throw StoreError(path + " can be read by other users (mode " + mode +
                         ") and is not ours to close; it holds the token signing secret, so "
                         "make it readable by its owner only (chmod 600) or use another file");
    std::fprintf(stderr, "%s was readable by other users (mode %s); it is now 0600\n",
                 path.c_str(), mode);
}
} // namespace

void keepDatabasePrivate(const std::string& path) {
    keepPrivate(path);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        struct stat st {};
        if (::stat(companion.c_str(), &st) == 0) keepPrivate(companion);
    }
}

namespace {
// A passive checkpoint after this many pages of log keeps the log short while readers work. Readers
// that always overlap would still keep the log from starting over, so past the second mark a
// commit waits for the readers of the moment (each one request long) and truncates it; the size
// limit gives the disk back after a burst.
constexpr int kCheckpointPages = 1000;
constexpr int kTruncatePages = 4096; // 16 MiB of 4 KiB pages
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit = 16777216"; // 16 MiB
} // namespace

Database::Database(const std::string& path, std::size_t maxConnections)
    : inMemory_(path == ":memory:"), maxConnections_(std::max<std::size_t>(maxConnections, 1)) {
    if (!inMemory_ && path.rfind("file:", 0) != 0) keepDatabasePrivate(path);
    uri_ = inMemory_ ? memoryUri() : fileUri(path);
    anchor_ = std::make_unique<Connection>(uri_);
    if (!inMemory_) anchor_->exec("PRAGMA journal_mode = WAL");
    configure(*anchor_);
}

void Database::configure(Connection& c) {
    c.recordChanges(changes_);
    if (inMemory_) return;
    c.exec(kJournalSizeLimit);
    c.checkpointAfter(kCheckpointPages, kTruncatePages);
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
        auto c = std::make_unique<Connection>(uri_);
        configure(*c);
        return Lease(*this, std::move(c));
    } catch (...) {
        lock.lock();
        --open_;
        poolFreed_.notify_one();
        throw;
    }
}

void Database::giveBack(std::unique_ptr<Connection> c) {
    if (const int open = c->settle(); open > 0)
        std::fprintf(stderr, "a connection came back with %d statement(s) still open\n", open);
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
    : memoryLock_(sharedIf(db.inMemory_, db.memoryMutex_)), log_(db.changes_),
      seen_(db.changes_.step()), lease_(db.connection()), tx_(*lease_, Transaction::Mode::Read) {
    lease_->forgetReads();
}

ChangeLog::Stamp Database::Reader::stamp() const {
    return ChangeLog::Stamp(log_, seen_, lease_->tablesRead());
}

Database::Writer::Writer(Database& db)
    : writeLock_(db.writeMutex_), memoryLock_(exclusiveIf(db.inMemory_, db.memoryMutex_)),
      lease_(db.connection()), tx_(*lease_) {}

} // namespace tessam::store
