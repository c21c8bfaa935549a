/*
 * Tests for token signing and verification, the base64url helpers, password hashing and randomHex.
 * SetUp starts libsodium before every test. Each token test signs the fixture's claims, issued at
 * 1000 and expiring at 2000, and then checks what verifyToken returns at a chosen time and with a
 * chosen secret: either the claims, or an error kind.
 */
#include "auth/password.hpp"
#include "auth/token.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace tessam::auth;

namespace {
class TokenTest : public ::testing::Test {
protected:
    // sodium_init returns 0 on first start and 1 if already started, so >= 0 accepts every test's
    // call.
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }
    Claims claims() {
        Claims c;
        c.userId = 42;
        c.role = "seller";
        c.issuedAt = 1000;
        c.expiresAt = 2000;
        return c;
    }
};
} // namespace

TEST_F(TokenTest, RoundTripKeepsClaimsUntilExpiry) {
    const auto token = signToken(claims(), "secret-a");
    auto ok = verifyToken(token, "secret-a", 1999);
    ASSERT_TRUE(ok.claims);
    EXPECT_EQ(ok.claims->userId, 42);
    EXPECT_EQ(ok.claims->role, "seller");
    EXPECT_EQ(ok.claims->expiresAt, 2000);

    // At exactly expiresAt the token is already refused, so a token is valid only while now <
    // expiresAt.
    auto late = verifyToken(token, "secret-a", 2000);
    EXPECT_FALSE(late.claims);
    EXPECT_EQ(late.error, TokenError::Expired);
}

TEST_F(TokenTest, RejectsForgedAndMalformedTokens) {
    const auto token = signToken(claims(), "secret-a");
    // The two dots split the token into header, payload and signature.
    const auto dot1 = token.find('.');
    const auto dot2 = token.find('.', dot1 + 1);
    Claims admin = claims();
    admin.userId = 1;
    // Signed with the same secret but a different user; its payload is spliced into the first
    // token below, so only the signature's binding to the payload can catch it.
    const auto other = signToken(admin, "secret-a");
    // Someone else's payload under this token's signature.
    const auto spliced = token.substr(0, dot1 + 1) +
                         other.substr(other.find('.') + 1, other.rfind('.') - other.find('.') - 1) +
                         token.substr(dot2);
    // A header naming no algorithm, the original payload and an empty signature; it must still
    // fail on the signature rather than be accepted.
    const auto noneAlg =
        base64UrlEncode(R"({"alg":"none"})") + token.substr(dot1, dot2 - dot1) + ".";
    struct Case {
        const char* name;
        std::string token;
        std::string secret;
        TokenError error;
    } cases[] = {
        {"other secret", token, "secret-b", TokenError::BadSignature},
        {"spliced payload", spliced, "secret-a", TokenError::BadSignature},
        {"alg none", noneAlg, "secret-a", TokenError::BadSignature},
        {"two pieces", token.substr(0, dot2), "secret-a", TokenError::Malformed},
        {"four pieces", token + ".x", "secret-a", TokenError::Malformed},
        {"not base64", "a.b.%%%", "secret-a", TokenError::Malformed},
        {"empty", "", "secret-a", TokenError::Malformed},
    };
    for (const auto& c : cases) {
        // 1500 lies inside 1000..2000, so expiry never decides these cases; only shape and
        // signature do.
        auto v = verifyToken(c.token, c.secret, 1500);
        EXPECT_FALSE(v.claims) << c.name;
        EXPECT_EQ(v.error, c.error) << c.name;
    }
}

TEST_F(TokenTest, Base64UrlUsesTheUrlAlphabetWithoutPadding) {
    const std::string bytes("\xfb\xff\xfe", 3);
    // Three bytes encode to four characters, using '-' and '_' in place of '+' and '/'.
    EXPECT_EQ(base64UrlEncode(bytes), "-__-");
    EXPECT_EQ(base64UrlDecode("-__-"), bytes);
    // Two bytes give three characters with no '=' padding; decoding refuses both the padded form
    // and '+'.
    EXPECT_EQ(base64UrlEncode("ab"), "YWI");
    EXPECT_FALSE(base64UrlDecode("YWI="));
    EXPECT_FALSE(base64UrlDecode("Y+I"));
}

TEST_F(TokenTest, PasswordHashesAreSaltedAndVerify) {
    const auto a = hashPassword("correct horse");
    const auto b = hashPassword("correct horse");
    // Two hashes of one password differ (salted) and do not contain the password's text.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("correct"), std::string::npos);
    EXPECT_TRUE(checkPassword("correct horse", a));
    EXPECT_FALSE(checkPassword("correct horsE", a));
    EXPECT_FALSE(checkPassword("", a));
}

TEST_F(TokenTest, RandomHexHasTheAskedLengthAndDiffers) {
    const auto a = randomHex(32);
    // 32 bytes give 64 lowercase hex digits.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, randomHex(32));
}
