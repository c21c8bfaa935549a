/*
 * Reads the update manifest's JSON text without exceptions and turns its entry for one platform
 * into an UpdateManifest, returning an error text at the first missing or malformed member. The
 * version is checked as plain digits and dots before it is kept. The platform's signature member
 * is decoded from base64 into the bytes of the minisign signature file, ready for verifyMinisign.
 */
#include "update/manifest.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <vector>

namespace tessam {

// Reads one run of digits per turn and then needs either the end or a dot followed by another run:
// "1." fails because the run after the dot is empty, "1.2.3.4.5" fails when the fifth number is
// counted, and "" fails at once.
bool isPlainVersion(std::string_view version) {
    int numbers = 0;
    while (true) {
        size_t digits = 0;
        while (digits < version.size() && version[digits] >= '0' && version[digits] <= '9')
            ++digits;
        // The increment sits in the condition, so it counts only when a non-empty run of at most
        // nine digits was found.
        if (digits == 0 || digits > 9 || ++numbers > 4) return false;
        version.remove_prefix(digits);
        if (version.empty()) return true;
        if (version.front() != '.') return false;
        version.remove_prefix(1);
    }
}

std::variant<UpdateManifest, std::string> parseUpdateManifest(std::string_view text,
                                                              std::string_view platform) {
    using nlohmann::json;
    // With exceptions off, malformed text parses to a discarded value, which is not an object, so
    // the next check reports it.
    const json m = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!m.is_object()) return std::string("the update manifest is not a JSON object");
    // A member that is absent or not a string reads as null, so a wrong type is treated like a
    // missing member.
    const auto textMember = [](const json& o, const char* key) -> const json* {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? &*it : nullptr;
    };
    UpdateManifest out;
    const json* version = textMember(m, "version");
    if (version == nullptr || !isPlainVersion(version->get<std::string>()))
        return std::string("the update manifest has no plain version number");
    out.version = version->get<std::string>();
    // Notes and the publication date are optional; without them the fields stay empty.
    if (const json* notes = textMember(m, "notes")) out.notes = notes->get<std::string>();
    if (const json* date = textMember(m, "pub_date")) out.date = date->get<std::string>();

    const auto platforms = m.find("platforms");
    if (platforms == m.end() || !platforms->is_object())
        return std::string("the update manifest lists no platforms");
    const auto entry = platforms->find(std::string(platform));
    if (entry == platforms->end() || !entry->is_object())
        return "the update manifest has no package for " + std::string(platform);
    const json* url = textMember(*entry, "url");
    const json* signature = textMember(*entry, "signature");
    if (url == nullptr || signature == nullptr)
        return "the update manifest's " + std::string(platform) + " entry needs url and signature";
    out.url = url->get<std::string>();

    const std::string& encoded = signature->get_ref<const std::string&>();
    // Every four base64 characters decode to at most three bytes, and three bytes of slack cover
    // an unpadded tail: 100 characters get a 78-byte buffer.
    std::vector<unsigned char> decoded(encoded.size() / 4 * 3 + 3);
    size_t length = 0;
    // Spaces, tabs and line ends inside the text are skipped, so base64 wrapped over several lines
    // is accepted.
    if (sodium_base642bin(decoded.data(), decoded.size(), encoded.data(), encoded.size(), " \r\n\t",
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::string("the update manifest's signature is not base64");
    out.signature.assign(reinterpret_cast<const char*>(decoded.data()), length);
    return out;
}

} // namespace tessam
