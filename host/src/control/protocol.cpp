/*
 * Pure functions over the control request text. They check the token, pick a route, pull out the
 * first line, the body and query values, clean a file name, build the page scripts and serialize a
 * response. Everything works on the decoded read buffer, whose NUL padding only requestBody
 * strips. Nothing here touches a socket or shared state, so the server can be driven by any text.
 */
#include "control/protocol.h"

#include "base/text.h"

#include <algorithm>
#include <glib.h>

namespace tessam::control {

// The token counts if the exact header text or "token=<token>" appears anywhere in the buffer,
// body included.
bool carriesToken(std::string_view request, std::string_view token) {
    const std::string header = "X-TESSAM-Token: " + std::string(token);
    const std::string param = "token=" + std::string(token);
    return request.find(header) != std::string_view::npos ||
           request.find(param) != std::string_view::npos;
}

// Rules are tried top to bottom and the first match wins. The outline and set-country rules need
// their text at the very start of the request; the other three match it anywhere.
Route routeFor(std::string_view request) {
    const auto contains = [&](std::string_view s) { return request.find(s) != request.npos; };
    if (request.starts_with("GET /geojson/")) return Route::OutlineFile;
    if (contains("GET /tessam-view")) return Route::ReadView;
    if (contains("GET /tessam-country")) return Route::ReadCountry;
    if (contains("POST /tessam-view")) return Route::SetView;
    if (request.starts_with("POST /tessam-country")) return Route::SetCountry;
    return Route::NotFound;
}

// The 160 reserved bytes cover the fixed header text. Content-Length is the body's byte count, and
// the origin is written as given.
std::string serialize(const Response& response, std::string_view origin) {
    std::string out;
    out.reserve(160 + response.body.size());
    out += "HTTP/1.1 ";
    out += response.status;
    out += "\r\nContent-Type: ";
    out += response.contentType;
    out += "\r\nContent-Length: ";
    out += std::to_string(response.body.size());
    out += "\r\nAccess-Control-Allow-Origin: ";
    out += origin;
    out += "\r\n\r\n";
    out += response.body;
    return out;
}

// Both values are quoted through jsonString, and the keys come in a fixed order.
std::string countryBody(std::string_view name, std::string_view iso2) {
    return "{\"name\":" + jsonString(name) + ",\"iso2\":" + jsonString(iso2) + "}";
}

// With no line feed, find gives npos and substr keeps the whole request.
std::string_view firstLine(std::string_view request) {
    std::string_view line = request.substr(0, request.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// The 4 skips the blank line itself. NULs are stripped before whitespace, so padding behind
// trailing spaces or newlines is removed as well.
std::optional<std::string_view> requestBody(std::string_view request) {
    const size_t blank = request.find("\r\n\r\n");
    if (blank == std::string_view::npos) return std::nullopt;
    return trimWhitespace(trimTrailingNuls(request.substr(blank + 4)));
}

namespace {

// Any character outside 0-9, a-f and A-F gives -1, which makes the caller drop the escape.
int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Reads an optional leading "+" and then hexadecimal digits only; any other character, or no
// digit at all, makes the escape give nothing.
std::optional<uint8_t> parseEscape(std::string_view chars) {
    // A leading "+" is skipped, so "%+f" gives 0x0F, while "%" or "%+" alone gives nothing.
    if (chars.starts_with('+')) chars.remove_prefix(1);
    if (chars.empty()) return std::nullopt;
    int value = 0;
    for (const char c : chars) {
        const int d = hexDigit(static_cast<unsigned char>(c));
        if (d < 0) return std::nullopt;
        value = value * 16 + d;
    }
    // Non-ASCII characters fail hexDigit, so value comes from at most two hex digits and stays
    // within 0..255.
    return static_cast<uint8_t>(value);
}

// Byte length of the UTF-8 character starting at `i` (1 for a stray byte).
size_t charLength(std::string_view s, size_t i) {
    // The loop counts the bytes after i that match 10xxxxxx; for example "é" (C3 A9) gives 2.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

// The first "key=" anywhere in the line is used. A missing key gives an empty string.
std::string queryValue(std::string_view line, std::string_view key) {
    const std::string needle = std::string(key) + "=";
    const size_t at = line.find(needle);
    if (at == std::string_view::npos) return {};
    std::string_view raw = line.substr(at + needle.size());
    // The value ends at a line break, at the space before " HTTP/1.1", or at the next "&".
    raw = raw.substr(0, raw.find_first_of("\n\r &"));

    std::string bytes;
    size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '+') {
            bytes += ' ';
            ++i;
        } else if (c == '%') {
            // Up to two following characters (not bytes): a multi-byte character is one of them.
            size_t j = i + 1;
            // A character here may be several bytes long. For example, "%4" at the end of the
            // value gives byte 0x04, while "%zz" emits nothing and still skips both characters.
            for (int k = 0; k < 2 && j < raw.size(); ++k)
                j += charLength(raw, j);
            if (const auto byte = parseEscape(raw.substr(i + 1, j - i - 1))) {
                bytes += static_cast<char>(*byte);
            }
            i = j;
        } else {
            const size_t n = charLength(raw, i);
            bytes.append(raw.substr(i, n));
            i += n;
        }
    }
    // Escapes can produce bytes that are not valid UTF-8, so the result is decoded lossily.
    return decodeUtf8Lossy(bytes);
}

std::string_view outlineFileName(std::string_view line) {
    const size_t at = line.find("/geojson/");
    if (at == std::string_view::npos) return {};
    // 9 is the length of "/geojson/".
    std::string_view rest = line.substr(at + 9);
    // Without " HTTP/", find gives npos and the rest of the line is kept.
    return rest.substr(0, rest.find(" HTTP/"));
}

std::string cleanFilename(std::string_view name) {
    std::string out;
    const char* p = name.data();
    const char* end = name.data() + name.size();
    while (p < end) {
        const char* next = g_utf8_find_next_char(p, end);
        if (next == nullptr) next = end;
        // An invalid or truncated sequence decodes to a value of 0x110000 or more, so the range
        // check below drops it.
        const gunichar c = g_utf8_get_char_validated(p, next - p);
        const bool keep = c == '-' || c == '.' || c == '_' ||
                          (c < 0x110000 && (g_unichar_isalpha(c) || g_unichar_isdigit(c) ||
                                            g_unichar_type(c) == G_UNICODE_LETTER_NUMBER ||
                                            g_unichar_type(c) == G_UNICODE_OTHER_NUMBER));
        // A kept character is copied with all of its bytes, so multi-byte letters stay whole.
        if (keep) out.append(p, next);
        p = next;
    }
    return out;
}

// The match is exact and case-sensitive against the seven names.
bool isAcceptedViewName(std::string_view view) {
    return std::find(kViewNames.begin(), kViewNames.end(), view) != kViewNames.end();
}

// The existence test makes the script do nothing while the page has not yet defined its hook.
std::string setViewScript(std::string_view view) {
    return "window.__TESSAM_SET_VIEW__ && window.__TESSAM_SET_VIEW__(" + jsonString(view) + ")";
}

std::string clickCountryScript(std::string_view name, std::string_view iso2) {
    return "window.__TESSAM_CLICK_COUNTRY__ && window.__TESSAM_CLICK_COUNTRY__(" +
           jsonString(name) + "," + jsonString(iso2) + ")";
}

} // namespace tessam::control
