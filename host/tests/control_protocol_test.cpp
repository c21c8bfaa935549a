/*
 * Tests the control server's pure helpers over plain strings: query values, token detection,
 * routing, replies and bodies, file name cleaning, view names and entry-point scripts. Each test
 * walks a table of inputs and expected outputs, so a new edge case is one more row. A last test
 * checks that control tokens are sixteen lowercase hex digits and that two differ.
 */
#include "control/protocol.h"
#include "control/state.h"

#include <gtest/gtest.h>

namespace tessam::control {
namespace {

// Values are percent-decoded, with + as a space. %zz drops all three characters, a lone digit at
// the end still decodes, and a value ends at a space or a carriage return. Bytes that are not
// valid UTF-8 become U+FFFD. The key is matched as a suffix, so nickname= is found before name=.
TEST(QueryValue, DecodesEveryEscapeCase) {
    struct Case {
        const char* line;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"POST /tessam-country?name=China&iso2=CN HTTP/1.1", "name", "China"},
        {"POST /tessam-country?name=China&iso2=CN HTTP/1.1", "iso2", "CN"},
        {"POST /x?name=%E4%B8%AD HTTP/1.1", "name", "\xE4\xB8\xAD"}, // three escapes, one character
        {"POST /x?name=New+Zealand HTTP/1.1", "name", "New Zealand"}, // + is a space
        {"POST /x?name=a%zzb HTTP/1.1", "name", "ab"}, // two non-hex characters give nothing
        {"POST /x?name=ab%4", "name", "ab\x04"},       // one digit at the very end
        {"POST /x?name=ab%", "name", "ab"},            // nothing after %
        {"POST /x?name=%+F!", "name", "\x0F!"},        // a leading + is allowed
        {"POST /x?name=%2 HTTP/1.1", "name", "\x02"},  // the value ends at the space
        {"POST /x?name=%41%42 HTTP/1.1", "name", "AB"},
        {"POST /x?name=%E4%B8 HTTP/1.1", "name", "\xEF\xBF\xBD"}, // invalid UTF-8 is replaced
        {"POST /x?name=x%\xE4\xB8\xAD"
         "AB HTTP/1.1",
         "name", "xB"}, // a multi-byte character is one of the two
        {"POST /x?nickname=Bob&name=Al HTTP/1.1", "name", "Bob"}, // the key may end a longer name
        {"POST /x?iso2=CN HTTP/1.1", "name", ""},                 // missing key
        {"POST /x?name=&iso2=CN HTTP/1.1", "name", ""},
        {"POST /x?name=a\rb", "name", "a"},
        {"POST /x?name=%00a", "name", std::string("\0a", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queryValue(c.line, c.key), c.value) << c.line;
}

// The token is found by substring search, either after X-TESSAM-Token: plus one space or after
// token=, anywhere in the request. Header case and spacing must match exactly, and a fifteen-digit
// token is refused.
TEST(CarriesToken, AcceptsHeaderOrTokenParameterAnywhere) {
    const std::string token = "0123456789abcdef";
    const std::pair<std::string, bool> cases[] = {
        {"GET /tessam-view HTTP/1.1\r\nX-TESSAM-Token: 0123456789abcdef\r\n\r\n", true},
        {"GET /tessam-view?token=0123456789abcdef HTTP/1.1\r\n\r\n", true},
        {"POST /tessam-view HTTP/1.1\r\n\r\nchat token=0123456789abcdef", true},
        {"GET /x?mytoken=0123456789abcdef HTTP/1.1", true}, // contains rule
        {"GET /tessam-view HTTP/1.1\r\nx-tessam-token: 0123456789abcdef\r\n\r\n", false},
        {"GET /tessam-view HTTP/1.1\r\nX-TESSAM-Token:0123456789abcdef\r\n\r\n", false},
        {"GET /tessam-view?token=0123456789ABCDEF HTTP/1.1", false},
        {"GET /tessam-view?token=0123456789abcde HTTP/1.1", false},
        {"GET /tessam-view HTTP/1.1\r\n\r\n", false},
    };
    for (const auto& [request, ok] : cases)
        EXPECT_EQ(carriesToken(request, token), ok) << request;
}

// The geojson and POST rules test the start of the request, while the GET view and GET country
// rules search the whole text, so a GET line inside a POST body wins over the POST.
TEST(RouteFor, TakesTheFirstRuleInTableOrder) {
    const std::pair<std::string, Route> cases[] = {
        {"GET /geojson/CN.geo.json HTTP/1.1", Route::OutlineFile},
        {"GET /geojson/x HTTP/1.1\r\n\r\nGET /tessam-view", Route::OutlineFile},
        {"GET /tessam-view HTTP/1.1", Route::ReadView},
        {"POST /tessam-view HTTP/1.1\r\n\r\nGET /tessam-view",
         Route::ReadView}, // rule 2 before rule 4
        {"GET /tessam-country HTTP/1.1", Route::ReadCountry},
        {"POST /tessam-country HTTP/1.1\r\n\r\nGET /tessam-country", Route::ReadCountry},
        {"POST /tessam-view HTTP/1.1\r\n\r\nchat", Route::SetView},
        {"POST /tessam-country?name=a HTTP/1.1", Route::SetCountry},
        {"PUT /x HTTP/1.1\r\n\r\nPOST /tessam-country", Route::NotFound}, // starts-with rule
        {" GET /geojson/a HTTP/1.1", Route::NotFound},
        {"OPTIONS /tessam-view HTTP/1.1", Route::NotFound},
        {"", Route::NotFound},
    };
    for (const auto& [request, route] : cases)
        EXPECT_EQ(routeFor(request), route) << request;
}

// 71 bytes: the 24-byte status line, 26 bytes of content type, 19 of zero length and the final
// 2-byte blank line, with no allow-origin header, unlike serialize.
TEST(TokenRefusal, IsTheFixedSeventyOneBytes) {
    EXPECT_EQ(kTokenRefusal.size(), 71u);
    EXPECT_EQ(kTokenRefusal,
              "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n");
}

TEST(Serialize, WritesStatusThreeHeadersAndBody) {
    EXPECT_EQ(serialize({"200 OK", "text/plain", "home"}, "tessam://app"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n"
              "Access-Control-Allow-Origin: tessam://app\r\n\r\nhome");
    // The length counts bytes, not characters.
    const std::string body = "{\"name\":\"\xE4\xB8\xAD\"}";
    // The body is 9 bytes for {"name":", 3 for the character and 2 for "}, so 14.
    EXPECT_NE(serialize({"200 OK", "application/json", body}, "o").find("Content-Length: 14\r\n"),
              std::string::npos);
}

// Output is JSON without spaces, with quotes, backslashes and newlines escaped and UTF-8 left as
// raw bytes.
TEST(CountryBody, IsCompactAndEscaped) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"China", "CN", R"({"name":"China","iso2":"CN"})"},
        {"", "", R"({"name":"","iso2":""})"},
        {"Co\"te", "C\\I", R"({"name":"Co\"te","iso2":"C\\I"})"},
        {"\xE4\xB8\xAD\xE5\x9B\xBD", "CN",
         "{\"name\":\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"iso2\":\"CN\"}"},
        {"a\nb", "", R"({"name":"a\nb","iso2":""})"},
    };
    for (const auto& [name, iso2, body] : cases)
        EXPECT_EQ(countryBody(name, iso2), body);
}

// The body starts after the first CRLF CRLF, with NULs removed and surrounding whitespace trimmed.
// An empty body gives empty text, and a request with no CRLF CRLF, including bare LF LF, has no
// body at all.
TEST(RequestBody, IsTheTextAfterTheBlankLineWithoutNulsAndTrimmed) {
    const std::string withNuls =
        std::string("POST /tessam-view HTTP/1.1\r\n\r\nchat\n") + std::string(100, '\0');
    EXPECT_EQ(requestBody(withNuls), "chat");
    EXPECT_EQ(requestBody("POST / HTTP/1.1\r\nA: b\r\n\r\n  store \r\n"), "store");
    EXPECT_EQ(requestBody("POST / HTTP/1.1\r\n\r\n"), "");
    EXPECT_EQ(requestBody("POST / HTTP/1.1\r\n"), std::nullopt);
    EXPECT_EQ(requestBody("POST / HTTP/1.1\n\nchat"), std::nullopt);
}

TEST(FirstLine, StopsAtTheLineFeedAndDropsCarriageReturn) {
    EXPECT_EQ(firstLine("POST /a HTTP/1.1\r\nHost: x"), "POST /a HTTP/1.1");
    EXPECT_EQ(firstLine("POST /a HTTP/1.1\nHost: x"), "POST /a HTTP/1.1");
    EXPECT_EQ(firstLine("no line feed"), "no line feed");
}

// The name runs from after /geojson/ up to " HTTP/" or the end of the line, so spaces inside it
// are kept.
TEST(OutlineFileName, RunsToHttpVersionOrLineEnd) {
    EXPECT_EQ(outlineFileName("GET /geojson/CN.geo.json HTTP/1.1"), "CN.geo.json");
    EXPECT_EQ(outlineFileName("GET /geojson/a b.json HTTP/1.1"), "a b.json");
    EXPECT_EQ(outlineFileName("GET /geojson/CN.geo.json"), "CN.geo.json");
    EXPECT_EQ(outlineFileName("GET /geojson/"), "");
}

// Letters and digits of any script are kept, along with . _ and -. Everything else, including /
// and %, is removed without decoding escapes, so ../../etc/passwd becomes ....etcpasswd.
TEST(CleanFilename, KeepsLettersDigitsOfAnyScriptAndThreeMarks) {
    const std::pair<std::string, std::string> cases[] = {
        {"CN.geo.json", "CN.geo.json"},
        {"../../etc/passwd", "....etcpasswd"},
        {"a%2Fb.json", "a2Fb.json"}, // escapes are not decoded: % goes, the digits stay
        {"my file?.json", "myfile.json"},
        {"\xE4\xB8\xAD\xE5\x9B\xBD_1-2.json", "\xE4\xB8\xAD\xE5\x9B\xBD_1-2.json"},
        {"\xD9\xA3x", "\xD9\xA3x"}, // Arabic-Indic digit three
        {"a\xEF\xBF\xBD"
         "b",
         "ab"}, // U+FFFD is not a letter
        {"<>|*", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(cleanFilename(in), out) << in;
}

// Names match exactly and case-sensitively against the seven; home, case variants and trailing
// spaces are refused.
TEST(ViewNames, AreExactlyTheSevenCaseSensitive) {
    for (const char* v : {"chat", "globe", "agent", "store", "purchase", "settings", "customers"}) {
        EXPECT_TRUE(isAcceptedViewName(v)) << v;
    }
    for (const char* v : {"home", "Chat", "chat ", "ai-agent", "country-map", ""}) {
        EXPECT_FALSE(isAcceptedViewName(v)) << v;
    }
}

// Each script checks that the entry point exists before calling it, so a page without one does
// nothing, and its arguments are JSON-quoted.
TEST(EntryPointScripts, TestTheEntryPointThenCallItWithJsonStrings) {
    EXPECT_EQ(setViewScript("chat"),
              R"(window.__TESSAM_SET_VIEW__ && window.__TESSAM_SET_VIEW__("chat"))");
    EXPECT_EQ(
        clickCountryScript("C\"te", "CI"),
        R"(window.__TESSAM_CLICK_COUNTRY__ && window.__TESSAM_CLICK_COUNTRY__("C\"te","CI"))");
}

} // namespace
} // namespace tessam::control

namespace tessam {
namespace {

// Each of the two tokens must be sixteen characters from 0-9 and a-f, and the two must differ.
TEST(ControlToken, IsSixteenLowercaseHexDigitsFreshEachTime) {
    const std::string first = makeControlToken();
    const std::string second = makeControlToken();
    for (const auto& token : {first, second}) {
        ASSERT_EQ(token.size(), 16u) << token;
        for (const char c : token)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << token;
    }
    EXPECT_NE(first, second); // drawn from the system's random source, not from clock and pid
}

} // namespace
} // namespace tessam
