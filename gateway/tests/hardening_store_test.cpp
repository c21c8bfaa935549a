// The database file under steady writing and its protection from other local users.
#include "cli.hpp"
#include "http/server.hpp"
#include "store/database.hpp"
#include "temp_dir.hpp"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using tessam::store::Database;
using tessam::testing::TempDir;

namespace {
std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0xFFFF;
}

// Sets the process's file creation mask for one scope.
class Umask {
public:
    explicit Umask(mode_t m) : old_(::umask(m)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};
} // namespace

TEST(HardeningStore, LogStaysBoundedUnderManyWritersAndOverlappingReaders) {
    TempDir dir;
    const auto path = dir.file("busy.sqlite3");
    Database db(path, 32);
    {
        auto w = db.write();
        w->exec("CREATE TABLE blobs (id INTEGER PRIMARY KEY, body BLOB NOT NULL)");
        w.commit();
    }
    // 160 MB written in all, while readers overlap so that some snapshot is open at any moment.
    constexpr int kWriters = 8, kCommitsEach = 1250;
    const std::string body(16 * 1024, 'x');
    std::atomic<bool> writing{true};
    std::atomic<std::uintmax_t> largestLog{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&] {
            while (writing) {
                auto read = db.read();
                auto st = read->prepare("SELECT COUNT(*) FROM blobs");
                st.step();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    std::thread watcher([&] {
        while (writing) {
            largestLog = std::max(largestLog.load(), sizeOf(path + "-wal"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < kCommitsEach; ++i) {
                auto tx = db.write();
                tx->prepare("INSERT INTO blobs(body) VALUES (?)").bind(1, body).run();
                tx.commit();
            }
        });
    for (auto& t : writers)
        t.join();
    writing = false;
    for (auto& t : threads)
        t.join();
    watcher.join();
    {
        auto read = db.read();
        auto st = read->prepare("SELECT COUNT(*) FROM blobs");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), kWriters * kCommitsEach);
    }
    // The log is truncated past 16 MiB; a generous bound for what one burst adds before that.
    EXPECT_LT(largestLog.load(), 48u << 20) << "the log grew to " << largestLog.load();
    EXPECT_GT(sizeOf(path), 100u << 20) << "the rows were written back into the database";
}

TEST(HardeningStore, DatabaseFilesAreReadableByTheirOwnerOnly) {
    TempDir dir;
    Umask permissive(022);
    const auto path = dir.file("secret.sqlite3");
    {
        tessam::http::Settings s;
        s.dbPath = path;
        tessam::http::Context ctx(s); // migrates and stores the signing secret
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(std::filesystem::exists(path + suffix)) << suffix;
            EXPECT_EQ(modeOf(path + suffix), 0600u) << suffix;
        }
    }
    // A file of ours that others could read is closed to them when opened again.
    ::chmod(path.c_str(), 0644);
    ::chmod((path + "-wal").c_str(), 0666);
    Database again(path);
    EXPECT_EQ(modeOf(path), 0600u);
    if (std::filesystem::exists(path + "-wal")) EXPECT_EQ(modeOf(path + "-wal"), 0600u);
}

TEST(HardeningStore, DataFolderIsKeptToItsOwner) {
    TempDir dir;
    Umask permissive(022);
    struct Case {
        const char* name;
        int existingMode; // -1: not there yet
    } cases[] = {{"fresh/nested", -1}, {"open", 0755}, {"private", 0700}};
    for (const auto& c : cases) {
        const auto folder = dir.file(c.name);
        if (c.existingMode >= 0) {
            std::filesystem::create_directories(folder);
            ::chmod(folder.c_str(), static_cast<mode_t>(c.existingMode));
        }
        EXPECT_EQ(tessam::prepareDataDir(folder), "") << c.name;
        EXPECT_EQ(modeOf(folder), 0700u) << c.name;
    }
    // Another user's open folder, or database file, is refused: we cannot close it, and serving
    // from it would leave the signing secret readable. (Only root can hand a file to another.)
    if (::geteuid() == 0) {
        const auto foreign = dir.file("foreign");
        std::filesystem::create_directories(foreign);
        ::chmod(foreign.c_str(), 0755);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_NE(tessam::prepareDataDir(foreign).find("another user"), std::string::npos);
        const auto db = foreign + "/gateway.sqlite3";
        { std::FILE* f = std::fopen(db.c_str(), "w"); std::fclose(f); }
        ::chmod(db.c_str(), 0644);
        ASSERT_EQ(::chown(db.c_str(), 65534, 65534), 0);
        EXPECT_THROW(Database{db}, tessam::store::StoreError);
        EXPECT_EQ(modeOf(db), 0644u);
    }
    // A path that is a file is no data folder.
    const auto file = dir.file("plain");
    { std::FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
    EXPECT_NE(tessam::prepareDataDir(file), "");
}
