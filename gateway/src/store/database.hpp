// The database a gateway serves from: a small pool of connections, so that readers run side by
// side, and one writer at a time.
//
// A file runs in WAL mode: readers read their snapshot while a writer works and are never held up.
// An in-memory database (":memory:") is a named memdb shared by the pool's connections; memdb
// cannot keep a snapshot beside a writer, so there readers share a lock that a writer takes alone.
#pragma once

#include "store/sqlite.hpp"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace tessam::store {

// A database file holds the token signing secret: it and its -wal and -shm files are made
// readable by their owner only (0600). An existing file that others can read is closed to them when
// it is ours, and refused with a StoreError when it is not.
void keepDatabasePrivate(const std::string& path);

class Database {
public:
    // path is a file name or ":memory:".
    explicit Database(const std::string& path, std::size_t maxConnections = 64);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool inMemory() const { return inMemory_; }

    // A connection borrowed from the pool for one unit of work; it goes back when this ends.
    class Lease {
    public:
        Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), c_(std::move(c)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Connection& operator*() const { return *c_; }
        Connection* operator->() const { return c_.get(); }

    private:
        Database* db_;
        std::unique_ptr<Connection> c_;
    };

    // A consistent snapshot for reading; it never waits for a writer on a file.
    class Reader {
    public:
        explicit Reader(Database& db);
        Connection& operator*() const { return *lease_; }
        Connection* operator->() const { return lease_.operator->(); }
        // What has been read through this reader so far rests on: an answer built from it may be
        // kept as long as the stamp is current.
        ChangeLog::Stamp stamp() const;

    private:
        std::shared_lock<std::shared_mutex> memoryLock_;
        const ChangeLog& log_;
        std::uint64_t seen_; // taken before the snapshot, so a change it misses is a later one
        Lease lease_;
        Transaction tx_;
    };

    // The one write transaction of the process: it rolls back unless committed.
    class Writer {
    public:
        explicit Writer(Database& db);
        Connection& operator*() const { return *lease_; }
        Connection* operator->() const { return lease_.operator->(); }
        void commit() { tx_.commit(); }

    private:
        std::unique_lock<std::mutex> writeLock_;
        std::unique_lock<std::shared_mutex> memoryLock_;
        Lease lease_;
        Transaction tx_;
    };

    Reader read() { return Reader(*this); }
    Writer write() { return Writer(*this); }
    // A connection outside any transaction, for migrations and maintenance.
    Lease connection();

    // Connections opened so far (the pool grows on demand up to its limit).
    std::size_t openConnections();

    const ChangeLog& changes() const { return changes_; }

private:
    void giveBack(std::unique_ptr<Connection> c);
    // Log size and checkpoints, on every connection to a file.
    void configure(Connection& c);
    std::string uri_;
    bool inMemory_ = false;
    std::size_t maxConnections_;
    std::mutex poolMutex_;
    std::condition_variable poolFreed_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
    // Keeps an in-memory database alive between units of work: memdb frees its content with the
    // last connection.
    std::unique_ptr<Connection> anchor_;
    ChangeLog changes_;
    std::mutex writeMutex_;
    std::shared_mutex memoryMutex_;
};

} // namespace tessam::store
