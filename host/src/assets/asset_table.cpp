/*
 * Serves the built interface from the linked-in table. Request paths become table keys, keys are
 * found by binary search, and each key's Brotli slice is decompressed into its own string. HTML
 * pages also get a fresh nonce and a content security policy. AssetServer reads
 * connect-origins.json once when constructed and merges those origins with the control origin, the
 * gateway origin and any test sources into every policy it writes. parseGatewayAddress checks both
 * gateway and declared addresses, admitting only characters that cannot end a script string or add
 * a policy word.
 */
#include "assets/asset_table.h"

#include <algorithm>
#include <array>
#include <brotli/decode.h>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace tessam {

// Relies on the entries being sorted by key in byte order, the order string_view comparison uses.
// lower_bound gives the first entry not below the key, so exact equality is checked afterwards; a
// missing key gives null.
const AssetEntry* AssetTable::find(std::string_view key) const {
    const AssetEntry* begin = data_.entries;
    const AssetEntry* end = data_.entries + data_.count;
    const AssetEntry* it =
        std::lower_bound(begin, end, key, [](const AssetEntry& e, std::string_view k) {
            return std::string_view(e.key) < k;
        });
    if (it == end || std::string_view(it->key) != key) return nullptr;
    return it;
}

std::optional<std::string> AssetTable::read(std::string_view key) const {
    const AssetEntry* e = find(key);
    if (e == nullptr) return std::nullopt;
    // The buffer is sized to the stored decompressed length beforehand. Output that needs more
    // room fails to decompress, and a shorter result is caught by the size check, so a damaged
    // slice gives none rather than a short body.
    std::string out(e->size, '\0');
    size_t outSize = out.size();
    const auto result = BrotliDecoderDecompress(e->compressedSize, data_.blob + e->offset, &outSize,
                                                reinterpret_cast<uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || outSize != e->size) return std::nullopt;
    return out;
}

namespace {
// -1 marks a non-hex character, so the caller leaves a malformed escape as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Example: "/a%20b.js?v=2" loses its query, %20 becomes a space, and the key is "/a b.js". Both ""
// and "/" become "/index.html", and "x.css" gets a leading slash. Decoding is a single pass, so
// "%2541" yields "%41".
std::string assetKeyForPath(std::string_view path) {
    path = path.substr(0, path.find_first_of("?#"));
    std::string key;
    for (size_t i = 0; i < path.size(); ++i) {
        // An escape needs two hex digits after the percent sign; a lone or malformed percent is
        // copied literally.
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 &&
            hexValue(path[i + 2]) >= 0) {
            key += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            i += 2;
        } else {
            key += path[i];
        }
    }
    if (key.empty() || key[0] != '/') key.insert(key.begin(), '/');
    if (key == "/") key = "/index.html";
    return key;
}

std::string_view contentTypeFor(std::string_view key) {
    struct Kind {
        std::string_view ext;
        std::string_view type;
    };
    static constexpr std::array<Kind, 20> kKinds{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".webp", "image/webp"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".wasm", "application/wasm"},
        {".txt", "text/plain; charset=utf-8"},
        {".map", "application/json"},
        {".xml", "application/xml"},
    }};
    // The kept segment includes its slash, so for "/assets/app.min.js" only the ending of
    // "/app.min.js" is compared, and a dot in a folder name never counts. Unknown endings fall
    // through to octet-stream.
    const size_t slash = key.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash);
    for (const auto& kind : kKinds) {
        if (name.size() > kind.ext.size() && name.ends_with(kind.ext)) return kind.type;
    }
    return "application/octet-stream";
}

std::string contentPolicy(const PolicyInputs& in) {
    std::string style = "style-src 'self' 'unsafe-inline'";
    if (!in.styleNonce.empty()) style += " 'nonce-" + in.styleNonce + "'";
    std::string script = "script-src 'self'";
    if (!in.inlineScriptHash.empty()) script += " '" + in.inlineScriptHash + "'";
    // Only what the interface calls: its own files, the services its build declares, the
    // control server and the gateway; injected script can send nothing anywhere else.
    std::string connect = "connect-src 'self'";
    std::vector<std::string> sources = in.connectOrigins;
    sources.emplace_back(kControlOrigin);
    if (!in.gatewayOrigin.empty()) sources.push_back(in.gatewayOrigin);
    // Keeps the first occurrence of each source in order, so a declared origin equal to the
    // control or gateway origin appears once.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (std::find(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(i),
                      sources[i]) == sources.begin() + static_cast<std::ptrdiff_t>(i))
            connect += " " + sources[i];
    }
    // extraConnect is appended as given, after the deduplicated list.
    if (!in.extraConnect.empty()) connect += " " + in.extraConnect;
    return "default-src 'self'; img-src 'self' data: https:; " + style + "; " + script + "; " +
           connect + " wss://" + in.gatewayHost +
           "; frame-ancestors 'none'; base-uri 'none'; form-action 'none';";
}

std::vector<std::string> declaredConnectOrigins(std::string_view json) {
    std::vector<std::string> origins;
    const auto list = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) return origins;
    for (const auto& item : list) {
        if (!item.is_string()) continue;
        const auto address = parseGatewayAddress(item.get<std::string>());
        if (address && address->origin == address->url) origins.push_back(address->origin);
    }
    return origins;
}

AssetServer::AssetServer(const AssetTable& table, std::string gatewayHost,
                         std::string gatewayOrigin, std::string extraConnect)
    : table_(table), gatewayHost_(std::move(gatewayHost)), gatewayOrigin_(std::move(gatewayOrigin)),
      extraConnect_(std::move(extraConnect)) {
    // Read once here and reused by every served page; a table without the file leaves the list
    // empty.
    if (const auto declared = table_.read("/connect-origins.json"))
        connectOrigins_ = declaredConnectOrigins(*declared);
}

std::optional<GatewayAddress> parseGatewayAddress(std::string_view url) {
    size_t at = 0;
    if (url.starts_with("https://"))
        at = 8;
    else if (url.starts_with("http://"))
        at = 7;
    else
        return std::nullopt;
    const auto isHostChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    };
    const size_t hostStart = at;
    while (at < url.size() && isHostChar(url[at]))
        ++at;
    if (at == hostStart) return std::nullopt;
    const std::string host(url.substr(hostStart, at - hostStart));
    // A colon must be followed by one to five digits.
    if (at < url.size() && url[at] == ':') {
        const size_t portStart = ++at;
        while (at < url.size() && url[at] >= '0' && url[at] <= '9')
            ++at;
        if (at == portStart || at - portStart > 5) return std::nullopt;
    }
    const size_t originEnd = at;
    for (; at < url.size(); ++at) {
        const char c = url[at];
        // After the origin, only host characters, slashes, underscores and tildes may follow, so
        // no quote, space, semicolon or percent can appear.
        if (!(isHostChar(c) || c == '/' || c == '_' || c == '~')) return std::nullopt;
    }
    if (originEnd < url.size() && url[originEnd] != '/') return std::nullopt;
    return GatewayAddress{std::string(url), std::string(url.substr(0, originEnd)), host};
}

std::string gatewayAddressScript(const GatewayAddress& address) {
    // The address holds no quote, backslash or angle bracket (parseGatewayAddress), so it can
    // stand in a string literal as it is.
    return "window.__TESSAM_GATEWAY_URL__ = \"" + address.url + "\";";
}

// 16 bytes give 24 base64 characters, which fit the 32-character buffer with the terminator. If
// libsodium cannot start, the nonce is empty.
std::string makeNonce() {
    if (sodium_init() < 0) return {};
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, 32> text{};
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return text.data();
}

// Non-HTML files are returned as stored with no policy. Each HTML request gets its own nonce,
// written over every placeholder in the body and into the style-src of the same response, so the
// two match.
std::optional<ServedAsset> AssetServer::serve(std::string_view path) const {
    const std::string key = assetKeyForPath(path);
    auto body = table_.read(key);
    if (!body) return std::nullopt;
    ServedAsset out{std::move(*body), std::string(contentTypeFor(key)), {}};
    if (key.ends_with(".html")) {
        const std::string nonce = makeNonce();
        // The search resumes after the inserted nonce, so the inserted text is never searched
        // again.
        for (size_t at = out.body.find(kNoncePlaceholder); at != std::string::npos;
             at = out.body.find(kNoncePlaceholder, at + nonce.size())) {
            out.body.replace(at, kNoncePlaceholder.size(), nonce);
        }
        out.contentPolicy =
            contentPolicy({nonce, std::string(table_.inlineScriptHash()), gatewayHost_,
                           gatewayOrigin_, connectOrigins_, extraConnect_});
    }
    return out;
}

} // namespace tessam
