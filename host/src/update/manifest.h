#pragma once
// The update manifest at the update host: {version, notes, pub_date, platforms: {<platform>:
// {url, signature}}}, where the signature is the base64 of a minisign signature file's text.
#include <string>
#include <string_view>
#include <variant>

namespace tessam {

inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

struct UpdateManifest {
    std::string version;
    std::string notes;
    std::string date;
    std::string url;
    std::string signature; // the signature file's text, decoded
};

// The manifest's offer for `platform`, or why it cannot be used. The version becomes a folder
// name, so only digits and dots (at most four numbers) are accepted.
std::variant<UpdateManifest, std::string> parseUpdateManifest(std::string_view text,
                                                              std::string_view platform);

// True for "1", "0.1.2", "1.2.3.4": one to four numbers of at most nine digits, joined by dots.
bool isPlainVersion(std::string_view version);

} // namespace tessam
