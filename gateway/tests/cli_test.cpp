/*
 * Checks the gateway's command-line parsing: every option accepted together, the defaults when
 * nothing is given, refusal of malformed or conflicting options, and how the data folder is chosen
 * from an XDG path or the home folder.
 */
#include "cli.hpp"

#include <gtest/gtest.h>

using namespace tessam;

TEST(CommandLine, AcceptsEachOption) {
    // The origins string contains a space after the comma; the expected vector shows that entries
    // are split on commas and trimmed.
    auto p = parseCommandLine({"--port", "0", "--db", ":memory:", "--cors-origins",
                               "http://a.test, http://b.test", "--test-clock"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->port, 0);
    EXPECT_EQ(p.options->dbPath, ":memory:");
    EXPECT_EQ(p.options->corsOrigins, (std::vector<std::string>{"http://a.test", "http://b.test"}));
    EXPECT_TRUE(p.options->testClock);

    auto defaults = parseCommandLine({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->port, 8787);
    EXPECT_FALSE(defaults.options->testClock);
}

// Each case must give no options and a non-empty error: a flag missing its value, a port that is
// not a number or is outside 0 to 65535, an empty data dir, an unknown flag, and --db combined
// with --data-dir.
TEST(CommandLine, RefusesBadInput) {
    const std::vector<std::vector<std::string>> cases = {
        {"--port"}, {"--port", "x"},    {"--port", "70000"}, {"--port", "-1"},
        {"--db"},   {"--data-dir", ""}, {"--bogus"},         {"--db", "a.db", "--data-dir", "dir"},
    };
    for (const auto& args : cases) {
        auto p = parseCommandLine(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_FALSE(p.error.empty());
    }
}

// An empty XDG value and a null one both fall back to the home folder's .local/share.
TEST(CommandLine, DataFolderFollowsXdgThenHome) {
    EXPECT_EQ(defaultDataDir("/x/data", "/home/u"), "/x/data/tessam-gateway");
    EXPECT_EQ(defaultDataDir("", "/home/u"), "/home/u/.local/share/tessam-gateway");
    EXPECT_EQ(defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/tessam-gateway");
}
