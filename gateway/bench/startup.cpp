// Start-up time of the gateway over a database holding many inquiries, beside the start-up over a
// fresh database measured in the same run.
#include "http/context.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {
// Times only the Context constructor, which opens the database at `path`. The Context is destroyed
// after t1, so teardown is left out.
double startMs(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    tessam::http::Settings s;
    s.dbPath = path;
    tessam::http::Context ctx(s);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Keeps the fastest of `runs` start-ups. The 1e18 start is always replaced by the first run.
double bestOf(int runs, const std::string& path) {
    double best = 1e18;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, startMs(path));
    return best;
}
} // namespace

int main(int argc, char** argv) {
    const int inquiries = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessam-gw-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto empty = (dir / "empty.sqlite3").string();
    const auto full = (dir / "full.sqlite3").string();
    // Its time is discarded. This first open makes the file at `empty`, so each measured run
    // reopens an existing file, as the runs on `full` do.
    startMs(empty);
    {
        tessam::http::Settings s;
        s.dbPath = full;
        tessam::http::Context ctx(s);
        auto w = ctx.db.write();
        // Rows are written with raw statements under one write, which keeps filling 10 000
        // inquiries short.
        auto inq =
            w->prepare("INSERT INTO inquiries(user_id, text, quantity, currency, ttl_seconds, "
                       "matched, seed, created_at) VALUES (NULL, ?, 100, 'CNY', 120, 20, ?, ?)");
        auto quote =
            w->prepare("INSERT INTO quotes(inquiry_id, product_id, match_score, arrives_at, "
                       "responds, unit_price, moq, lead_time_days, validity_hours, status) "
                       "VALUES (?, ?, 0.8, ?, 1, 10.5, 100, 15, 72, 'auto')");
        for (int i = 0; i < inquiries; ++i) {
            // Each statement is reset before it is bound again, so the same prepared statement
            // serves every row.
            inq.reset();
            inq.bind(1, "笔记本电脑 " + std::to_string(i))
                .bind(2, i)
                .bind(3, 1'700'000'000'000 + i);
            inq.run();
            // Read right after the inquiry insert and before any quote insert, so the ten quotes
            // point at this inquiry. Their product ids run from 1 to 10.
            const auto id = w->lastInsertId();
            for (int q = 1; q <= 10; ++q) {
                quote.reset();
                quote.bind(1, id).bind(2, q).bind(3, 1'700'000'000'000 + i);
                quote.run();
            }
        }
        w.commit();
    }
    const double base = bestOf(5, empty);
    const double loaded = bestOf(5, full);
    std::printf("start-up, fresh database:             %8.2f ms (baseline)\n", base);
    std::printf("start-up, %6d inquiries (x10 quotes): %8.2f ms  ratio %.2fx\n", inquiries, loaded,
                loaded / base);
    std::filesystem::remove_all(dir);
    return 0;
}
