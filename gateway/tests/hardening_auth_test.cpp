// Guessing and probing: forged tokens, account enumeration by timing, repeated wrong passwords.
#include "auth/password.hpp"
#include "auth/throttle.hpp"
#include "auth/token.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

using tessam::testing::json;
using tessam::testing::LiveGateway;
namespace auth = tessam::auth;

namespace {
// One key is shared by signToken, verifyToken and hs256, so the forged tokens below carry
// signatures the verifier would accept if it checked the signature alone.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
constexpr std::int64_t kNow = 1'700'000'000;

std::string validToken() {
    return auth::signToken({42, "buyer", kNow, kNow + 3600}, kSecret);
}

// Signs any signing input with HMAC-SHA256 through libsodium's init, update and final calls, then
// base64url-encodes the 32-byte tag. This lets a test build a token whose header is anything at
// all but whose signature is still valid.
std::string hs256(const std::string& signingInput) {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(kSecret),
                                std::char_traits<char>::length(kSecret));
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(signingInput.data()),
                                  signingInput.size());
    crypto_auth_hmacsha256_final(&st, out);
    return auth::base64UrlEncode(std::string(reinterpret_cast<char*>(out), sizeof out));
}

// Copies the HTTP status out through status. The Retry-After header is copied only when retryAfter
// is given, and comes back as an empty string when the answer lacks it.
json login(LiveGateway& gw, const std::string& account, const std::string& password, int* status,
           std::string* retryAfter = nullptr) {
    auto a = gw.post("/api/v1/auth/login", {{"account", account}, {"password", password}});
    *status = a.status;
    if (retryAfter) {
        auto it = a.headers.find("Retry-After");
        *retryAfter = it == a.headers.end() ? "" : it->second;
    }
    return a.body;
}
} // namespace

TEST(HardeningToken, EveryChangeOfTheSignatureIsRefused) {
    const auto token = validToken();
    ASSERT_TRUE(auth::verifyToken(token, kSecret, kNow).claims);
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // The last character and the first, each replaced by every other character of the alphabet:
    // a comparison that stops early, or looks at part of the signature, lets one of them through.
    for (std::size_t position : {token.size() - 1, token.rfind('.') + 1}) {
        for (char c : alphabet) {
            if (c == token[position]) continue;
            auto forged = token;
            forged[position] = c;
            EXPECT_FALSE(auth::verifyToken(forged, kSecret, kNow).claims)
                << "signature character " << position << " changed to " << c;
        }
    }
    // A signature one byte short, or one byte longer.
    EXPECT_FALSE(auth::verifyToken(token.substr(0, token.size() - 2), kSecret, kNow).claims);
    EXPECT_FALSE(auth::verifyToken(token + "AA", kSecret, kNow).claims);
}

TEST(HardeningToken, OnlyHs256HeadersAreAcceptedEvenWithAValidSignature) {
    const auto token = validToken();
    // Takes the text between the first and the last dot. For "h.p.s" the dots are at 1 and 3, so
    // substr(2, 3 - 1 - 1) gives "p".
    const auto payload = token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
    struct Case {
        const char* header;
        bool accepted;
    } cases[] = {
        {R"({"alg":"HS256","typ":"JWT"})", true},
        {R"({"alg":"none","typ":"JWT"})", false},
        {R"({"alg":"HS512","typ":"JWT"})", false},
        {R"({"alg":"hs256","typ":"JWT"})", false},
        {R"({"typ":"JWT"})", false},
        {R"(["HS256"])", false},
    };
    for (const auto& c : cases) {
        // Signed with the right secret and the right algorithm: only the header's claim differs.
        const auto input = auth::base64UrlEncode(c.header) + "." + payload;
        const auto forged = input + "." + hs256(input);
        // Only the exact header {"alg":"HS256"} is accepted. A "none" algorithm, another
        // algorithm, lower case, a missing alg or a non-object header is refused even though the
        // signature matches.
        EXPECT_EQ(auth::verifyToken(forged, kSecret, kNow).claims.has_value(), c.accepted)
            << c.header;
    }
}

TEST(HardeningPassword, UnknownAccountsCostWhatKnownOnesDo) {
    const auto real = auth::hashPassword("correct horse");
    // Keeps the hash string up to the '$' that follows "p=". That is the algorithm, version and
    // cost settings, without the salt and digest, so the comparison below does not depend on the
    // random salt.
    const auto limits = real.substr(0, real.find('$', real.find("p=")));
    LiveGateway gw;
    gw.signUp("known@example.com");
    int status = 0;
    struct Case {
        const char* account;
    } cases[] = {{"known@example.com"}, {"unknown@example.com"}};
    for (const auto& c : cases) {
        const auto before = auth::hashesComputed();
        login(gw, c.account, "wrong password", &status);
        EXPECT_EQ(status, 401);
        // Exactly one hash per attempt, whether or not the account exists, so a wrong password
        // costs the same work for a known account as for an unknown one.
        EXPECT_EQ(auth::hashesComputed() - before, 1u) << c.account;
    }
    // The stand-in hash is made with these limits; if real hashes change theirs, it must follow.
    EXPECT_EQ(limits, "$argon2id$v=19$m=65536,t=2,p=1");
}

TEST(HardeningThrottle, DelaysDoubleAfterTheFreeFailuresAndSuccessClears) {
    // As the steps show, the third failure starts a 1000 ms wait, each later failure doubles it,
    // the wait is capped at 8000, and failures older than 60000 ms are forgotten. Trace: failures
    // at 20, 1020, 3020 and 7020 give waits of 1000, 2000, 4000 and 8000, and the next one would
    // be 16000 but is capped at 8000.
    auth::Throttle t(auth::Throttle::Policy{3, 1000, 8000, 60000});
    const std::string k = "a@example.com";
    struct Step {
        std::int64_t at;
        bool fail; // false: a success
        std::int64_t waitAfter;
    } steps[] = {
        {0, true, 0},       {10, true, 0},      {20, true, 1000}, // third failure: 1 s
        {1020, true, 2000}, {3020, true, 4000}, {7020, true, 8000},
        {15020, true, 8000}, // capped
        {23020, false, 0},
        {23030, true, 0}, // counting starts over
    };
    for (const auto& s : steps) {
        if (s.fail)
            t.failed(k, s.at);
        else
            t.succeeded(k);
        // The wait is read at the moment of the event, so the full delay is expected each time.
        EXPECT_EQ(t.waitMs(k, s.at), s.waitAfter) << "at " << s.at;
    }
    EXPECT_EQ(t.waitMs("other@example.com", 0), 0);
    // Failures older than the memory are forgotten.
    auth::Throttle f(auth::Throttle::Policy{2, 1000, 8000, 60000});
    f.failed(k, 0);
    // At 60000 the failure at 0 is exactly one memory old and already counts as forgotten, so only
    // one failure remains, below the two that start a wait.
    f.failed(k, 60000);
    EXPECT_EQ(f.waitMs(k, 60000), 0);
}

TEST(HardeningThrottle, RepeatedWrongPasswordsAreSlowedPerAccountOnTheTestClock) {
    LiveGateway gw;
    gw.signUp("target@example.com");
    // The gateway's clock is fixed here, so Retry-After depends only on the advance_ms steps
    // below.
    ASSERT_EQ(gw.post("/test/clock", {{"now_ms", 1'700'000'000'000}}).status, 200);
    int status = 0;
    std::string retry;
    for (int i = 0; i < 5; ++i) {
        login(gw, "target@example.com", "guess " + std::to_string(i), &status);
        EXPECT_EQ(status, 401) << i;
    }
    // The sixth attempt, even with the right password, must wait; the case of the address does
    // not open a second count.
    auto body = login(gw, "TARGET@example.com", "correct horse", &status, &retry);
    // After five failures the wait is 1 s. The upper-case address reaches the same count, so the
    // throttle key does not depend on letter case.
    EXPECT_EQ(status, 429);
    EXPECT_EQ(retry, "1");
    EXPECT_TRUE(body["detail"].is_string());
    const auto before = auth::hashesComputed();
    login(gw, "target@example.com", "another guess", &status);
    EXPECT_EQ(status, 429);
    // The refusal happens before any password hash is computed, so throttled guesses cost the
    // server no hashing.
    EXPECT_EQ(auth::hashesComputed(), before) << "a refused attempt costs no hash";
    // Other accounts are not held up.
    gw.signUp("bystander@example.com");
    login(gw, "bystander@example.com", "correct horse", &status);
    EXPECT_EQ(status, 200);

    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", 1000}}).status, 200);
    // Once the 1 s has passed, a further wrong guess is judged normally (401) and doubles the wait
    // to 2 s.
    login(gw, "target@example.com", "guess 6", &status);
    EXPECT_EQ(status, 401);
    login(gw, "target@example.com", "correct horse", &status, &retry);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(retry, "2") << "the delay doubles";
    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", 2000}}).status, 200);
    login(gw, "target@example.com", "correct horse", &status);
    EXPECT_EQ(status, 200);
    // Success clears the count.
    login(gw, "target@example.com", "one slip", &status);
    EXPECT_EQ(status, 401);
    login(gw, "target@example.com", "correct horse", &status);
    EXPECT_EQ(status, 200);
}

TEST(HardeningThrottle, OneClientGuessingAcrossAccountsIsSlowedToo) {
    LiveGateway gw;
    gw.signUp("real@example.com");
    ASSERT_EQ(gw.post("/test/clock", {{"now_ms", 1'700'000'000'000}}).status, 200);
    int status = 0;
    std::string retry;
    for (int i = 0; i < 20; ++i) {
        login(gw, "probe" + std::to_string(i) + "@example.com", "guess", &status);
        ASSERT_EQ(status, 401) << i;
    }
    login(gw, "real@example.com", "correct horse", &status, &retry);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(retry, "1");
    ASSERT_EQ(gw.post("/test/clock", {{"advance_ms", 1000}}).status, 200);
    login(gw, "real@example.com", "correct horse", &status);
    EXPECT_EQ(status, 200);
}
