// What a kept answer rests on: the stamp of the tables a read went through, which any committed
// write to one of them (by a statement, a trigger, outside a transaction) makes stale and nothing
// else does; and the memo that keeps answers within their window of time and its bound.
#include "services/memo.hpp"
#include "store/database.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

using tessam::services::Memo;
using tessam::store::ChangeLog;
using tessam::store::Database;
using tessam::testing::TempDir;

namespace {
// numbers and others are plain tables; a row added to others files its label in labels (without
// rowid, kept by a trigger, like the buyers' labels).
struct Shop {
    TempDir dir;
    Database db{dir.file("shop.sqlite3")};
    Shop() {
        auto w = db.write();
        w->exec("CREATE TABLE numbers (n INTEGER PRIMARY KEY);"
                "CREATE TABLE others (v INTEGER, label TEXT);"
                "CREATE TABLE plain (v INTEGER);"
                "CREATE TABLE labels (label TEXT PRIMARY KEY, n INTEGER) WITHOUT ROWID;"
                "CREATE TRIGGER others_label AFTER INSERT ON others BEGIN "
                "INSERT INTO labels(label, n) VALUES (new.label, 1) "
                "ON CONFLICT(label) DO UPDATE SET n = n + 1; END;"
                "INSERT INTO numbers(n) VALUES (1), (2), (3);");
        w.commit();
    }
    // A read of numbers and labels, as an answer would be built.
    ChangeLog::Stamp readNumbersAndLabels() {
        auto r = db.read();
        r->prepare("SELECT COUNT(*) FROM numbers").step();
        r->prepare("SELECT n FROM labels WHERE label = 'x'").step();
        return r.stamp();
    }
    void write(const char* sql) {
        auto w = db.write();
        w->prepare(sql).run();
        w.commit();
    }
};
} // namespace

TEST(ChangeLog, AStampGoesStaleExactlyWhenATableItReadIsWritten) {
    struct Case {
        const char* name;
        void (*change)(Shop&);
        bool stale;
    };
    const Case cases[] = {
        {"a row added", [](Shop& s) { s.write("INSERT INTO numbers(n) VALUES (4)"); }, true},
        {"a row changed", [](Shop& s) { s.write("UPDATE numbers SET n = 9 WHERE n = 1"); }, true},
        {"the table emptied", [](Shop& s) { s.write("DELETE FROM numbers"); }, true},
        {"a trigger's write to a table without rowid",
         [](Shop& s) { s.write("INSERT INTO others(v, label) VALUES (1, 'x')"); }, true},
        {"a write outside any transaction",
         [](Shop& s) {
             auto c = s.db.connection();
             c->prepare("INSERT INTO numbers(n) VALUES (5)").run();
         },
         true},
        {"a table it did not read", [](Shop& s) { s.write("INSERT INTO plain(v) VALUES (1)"); },
         false},
        {"another read", [](Shop& s) { s.readNumbersAndLabels(); }, false},
    };
    for (const auto& c : cases) {
        Shop shop;
        const auto stamp = shop.readNumbersAndLabels();
        EXPECT_TRUE(stamp.current()) << c.name;
        c.change(shop);
        if (c.stale)
            EXPECT_FALSE(stamp.current()) << c.name;
        else
            EXPECT_TRUE(stamp.current()) << c.name;
    }
}

TEST(ChangeLog, AWriteCommittedDuringAReadMakesItsStampStale) {
    Shop shop;
    auto r = shop.db.read();
    r->prepare("SELECT COUNT(*) FROM numbers").step(); // the snapshot starts here
    shop.write("INSERT INTO numbers(n) VALUES (4)");
    // Taken after the commit, but the read did not see it.
    EXPECT_FALSE(r.stamp().current());

    // An answer built from two reads rests on both.
    const auto alone = shop.readNumbersAndLabels();
    auto combined = shop.readNumbersAndLabels();
    {
        auto other = shop.db.read();
        other->prepare("SELECT COUNT(*) FROM plain").step();
        combined.include(other.stamp());
    }
    EXPECT_TRUE(combined.current());
    shop.write("INSERT INTO plain(v) VALUES (1)");
    EXPECT_FALSE(combined.current());
    EXPECT_TRUE(alone.current());
    EXPECT_FALSE(ChangeLog::Stamp().current());
}

TEST(Memo, KeepsAnAnswerWithinItsWindowWhileItsTablesStand) {
    Shop shop;
    Memo<std::string> memo(8);
    memo.keep("k", "answer", shop.readNumbersAndLabels(), 100, 200);
    struct Case {
        std::int64_t now;
        bool found;
    };
    for (auto [now, found] :
         {Case{100, true}, Case{199, true}, Case{200, false}, Case{99, false}}) {
        memo.keep("k", "answer", shop.readNumbersAndLabels(), 100, 200);
        EXPECT_EQ(memo.find("k", now).has_value(), found) << now;
    }
    memo.keep("k", "answer", shop.readNumbersAndLabels(), 100, 200);
    EXPECT_EQ(memo.find("k", 150).value_or(""), "answer");
    EXPECT_FALSE(memo.find("other", 150));
    shop.write("INSERT INTO numbers(n) VALUES (4)");
    EXPECT_FALSE(memo.find("k", 150));
}

TEST(Memo, StaysWithinItsBound) {
    Shop shop;
    Memo<int> memo(16);
    for (int i = 0; i < 1000; ++i) {
        memo.keep("key" + std::to_string(i), i, shop.readNumbersAndLabels(), 0, Memo<int>::kAlways);
        ASSERT_LE(memo.size(), 16u) << i;
    }
    // The newest is always kept.
    EXPECT_EQ(memo.find("key999", 1).value_or(-1), 999);
}

TEST(Memo, OneBuildsWhileTheOthersWaitForItsAnswer) {
    Shop shop;
    Memo<std::string> memo(8);
    std::optional<Memo<std::string>::Build> first(std::in_place);
    ASSERT_FALSE(memo.findOrBuild("k", 10, *first)); // the duty to build is the first caller's

    std::optional<std::string> waited;
    bool waiterBuilt = false;
    std::thread waiter([&] {
        Memo<std::string>::Build duty;
        waited = memo.findOrBuild("k", 10, duty);
        waiterBuilt = !waited.has_value();
    });
    memo.keep("k", "built once", shop.readNumbersAndLabels(), 10, 20);
    first.reset();
    waiter.join();
    EXPECT_FALSE(waiterBuilt);
    EXPECT_EQ(waited.value_or(""), "built once");

    // A build that ends without keeping anything (a 404) hands the duty to the next caller.
    {
        Memo<std::string>::Build duty;
        ASSERT_FALSE(memo.findOrBuild("missing", 10, duty));
    }
    Memo<std::string>::Build next;
    EXPECT_FALSE(memo.findOrBuild("missing", 10, next));
}
