// The update channel end to end under Xvfb: Tessam 0.1.1 installed with `make install` into a
// home folder of the test's own, 0.1.2 released with `make release` and served by a local update
// host over real HTTPS. The page checks and installs through the bridge, hears the download's
// progress to 100 %, the host ends, and the launcher then starts 0.1.2. A release signed with
// another key is refused and leaves 0.1.1 installed.
#include "desktop_support.h"
#include "fakes.h"
#include "update/install.h"
#include "update_support.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <csignal>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace tessam {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using testing::quoted;
using testing::readFile;
using testing::shell;

// What the page does once loaded: asks the version, checks, installs while counting the progress
// events as the banner would, and reports each step to the test. When the install is refused it
// closes the window itself.
std::string pageScript(uint16_t port) {
    // The port is spliced into the script's fetch address between two raw strings. Each step is
    // sent to the listener as a GET whose query string carries the fields, and `settle` turns a
    // promise into `{ok, value}` or `{ok:false, message}` so a rejection still gets reported. The
    // progress count works like a banner would: for example, with `Started` giving a length of
    // 2000 and chunks totalling 1500, the percent is round(150000/2000) = 75, capped at 100. It
    // stays 0 when the length is 0, and `Finished` sets it to 100.
    return R"JS((() => {
  if (window.top !== window) return;
  const host = window.__TESSAM_HOST__.claim(); // before the page claims it and seals it
  const send = (kind, data) =>
    fetch("http://127.0.0.1:)JS" +
           std::to_string(port) +
           R"JS(/" + kind + "?" + new URLSearchParams(data), { mode: "no-cors" });
  const settle = async (promise) => {
    try { return { ok: true, value: await promise }; }
    catch (e) { return { ok: false, message: String((e && e.message) || e) }; }
  };
  const seen = [];
  let total = 0, received = 0, percent = -1;
  host.listen("update_progress", (p) => {
    seen.push(p.event);
    if (p.event === "Started") { total = p.contentLength; percent = 0; }
    if (p.event === "Progress") {
      received += p.chunkLength;
      percent = total > 0 ? Math.min(100, Math.round((received * 100) / total)) : 0;
    }
    if (p.event === "Finished") percent = 100;
  });
  window.addEventListener("load", async () => {
    const version = await settle(host.invoke("app_version"));
    const check = await settle(host.invoke("update_check"));
    await send("checked", { version: JSON.stringify(version), check: JSON.stringify(check) });
    const install = await settle(host.invoke("update_install"));
    await send("installed", {
      install: JSON.stringify(install), events: [...new Set(seen)].join(","),
      started: String(seen.filter((e) => e === "Started").length), total: String(total),
      received: String(received), percent: String(percent),
    });
    if (!install.ok) host.invoke("window.close");
  });
})();)JS";
}

// The real interface: reports the running version; unless told to close, waits for the update
// banner, presses its "Update now" and reports every phase and title the banner showed, as seen
// by a mutation observer, so no short-lived state is missed.
std::string bannerScript(uint16_t port, bool closeAfterVersion) {
    // `closeAfterVersion` is pasted in as the literal `true` or `false` inside the script's `if
    // (...)`, so a reopened host reports its version and then closes its window. `look` runs on
    // every DOM mutation. It adds a phase/title pair only when one of the two differs from the
    // last pair, presses "Update now" at most once and 1500 ms after reporting the offer, and
    // after `done` or `error` sends the record and ignores every later mutation.
    return R"JS((() => {
  if (window.top !== window) return;
  const host = window.__TESSAM_HOST__.claim(); // before the page claims it and seals it
  const send = (kind, data) =>
    fetch("http://127.0.0.1:)JS" +
           std::to_string(port) +
           R"JS(/" + kind + "?" + new URLSearchParams(data), { mode: "no-cors" });
  const events = [];
  host.listen("update_progress", (p) => events.push(p.event));
  const shown = [];
  let pressed = false, finished = false;
  // A new profile starts with the language picker over everything; this user has been past it,
  // so the banner is what the window shows.
  localStorage.setItem("tessam_lang_confirmed", "true");
  localStorage.setItem("tessam_lang", "en");
  const look = () => {
    const banner = document.querySelector(".upd-banner");
    if (!banner || finished) return;
    const phase = banner.dataset.phase;
    const title = (banner.querySelector(".upd-banner__title") || banner).textContent.trim();
    const last = shown[shown.length - 1];
    if (!last || last.phase !== phase || last.title !== title) shown.push({ phase, title });
    const now = [...banner.querySelectorAll("button")].find((b) =>
      /^(Update now|一键更新)$/.test(b.textContent.trim()));
    if (phase === "available" && now && !pressed) {
      pressed = true;
      // A moment for the test to photograph the offer before the press.
      send("offered", {});
      setTimeout(() => now.click(), 1500);
    }
    if (phase === "done" || phase === "error") {
      finished = true;
      send("banner", { shown: JSON.stringify(shown), events: [...new Set(events)].join(",") });
    }
  };
  window.addEventListener("load", async () => {
    let version;
    try { version = await host.invoke("app_version"); } catch (e) { version = "failed: " + e.message; }
    await send("version", { version });
    if ()JS" +
           (closeAfterVersion ? "true" : "false") + R"JS() { host.invoke("window.close"); return; }
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true,
      characterData: true, attributes: true });
  });
})();)JS";
}

// Each test gets its own temporary work folder holding the home, install prefix, CA, two signing
// keys, an HTTPS update host and a report listener. Members are initialised in declaration order,
// so `work` must stay first: every path and key below is built from `work.path()`, and `authority`
// must precede `updateHost`, which is constructed from it.
class HostUpdate : public ::testing::Test {
protected:
    HostUpdate() : updateHost(authority) {
        // The captured name is joined under `served`, whatever folder `serve` last chose. Anything
        // that is not a regular file there answers 404. Every request is counted, including a 404,
        // which lets the no-key test prove the host was never asked.
        updateHost.server().Get(R"(/tessam/cn/([A-Za-z0-9._-]+))",
                                [this](const httplib::Request& req, httplib::Response& res) {
                                    // The handler runs on the server's threads while the test
                                    // thread calls `serve` and reads `requests`, so both go
                                    // through this mutex.
                                    std::lock_guard lock(mutex);
                                    ++requests;
                                    const fs::path file = served / req.matches[1].str();
                                    if (!fs::is_regular_file(file)) {
                                        res.status = 404;
                                        return;
                                    }
                                    res.set_content(readFile(file), "application/octet-stream");
                                });
    }
    // Every launched launcher and its host child are stopped, including any left running by a
    // failed assertion.
    ~HostUpdate() override {
        for (auto& p : processes)
            stopWithChildren(*p);
    }

    // The launcher waits on a version's first start; its child is the host.
    static void stopWithChildren(testing::HostProcess& process) {
        if (!process.running()) return;
        // The loop runs once over the whole `pgrep -P` output. The stream then reads each direct
        // child's pid across the newlines and sends it SIGTERM before the launcher itself is
        // stopped, since the host is the launcher's child.
        for (const auto& line : {shell("pgrep -P " + std::to_string(process.pid())).output}) {
            std::istringstream pids(line);
            pid_t child = 0;
            while (pids >> child)
                ::kill(child, SIGTERM);
        }
        process.stop();
    }

    // Runs a target of the repository's Makefile quietly, from the repository folder.
    testing::Shell make(const std::string& args) {
        return shell("make -s -C " + quoted(TESSAM_REPO_DIR) + " " + args);
    }

    // Builds 0.1.2 from `program`, signed with the key's secret file, into `work/name`, with
    // download URLs under the local update host's `/tessam/cn`. A failing make is recorded as a
    // test failure, but the path is still returned.
    fs::path release(const std::string& name, const testing::SigningKey& key,
                     const char* program = TESSAM_UPDATE_HOST_NEW) {
        const fs::path out = work.path() / name;
        const auto made = make(
            "release VERSION=0.1.2 KEY=" + quoted(key.secretFile) +
            " TESSAM_PROGRAM=" + quoted(program) + " RELEASE_OUT=" + quoted(out.string()) +
            " RELEASE_BASE_URL=" + quoted(updateHost.url("/tessam/cn")) + " NOTES='Faster globe'");
        EXPECT_EQ(made.status, 0) << made.output;
        return out;
    }

    // Switches which release folder the handler serves, under the same lock the handler takes.
    void serve(const fs::path& dir) {
        std::lock_guard lock(mutex);
        served = dir;
    }

    // Starts the installed launcher with HOME and the XDG folders inside the test's home, so
    // install, profile and cache stay in the temporary folder. A missing `key` means the trusted
    // public key, while an empty string passes an empty key. An empty script means `pageScript`.
    // The process is owned by `processes`, so the returned reference survives later launches: the
    // vector moves pointers, not processes.
    testing::HostProcess& launch(const std::string& script = {},
                                 std::optional<std::string> key = std::nullopt) {
        testing::HostLaunch l;
        l.binary = (prefix / "bin" / "tessam").string();
        l.workDir = work.path();
        l.env = {
            {"HOME", home.string()},
            {"XDG_DATA_HOME", (home / ".local" / "share").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"TESSAM_TEST_UPDATE_BASE", updateHost.url("/tessam/cn")},
            {"TESSAM_TEST_UPDATE_KEY", key.value_or(trusted.publicBase64())},
            {"TESSAM_TEST_UPDATE_CA", authority.caCertificate.string()},
            {"TESSAM_TEST_PAGE_SCRIPT", script.empty() ? pageScript(listener.port()) : script}};
        processes.push_back(std::make_unique<testing::HostProcess>(l));
        return *processes.back();
    }

    // The `current` link's own target text, e.g. "versions/0.1.1", compared as written rather than
    // resolved.
    std::string current() { return fs::read_symlink(root / "current").string(); }

    testing::TempDir work;
    fs::path home = work.path() / "home";
    fs::path prefix = home / ".local";
    fs::path root = prefix / "share" / "tessam";
    testing::TestAuthority authority = testing::makeAuthority(work.path() / "ca");
    testing::SigningKey trusted = testing::makeSigningKey(work.path() / "keys", "trusted");
    testing::SigningKey other = testing::makeSigningKey(work.path() / "keys", "other");
    testing::UpdateHost updateHost;
    testing::ReportListener listener;
    std::mutex mutex;
    // Guarded by `mutex`; set by `serve` before a launch.
    fs::path served;
    // Guarded by `mutex`; incremented for every request the update host receives.
    int requests = 0;
    std::vector<std::unique_ptr<testing::HostProcess>> processes;
};

// Parses without exceptions: a missing field gives a null value, and unparseable text gives
// nlohmann's discarded value, so a comparison fails instead of throwing.
json field(const testing::Report& report, const std::string& name) {
    const auto it = report.fields.find(name);
    return it == report.fields.end() ? json() : json::parse(it->second, nullptr, false);
}

TEST_F(HostUpdate, InstallsASignedUpdateAndTheLauncherStartsTheNewVersion) {
    // 0.1.1 is installed from the old program; its `current` link is checked before any release is
    // made.
    const auto installed = make("install PREFIX=" + quoted(prefix.string()) + " VERSION=0.1.1" +
                                " TESSAM_PROGRAM=" + quoted(TESSAM_UPDATE_HOST_OLD));
    ASSERT_EQ(installed.status, 0) << installed.output;
    ASSERT_EQ(current(), "versions/0.1.1");
    // Both releases are built before any launch: the same 0.1.2 package, differing only in the key
    // that signed it.
    const fs::path byOther = release("release-other-key", other);
    const fs::path good = release("release", trusted);

    // What `make release` published.
    const json manifest = json::parse(readFile(good / "latest.json"));
    const std::string package = "tessam-0.1.2-linux-x86_64.tar.gz";
    EXPECT_EQ(manifest["version"], "0.1.2");
    EXPECT_EQ(manifest["notes"], "Faster globe");
    EXPECT_EQ(manifest["platforms"]["linux-x86_64"]["url"],
              updateHost.url("/tessam/cn/" + package));
    const json versionFile = json::parse(readFile(good / "version.json"));
    EXPECT_EQ(versionFile["platforms"]["windows"]["version"], "0.1.2");
    const auto listed = shell("tar -tzf " + quoted((good / package).string()));
    // The archive holds just the version folder and the program inside it.
    EXPECT_EQ(listed.output, "0.1.2/\n0.1.2/tessam\n");
    const auto verified = shell("minisign -V -q -p " + quoted(trusted.publicFile) + " -m " +
                                quoted((good / package).string()));
    EXPECT_EQ(verified.status, 0) << verified.output;

    {
        SCOPED_TRACE("a release signed with another key");
        // The first launch finds 0.1.2 offered, but signed with a key the host does not trust.
        serve(byOther);
        auto& host = launch();
        const auto checked = listener.next("checked", 60s);
        ASSERT_TRUE(checked) << host.stderrText();
        EXPECT_EQ(field(*checked, "version")["value"], "0.1.1");
        EXPECT_EQ(field(*checked, "check")["value"]["version"], "0.1.2");
        const auto refused = listener.next("installed", 60s);
        ASSERT_TRUE(refused) << host.stderrText();
        const json install = field(*refused, "install");
        // The refusal rejects the install promise. The page then closes the window itself, which
        // is why the host still exits with 0.
        EXPECT_EQ(install["ok"], false);
        EXPECT_NE(install.value("message", "").find("signed with another key"), std::string::npos)
            << install;
        EXPECT_EQ(host.waitForExit(30s), 0) << host.stderrText();
        EXPECT_EQ(current(), "versions/0.1.1");
        // A refused release leaves nothing behind: no unpacked version and no `previous` link.
        EXPECT_FALSE(fs::exists(root / "versions" / "0.1.2"));
        EXPECT_FALSE(fs::exists(root / "previous"));
    }
    {
        SCOPED_TRACE("the signed release");
        serve(good);
        auto& host = launch();
        const auto checked = listener.next("checked", 60s);
        ASSERT_TRUE(checked) << host.stderrText();
        EXPECT_EQ(field(*checked, "version")["value"], "0.1.1");
        // The check resolves with the manifest's version, notes and publication date.
        EXPECT_EQ(field(*checked, "check")["value"], (json{{"version", "0.1.2"},
                                                           {"notes", "Faster globe"},
                                                           {"date", manifest["pub_date"]}}));
        const auto done = listener.next("installed", 60s);
        ASSERT_TRUE(done) << host.stderrText();
        EXPECT_EQ(field(*done, "install"), (json{{"ok", true}, {"value", nullptr}}));
        // The page reports event names deduplicated in first-seen order, so this also requires
        // Started to come before any Progress, and Progress before Finished.
        EXPECT_EQ(done->fields.at("events"), "Started,Progress,Finished");
        EXPECT_EQ(done->fields.at("started"), "1");
        // Both the announced length and the summed chunks equal the package's size, so every byte
        // was counted exactly once.
        const std::string size = std::to_string(fs::file_size(good / package));
        EXPECT_EQ(done->fields.at("total"), size);
        EXPECT_EQ(done->fields.at("received"), size);
        EXPECT_EQ(done->fields.at("percent"), "100");
        // The host ends by itself once the page has its answer.
        EXPECT_EQ(host.waitForExit(30s), 0) << host.stderrText();
        EXPECT_EQ(current(), "versions/0.1.2");
        // `previous` keeps the way back to 0.1.1 until the new version has started once.
        EXPECT_EQ(fs::read_symlink(root / "previous"), "versions/0.1.1");
        EXPECT_FALSE(fs::exists(root / "staging"));
    }
    {
        SCOPED_TRACE("reopened: the launcher starts 0.1.2");
        auto& host = launch();
        const auto checked = listener.next("checked", 60s);
        ASSERT_TRUE(checked) << host.stderrText();
        EXPECT_EQ(field(*checked, "version")["value"], "0.1.2");
        // With 0.1.2 running and 0.1.2 served, the check resolves with nothing to offer.
        EXPECT_EQ(field(*checked, "check"), (json{{"ok", true}, {"value", nullptr}}));
        const auto nothing = listener.next("installed", 60s);
        ASSERT_TRUE(nothing) << host.stderrText();
        // The install rejects with the same message the no-key test expects.
        EXPECT_EQ(field(*nothing, "install")["message"], "未发现可用更新");
        EXPECT_EQ(host.waitForExit(30s), 0) << host.stderrText();
        // Started once: the way back and the old version are gone.
        EXPECT_TRUE(fs::exists(root / "versions" / "0.1.2" / kStartedMarker));
        EXPECT_FALSE(fs::exists(root / "previous"));
        EXPECT_FALSE(fs::exists(root / "versions" / "0.1.1"));
        EXPECT_EQ(current(), "versions/0.1.2");
    }
}

// A build without an update key never asks the update host and has nothing to install.
TEST_F(HostUpdate, WithoutAKeyUpdatesAreOffAndTheUpdateHostIsNeverAsked) {
    const auto installed = make("install PREFIX=" + quoted(prefix.string()) + " VERSION=0.1.1" +
                                " TESSAM_PROGRAM=" + quoted(TESSAM_UPDATE_HOST_OLD));
    ASSERT_EQ(installed.status, 0) << installed.output;
    serve(release("release", trusted));
    // An empty key, not a missing one, which `launch` would replace with the trusted key.
    auto& host = launch({}, "");
    const auto checked = listener.next("checked", 60s);
    ASSERT_TRUE(checked) << host.stderrText();
    EXPECT_EQ(field(*checked, "version")["value"], "0.1.1");
    EXPECT_EQ(field(*checked, "check"), (json{{"ok", true}, {"value", nullptr}}));
    const auto refused = listener.next("installed", 60s);
    ASSERT_TRUE(refused) << host.stderrText();
    EXPECT_EQ(field(*refused, "install")["message"], "未发现可用更新");
    EXPECT_EQ(host.waitForExit(30s), 0) << host.stderrText();
    EXPECT_NE(host.stderrText().find("updates are off"), std::string::npos) << host.stderrText();
    // `requests` is written on the server's threads, so it is read under the lock. Zero means no
    // request reached the update host.
    std::lock_guard lock(mutex);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(current(), "versions/0.1.1");
}

// The same with the real interface: its banner offers 0.1.2 after its quiet check, and pressing
// "Update now" there downloads (the banner counting up to 100 %), installs and ends the host.
TEST_F(HostUpdate, TheBannersUpdateNowInstallsAndTheLauncherStartsTheNewVersion) {
    const auto installed = make("install PREFIX=" + quoted(prefix.string()) + " VERSION=0.1.1" +
                                " TESSAM_PROGRAM=" + quoted(TESSAM_UPDATE_UI_OLD));
    ASSERT_EQ(installed.status, 0) << installed.output;
    // This release is built from the interface program, so the banner seen after reopening is the
    // new version's.
    serve(release("release", trusted, TESSAM_UPDATE_UI_NEW));
    {
        SCOPED_TRACE("0.1.1 with the real interface");
        auto& host = launch(bannerScript(listener.port(), false));
        const auto version = listener.next("version", 90s);
        ASSERT_TRUE(version) << host.stderrText();
        EXPECT_EQ(version->fields.at("version"), "0.1.1");
        // The banner checks 6 s after it mounts.
        if (listener.next("offered", 120s)) {
            std::this_thread::sleep_for(700ms); // the web view paints what the page just drew
            testing::screenshot(testing::artifactsDir() / "host-update-banner.png");
        }
        const auto banner = listener.next("banner", 120s);
        ASSERT_TRUE(banner) << host.stderrText();
        const json shown = json::parse(banner->fields.at("shown"));
        std::vector<std::string> phases;
        int top = -1;
        for (const auto& s : shown) {
            // Runs of the same phase collapse, so several downloading titles still count as one
            // "downloading".
            if (phases.empty() || phases.back() != s["phase"]) phases.push_back(s["phase"]);
            const std::string title = s["title"];
            const auto percent = title.find('%');
            if (s["phase"] == "downloading" && percent != std::string::npos) {
                // Finds the digits directly before '%': the last non-digit before it, plus one,
                // marks where the number starts. For example, "Downloading 42%" has '%' at 14 and
                // the space at 11, so the digits are substr(12, 2) = "42". A title starting with
                // digits makes the search give npos, and npos + 1 wraps to 0.
                const auto digits = title.find_last_not_of("0123456789", percent - 1) + 1;
                top = std::max(top, std::stoi(title.substr(digits, percent - digits)));
            }
        }
        EXPECT_EQ(phases,
                  (std::vector<std::string>{"available", "downloading", "installing", "done"}))
            << shown;
        // `top` is the highest percent shown while downloading, and stays -1 if no downloading
        // title had one.
        EXPECT_EQ(top, 100) << shown;
        EXPECT_NE(shown.front()["title"].get<std::string>().find("0.1.2"), std::string::npos)
            << shown;
        EXPECT_EQ(banner->fields.at("events"), "Started,Progress,Finished");
        EXPECT_EQ(host.waitForExit(30s), 0) << host.stderrText();
        EXPECT_EQ(current(), "versions/0.1.2");
    }
    {
        SCOPED_TRACE("reopened");
        // The reopened interface only reports its version and closes itself, with no banner run.
        auto& host = launch(bannerScript(listener.port(), true));
        const auto version = listener.next("version", 90s);
        ASSERT_TRUE(version) << host.stderrText();
        EXPECT_EQ(version->fields.at("version"), "0.1.2");
        EXPECT_EQ(host.waitForExit(30s), 0) << host.stderrText();
        // After this first start of 0.1.2, the old version's folder is gone.
        EXPECT_FALSE(fs::exists(root / "versions" / "0.1.1"));
    }
}

} // namespace
} // namespace tessam
