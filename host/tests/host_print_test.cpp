// Printing from the page under Xvfb (ctest starts this program through xvfb-run). In the shipped
// host window.print() opens GTK's print dialog, modal for the main window; a person is needed from
// there on. The test hosts' main can answer the print request by writing a PDF instead, so the
// rest is checked without one: the test page, then the real interface from the home screen's
// request box to a guest's market report against the reference gateway, its print button, and
// the PDF's text read back with pdftotext.
#include "desktop_support.h"
#include "fakes.h"
#include "files/disk_files.h"
#include "test_client.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace tessam {
namespace {

using namespace std::chrono_literals;
using namespace testing;
constexpr auto kPatience = 180s; // a cold start of the real interface on a shared machine

std::string quoted(const std::string& text) {
    return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

// White space folded, so lines the PDF broke differently from the page still compare.
std::string folded(const std::string& text) {
    return trimmed(std::regex_replace(text, std::regex(R"(\s+)"), " "));
}

// What survives the trip through a PDF: its text extraction joins a word hyphenated at a line's
// end, drops the spaces between differently styled runs, keeps typographic ligatures and puts a
// sign drawn from a fallback font (≥, ≤) wherever that font's run lands.
std::string bare(std::string text) {
    for (const auto& [ligature, letters] : std::vector<std::pair<std::string, std::string>>{
             {"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}, {"\uFB03", "ffi"}, {"\uFB04", "ffl"}})
        text = std::regex_replace(text, std::regex(ligature), letters);
    text = std::regex_replace(text, std::regex("\u2265|\u2264"), "");
    return std::regex_replace(text, std::regex(R"([\s-]+)"), "");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (const std::string line = folded(text.substr(start, end - start)); !line.empty())
            out.push_back(line);
        start = end + 1;
    }
    return out;
}

// The PDF the host writes once printing has finished (it appears whole, by rename).
std::string pdfText(const std::filesystem::path& pdf) {
    return run("pdftotext " + quoted(pdf.string()) + " - 2>/dev/null");
}

int pdfPages(const std::filesystem::path& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo " + quoted(pdf.string()) + " 2>/dev/null");
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : 0;
}

class PrintUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(testing::isListening(1738)) << "another program holds the control port";
    }
};

TEST_F(PrintUnderXvfb, WindowPrintOpensTheSystemDialogModalForTheMainWindow) {
    TempDir dir;
    HostProcess host({TESSAM_TEST_HOST,
                      dir.path(),
                      {{"TESSAM_TEST_PAGE_SCRIPT", R"(addEventListener("load", () => print());)"}},
                      true,
                      {}});
    std::string main;
    std::string dialog;
    ASSERT_TRUE(pollUntil(
        [&] {
            main = findWindow();
            dialog = trimmed(run("xdotool search --onlyvisible --name '^Print$' 2>/dev/null"));
            return !main.empty() && !dialog.empty();
        },
        kPatience))
        << "main window '" << main << "', print dialog '" << dialog << "'; host stderr:\n"
        << host.stderrText();
    const std::string props =
        run("xprop -id " + dialog + " WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE _NET_WM_STATE");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(props, m, std::regex(R"(WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+))")))
        << props;
    EXPECT_EQ(std::stoul(m[1], nullptr, 16), std::stoul(main)) << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_STATE_MODAL"), std::string::npos) << props;
    // The dialog offers saving to a file (GTK's "Print to File"), whatever printers there are.
    screenshot(artifactsDir() / "host-print-dialog.png");
}

TEST_F(PrintUnderXvfb, TheTestHostsAnswerAPrintRequestWithAPdfOfThePage) {
    TempDir dir;
    const auto pdf = dir.path() / "page.pdf";
    HostProcess host({TESSAM_TEST_HOST,
                      dir.path(),
                      {{"TESSAM_TEST_PRINT_TO_FILE", pdf.string()},
                       {"TESSAM_TEST_PAGE_SCRIPT", R"(addEventListener("load", () => print());)"}},
                      true,
                      {}});
    ASSERT_TRUE(pollUntil([&] { return std::filesystem::exists(pdf); }, kPatience))
        << "no PDF; host stderr:\n"
        << host.stderrText();
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_NE(folded(pdfText(pdf)).find("Tessam host test page"), std::string::npos)
        << pdfText(pdf);
}

// The reference gateway on a free port, with its address read from the line it prints.
class Gateway {
public:
    explicit Gateway(const std::filesystem::path& dir)
        : out_(dir / "gateway.txt"),
          process_({"/bin/sh",
                    dir,
                    {},
                    false,
                    {"-c", "exec " + quoted(TESSAM_GATEWAY_BINARY) +
                               " --port 0 --db :memory: > " + quoted(out_.string())}}) {}

    // http://127.0.0.1:PORT (the content policy allows the loopback address), or empty when it never
    // listened.
    std::string address(std::chrono::milliseconds patience) {
        std::smatch m;
        std::string text;
        pollUntil(
            [&] {
                text = readUtf8File(out_).value_or("");
                return std::regex_search(text, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"));
            },
            patience);
        return m.empty() ? "" : "http://127.0.0.1:" + std::string(m[1]);
    }
    std::string stderrText() const { return process_.stderrText(); }

private:
    std::filesystem::path out_;
    HostProcess process_;
};

// Runs in the real interface before its own scripts: a confirmed language, then what a person would do: a sentence in the home screen's request box, the
// report's print button once the report has settled. Each step is reported to the test.
constexpr const char* kDriveTheReport = R"JS(
(() => {
  localStorage.setItem("tessam_lang_confirmed", "true");
  localStorage.setItem("tessam_lang", "en");
  const report = (kind, fields = {}) => {
    const query = Object.entries({ at: Date.now(), ...fields })
      .map(([k, v]) => k + "=" + encodeURIComponent(String(v)))
      .join("&");
    return fetch("http://127.0.0.1:@LISTENER@/" + kind + "?" + query).catch(() => {});
  };
  // Polls for a condition: the page's own timers are what it waits on.
  const until = (found) =>
    new Promise((resolve) => {
      const look = () => {
        const value = found();
        if (value) resolve(value);
        else setTimeout(look, 100);
      };
      look();
    });
  const $ = (selector) => () => document.querySelector(selector);
  addEventListener("DOMContentLoaded", async () => {
    try {
      const input = await until($("[data-view='home'] .home-request__input"));
      const proto = Object.getPrototypeOf(input);
      Object.getOwnPropertyDescriptor(proto, "value").set.call(input, "@SENTENCE@");
      input.dispatchEvent(new Event("input", { bubbles: true }));
      (await until($("[data-view='home'] .home-request__speak:not([disabled])"))).click();
      await until($("[data-view='purchase'] [data-testid='purchase-view']"));
      report("purchase");
      const reportView = await until($("[data-view='purchase'] [data-market-report]"));
      // The figures count up on display frames; the report has settled when frames have run and
      // its text stays the same across two looks.
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      let last = "";
      await until(() => {
        const now = reportView.innerText;
        const same = now === last;
        last = now;
        return same && now.length > 0;
      });
      const texts = (selector) =>
        [...reportView.querySelectorAll(selector)].map((e) => e.innerText.trim()).filter(Boolean);
      await report("report", {
        text: reportView.innerText,
        headings: texts("h1, h2, h3, h4").join("\n"),
        buttons: texts("button").join("\n"),
      });
      reportView.querySelector(".mr-export").click();
    } catch (e) {
      report("failed", { message: String(e) });
    }
  });
})();
)JS";

std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& slots) {
    for (const auto& [slot, value] : slots)
        text = std::regex_replace(text, std::regex(slot), value);
    return text;
}

TEST_F(PrintUnderXvfb, AGuestsMarketReportFromTheRequestBoxPrintsWholeWithoutItsButtons) {
    ASSERT_TRUE(std::filesystem::exists(TESSAM_GATEWAY_BINARY))
        << TESSAM_GATEWAY_BINARY << " is missing: build the gateway first (make build-gateway)";
    TempDir dir;
    Gateway gateway(dir.path());
    const std::string gatewayUrl = gateway.address(60s);
    ASSERT_FALSE(gatewayUrl.empty()) << "the gateway never listened:\n" << gateway.stderrText();

    ReportListener listener;
    const auto pdf = dir.path() / "report.pdf";
    const std::string script = filled(kDriveTheReport, {{"@LISTENER@", std::to_string(listener.port())},
                                                        {"@SENTENCE@", "I want to buy 1,000 LED bulbs"}});
    HostProcess host({TESSAM_INTERFACE_HOST,
                      dir.path(),
                      // The gateway's address reaches the interface the way `make run` hands it over.
                      {{"TESSAM_TEST_PRINT_TO_FILE", pdf.string()},
                       {"TESSAM_TEST_PAGE_SCRIPT", script},
                       {"TESSAM_GATEWAY_URL", gatewayUrl}},
                      true,
                      {}});

    const auto purchase = listener.next("purchase", kPatience);
    ASSERT_TRUE(purchase.has_value()) << "the purchase view never opened; host stderr:\n"
                                      << host.stderrText();
    ASSERT_EQ(purchase->kind, "purchase") << (purchase->fields.count("message") ? purchase->fields.at("message") : "");
    const auto shown = listener.next("report", kPatience);
    ASSERT_TRUE(shown.has_value()) << "no report; host stderr:\n" << host.stderrText();
    ASSERT_EQ(shown->kind, "report") << (shown->fields.count("message") ? shown->fields.at("message") : "");
    const auto& onScreen = shown->fields;
    ASSERT_TRUE(pollUntil([&] { return std::filesystem::exists(pdf); }, kPatience))
        << "the print button wrote no PDF; host stderr:\n"
        << host.stderrText();

    const std::string text = folded(pdfText(pdf));
    const std::string letters = bare(text);
    EXPECT_NE(text.find("Market Intelligence Report"), std::string::npos) << text;
    // Every heading of the report, the last ones too: a report cut to the window's height would
    // lose them.
    const auto headings = lines(onScreen.at("headings"));
    EXPECT_GE(headings.size(), 3u) << onScreen.at("text");
    for (const auto& heading : headings)
        EXPECT_NE(letters.find(bare(heading)), std::string::npos) << "heading '" << heading << "' not printed:\n"
                                                         << text;
    // The report's own lines, beyond its headings, from the first to the last. A figure wider
    // than its box on paper lands among its neighbours' text, so each line is checked word by
    // word, and the report's last line whole.
    const auto reportLines = lines(onScreen.at("text"));
    const auto buttons = lines(onScreen.at("buttons"));
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Export PDF / Print"), buttons.end())
        << onScreen.at("buttons");
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Sign in to lock & negotiate"), buttons.end())
        << onScreen.at("buttons");
    std::string missing;
    std::string lastLine;
    for (const auto& line : reportLines) {
        if (std::find(buttons.begin(), buttons.end(), line) != buttons.end()) continue;
        lastLine = line;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (letters.find(bare(word)) == std::string::npos) missing += "\n  " + word + " in: " + line;
        }
    }
    EXPECT_EQ(missing, "") << "report text not printed; the PDF's text:\n"
                           << text << "\nthe page's:\n" << onScreen.at("text");
    ASSERT_FALSE(lastLine.empty()) << onScreen.at("text");
    EXPECT_NE(letters.find(bare(lastLine)), std::string::npos) << "the report's last line '" << lastLine
                                                               << "' not printed:\n" << text;
    for (const auto& button : buttons)
        EXPECT_EQ(letters.find(bare(button)), std::string::npos) << "button '" << button << "' printed";
    // Nor the frame's chrome: the home screen's request box still holds the sentence.
    if (onScreen.at("text").find("I want to buy") == std::string::npos) {
        EXPECT_EQ(text.find("I want to buy"), std::string::npos) << text;
    }

    const auto first = dir.path() / "report-page";
    run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile " + quoted(pdf.string()) + " " +
        quoted(first.string()));
    ASSERT_TRUE(std::filesystem::exists(first.string() + ".png"));
    std::filesystem::copy_file(first.string() + ".png", artifactsDir() / "host-report-print.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(pdf, artifactsDir() / "host-report-print.pdf",
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace
} // namespace tessam
