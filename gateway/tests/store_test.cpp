// The store's machinery on a real SQLite file: cached statements, transactions, the pool, and
// the numbered migrations.
#include "store/database.hpp"
#include "store/migrations.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using tessam::store::Database;
using tessam::store::Migration;
using tessam::store::StoreError;
using tessam::testing::TempDir;

namespace {
// A database file with one table of numbered rows.
struct NumbersFile {
    // TempDir is declared before db, so it is built first and destroyed last: the folder exists
    // when the file is opened, and the database is closed before the folder is removed.
    TempDir dir;
    Database db{dir.file("numbers.sqlite3")};
    // Rows 1, 2 and 3 go in under one write lease; only the commit makes them visible to the
    // tests.
    NumbersFile() {
        auto w = db.write();
        w->exec("CREATE TABLE numbers (n INTEGER PRIMARY KEY)");
        for (int n = 1; n <= 3; ++n)
            w->prepare("INSERT INTO numbers(n) VALUES (?)").bind(1, n).run();
        w.commit();
    }
    // Each call takes and returns a read lease, which lets ThePoolReusesItsConnections count
    // connections across repeated calls.
    std::int64_t count() {
        auto r = db.read();
        auto st = r->prepare("SELECT COUNT(*) FROM numbers");
        st.step();
        return st.int64(0);
    }
};
} // namespace

TEST(Store, StatementsAreCachedAndComeBackReset) {
    NumbersFile f;
    // One connection for the whole test, so every prepare below goes through the same statement
    // cache.
    auto c = f.db.connection();
    const auto before = c->cachedStatements();
    for (int i = 0; i < 3; ++i) {
        // Left after its first row: the next use of the same text must start over.
        auto st = c->prepare("SELECT n FROM numbers ORDER BY n");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), 1) << i;
    }
    // Three uses of one text compile it only once.
    EXPECT_EQ(c->cachedStatements(), before + 1);
    // Bindings do not leak into the next use either.
    {
        auto st = c->prepare("SELECT COUNT(*) FROM numbers WHERE n = ?");
        st.bind(1, 2);
        st.step();
        EXPECT_EQ(st.int64(0), 1);
    }
    // SQLite treats an unbound parameter as NULL, and n = NULL matches no row, so 0 proves the
    // earlier binding of 2 was cleared (a leaked binding would give 1).
    auto unbound = c->prepare("SELECT COUNT(*) FROM numbers WHERE n = ?");
    unbound.step();
    EXPECT_EQ(unbound.int64(0), 0);
}

TEST(Store, TheSameStatementMayRunInsideItself) {
    NumbersFile f;
    auto c = f.db.connection();
    const char* sql = "SELECT n FROM numbers WHERE n >= ? ORDER BY n";
    auto outer = c->prepare(sql);
    outer.bind(1, 1);
    std::vector<std::int64_t> pairs;
    // The outer statement stays mid-iteration while the inner one runs, so the cache cannot hand
    // back the same compiled statement.
    while (outer.step()) {
        auto inner = c->prepare(sql); // the cached one is busy: a fresh one is compiled
        inner.bind(1, outer.int64(0));
        while (inner.step())
            pairs.push_back(outer.int64(0) * 10 + inner.int64(0));
    }
    // Trace: outer 1 gives inner 1, 2, 3, which is 11, 12, 13; outer 2 gives 22, 23; outer 3 gives
    // 33.
    EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 13, 22, 23, 33}));
}

TEST(Store, WritesRollBackUnlessCommitted) {
    NumbersFile f;
    {
        auto w = f.db.write();
        w->prepare("INSERT INTO numbers(n) VALUES (10)").run();
    }
    EXPECT_EQ(f.count(), 3);
    // run() throws on the duplicate 1 before commit is reached, and the insert of 11 is undone
    // with the rest of the write.
    try {
        auto w = f.db.write();
        w->prepare("INSERT INTO numbers(n) VALUES (11)").run();
        w->prepare("INSERT INTO numbers(n) VALUES (1)").run(); // a duplicate key
        w.commit();
        FAIL() << "a duplicate key was accepted";
    } catch (const StoreError&) {
    }
    EXPECT_EQ(f.count(), 3);
    {
        auto w = f.db.write();
        w->prepare("INSERT INTO numbers(n) VALUES (12)").run();
        w.commit();
    }
    EXPECT_EQ(f.count(), 4);
}

TEST(Store, TheFileKeepsItsDataAndRunsInWalMode) {
    TempDir dir;
    const auto path = dir.file("kept.sqlite3");
    {
        // This Database is destroyed at the end of the block, so the reopen below has to read the
        // data from the file.
        Database db(path);
        auto w = db.write();
        w->exec("CREATE TABLE t (v TEXT)");
        w->prepare("INSERT INTO t(v) VALUES ('kept')").run();
        w.commit();
    }
    Database db(path);
    auto r = db.read();
    auto st = r->prepare("SELECT v FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "kept");
    // SQLite reports the journal mode in lowercase; WAL is the mode that lets file readers work
    // beside an open writer.
    auto mode = r->prepare("PRAGMA journal_mode");
    mode.step();
    EXPECT_EQ(mode.text(0), "wal");
}

TEST(Store, InMemoryDatabasesAreSharedByThePoolAndSeparateFromEachOther) {
    Database a(":memory:");
    Database b(":memory:");
    {
        auto w = a.write();
        w->exec("CREATE TABLE t (v INTEGER)");
        w->prepare("INSERT INTO t(v) VALUES (7)").run();
        w.commit();
    }
    // Two leases at once are two connections; both see the one database.
    auto first = a.read();
    auto second = a.read();
    for (auto* r : {&first, &second}) {
        auto st = (*r)->prepare("SELECT v FROM t");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), 7);
    }
    EXPECT_GE(a.openConnections(), 2u);
    // b is a separate in-memory database: table t does not exist there, and preparing against it
    // throws.
    auto other = b.read();
    EXPECT_THROW(other->prepare("SELECT v FROM t"), StoreError);
}

TEST(Store, ThePoolReusesItsConnections) {
    NumbersFile f;
    for (int i = 0; i < 20; ++i)
        f.count();
    // Every lease, including the constructor's write, is returned before the next one is taken, so
    // one connection serves them all.
    EXPECT_EQ(f.db.openConnections(), 1u);
}

namespace {
Migration step(int version, const char* sql) {
    return {version, "step",
            [sql = std::string(sql)](tessam::store::Connection& c) { c.exec(sql); }};
}
} // namespace

TEST(Migrations, NumbersRunOneTwoThreeWithoutGapsOrTwins) {
    // The computed step may not take a number an embedded file has.
    EXPECT_THROW(tessam::store::migrationPlan({step(1, "")}), StoreError);
    EXPECT_THROW(tessam::store::migrationPlan({step(2, ""), step(2, "")}), StoreError);
    EXPECT_THROW(tessam::store::migrationPlan({step(3, "")}), StoreError);
    const auto plan = tessam::store::migrationPlan({step(2, "")});
    ASSERT_GE(plan.size(), 2u);
    for (std::size_t i = 0; i < plan.size(); ++i)
        EXPECT_EQ(plan[i].version, static_cast<int>(i) + 1);
    EXPECT_EQ(plan[0].name, "init");
}

TEST(Migrations, EachStepRunsOnceAndAFailedStepLeavesNothingBehind) {
    TempDir dir;
    Database db(dir.file("migrated.sqlite3"));
    const std::vector<Migration> first = {step(1, "CREATE TABLE a (x)")};
    // migrate returns the recorded version, which stays 1 when rerun with nothing new.
    EXPECT_EQ(tessam::store::migrate(db, first), 1);
    EXPECT_EQ(tessam::store::migrate(db, first), 1); // a second start applies nothing again

    std::vector<Migration> more = first;
    // Step 2 creates b and inserts into a, then fails on a missing table.
    more.push_back(step(2, "CREATE TABLE b (x); INSERT INTO a VALUES (1); SELECT * FROM nowhere"));
    EXPECT_THROW(tessam::store::migrate(db, more), StoreError);
    // The failed step is undone entirely: the version stays 1, a has no rows and b does not exist.
    EXPECT_EQ(tessam::store::recordedVersion(db), 1);
    auto r = db.read();
    auto rows = r->prepare("SELECT COUNT(*) FROM a");
    rows.step();
    EXPECT_EQ(rows.int64(0), 0);
    EXPECT_THROW(r->prepare("SELECT * FROM b"), StoreError);
}
