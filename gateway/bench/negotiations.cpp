// The negotiation board under a buyer running thousands of negotiations at once, beside a buyer
// running a handful, on one gateway in the same run; and what the simulation costs per round.
//
//   gateway_bench_negotiations [negotiations=10000] [requests=400]
//
// Both buyers' negotiations run at once (concurrency 10 000, 20 rounds) while the clock moves
// 250 ms before every request, so the board always reads a market in motion.
#include "services/negotiations.hpp"

#include "http/server.hpp"
#include "market/negotiation.hpp"
#include "market/random.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The token authorises the HTTP reads, and the user record lets fill() call the service directly
// as this buyer.
struct Buyer {
    std::string token;
    tessam::services::User user;
};

// Registers the buyer over HTTP and then reads its id back from /auth/me, because the register
// answer is only used for its access token.
Buyer signUp(httplib::Client& c, const std::string& email) {
    const json body = {{"email", email},      {"password", "benchmark-pass"},
                       {"role", "buyer"},     {"company_name", "Bench " + email},
                       {"contact_name", "B"}, {"contact_phone", "1"},
                       {"phone", "1"},        {"language", "zh"}};
    auto r = c.Post("/api/v1/auth/register", body.dump(), "application/json");
    if (!r || r->status != 200) throw std::runtime_error("register failed");
    Buyer b;
    b.token = json::parse(r->body)["access_token"];
    const httplib::Headers auth = {{"Authorization", "Bearer " + b.token}};
    auto me = json::parse(c.Get("/api/v1/auth/me", auth)->body);
    b.user.id = me["id"].get<std::int64_t>();
    b.user.role = "buyer";
    b.user.email = email;
    const json strategy = {{"reply", {{"concurrency", 10'000}, {"maxRounds", 20}}}};
    c.Put("/api/v1/strategy", auth, strategy.dump(), "application/json");
    return b;
}

// Starts negotiations through the service until the buyer has `count` of them.
void fill(tessam::http::Context& ctx, const Buyer& b, int count) {
    static const char* texts[] = {"LED灯泡", "办公椅",   "笔记本电脑", "不锈钢螺丝",
                                  "T恤",     "蓝牙耳机", "包装纸箱",   "太阳能板"};
    int made = 0;
    // One startMatching call may start several negotiations, so the loop counts the board's nodes
    // rather than its calls and may go past `count`. The quantity 100 + i and the eight texts vary
    // the requests.
    for (int i = 0; made < count; ++i) {
        tessam::services::MatchStartRequest r;
        r.text = texts[i % 8];
        r.quantity = 100 + i;
        auto board = tessam::services::startMatching(ctx.env(), b.user, r);
        if (!board) throw std::runtime_error("start failed: " + board.error().detail);
        made += static_cast<int>(board->nodes.size());
    }
}

// Takes the vector by value, so sorting leaves the caller's samples in order. The index p·size is
// clamped to the last element. For 400 samples, p 0.99 reads index 396 and p 0.5 reads index 200.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Latencies in ms of `n` requests to `path`, the clock moving before each.
std::vector<double> measure(tessam::http::Context& ctx, int port, const std::string& path,
                            const std::string& token, int n, std::int64_t stepMs) {
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    httplib::Headers auth;
    // An empty token sends no Authorization header, which is how the /health baseline is read.
    if (!token.empty()) auth.emplace("Authorization", "Bearer " + token);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        // The clock moves outside the t0–t1 window, so the latency covers the request only and not
        // the clock step.
        ctx.clock.advance(stepMs);
        const auto t0 = Clock::now();
        auto r = c.Get(path.c_str(), auth);
        const auto t1 = Clock::now();
        if (!r || r->status != 200) throw std::runtime_error("request failed: " + path);
        out.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // std::atoi gives 0 for text that is not a number.
    const int many = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const int requests = argc > 2 ? std::atoi(argv[2]) : 400;
    tessam::http::Settings settings;
    settings.dbPath = ":memory:";
    settings.testClock = true;
    tessam::http::Gateway gw(settings);
    // Binds to port 0 and uses the port it returns, so both the clients and measure() reach the
    // gateway there.
    const int port = gw.bind(0);
    std::thread server([&] { gw.serve(); });
    // Spins until the server thread is serving, so that the first registration does not race its
    // start.
    while (!gw.running())
        std::this_thread::yield();
    auto& ctx = gw.context();
    // Pins the test clock to one fixed instant, so every run starts the market at the same moment.
    ctx.clock.pin(1'800'000'000'000);

    httplib::Client c("127.0.0.1", port);
    const auto big = signUp(c, "many@bench.example.com");
    const auto small = signUp(c, "few@bench.example.com");
    const auto f0 = Clock::now();
    // Negotiations start through the service and not over HTTP. fillS times both fills together.
    fill(ctx, big, many);
    fill(ctx, small, 10);
    const double fillS = std::chrono::duration<double>(Clock::now() - f0).count();
    ctx.clock.advance(10'000); // past the scan: every negotiation is in its rounds

    const auto health = measure(ctx, port, "/health", "", requests, 0);
    // Each run advances the clock 250 ms per request, so the large buyer's run starts 100 s (400 ×
    // 250 ms) after the small buyer's run with the default request count.
    const auto few = measure(ctx, port, "/api/v1/negotiations", small.token, requests, 250);
    const auto lots = measure(ctx, port, "/api/v1/negotiations", big.token, requests, 250);
    // Read after both runs, so the counts describe the board at the clock's final position.
    const auto counts = json::parse(
        c.Get("/api/v1/negotiations?page_size=1", {{"Authorization", "Bearer " + big.token}})
            ->body)["cascade_state"];

    const double hp = percentile(health, 0.99), fp = percentile(few, 0.99),
                 lp = percentile(lots, 0.99);
    std::printf("%-34s p99 %8.3f ms  (baseline)\n", "health", hp);
    std::printf("%-34s p99 %8.3f ms  %.2fx of health\n", "negotiation-board, 10 running", fp,
                fp / hp);
    std::printf("%-34s p99 %8.3f ms  %.2fx of 10 running, %.2fx of health (%d started in %.1f s; "
                "%lld in rounds, %lld locked, %lld terminated at the last read)\n",
                ("negotiation-board, " + std::to_string(many) + " running").c_str(), lp, lp / fp,
                lp / hp, many, fillS, counts["deep_negotiation"].get<long long>(),
                counts["locked"].get<long long>(), counts["terminated"].get<long long>());

    // The simulation per round: 10 000 negotiations walked to the same moment, rounds counted,
    // with and without their messages written, beside a GET /health in the same run.
    std::vector<tessam::market::NegotiationPlan> plans;
    for (std::uint64_t seed = 1; seed <= 10'000; ++seed) {
        tessam::market::NegotiationPlan p;
        p.beganAtMs = 0;
        // The seller's terms come from market::unit on the seed, so each plan differs but is the
        // same in every run.
        p.seller = {100, 80 + 15 * tessam::market::unit(seed, 1),
                    1 + tessam::market::unit(seed, 2)};
        p.buyer = {85, 95, 1};
        p.maxRounds = 20;
        p.autoAcceptPct = 0;
        p.seed = seed;
        plans.push_back(p);
    }
    const tessam::market::Wording wording{"zh", "LED灯泡", "CNY", 500};
    for (const bool words : {false, true}) {
        long long rounds = 0;
        const auto t0 = Clock::now();
        // Every plan is asked for its state 300 000 ms after it began, five times over. The rounds
        // reached are summed to divide the elapsed time.
        for (int pass = 0; pass < 5; ++pass)
            for (const auto& p : plans)
                rounds +=
                    tessam::market::negotiationAt(p, 300'000, words ? &wording : nullptr).round;
        // The total time is split over the summed rounds. For example, 50 ms over 1 000 000 rounds
        // gives 50 ns per round.
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                          static_cast<double>(rounds);
        std::printf("%-34s %8.1f ns per round  %.5fx of a GET /health (median %.3f ms)\n",
                    words ? "simulation, with messages" : "simulation, state only", ns,
                    ns / 1e6 / percentile(health, 0.5), percentile(health, 0.5));
    }
    // stop() ends serve(), so join() can return.
    gw.stop();
    server.join();
}
