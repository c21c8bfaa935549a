/*
 * UTF-8 helpers for text passed on as JSON or page text. Strict decoding of one sequence at a time
 * drives validation, lossy repair and whitespace trimming. jsonString quotes bytes as JSON string
 * text, and appendUtf8 encodes a single code point.
 */
#include "base/text.h"

#include <array>
#include <cstdint>

namespace tessam {

namespace {

// Length of the valid UTF-8 sequence at `i`, or the length of the maximal invalid subpart (at
// least 1) with `valid` false.
size_t utf8Sequence(std::string_view s, size_t i, bool& valid, char32_t& cp) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    valid = false;
    if (b0 < 0x80) {
        valid = true;
        cp = b0;
        return 1;
    }
    size_t need = 0;
    uint8_t lo = 0x80;
    uint8_t hi = 0xBF;
    // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall to the final else and are always invalid, since
    // they could only encode overlong forms or values past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        // The second byte's range is narrowed to refuse overlong three-byte forms after E0 and
        // surrogates after ED; after F0 and F4, the bounds keep four-byte forms within U+10000 to
        // U+10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    size_t n = 1;
    for (size_t k = 0; k < need; ++k) {
        // A missing or out-of-range continuation ends the sequence there, returning the bytes so
        // far as one invalid subpart, and the offending byte is examined afresh. Example: E2 82 41
        // gives an invalid run of 2, then "A".
        if (i + n >= s.size()) return n;
        const auto b = static_cast<uint8_t>(s[i + n]);
        if (b < lo || b > hi) return n;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++n;
    }
    valid = true;
    return n;
}

// Exactly the code points of Unicode's White_Space property.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

// Writes one to four bytes chosen by range. Example: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Valid sequences are copied byte for byte; each maximal invalid subpart becomes one U+FFFD (EF BF
// BD), so the result is always valid UTF-8.
std::string decodeUtf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        bool valid = false;
        char32_t cp = 0;
        const size_t n = utf8Sequence(bytes, i, valid, cp);
        if (valid) {
            out.append(bytes.substr(i, n));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += n;
    }
    return out;
}

// Stops at the first invalid subpart; empty input is valid.
bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        bool valid = false;
        char32_t cp = 0;
        i += utf8Sequence(bytes, i, valid, cp);
        if (!valid) return false;
    }
    return true;
}

std::string_view trimWhitespace(std::string_view text) {
    // Walk code points from the front; from the back, step over continuation bytes.
    size_t start = 0;
    while (start < text.size()) {
        bool valid = false;
        char32_t cp = 0;
        const size_t n = utf8Sequence(text, start, valid, cp);
        if (!valid || !isWhiteSpace(cp)) break;
        start += n;
    }
    size_t end = text.size();
    while (end > start) {
        size_t begin = end - 1;
        // Backs up over continuation bytes to a possible lead byte. The decoded sequence must end
        // exactly at end, so a stray continuation or invalid tail stops the trim.
        while (begin > start && (static_cast<uint8_t>(text[begin]) & 0xC0) == 0x80)
            --begin;
        bool valid = false;
        char32_t cp = 0;
        const size_t n = utf8Sequence(text, begin, valid, cp);
        if (!valid || begin + n != end || !isWhiteSpace(cp)) break;
        end = begin;
    }
    return text.substr(start, end - start);
}

// Empty or all-NUL input gives an empty view.
std::string_view trimTrailingNuls(std::string_view text) {
    const size_t last = text.find_last_not_of('\0');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string jsonString(std::string_view utf8) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<uint8_t>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace tessam
