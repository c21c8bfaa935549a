/*
 * Builds and checks HS256 tokens as three base64url parts joined by dots. signToken encodes a
 * fixed header and the claims, then appends the HMAC-SHA256 of "header.payload" under the secret.
 * verifyToken splits the token, checks that MAC before reading anything else, and only then
 * decodes the header and claims and checks expiry.
 */
#include "auth/token.hpp"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <vector>

namespace tessam::auth {

using nlohmann::json;

std::string base64UrlEncode(std::string_view bytes) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // sodium_base64_encoded_len counts the trailing NUL, and the resize below trims the string to
    // the characters actually written.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
    // Decoded bytes never outnumber the input characters, so text.size() is enough room.
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // The `end` check rejects input that libsodium stopped parsing early, such as a string with an
    // invalid character partway through.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

namespace {
std::string mac(std::string_view message, std::string_view secret) {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                                secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}
} // namespace

std::string signToken(const Claims& claims, std::string_view secret) {
    const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    json payload = {{"sub", std::to_string(claims.userId)},
                    {"role", claims.role},
                    {"iat", claims.issuedAt},
                    {"exp", claims.expiresAt}};
    const std::string signingInput = header + "." + base64UrlEncode(payload.dump());
    return signingInput + "." + base64UrlEncode(mac(signingInput, secret));
}

Verified verifyToken(std::string_view token, std::string_view secret, std::int64_t nowSeconds) {
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    // Accepts exactly two dots. Fewer dots, or a third, are returned as Malformed.
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return {};
    const auto signingInput = token.substr(0, second);
    const auto signature = base64UrlDecode(token.substr(second + 1));
    if (!signature) return {};
    // The signature is compared before the header or payload is decoded, so unsigned content is
    // never parsed. sodium_memcmp takes the same time wherever the bytes differ.
    const std::string expected = mac(signingInput, secret);
    if (signature->size() != expected.size() ||
        sodium_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return {std::nullopt, TokenError::BadSignature};
    const auto header = base64UrlDecode(token.substr(0, first));
    const auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!header || !payload) return {};
    // With exceptions off, bad JSON yields a discarded value, which the is_object checks below
    // reject.
    const json h = json::parse(*header, nullptr, false);
    const json p = json::parse(*payload, nullptr, false);
    // Only the algorithm we sign with is accepted, so a token cannot downgrade itself to "none".
    if (!h.is_object() || h.value("alg", "") != "HS256" || !p.is_object()) return {};
    if (!p.contains("sub") || !p["sub"].is_string() || !p.contains("exp") ||
        !p["exp"].is_number_integer())
        return {};
    Claims c;
    try {
        c.userId = std::stoll(p["sub"].get<std::string>());
    } catch (const std::exception&) {
        return {};
    }
    c.role = p.value("role", "");
    c.issuedAt = p.value("iat", std::int64_t{0});
    c.expiresAt = p["exp"].get<std::int64_t>();
    // Expiry is strict: with exp 1000, a nowSeconds of 1000 already gives Expired.
    if (nowSeconds >= c.expiresAt) return {std::nullopt, TokenError::Expired};
    // The error field is ignored whenever claims are present, and Malformed is only its default.
    return {c, TokenError::Malformed};
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // The extra byte holds the NUL that sodium_bin2hex writes, and the resize drops it.
    std::string out(bytes * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
    out.resize(bytes * 2);
    return out;
}

} // namespace tessam::auth
