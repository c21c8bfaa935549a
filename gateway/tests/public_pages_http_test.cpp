/*
 * Runs a live gateway and checks that `/terms` and `/privacy` are served as self-contained HTML
 * that runs no script and loads nothing from elsewhere. It also checks that HEAD on these paths
 * answers like GET but with an empty body. Finally, it checks that neighbouring paths still get
 * the JSON 404, so only these two exact paths are pages.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// Returns the first value stored under `name`, or an empty string when the header is absent, so a
// missing header fails the equality checks instead of throwing.
std::string header(const httplib::Headers& headers, const std::string& name) {
    const auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
}
} // namespace

TEST(PublicPagesHttp, TermsAndPrivacyArePlainSelfContainedHtml) {
    LiveGateway gw;
    struct Case {
        const char* path;
        const char* title;
        const char* titleZh;
    } cases[] = {
        {"/terms", "Terms of Service", "服务条款"},
        {"/privacy", "Privacy Policy", "隐私政策"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto a = gw.get(c.path);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(header(a.headers, "Content-Type"), "text/html; charset=utf-8");
        const auto policy = header(a.headers, "Content-Security-Policy");
        // The policy must deny everything by default and must not open any exception for scripts.
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
        EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;
        EXPECT_EQ(header(a.headers, "X-Content-Type-Options"), "nosniff");

        // `rfind` with position 0 only matches at the start, so a result of 0 means the body
        // begins with the doctype.
        EXPECT_EQ(a.text.rfind("<!doctype html>", 0), 0u) << a.text.substr(0, 80);
        EXPECT_NE(a.text.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(a.text.find(std::string("<h1>") + c.title + "</h1>"), std::string::npos);
        EXPECT_NE(a.text.find(c.titleZh), std::string::npos);
        // Each page has to contain the word "placeholder".
        EXPECT_NE(a.text.find("placeholder"), std::string::npos);
        // Nothing to run and nothing fetched from anywhere.
        for (const char* outside : {"<script", "src=", "href=", "http://", "https://", "@import"})
            EXPECT_EQ(a.text.find(outside), std::string::npos) << outside;
    }
}

TEST(PublicPagesHttp, HeadAnswersLikeGetWithoutABody) {
    LiveGateway gw;
    // A raw client is used because the harness helper issues only GET.
    httplib::Client client("127.0.0.1", gw.port());
    for (const char* path : {"/terms", "/privacy"}) {
        SCOPED_TRACE(path);
        auto r = client.Head(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_TRUE(r->body.empty());
    }
}

TEST(PublicPagesHttp, OtherTopLevelPathsKeepTheJsonNotFound) {
    LiveGateway gw;
    // A trailing segment, an extension or an API prefix must each miss the page routes.
    for (const char* path : {"/nothing-here", "/terms/extra", "/privacy.html", "/api/v1/terms"}) {
        SCOPED_TRACE(path);
        auto a = gw.get(path);
        EXPECT_EQ(a.status, 404);
        EXPECT_EQ(header(a.headers, "Content-Type"), "application/json");
        EXPECT_EQ(a.body, (json{{"detail", "Not Found"}}));
    }
}
