// Misuse of the transport: clients that send their requests slowly, crowds of sign-ins, bursts of
// connections. Deadlines in these tests are generous on purpose: only a real stall misses them.
#include "harness.hpp"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using tessam::testing::json;
using tessam::testing::LiveGateway;
using namespace std::chrono_literals;

namespace {
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the server closed the connection (or reset it) within `wait`.
bool closedWithin(int fd, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    char buf[512];
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            const auto n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0) return true;
        }
    }
    return false;
}

// Kilobytes of resident memory of this process, now and at its peak since the last reset.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Clients that each send the start of a request and then one more header line every `pace`.
class SlowClients {
public:
    SlowClients(int port, int count, std::chrono::milliseconds pace) {
        for (int i = 0; i < count; ++i) {
            const int fd = connectTo(port);
            if (fd < 0) continue;
            const std::string start = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
            fds_.push_back(fd);
        }
        thread_ = std::thread([this, pace] {
            while (!stop_) {
                for (int fd : fds_)
                    ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
                for (auto waited = 0ms; waited < pace && !stop_; waited += 50ms)
                    std::this_thread::sleep_for(50ms);
            }
        });
    }
    ~SlowClients() {
        stop_ = true;
        thread_.join();
        for (int fd : fds_)
            ::close(fd);
    }
    std::size_t connected() const { return fds_.size(); }

private:
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
} // namespace

TEST(HardeningLoad, HealthAnswersWhileSlowClientsHoldConnections) {
    auto settings = LiveGateway::defaults();
    // Fewer workers than slow clients: without a limit on the whole head every worker would be
    // held for as long as the clients like.
    settings.workers = 16;
    settings.headTimeoutMs = 1000;
    LiveGateway gw(settings);
    SlowClients slow(gw.port(), 40, 300ms);
    ASSERT_EQ(slow.connected(), 40u);
    std::this_thread::sleep_for(200ms);
    httplib::Client c("127.0.0.1", gw.port());
    c.set_read_timeout(30, 0); // generous: only a pool held by the slow clients misses it
    for (int i = 0; i < 3; ++i) {
        auto r = c.Get("/health");
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200);
    }
}

TEST(HardeningLoad, ATricklingClientIsCutOffAfterTheTotalLimit) {
    auto settings = LiveGateway::defaults();
    settings.headTimeoutMs = 500;
    settings.bodyTimeoutMs = 500;
    LiveGateway gw(settings);
    struct Case {
        const char* name;
        std::string start;
    } cases[] = {
        {"head", "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"body", "POST /api/v1/funnel/event HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n{"},
    };
    for (const auto& c : cases) {
        const int fd = connectTo(gw.port());
        ASSERT_GE(fd, 0);
        ::send(fd, c.start.data(), c.start.size(), MSG_NOSIGNAL);
        // A byte every 100 ms never lets a single read wait long, so only a limit on the whole
        // head or body ends it; 20 s is far beyond the limit and far below forever.
        std::atomic<bool> stop{false};
        std::thread trickle([&] {
            while (!stop) {
                ::send(fd, c.name[0] == 'h' ? "X" : " ", 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(100ms);
            }
        });
        EXPECT_TRUE(closedWithin(fd, 20s)) << c.name;
        stop = true;
        trickle.join();
        ::close(fd);
    }
    EXPECT_EQ(gw.get("/health").status, 200);
}

TEST(HardeningLoad, ConcurrentSignInsKeepMemoryBounded) {
    auto settings = LiveGateway::defaults();
    // As on a large machine: many requests may run at once, the hash queue alone bounds memory.
    settings.concurrentRequests = 64;
    settings.concurrentHashes = 2;
    LiveGateway gw(settings);
    gw.signUp("crowd@example.com");
    std::atomic<long> peakKb{0};
    std::atomic<bool> done{false};
    const long baseKb = statusKb("VmRSS:");
    std::thread sampler([&] {
        while (!done) {
            peakKb = std::max(peakKb.load(), statusKb("VmRSS:"));
            std::this_thread::sleep_for(2ms);
        }
    });
    std::vector<std::thread> logins;
    std::atomic<int> ok{0};
    for (int i = 0; i < 32; ++i)
        logins.emplace_back([&] {
            httplib::Client c("127.0.0.1", gw.port());
            c.set_read_timeout(300, 0);
            auto r = c.Post("/api/v1/auth/login",
                            json{{"account", "crowd@example.com"}, {"password", "correct horse"}}
                                .dump(),
                            "application/json");
            if (r && r->status == 200) ++ok;
        });
    for (auto& t : logins)
        t.join();
    done = true;
    sampler.join();
    EXPECT_EQ(ok, 32);
    // Each hash takes 64 MiB while it runs: two at a time stay well under 8 of them; all 32 at
    // once would take 2 GiB.
    EXPECT_LT(peakKb - baseKb, 8L * 64 * 1024) << "peak " << peakKb << " kB, base " << baseKb;
}

TEST(HardeningLoad, ListeningQueueIsLong) {
    LiveGateway gw;
    // ss shows a listening socket's queue length in its Send-Q column.
    const auto command = "ss -ltnH 'sport = :" + std::to_string(gw.port()) + "' 2>/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    ::pclose(p);
    if (!got) GTEST_SKIP() << "ss cannot list sockets here";
    char state[32];
    long recvQ = 0, sendQ = 0;
    ASSERT_EQ(std::sscanf(line, "%31s %ld %ld", state, &recvQ, &sendQ), 3) << line;
    EXPECT_GE(sendQ, 128) << line;
}
