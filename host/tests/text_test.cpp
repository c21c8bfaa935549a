#include "base/text.h"

#include <gtest/gtest.h>
#include <random>

namespace tessam {
namespace {

struct LossyCase {
    std::string bytes;
    std::string text;
};

TEST(DecodeUtf8Lossy, ReplacesEachMaximalInvalidSubpart) {
    const LossyCase cases[] = {
        {"plain", "plain"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"}, // 中
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                        // stray byte
        {"\xE4\xB8", "\xEF\xBF\xBD"}, // truncated sequence is one U+FFFD
        {"\xE4\xB8"
         "a",
         "\xEF\xBF\xBD"
         "a"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong: two replacements
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {std::string("a\0\0", 3), std::string("a\0\0", 3)},       // NULs survive
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8Lossy(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.text) << c.bytes;
    }
}

// The control server decodes only the bytes it received and pads with NULs afterwards; that is
// the same text as decoding the whole zero-filled buffer only if a sequence cut short by the end
// of the input is replaced exactly as one cut short by a NUL.
TEST(Utf8, DecodingThenPaddingEqualsDecodingThePaddedBytes) {
    const std::string alphabet(
        "a\0\x7F\x80\xBF\xC0\xC3\xA9\xE4\xB8\xAD\xED\xA0\xF0\x9F\xF4\x90\xFF", 18);
    std::mt19937 random(1738);
    const std::string padding(8, '\0');
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        const size_t length = random() % 10;
        for (size_t i = 0; i < length; ++i)
            bytes += alphabet[random() % alphabet.size()];
        ASSERT_EQ(decodeUtf8Lossy(bytes + padding), decodeUtf8Lossy(bytes) + padding) << round;
    }
}

TEST(TrimWhitespace, TrimsUnicodeWhiteSpaceOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"  chat\n", "chat"},
        {"\r\n\tglobe \x0B\x0C", "globe"},
        {"\xE3\x80\x80store\xC2\xA0", "store"}, // ideographic space, no-break space
        {"a b", "a b"},
        {"", ""},
        {" \n ", ""},
        {"\xE4\xB8\xAD ", "\xE4\xB8\xAD"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(trimWhitespace(in), out) << in;
}

TEST(TrimTrailingNuls, RemovesOnlyTheTail) {
    EXPECT_EQ(trimTrailingNuls(std::string("chat\n\0\0\0", 8)), "chat\n");
    EXPECT_EQ(trimTrailingNuls(std::string("\0a\0", 3)), std::string("\0a", 2));
    EXPECT_EQ(trimTrailingNuls(std::string("\0\0", 2)), "");
}

TEST(JsonString, EscapesLikeAJsonWriter) {
    const std::pair<std::string, std::string> cases[] = {
        {"China", R"("China")"},
        {"\xE4\xB8\xAD\xE5\x9B\xBD", "\"\xE4\xB8\xAD\xE5\x9B\xBD\""},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nbreak\ttab\r", R"("line\nbreak\ttab\r")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {"</script>", R"("</script>")"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(jsonString(in), out);
}

} // namespace
} // namespace tessam
