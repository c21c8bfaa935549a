// Access tokens: HS256 JWTs with `sub`, `role`, `iat` and `exp`, signed with the secret kept in the
// database. Pure functions over text, so tests need no server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessam::auth {

struct Claims {
    std::int64_t userId = 0;
    std::string role;
    std::int64_t issuedAt = 0;  // seconds
    std::int64_t expiresAt = 0; // seconds
};

std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

std::string signToken(const Claims& claims, std::string_view secret);

enum class TokenError { Malformed, BadSignature, Expired };

struct Verified {
    std::optional<Claims> claims;
    TokenError error = TokenError::Malformed;
};

// nowSeconds decides expiry; a token is valid strictly before its `exp`.
Verified verifyToken(std::string_view token, std::string_view secret, std::int64_t nowSeconds);

// 32 random bytes as hex, for the signing secret and for guest inquiry tokens.
std::string randomHex(std::size_t bytes);

} // namespace tessam::auth
