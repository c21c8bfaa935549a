/*
 * Wraps SQLite connections with a per-connection statement cache and links them to a ChangeLog
 * shared by all connections. Once recordChanges is on, the authorizer names every table a
 * statement reads or writes as it compiles. prepare notes those tables each time it hands the
 * statement out. When a step or exec leaves the connection back in autocommit, the written tables
 * are published to the log under one new step. Statement returns a cached statement to its slot,
 * or finalizes a one-off one, and settle plus the WAL hook keep snapshots and the log from
 * lingering.
 */
#include "store/sqlite.hpp"

#include <algorithm>
#include <sqlite3.h>

namespace tessam::store {

namespace {
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    // sqlite3_errmsg describes the latest error on the connection, so this must be called before
    // another call on it.
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}
} // namespace

int ChangeLog::tableId(std::string_view table) {
    std::lock_guard lock(namesMutex_);
    // The argument is evaluated before insertion, so a new name gets the count of earlier names,
    // capped. With 127 names known, the next gets 127, and every later one also gets 127.
    // try_emplace keeps the existing number for a known name.
    const auto [it, added] = names_.try_emplace(
        std::string(table), std::min(static_cast<int>(names_.size()), kTables - 1));
    return it->second;
}

void ChangeLog::committed(const std::vector<int>& tables) {
    // Each commit takes its own new step, and all the tables it wrote are marked with it.
    const auto step = ++step_;
    for (int t : tables) {
        // Commits on other connections may publish out of order; a table's mark never goes back.
        auto& last = lastChange_[static_cast<std::size_t>(t)];
        auto seen = last.load();
        // On failure compare_exchange_weak reloads seen. The loop stops as soon as seen is at
        // least step, so a larger mark is never lowered.
        while (seen < step && !last.compare_exchange_weak(seen, step)) {
        }
    }
}

bool ChangeLog::Stamp::current() const {
    if (!log_) return false;
    for (int t : tables_)
        if (log_->lastChange_[static_cast<std::size_t>(t)].load() > seen_) return false;
    return true;
}

void ChangeLog::Stamp::include(const Stamp& other) {
    if (!other.log_ || other.log_ != log_) {
        log_ = nullptr; // nothing to compare with: never current
        return;
    }
    // Keeping the earlier step makes the joint stamp stale for a change between the two start
    // points. With seen 10 and 12, a table changed at step 11 fails current().
    seen_ = std::min(seen_, other.seen_);
    for (int t : other.tables_)
        if (std::find(tables_.begin(), tables_.end(), t) == tables_.end()) tables_.push_back(t);
}

Connection::Connection(const std::string& uri) {
    // Each connection is used by one thread at a time, so SQLite's own mutexes are not needed.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    // SQLite usually returns a handle even when opening fails, and that handle still has to be
    // closed.
    if (sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open database: " + message);
    }
    // Another process (or a checkpoint) may hold the file briefly; wait rather than fail.
    sqlite3_busy_timeout(db_, 5000);
    // foreign_keys is a per-connection setting, so every new connection has to set it.
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA synchronous = NORMAL");
}

namespace {
void addOnce(std::vector<int>& into, int table) {
    if (std::find(into.begin(), into.end(), table) == into.end()) into.push_back(table);
}
} // namespace

// Always answers SQLITE_OK, so nothing is ever denied. For read, insert, update and delete
// actions, a is the table name.
int Connection::authorize(void* self, int action, const char* a, const char*, const char*,
                          const char*) {
    auto& c = *static_cast<Connection*>(self);
    // SQLite's own tables change only with the schema, which migrations change before anyone
    // reads; a statement compiled again by SQLite itself (compiling_ unset) touches what it did.
    if (!c.compiling_ || !a || std::string_view(a).rfind("sqlite_", 0) == 0) return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
        addOnce(c.compiling_->reads, c.log_->tableId(a));
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        addOnce(c.compiling_->writes, c.log_->tableId(a));
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

void Connection::recordChanges(ChangeLog& log) {
    // Statements compiled before would not know their tables.
    for (auto& [sql, cached] : cache_)
        if (!cached.inUse) sqlite3_finalize(cached.stmt);
    std::erase_if(cache_, [](const auto& entry) { return !entry.second.inUse; });
    log_ = &log;
    // The authorizer is installed after the purge, so every statement compiled from now on passes
    // through it.
    sqlite3_set_authorizer(db_, authorize, this);
}

sqlite3_stmt* Connection::compile(std::string_view sql, Tables& tables) {
    sqlite3_stmt* stmt = nullptr;
    // compiling_ is set only around the prepare call. Authorizer calls from SQLite recompiling a
    // statement during a step find it null and note nothing.
    compiling_ = &tables;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    compiling_ = nullptr;
    if (rc != SQLITE_OK) fail(db_, "prepare failed");
    return stmt;
}

void Connection::handedOut(const Tables& tables) {
    // Without a log, no tables are tracked.
    if (!log_) return;
    for (int t : tables.reads)
        addOnce(tablesRead_, t);
    // Noted when handed out rather than when stepped: a write statement that never ran only
    // makes a few readers start over.
    for (int t : tables.writes)
        addOnce(unpublished_, t);
}

void Connection::publishIfSettled() {
    // Inside an explicit transaction, written tables pile up until a COMMIT or ROLLBACK returns
    // the connection to autocommit.
    if (unpublished_.empty() || !sqlite3_get_autocommit(db_)) return;
    log_->committed(unpublished_);
    unpublished_.clear();
}

Connection::~Connection() {
    for (auto& [sql, cached] : cache_)
        sqlite3_finalize(cached.stmt);
    sqlite3_close(db_);
}

int Connection::settle() {
    int reset = 0;
    // sqlite3_next_stmt walks every statement on the connection, cached or not, and resets the
    // ones still mid-step.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        if (sqlite3_stmt_busy(st)) {
            sqlite3_reset(st);
            ++reset;
        }
    // The leftover transaction is rolled back before publishing, so its tables count as changed.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    publishIfSettled();
    tablesRead_.clear();
    return reset;
}

namespace {
int afterCommit(void* self, sqlite3* db, const char* name, int pages) {
    const auto& policy = *static_cast<const Connection::CheckpointPolicy*>(self);
    // The hook gets the page count of the log after each commit, and the full threshold is checked
    // first. With 1000 and 4000, 1500 pages run a passive checkpoint and 5000 pages run a
    // truncating one.
    if (pages >= policy.fullPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    else if (pages >= policy.passivePages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK; // a checkpoint that could not finish is tried again after the next commit
}
} // namespace

void Connection::checkpointAfter(int passivePages, int fullPages) {
    // checkpoint_ is a member, so the pointer the hook keeps lives as long as the connection.
    checkpoint_ = {passivePages, fullPages};
    sqlite3_wal_hook(db_, afterCommit, &checkpoint_);
}

// Keyed by the SQL text, with three cases: an idle cached statement is reused, missing text is
// compiled and cached, and text whose statement is busy gets a one-off copy. handedOut runs in
// every case, so reads are noted even on reuse.
Statement Connection::prepare(std::string_view sql) {
    const std::string key(sql);
    auto it = cache_.find(key);
    if (it != cache_.end() && !it->second.inUse) {
        it->second.inUse = true;
        handedOut(it->second.tables);
        return Statement(*this, it->second.stmt, &it->second.inUse);
    }
    Tables tables;
    sqlite3_stmt* stmt = compile(sql, tables);
    handedOut(tables);
    if (it != cache_.end()) return Statement(*this, stmt, nullptr); // the cached one is busy
    auto& slot = cache_[key];
    // References to unordered_map elements survive rehashing, so the inUse pointer stays valid
    // until the entry is erased.
    slot = Cached{stmt, true, std::move(tables)};
    return Statement(*this, stmt, &slot.inUse);
}

void Connection::exec(std::string_view sql) {
    Tables tables;
    // sqlite3_exec compiles every statement in the text, so the authorizer notes the tables of
    // each one.
    compiling_ = log_ ? &tables : nullptr;
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error);
    compiling_ = nullptr;
    // Tables are noted before the error check, so a failed exec still counts what it may have
    // written.
    handedOut(tables);
    publishIfSettled();
    if (rc != SQLITE_OK) {
        std::string message = error ? error : "unknown";
        // The message from sqlite3_exec has to be freed with sqlite3_free.
        sqlite3_free(error);
        throw StoreError("exec failed: " + message);
    }
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}
int Connection::changes() const {
    return sqlite3_changes(db_);
}

Statement::Statement(Connection& c, sqlite3_stmt* stmt, bool* inUse)
    : c_(&c), stmt_(stmt), inUse_(inUse) {}

Statement::~Statement() {
    if (!stmt_) return;
    if (inUse_) {
        // Back to the connection's cache, with no row open and no value kept.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        *inUse_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

Statement::Statement(Statement&& other) noexcept
    : c_(other.c_), stmt_(other.stmt_), inUse_(other.inUse_) {
    // The moved-from object has a null statement, so its destructor does nothing.
    other.stmt_ = nullptr;
    other.inUse_ = nullptr;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(c_->db_, "bind failed");
    return *this;
}
Statement& Statement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail(c_->db_, "bind failed");
    return *this;
}
Statement& Statement::bind(int index, std::string_view value) {
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(c_->db_, "bind failed");
    return *this;
}
Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(c_->db_, "bind failed");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    // Publishing comes before the result check, so a COMMIT, or a failed step that leaves
    // autocommit restored, still reaches the log.
    c_->publishIfSettled();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(c_->db_, "step failed");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}
double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}
std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    // A NULL column gives a null pointer and then an empty string. The byte count is taken after
    // the text, so it matches the returned bytes.
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}
bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
std::optional<std::int64_t> Statement::optInt64(int column) const {
    if (isNull(column)) return std::nullopt;
    return int64(column);
}
std::optional<double> Statement::optReal(int column) const {
    if (isNull(column)) return std::nullopt;
    return real(column);
}
std::optional<std::string> Statement::optText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

Transaction::Transaction(Connection& c, Mode mode) : c_(c) {
    // BEGIN goes through prepare, so it is cached like any other statement.
    c_.prepare(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").run();
}

Transaction::~Transaction() {
    // If commit threw, done_ is still false and a rollback is tried.
    if (done_) return;
    try {
        c_.prepare("ROLLBACK").run();
    } catch (const StoreError&) {
        // Nothing was begun, or SQLite already rolled back after an error.
    }
}

void Transaction::commit() {
    c_.prepare("COMMIT").run();
    done_ = true;
}

} // namespace tessam::store
