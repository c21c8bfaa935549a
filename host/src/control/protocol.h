#pragma once
// The control server's rules as plain functions over the request text, so that every rule can be
// checked without a socket. The request text is the whole zero-filled read buffer decoded as UTF-8.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessam::control {

inline constexpr std::string_view kTokenRefusal =
    "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n";

inline constexpr size_t kReadBufferSize = 65536;

enum class Route { OutlineFile, ReadView, ReadCountry, SetView, SetCountry, NotFound };

struct Response {
    std::string status; // "200 OK", ...
    std::string contentType;
    std::string body;
    bool operator==(const Response&) const = default;
};

// True when the request carries the token in the header or as token= anywhere.
bool carriesToken(std::string_view request, std::string_view token);

// The first matching dispatch rule, in table order.
Route routeFor(std::string_view request);

// The answer bytes: status line, the three headers, a blank line, the body.
std::string serialize(const Response& response, std::string_view origin);

// {"name":...,"iso2":...} with no spaces.
std::string countryBody(std::string_view name, std::string_view iso2);

// Up to the first line feed, without a trailing carriage return.
std::string_view firstLine(std::string_view request);

// The text after the first blank line, without the buffer's trailing NULs and trimmed; none when
// the request holds no blank line.
std::optional<std::string_view> requestBody(std::string_view request);

// Query value decoding of a key in the request line: "+" is a space, "%" takes up to two following
// characters as a hexadecimal byte, and the bytes are read as UTF-8.
std::string queryValue(std::string_view line, std::string_view key);

// The raw file name of an outline request line: after "/geojson/" up to " HTTP/" or line end.
std::string_view outlineFileName(std::string_view line);

// Keeps letters and digits of any script, "-", "." and "_".
std::string cleanFilename(std::string_view name);

// The view names a local program may set. The interface maps each to one of its views; "home" is
// deliberately not among them, so a view answer of "home" always means "nothing was set".
inline constexpr std::array<std::string_view, 7> kViewNames{
    "chat", "globe", "agent", "store", "purchase", "settings", "customers"};

bool isAcceptedViewName(std::string_view view);

std::string setViewScript(std::string_view view);
std::string clickCountryScript(std::string_view name, std::string_view iso2);

} // namespace tessam::control
