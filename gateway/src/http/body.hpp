// Request parsing and field validation: pure functions from text to values or an ApiError naming
// the field, so that every route reports problems the same way.
#pragma once

#include "http/api_error.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessam::http {

using nlohmann::json;

// Deepest nesting of arrays and objects a body may have; every answer and stored document is
// serialised recursively, so a deeper one is refused before it is even parsed.
constexpr int kMaxJsonDepth = 64;
// Numbers beyond this magnitude are no quantity, price or time of this market, and past it a
// double no longer holds every integer.
constexpr double kMaxJsonNumber = 9.0e15;

// Empty text counts as an empty object; malformed JSON is a 400; anything but an object is a 422,
// and so is nesting deeper than kMaxJsonDepth or a number beyond kMaxJsonNumber (naming its field).
json parseObject(std::string_view text);
// How deeply arrays and objects nest in JSON text (0 for a scalar); stops counting past limit.
int jsonDepth(std::string_view text, int limit);

// The longest text a field may hold, in characters: short for names and codes, long for free text
// (see the table in body.cpp); no limit of its own for a picture, which the body limit bounds.
std::size_t maxTextLength(std::string_view field);
// Text fields are checked against maxTextLength: longer is a 422 naming the field.

std::string requireString(const json& body, const char* field);
// Present and non-blank after trimming.
std::string requireNonBlank(const json& body, const char* field);
std::optional<std::string> optString(const json& body, const char* field);
std::optional<double> optNumber(const json& body, const char* field);
double requireNumber(const json& body, const char* field);
std::optional<std::int64_t> optInteger(const json& body, const char* field);
std::int64_t requireInteger(const json& body, const char* field);
// An integer field that a client may send as a number or as digits in text.
std::int64_t requireIdLike(const json& body, const char* field);

bool looksLikeEmail(std::string_view text);
std::string trim(std::string_view text);

// Path or query numbers: digits only, else 404 for paths / 422 for queries.
std::int64_t pathId(const std::string& text);
int queryInt(const std::string& text, const char* name, int fallback, int lo, int hi);

} // namespace tessam::http
