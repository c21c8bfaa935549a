// SQLite through RAII: a connection that keeps its prepared statements, statements that reset
// themselves when they go out of scope, and transactions that roll back unless committed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tessam::store {

// Raised for any failure inside the store. It never leaves the service layer: services turn it
// into an internal error, so SQL text never reaches a client.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement;

class Connection {
public:
    // uri is an SQLite file name or a "file:" URI.
    explicit Connection(const std::string& uri);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Statements are compiled once per connection and handed out again on the next call with the
    // same text; a statement still in use is not shared, a fresh one is compiled instead.
    Statement prepare(std::string_view sql);
    void exec(std::string_view sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    std::size_t cachedStatements() const { return cache_.size(); }
    // Brings the connection back to rest before it is lent again: a statement left stepped keeps
    // a read snapshot open, and a snapshot that never ends keeps the log from ever being written
    // back and restarted. Answers how many statements had to be reset.
    int settle();
    // Log pages after which a commit writes the log back without waiting for readers, and after
    // which it also waits for them so the log can start over and shrink to its size limit.
    void checkpointAfter(int passivePages, int fullPages);

private:
    friend class Statement;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Cached> cache_;
public:
    struct CheckpointPolicy {
        int passivePages = 0, fullPages = 0;
    };

private:
    CheckpointPolicy checkpoint_;
};

class Statement {
public:
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bindNull(int index);
    template <typename T> Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    // Steps once: true while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Ready to run again with new bindings.
    void reset();

    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;
    std::optional<std::int64_t> optInt64(int column) const;
    std::optional<double> optReal(int column) const;
    std::optional<std::string> optText(int column) const;

private:
    friend class Connection;
    // cached is the connection's slot for this statement, or null for a one-off statement.
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool* inUse);
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    bool* inUse_;
};

class Transaction {
public:
    enum class Mode { Read, Write };
    // A write takes SQLite's write lock at once (BEGIN IMMEDIATE), so it never fails half-way for
    // a lock; a read is a snapshot (BEGIN DEFERRED).
    explicit Transaction(Connection& c, Mode mode = Mode::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace tessam::store
