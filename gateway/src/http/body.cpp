#include "http/body.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace tessam::http {

namespace {
std::string missing(const char* field) {
    return std::string("field '") + field + "' is required";
}
std::string wrongType(const char* field, const char* type) {
    return std::string("field '") + field + "' must be " + type;
}
} // namespace

json parseObject(std::string_view text) {
    if (trim(text).empty()) return json::object();
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) throw badRequest("malformed JSON body");
    if (!value.is_object()) throw unprocessable("body must be a JSON object");
    return value;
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
    return it->get<std::string>();
}

std::string requireString(const json& body, const char* field) {
    auto value = optString(body, field);
    if (!value) throw unprocessable(missing(field));
    return *value;
}

std::string requireNonBlank(const json& body, const char* field) {
    auto value = requireString(body, field);
    if (trim(value).empty()) throw unprocessable(std::string("field '") + field + "' is empty");
    return value;
}

std::optional<double> optNumber(const json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) throw unprocessable(wrongType(field, "a number"));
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
    if (ec != std::errc() || p != text.data() + text.size() || text.empty() || v <= 0)
        throw notFound("Not Found");
    return v;
}

int queryInt(const std::string& text, const char* name, int fallback, int lo, int hi) {
    if (text.empty()) return fallback;
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
        throw unprocessable(std::string("query '") + name + "' must be an integer from " +
                            std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

} // namespace tessam::http
