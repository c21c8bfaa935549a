// The two pages of the service's public site that the sign-in dialog links to. The interface's
// public web address defaults to this gateway's origin, so a local installation needs something
// honest there: it says what the page is and what the operator of a real service would put in it.
#include "routes/routes.hpp"

#include <string>
#include <string_view>

namespace tessam::routes {

namespace {

// Each field views a string literal from kPages, so the views stay valid for the whole program.
// english and chinese are inserted into the page unescaped, as ready-made HTML.
struct PublicPage {
    std::string_view path;
    std::string_view title;
    std::string_view titleZh;
    std::string_view english; // paragraphs, already HTML
    std::string_view chinese;
};

// Two pages, /terms and /privacy, each with an English title and body and a shorter Chinese
// section with its own title.
constexpr PublicPage kPages[] = {
    {
        "/terms",
        "Terms of Service",
        "服务条款",
        "<p>This page is served by the Tessam reference gateway, the stand-in for the trading "
        "service that runs on this computer as part of a local installation. What you read here "
        "is placeholder text: it is not an agreement and binds no one.</p>"
        "<p>A real deployment shows here the terms of service of the operator who runs the trading "
        "service: who provides it, what the AI agents of buyers and sellers may do on a member's "
        "behalf, fees, liability, and how an account is closed.</p>"
        "<p>Accounts registered with this gateway exist only in its own database on this "
        "computer.</p>",
        "<p>本页面由 Tessam 参考网关提供。参考网关是本地安装中在本机运行的交易服务替身，"
        "此处仅为占位文字，不构成任何协议。正式部署时，此处显示运营方的《服务条款》。</p>",
    },
    {
        "/privacy",
        "Privacy Policy",
        "隐私政策",
        "<p>This page is served by the Tessam reference gateway, the stand-in for the trading "
        "service that runs on this computer as part of a local installation. What you read here "
        "is placeholder text, not a privacy policy.</p>"
        "<p>A real deployment shows here the privacy policy of the operator who runs the trading "
        "service: which personal data it collects and why, how long it keeps them, with whom it "
        "shares them, and how to have them corrected or deleted.</p>"
        "<p>This reference gateway keeps what you enter (account details, requests, messages and "
        "usage events) only in its own database on this computer and sends none of it "
        "elsewhere.</p>",
        "<p>本页面由 Tessam 参考网关提供，此处仅为本地安装的占位文字，不是隐私政策。"
        "正式部署时，此处显示运营方的《隐私政策》。参考网关只把您输入的信息保存在本机的"
        "数据库中，不会发送到其他地方。</p>",
    },
};

// Builds a complete HTML document. The title appears in the title element with a suffix and again
// as the heading. The English paragraphs follow, then a section marked lang="zh" with the Chinese
// title and text. The style block is inline, so the page loads no other files.
std::string render(const PublicPage& page) {
    std::string html;
    html += "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    html += page.title;
    html += " · Tessam reference gateway</title>\n<style>"
            "body{font:16px/1.6 system-ui,sans-serif;max-width:42rem;margin:3rem auto;"
            "padding:0 1.25rem;color:#1d2430;background:#fafbfc}"
            "h1{font-size:1.6rem;margin-bottom:.25rem}h2{font-size:1.15rem;margin-top:2rem}"
            ".note{color:#5a6472}"
            "</style>\n</head>\n<body>\n<h1>";
    html += page.title;
    html += "</h1>\n<p class=\"note\">Tessam reference gateway · placeholder for a local "
            "installation</p>\n";
    html += page.english;
    html += "\n<section lang=\"zh\">\n<h2>";
    html += page.titleZh;
    html += "</h2>\n";
    html += page.chinese;
    html += "\n</section>\n</body>\n</html>\n";
    return html;
}

} // namespace

// Each page is rendered once, here at registration, and the router is given the finished text.
// Edits to kPages show only after registration runs again.
void registerPublicPages(http::Router& r) {
    for (const auto& page : kPages)
        r.page(std::string(page.path), render(page));
}

} // namespace tessam::routes
