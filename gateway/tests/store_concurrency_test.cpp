// Readers and writers at once through the pool: nothing committed is lost, every snapshot is
// consistent, and on a file a reader never waits for a writer.
#include "store/database.hpp"
#include "temp_dir.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using tessam::store::Database;
using tessam::testing::TempDir;

namespace {

void createLedger(Database& db) {
    auto w = db.write();
    w->exec("CREATE TABLE ledger (writer INTEGER NOT NULL, seq INTEGER NOT NULL, "
            "PRIMARY KEY (writer, seq)); CREATE TABLE totals (n INTEGER NOT NULL); "
            "INSERT INTO totals VALUES (0)");
    w.commit();
}

struct Outcome {
    std::vector<int> committed;
    int reads = 0;
    int failures = 0;
    int inconsistent = 0;
};

// Two writers add a row and bump the total in one transaction; eight readers check in their
// snapshot that the total matches the rows. Runs for a fixed workload window.
Outcome hammer(Database& db) {
    constexpr int kWriters = 2, kReaders = 8;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    Outcome out;
    out.committed.assign(kWriters, 0);
    std::atomic<int> reads{0}, failures{0}, inconsistent{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            while (std::chrono::steady_clock::now() < until) {
                try {
                    auto tx = db.write();
                    tx->prepare("INSERT INTO ledger(writer, seq) VALUES (?, ?)")
                        .bind(1, w)
                        .bind(2, out.committed[static_cast<std::size_t>(w)])
                        .run();
                    tx->prepare("UPDATE totals SET n = n + 1").run();
                    tx.commit();
                    out.committed[static_cast<std::size_t>(w)]++;
                } catch (const std::exception&) {
                    failures++;
                }
            }
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&] {
            while (std::chrono::steady_clock::now() < until) {
                try {
                    auto rd = db.read();
                    auto rows = rd->prepare("SELECT COUNT(*) FROM ledger");
                    rows.step();
                    auto total = rd->prepare("SELECT n FROM totals");
                    total.step();
                    if (rows.int64(0) != total.int64(0)) inconsistent++;
                    reads++;
                } catch (const std::exception&) {
                    failures++;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    out.reads = reads;
    out.failures = failures;
    out.inconsistent = inconsistent;
    return out;
}

void expectNothingLost(Database& db, const Outcome& out) {
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(out.inconsistent, 0);
    EXPECT_GT(out.reads, 0);
    int all = 0;
    auto rd = db.read();
    for (std::size_t w = 0; w < out.committed.size(); ++w) {
        EXPECT_GT(out.committed[w], 0) << w;
        auto st =
            rd->prepare("SELECT COUNT(*), COALESCE(MAX(seq), -1) FROM ledger WHERE writer = ?");
        st.bind(1, static_cast<std::int64_t>(w));
        st.step();
        EXPECT_EQ(st.int64(0), out.committed[w]) << w;
        EXPECT_EQ(st.int64(1), out.committed[w] - 1) << w;
        all += out.committed[w];
    }
    auto total = rd->prepare("SELECT n FROM totals");
    total.step();
    EXPECT_EQ(total.int64(0), all);
}

} // namespace

TEST(StoreConcurrency, ReadersAndWritersOnAFileLoseNothing) {
    TempDir dir;
    Database db(dir.file("busy.sqlite3"));
    createLedger(db);
    expectNothingLost(db, hammer(db));
}

TEST(StoreConcurrency, ReadersAndWritersInMemoryLoseNothing) {
    Database db(":memory:");
    createLedger(db);
    expectNothingLost(db, hammer(db));
}

TEST(StoreConcurrency, AReaderIsNotHeldUpByAnOpenWriteOnAFile) {
    TempDir dir;
    Database db(dir.file("latched.sqlite3"));
    createLedger(db);
    std::promise<void> writing, readerDone;
    auto readerFinished = readerDone.get_future().share();
    std::thread writer([&] {
        auto tx = db.write();
        tx->prepare("INSERT INTO ledger(writer, seq) VALUES (9, 0)").run();
        tx->prepare("UPDATE totals SET n = n + 1").run();
        writing.set_value();
        // The write stays open until the reader has finished (or the guard below gives up).
        readerFinished.wait_for(std::chrono::seconds(30));
        tx.commit();
    });
    writing.get_future().wait();
    auto read = std::async(std::launch::async, [&] {
        auto rd = db.read();
        auto st = rd->prepare("SELECT n FROM totals");
        st.step();
        return st.int64(0);
    });
    // Only a guard against a hang: a reader that waited for the writer would never finish while
    // the write is held open.
    const bool finished = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(finished) << "the reader waited for the open write";
    readerDone.set_value();
    writer.join();
    // The reader saw the snapshot before the write, not the uncommitted row.
    EXPECT_EQ(read.get(), 0);
    auto rd = db.read();
    auto st = rd->prepare("SELECT n FROM totals");
    st.step();
    EXPECT_EQ(st.int64(0), 1);
}

TEST(StoreConcurrency, WritersTakeTurns) {
    // Each writer reads the total and writes it back plus one: interleaved writers would lose
    // increments.
    TempDir dir;
    Database db(dir.file("turns.sqlite3"));
    createLedger(db);
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                auto w = db.write();
                auto st = w->prepare("SELECT n FROM totals");
                st.step();
                const auto n = st.int64(0);
                w->prepare("UPDATE totals SET n = ?").bind(1, n + 1).run();
                w.commit();
            }
        });
    for (auto& t : threads)
        t.join();
    auto rd = db.read();
    auto st = rd->prepare("SELECT n FROM totals");
    st.step();
    EXPECT_EQ(st.int64(0), kThreads * kEach);
}
