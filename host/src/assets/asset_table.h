#pragma once
// The built interface linked into the executable: a sorted table of paths, each pointing at a
// Brotli-compressed slice of one blob. The packer writes the table; this reads it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

struct AssetEntry {
    const char* key; // "/index.html", "/assets/index-abc.js", ...
    uint64_t offset;
    uint64_t compressedSize;
    uint64_t size;
};

struct AssetTableData {
    const AssetEntry* entries; // sorted by key
    size_t count;
    const unsigned char* blob;
    const char* inlineScriptHash; // "sha256-..." of index.html's inline script, or ""
};

// Defined by the generated source of each build variant.
const AssetTableData& builtInAssets();

class AssetTable {
public:
    explicit AssetTable(const AssetTableData& data) : data_(data) {}
    const AssetEntry* find(std::string_view key) const;
    // The decompressed bytes of a key, none when the key is unknown or its data is damaged.
    std::optional<std::string> read(std::string_view key) const;
    size_t size() const { return data_.count; }
    const AssetEntry& entry(size_t i) const { return data_.entries[i]; }
    std::string_view inlineScriptHash() const { return data_.inlineScriptHash; }

private:
    const AssetTableData& data_;
};

// The table key for a request path: the query and fragment dropped, per-cent escapes decoded, a
// bare "/" meaning "/index.html".
std::string assetKeyForPath(std::string_view path);

// The content type of a key by its extension.
std::string_view contentTypeFor(std::string_view key);

struct PolicyInputs {
    std::string styleNonce;       // base64, fresh per page
    std::string inlineScriptHash; // "sha256-..." or empty
    std::string gatewayHost;      // for the wss source
    // The gateway's origin when the interface is handed one at run time.
    std::string gatewayOrigin;
    // The origins the built interface declares it connects to (its connect-origins.json).
    std::vector<std::string> connectOrigins;
    // Test builds only: further connect sources, such as the test's report listener.
    std::string extraConnect;
};

// The address the interface reads the control server at; nothing else on the loopback.
inline constexpr std::string_view kControlOrigin = "http://127.0.0.1:1738";

// The gateway's base address the host hands the interface: http or https, a host made of
// letters, digits, dots and hyphens, an optional port and a plain path. Anything else could end
// a script string or a policy source, so it is refused (none).
struct GatewayAddress {
    std::string url;    // as given
    std::string origin; // scheme://host[:port]
    std::string host;
};
std::optional<GatewayAddress> parseGatewayAddress(std::string_view url);

// Page script that gives the interface its gateway address before any of its own scripts run.
std::string gatewayAddressScript(const GatewayAddress& address);

// The content security policy text of an HTML page.
std::string contentPolicy(const PolicyInputs& inputs);

// A fresh nonce: 16 random bytes in base64.
std::string makeNonce();

struct ServedAsset {
    std::string body;
    std::string contentType;
    std::string contentPolicy; // only for HTML pages
};

// What the app's URI scheme answers for one request path; none means "no content".
// The origins listed in a build's connect-origins.json (a JSON array of texts): each one kept
// only when it is a plain http or https origin, so no entry can add a word to the policy.
std::vector<std::string> declaredConnectOrigins(std::string_view json);

class AssetServer {
public:
    AssetServer(const AssetTable& table, std::string gatewayHost, std::string gatewayOrigin = {},
                std::string extraConnect = {});
    std::optional<ServedAsset> serve(std::string_view path) const;

private:
    const AssetTable& table_;
    std::string gatewayHost_;
    std::string gatewayOrigin_;
    std::vector<std::string> connectOrigins_;
    std::string extraConnect_;
};

inline constexpr std::string_view kNoncePlaceholder = "__TESSAM_NONCE__";

} // namespace tessam
