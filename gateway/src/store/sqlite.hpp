// SQLite through RAII: a connection that keeps its prepared statements, statements that reset
// themselves when they go out of scope, and transactions that roll back unless committed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Which tables changed, and when, across all the connections of one database. Every commit that
// wrote to tables numbers them with the next step of one sequence; a result read from some tables
// stays what a fresh read would give while none of them moved past the step seen before the read
// began. That lets answers be kept between requests without listing, at every write, whom it
// concerns: SQLite itself names the tables each statement reads and writes when it is compiled.
class ChangeLog {
public:
    // The table's number, the same for the life of the log. Tables beyond the first kTables - 1
    // share the last number, which only makes their readers start over more often.
    int tableId(std::string_view table);
    std::uint64_t step() const { return step_.load(); }
    // Called after the commit: a reader that saw the step before could not see the change.
    void committed(const std::vector<int>& tables);

    // What one read rested on.
    class Stamp {
    public:
        Stamp() = default;
        Stamp(const ChangeLog& log, std::uint64_t seen, std::vector<int> tables)
            : log_(&log), seen_(seen), tables_(std::move(tables)) {}
        // False when any of the tables changed after the read began (and for an empty stamp).
        bool current() const;
        // Also resting on what other rests on: an answer built from two reads.
        void include(const Stamp& other);

    private:
        const ChangeLog* log_ = nullptr;
        std::uint64_t seen_ = 0;
        std::vector<int> tables_;
    };

    static constexpr int kTables = 128;

private:
    std::mutex namesMutex_;
    std::unordered_map<std::string, int> names_;
    std::atomic<std::uint64_t> step_{0};
    std::array<std::atomic<std::uint64_t>, kTables> lastChange_{};
};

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

    // From now on, tell the log about every table a commit (or a statement outside a
    // transaction) wrote to, and note the tables the statements handed out read.
    void recordChanges(ChangeLog& log);
    // The tables read by the statements handed out since the last call to forgetReads.
    const std::vector<int>& tablesRead() const { return tablesRead_; }
    void forgetReads() { tablesRead_.clear(); }
    // Brings the connection back to rest before it is lent again: a statement left stepped keeps
    // a read snapshot open, and a snapshot that never ends keeps the log from ever being written
    // back and restarted. Answers how many statements had to be reset.
    int settle();
    // Log pages after which a commit writes the log back without waiting for readers, and after
    // which it also waits for them so the log can start over and shrink to its size limit.
    void checkpointAfter(int passivePages, int fullPages);

private:
    friend class Statement;
    // The tables a statement touches, as SQLite's authorizer named them while compiling it
    // (triggers it sets off included).
    struct Tables {
        std::vector<int> reads, writes;
    };
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
        Tables tables;
    };
    static int authorize(void* self, int action, const char* a, const char*, const char*,
                         const char*);
    sqlite3_stmt* compile(std::string_view sql, Tables& tables);
    void handedOut(const Tables& tables);
    // After a statement ran: once no transaction is open any more, its writes are committed (or
    // rolled back, which the log takes for a change too).
    void publishIfSettled();
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Cached> cache_;
    ChangeLog* log_ = nullptr;
    Tables* compiling_ = nullptr; // where the authorizer notes tables, while compiling
    std::vector<int> tablesRead_;
    std::vector<int> unpublished_; // tables written since the last commit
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
    // inUse is the connection's slot for this statement, or null for a one-off statement.
    Statement(Connection& c, sqlite3_stmt* stmt, bool* inUse);
    Connection* c_;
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
