/*
 * Unit-checks the text and time helpers behind market responses: UTF-8 truncation by byte count,
 * ISO time formatting, building flag emoji from two-letter codes, and detecting CJK text.
 */
#include "services/market_data.hpp"

#include <gtest/gtest.h>

using namespace tessam::services;

TEST(MarketData, Utf8PrefixNeverSplitsACharacter) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 10, "abc"},
        {"笔记本电脑", 4, "笔"}, // 3-byte characters: 4 bytes hold one
        {"笔记本电脑", 6, "笔记"},
        {"a笔", 2, "a"},
        {"🇨🇳x", 5, "🇨"}, // 4-byte code points
        {"笔", 0, ""},
    };
    // A case passes only if the cut lands on a character boundary at or below max bytes, so a
    // multi-byte character that would be cut in part is dropped whole.
    for (const auto& c : cases)
        EXPECT_EQ(utf8Prefix(c.text, c.max), c.expected) << c.text << " " << c.max;
}

TEST(MarketData, IsoTimeAndFlags) {
    EXPECT_EQ(isoTime(0), "1970-01-01T00:00:00Z");
    // The trailing 999 milliseconds must be dropped, not rounded up into the next second.
    EXPECT_EQ(isoTime(1'800'000'000'999), "2027-01-15T08:00:00Z");
    EXPECT_EQ(flagEmoji("CN"), "🇨🇳");
    EXPECT_EQ(flagEmoji("cn"), "");
    EXPECT_EQ(flagEmoji("CHN"), "");
    EXPECT_TRUE(containsCjk("I need 笔记本"));
    EXPECT_FALSE(containsCjk("I need laptops, café"));
}
