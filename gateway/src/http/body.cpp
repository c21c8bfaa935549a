/*
 * Turns request text and JSON fields into checked values, throwing an ApiError whose detail names
 * the offending field. parseObject first scans the raw text for nesting depth, and only then lets
 * the JSON library parse it and walks the tree for numbers out of range. The field readers are
 * layered: each require* calls its opt* counterpart and adds the missing-field error, and
 * optInteger builds on optNumber, so each type, length and range rule lives in one place. Path and
 * query helpers parse digits with std::from_chars and demand that the whole text be consumed.
 */
#include "http/body.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tessam::http {

namespace {
std::string missing(const char* field) {
    return std::string("field '") + field + "' is required";
}
std::string wrongType(const char* field, const char* type) {
    return std::string("field '") + field + "' must be " + type;
}
} // namespace

// Counts brackets only outside string literals, and skips the character after a backslash so that
// an escaped quote does not end a string; for example {"a":"[["} has depth 1. It returns as soon
// as the deepest level passes limit, so a very deep text is not scanned to its end. Brackets are
// not checked for balance; parseObject's parse rejects malformed text afterwards.
int jsonDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

namespace {
// The first number out of range, as the path of the field that holds it ("moq", "specs.stock").
std::optional<std::string> outOfRange(const json& value, const std::string& path) {
    // Each kind of JSON number is read in its own type before the comparison, so large unsigned
    // values are compared as uint64 and never through int64.
    if (value.is_number()) {
        if (value.is_number_float() && (!std::isfinite(value.get<double>()) ||
                                        std::fabs(value.get<double>()) > kMaxJsonNumber))
            return path;
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > kMaxJsonNumber) return path;
        if (value.is_number_integer() && !value.is_number_unsigned() &&
            std::fabs(static_cast<double>(value.get<std::int64_t>())) > kMaxJsonNumber)
            return path;
        return std::nullopt;
    }
    if (value.is_object()) {
        // Object keys extend the path with a dot and array items with an index, giving paths such
        // as specs.sizes[2].
        for (const auto& [key, item] : value.items())
            if (auto bad = outOfRange(item, path.empty() ? key : path + "." + key)) return bad;
    } else if (value.is_array()) {
        std::size_t i = 0;
        for (const auto& item : value) {
            if (auto bad = outOfRange(item, path + "[" + std::to_string(i) + "]")) return bad;
            ++i;
        }
    }
    return std::nullopt;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "né" is three bytes but
// two characters.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
} // namespace

json parseObject(std::string_view text) {
    // A body of only whitespace is treated as {}, so routes that need no fields accept an empty
    // request.
    if (trim(text).empty()) return json::object();
    // The raw text is checked, so an over-deep body is refused before any tree is built.
    if (jsonDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
        throw unprocessable("body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // The non-throwing overload yields a discarded value on malformed input, which becomes a 400
    // here instead of a library exception.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) throw badRequest("malformed JSON body");
    if (!value.is_object()) throw unprocessable("body must be a JSON object");
    // The walk is bounded by the depth check above.
    if (auto bad = outOfRange(value, ""))
        throw unprocessable("field '" + *bad + "' is out of range");
    return value;
}

std::size_t maxTextLength(std::string_view field) {
    static constexpr std::pair<std::string_view, std::size_t> limits[] = {
        {"email", 254},        {"contact_email", 254}, {"account", 254},
        {"password", 1024},    {"company_name", 200},  {"contact_name", 200},
        {"contact_phone", 64}, {"phone", 64},          {"country", 64},
        {"language", 35},      {"locale", 35},         {"session_id", 128},
        {"event_type", 64},    {"referral_code", 64},  {"role", 16},
        {"currency", 16},      {"action", 16},         {"mime_type", 100},
        {"description", 100000}, {"image_b64", SIZE_MAX},
    };
    // A linear lookup over a small fixed table; any field not listed gets the free-text default.
    for (const auto& [name, limit] : limits)
        if (name == field) return limit;
    return 10000; // free text: requests, messages, titles, comments
}

std::string trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::optional<std::string> optString(const json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw unprocessable(wrongType(field, "a string"));
    const auto& text = it->get_ref<const std::string&>();
    const auto limit = maxTextLength(field);
    // Bytes are compared first because a UTF-8 text never has more characters than bytes, and
    // characters are counted only when the byte length exceeds the limit. For example, a
    // company_name of 200 two-byte letters is 400 bytes, reaches characters(), counts 200 and is
    // accepted. SIZE_MAX exempts a field from the check.
    if (limit != SIZE_MAX && text.size() > limit && characters(text) > limit)
        throw unprocessable(std::string("field '") + field + "' must be at most " +
                            std::to_string(limit) + " characters");
    return text;
}

std::string requireString(const json& body, const char* field) {
    auto value = optString(body, field);
    if (!value) throw unprocessable(missing(field));
    return *value;
}

std::string requireNonBlank(const json& body, const char* field) {
    auto value = requireString(body, field);
    // The value is returned untrimmed; trimming only decides whether it is blank.
    if (trim(value).empty()) throw unprocessable(std::string("field '") + field + "' is empty");
    return value;
}

std::optional<double> optNumber(const json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) throw unprocessable(wrongType(field, "a number"));
    // Integers also arrive here as doubles, so optNumber accepts 3 and 3.5 alike.
    const double v = it->get<double>();
    if (!std::isfinite(v)) throw unprocessable(wrongType(field, "a finite number"));
    return v;
}

double requireNumber(const json& body, const char* field) {
    auto v = optNumber(body, field);
    if (!v) throw unprocessable(missing(field));
    return *v;
}

std::optional<std::int64_t> optInteger(const json& body, const char* field) {
    auto v = optNumber(body, field);
    if (!v) return std::nullopt;
    // Rejects fractions such as 3.5 and magnitudes over 9.0e15, the same bound as kMaxJsonNumber,
    // so the cast below is exact; 4.0 is accepted as 4.
    if (std::floor(*v) != *v || std::fabs(*v) > 9.0e15)
        throw unprocessable(wrongType(field, "an integer"));
    return static_cast<std::int64_t>(*v);
}

std::int64_t requireInteger(const json& body, const char* field) {
    auto v = optInteger(body, field);
    if (!v) throw unprocessable(missing(field));
    return *v;
}

std::int64_t requireIdLike(const json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || it->is_null()) throw unprocessable(missing(field));
    // Text is accepted only when all of it parses as an int64: "42" gives 42, while "", " 42",
    // "4x" and "+42" are each a 422.
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || s.empty())
            throw unprocessable(wrongType(field, "an integer"));
        return v;
    }
    return requireInteger(body, field);
}

bool looksLikeEmail(std::string_view text) {
    // One "@", a non-empty local part, a dotted domain, no blanks: enough to catch typing slips.
    const auto at = text.find('@');
    // Rejects text with no @, with @ as its first character (an empty local part), or with a
    // second @.
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    const auto domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

std::int64_t pathId(const std::string& text) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Zero, negative, empty or partly numeric ids such as "12a" all become 404, as if no such
    // resource existed.
    if (ec != std::errc() || p != text.data() + text.size() || text.empty() || v <= 0)
        throw notFound("Not Found");
    return v;
}

int queryInt(const std::string& text, const char* name, int fallback, int lo, int hi) {
    // An absent parameter returns fallback without checking it against lo and hi.
    if (text.empty()) return fallback;
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // For example, queryInt("500", "limit", 20, 1, 100) throws, and so do "abc" and "5x", all with
    // the same message.
    if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
        throw unprocessable(std::string("query '") + name + "' must be an integer from " +
                            std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

} // namespace tessam::http
