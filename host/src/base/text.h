#pragma once
// Byte and text helpers shared by the control server, the commands and the asset table. The control
// protocol works on raw request bytes, so these keep to std::string holding UTF-8.
#include <string>
#include <string_view>

namespace tessam {

// Decodes bytes as UTF-8, replacing each maximal invalid subpart by U+FFFD (the WHATWG decoder).
std::string decodeUtf8Lossy(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

// Removes Unicode White_Space at both ends.
std::string_view trimWhitespace(std::string_view text);

std::string_view trimTrailingNuls(std::string_view text);

// The text as a JSON string literal, quotes included; non-ASCII characters are kept as they are.
std::string jsonString(std::string_view utf8);

// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t cp);

} // namespace tessam
