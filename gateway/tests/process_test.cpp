/*
 * Starts the gateway binary as a child process, with its standard output piped back, and checks it
 * the way the browser tests use it. `spawn` forks and execs the binary into a `Child`. Each test
 * reads the child's first line, talks to it over HTTP or waits for it to exit, and then inspects
 * its exit status. `Child` kills and reaps any child still recorded, so each test sets `pid` back
 * to -1 once its own `waitpid` has reaped it.
 */
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <httplib.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The binary as the browser tests start it: its first line names the address, it serves, and it
// stops cleanly on SIGTERM.
struct Child {
    // -1 means nothing to kill or reap. Leaving a reaped pid here would make the destructor signal
    // and wait on it a second time.
    pid_t pid = -1;
    FILE* out = nullptr;
    // Runs even when an `ASSERT` returns early, so a child still running gets SIGKILL and is
    // reaped rather than left behind.
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out) std::fclose(out);
    }
};

void spawn(Child& child, const std::vector<std::string>& args) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    // Child side: standard output becomes the pipe's write end, and both original descriptors are
    // closed so only the parent holds the read end.
    if (child.pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        // Usage text and failures would clutter the test log.
        ::freopen("/dev/null", "w", stderr);
        ::close(fds[0]);
        ::close(fds[1]);
        // `execv` takes a null-terminated array of mutable `char*`, so the path and arguments are
        // copied into strings that stay alive until the exec.
        std::vector<char*> argv;
        std::string binary = GATEWAY_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent closed its write end just above, so reads reach end-of-file once the child exits
    // rather than blocking.
    child.out = ::fdopen(fds[0], "r");
}
} // namespace

TEST(GatewayProcess, PrintsItsAddressServesAndStopsOnTerm) {
    Child child;
    // Port 0 leaves the choice of port to the binary, and the printed line is the only place the
    // test learns it.
    spawn(child, {"--port", "0", "--db", ":memory:"});
    char line[256] = {};
    // Blocks until the child prints its first line.
    ASSERT_NE(std::fgets(line, sizeof line, child.out), nullptr);
    std::smatch m;
    const std::string text(line);
    ASSERT_TRUE(
        std::regex_search(text, m, std::regex(R"(^listening on http://127\.0\.0\.1:(\d+)\n$)")))
        << text;
    httplib::Client c("127.0.0.1", std::stoi(m[1]));
    auto health = c.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    auto countries = c.Get("/api/v1/stats/geo/countries");
    ASSERT_TRUE(countries);
    EXPECT_EQ(countries->status, 200);

    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(GatewayProcess, StopsOnTermRightAfterItsFirstLine) {
    // A client may stop the gateway the moment it has read the address; repeat to meet the race.
    for (int i = 0; i < 20; ++i) {
        Child child;
        spawn(child, {"--port", "0", "--db", ":memory:"});
        char line[256] = {};
        ASSERT_NE(std::fgets(line, sizeof line, child.out), nullptr);
        ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        child.pid = -1;
        // Only a normal exit is required here, not a particular code.
        EXPECT_TRUE(WIFEXITED(status)) << i;
    }
}

// Nothing is read from the pipe here; the process is expected to end on its own with status 2.
TEST(GatewayProcess, RefusesABadCommandLine) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--port", "nope"}, std::vector<std::string>{"--what"}}) {
        Child child;
        spawn(child, args);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        child.pid = -1;
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << args[0];
    }
}
