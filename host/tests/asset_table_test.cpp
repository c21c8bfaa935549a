// The asset table as packed from the test page folder, and the rules that serve it.
#include "assets/asset_table.h"
#include "assets/inline_script.h"
#include "files/disk_files.h"

#include <array>
#include <gtest/gtest.h>
#include <regex>
#include <sodium.h>

namespace tessam {
namespace {

// The page folder comes from the build; the packed table is compared with the files read from
// there.
const std::string kPageDir = TESSAM_TEST_PAGE_DIR;

// The type follows the last extension only, so "x.json.gz" and a name with no extension both fall
// back to application/octet-stream.
TEST(ContentTypeFor, NamesEachKind) {
    const std::pair<std::string, std::string> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-x4qnyREa.js", "text/javascript; charset=utf-8"},
        {"/assets/index-abc.css", "text/css; charset=utf-8"},
        {"/geojson/LU.geo.json", "application/json"},
        {"/assets/earth.webp", "image/webp"},
        {"/hotspot.png", "image/png"},
        {"/logo.svg", "image/svg+xml"},
        {"/favicon.ico", "image/x-icon"},
        {"/site.webmanifest", "application/manifest+json"},
        {"/assets/x.json.gz", "application/octet-stream"},
        {"/README", "application/octet-stream"},
    };
    for (const auto& [key, type] : cases)
        EXPECT_EQ(contentTypeFor(key), type) << key;
}

// The root and the empty path map to the index page, the query and fragment are cut off, escapes
// are decoded, and an incomplete escape such as "%2" is kept as it stands.
TEST(AssetKeyForPath, MapsRequestPathsToKeys) {
    const std::pair<std::string, std::string> cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/?ref=abc", "/index.html"},
        {"/index.html?x=1#top", "/index.html"},
        {"/assets/a%20b.js", "/assets/a b.js"},
        {"/geojson/CN.geo.json", "/geojson/CN.geo.json"},
        {"/a%2", "/a%2"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(assetKeyForPath(path), key) << path;
}

// Each accepted address yields the full URL, its origin (scheme, host and port, without a path)
// and its host; any other scheme, an empty host, an empty or too-large port, quotes, angle
// brackets, semicolons, credentials and queries are refused.
TEST(GatewayAddress, TakesPlainHttpAddressesAndRefusesWhatCouldBreakOut) {
    struct Case {
        const char* url;
        std::optional<GatewayAddress> expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8787",
         GatewayAddress{"http://127.0.0.1:8787", "http://127.0.0.1:8787", "127.0.0.1"}},
        {"https://gw.example.com/api/",
         GatewayAddress{"https://gw.example.com/api/", "https://gw.example.com", "gw.example.com"}},
        {"http://trade-box:80",
         GatewayAddress{"http://trade-box:80", "http://trade-box:80", "trade-box"}},
        {"ftp://gw.example.com", std::nullopt},
        {"http://", std::nullopt},
        {"http://gw:", std::nullopt},
        {"http://gw:123456", std::nullopt},
        {"http://gw\"; alert(1); \"", std::nullopt},
        {"http://gw/</script>", std::nullopt},
        {"http://gw; script-src *", std::nullopt},
        {"http://user@gw", std::nullopt},
        {"http://gw?x=1", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parseGatewayAddress(c.url);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.url;
        if (got) {
            EXPECT_EQ(got->url, c.expected->url);
            EXPECT_EQ(got->origin, c.expected->origin);
            EXPECT_EQ(got->host, c.expected->host);
        }
    }
    // The gateway URL reaches the page as one quoted string assigned to a window property.
    EXPECT_EQ(gatewayAddressScript(*parseGatewayAddress("http://127.0.0.1:9000")),
              "window.__TESSAM_GATEWAY_URL__ = \"http://127.0.0.1:9000\";");
}

TEST(ContentPolicy, ConnectsOnlyWhereTheInterfaceCalls) {
    PolicyInputs in{"", "", "trade-box", "http://trade-box:8787", {}, {}};
    in.connectOrigins = {"https://api.open-meteo.com", "http://trade-box:8787"};
    const std::string policy = contentPolicy(in);
    // The gateway declared by the build and handed over at run time appears once.
    EXPECT_NE(policy.find("connect-src 'self' https://api.open-meteo.com http://trade-box:8787 "
                          "http://127.0.0.1:1738 wss://trade-box;"),
              std::string::npos)
        << policy;
    // No scheme-wide source and no other loopback port: injected script has nowhere to send.
    for (const char* wide : {" https:", " http:", "127.0.0.1:*", "ws://"})
        EXPECT_EQ(policy.find(std::string(wide) + " "), std::string::npos) << wide;

    in.extraConnect = "http://127.0.0.1:*";
    EXPECT_NE(contentPolicy(in).find("http://127.0.0.1:1738 http://127.0.0.1:* wss://trade-box;"),
              std::string::npos);
}

TEST(ContentPolicy, ListsTheDirectivesInOrder) {
    // A non-empty first value appears as a 'nonce-…' source in style-src and a non-empty second as
    // the script hash in script-src; the second expectation shows that empty values are left out.
    EXPECT_EQ(contentPolicy({"Tm9uY2U=", "sha256-abc=", "gateway.tessam.example", "", {}, {}}),
              "default-src 'self'; img-src 'self' data: https:; style-src 'self' 'unsafe-inline' "
              "'nonce-Tm9uY2U='; script-src 'self' 'sha256-abc='; connect-src 'self' "
              "http://127.0.0.1:1738 wss://gateway.tessam.example; frame-ancestors 'none'; "
              "base-uri 'none'; form-action 'none';");
    // Loopback only by address: "localhost" may resolve to [::1], where another local user
    // could be listening for the control token.
    EXPECT_EQ(contentPolicy({"", "", "127.0.0.1", "", {"https://api.open-meteo.com"}, {}}),
              "default-src 'self'; img-src 'self' data: https:; style-src 'self' 'unsafe-inline'; "
              "script-src 'self'; connect-src 'self' https://api.open-meteo.com "
              "http://127.0.0.1:1738 wss://127.0.0.1; frame-ancestors 'none'; base-uri 'none'; "
              "form-action 'none';");
}

// Only a JSON array of plain origin strings is read: non-strings, paths, spaces, wildcards and
// other schemes are dropped, and invalid JSON or an object gives an empty list.
TEST(ContentPolicy, TakesOnlyPlainOriginsFromTheBuildsList) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {R"(["https://api.open-meteo.com","http://127.0.0.1:8787"])",
         {"https://api.open-meteo.com", "http://127.0.0.1:8787"}},
        // Anything that could add a word or a directive to the policy is dropped.
        {R"(["https://a.example; script-src *","https://b.example/path","https: ","*",
            "ftp://c.example",5,null,"https://d.example"])",
         {"https://d.example"}},
        {"not json", {}},
        {R"({"origins":["https://a.example"]})", {}},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(declaredConnectOrigins(json), expected) << json;
}

// Tags match in any case, a script with src is skipped, and a script with no closing tag gives
// none.
TEST(InlineScriptText, IsTheExactTextOfTheFirstScriptWithoutSrc) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"<script>a()</script>", "a()"},
        {"<script type=\"module\" src=\"./x.js\"></script><SCRIPT>\n b();\n</SCRIPT>", "\n b();\n"},
        {"<script src=x></script>", std::nullopt},
        {"<p>no script</p>", std::nullopt},
        {"<script>unterminated", std::nullopt},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(inlineScriptText(html), text) << html;
}

// A policy hash source is "sha256-" followed by the base64 of the digest; 32 bytes encode to 44
// characters plus the terminator, which fits the 64-character buffer.
std::string sha256Source(const std::string& text) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> d{};
    crypto_hash_sha256(d.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::array<char, 64> b64{};
    sodium_bin2base64(b64.data(), b64.size(), d.data(), d.size(), sodium_base64_VARIANT_ORIGINAL);
    return std::string("sha256-") + b64.data();
}

TEST(PackedTable, HoldsEveryFileOfTheFolderByteForByte) {
    const AssetTable table(builtInAssets());
    // The test page folder holds exactly these two files, and each must be stored compressed
    // smaller than its raw size.
    ASSERT_EQ(table.size(), 2u);
    for (const char* key : {"/index.html", "/assets/probe.js"}) {
        const auto packed = table.read(key);
        ASSERT_TRUE(packed.has_value()) << key;
        EXPECT_EQ(*packed, readUtf8File(kPageDir + key).value()) << key;
        EXPECT_LT(table.find(key)->compressedSize, table.find(key)->size) << key;
    }
    EXPECT_EQ(table.read("/missing.js"), std::nullopt);
    // A key must match whole: "/index.htm" does not find "/index.html".
    EXPECT_EQ(table.read("/index.htm"), std::nullopt);
    // The hash covers exactly the page's first inline script, read from the file itself.
    const auto inlineText = inlineScriptText(readUtf8File(kPageDir + "/index.html").value());
    ASSERT_TRUE(inlineText.has_value());
    // The found script must contain the test page's marker, so the hash is checked against the
    // intended script.
    EXPECT_NE(inlineText->find("dataset.boot = \"1\""), std::string::npos);
    EXPECT_EQ(table.inlineScriptHash(), sha256Source(*inlineText));
}

TEST(AssetServer, FillsAFreshNonceAndThePolicyOnHtmlOnly) {
    const AssetTable table(builtInAssets());
    const AssetServer server(table, "gw.example");
    const auto first = server.serve("/");
    const auto second = server.serve("/index.html?ref=x");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->contentType, "text/html; charset=utf-8");
    // The nonce placeholder must be gone from the served page.
    EXPECT_EQ(first->body.find("__TESSAM_NONCE__"), std::string::npos);

    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(first->body, m, std::regex("<style nonce=\"([A-Za-z0-9+/=]{24})\">")));
    const std::string nonce = m[1];
    // The policy rebuilt from the nonce found in the page equals the served one, so page and
    // header carry the same nonce.
    EXPECT_EQ(first->contentPolicy,
              contentPolicy({nonce, table.inlineScriptHash().data(), "gw.example", "", {}, {}}));
    // The second serve's body lacks the first nonce, so each response gets its own.
    EXPECT_EQ(second->body.find(nonce), std::string::npos); // fresh on every serve

    const auto script = server.serve("/assets/probe.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->contentType, "text/javascript; charset=utf-8");
    // A script is served with no policy; only HTML responses carry one.
    EXPECT_TRUE(script->contentPolicy.empty());
    EXPECT_EQ(server.serve("/assets/nope.js"), std::nullopt);
}

} // namespace
} // namespace tessam
