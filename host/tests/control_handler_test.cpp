// The control server's routes over request texts, without sockets: state changes, scripts handed
// to the web view and the control log.
#include "control/server.h"
#include "fakes.h"
#include "files/disk_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessam {
namespace {

using testing::RecordingSink;
using testing::TempDir;

// The fixture's token; the requests below carry it either in an X-TESSAM-Token header or as a
// token query parameter.
constexpr const char* kToken = "00ff00ff00ff00ff";

// Pads the request with NULs to the full read buffer size, so the handler gets the same input as
// from one socket read; the body reader drops those NULs.
std::string asBuffer(const std::string& request) {
    std::string buffer = request;
    buffer.resize(control::kReadBufferSize, '\0'); // what one read into the zeroed buffer gives
    return buffer;
}

// Builds the exact reply expected from the handler, with the app origin in the allow-origin
// header.
std::string ok(const std::string& type, const std::string& body) {
    return control::serialize({"200 OK", type, body}, "tessam://app");
}

class ControlHandlerTest : public ::testing::Test {
protected:
    ControlHandlerTest() {
        options.origin = "tessam://app";
        // The places are the bin folder and the web folder; the outline test writes candidate
        // files under both.
        options.places = {dir.path() / "bin", (dir.path() / "web").string()};
        options.controlLog = dir.path() / "control_debug.log";
    }
    std::string answer(const std::string& request) { return handler.answer(asBuffer(request)); }
    std::string controlLog() { return readUtf8File(options.controlLog).value_or("<none>"); }

    TempDir dir;
    ControlOptions options;
    ControlState state{kToken};
    RecordingSink sink;
    ControlHandler handler{options, state, sink};
};

// The body chat\n is trimmed before it is stored and is passed to the page entry point as a JSON
// string; the GET that follows, with the token in the query, reads the stored name back.
TEST_F(ControlHandlerTest, SetViewStoresTheTrimmedNameAndCallsTheEntryPoint) {
    EXPECT_EQ(
        answer("POST /tessam-view HTTP/1.1\r\nX-TESSAM-Token: 00ff00ff00ff00ff\r\n\r\nchat\n"),
        ok("text/plain", "ok"));
    EXPECT_EQ(state.view.get(), "chat");
    EXPECT_EQ(sink.scripts(),
              std::vector<std::string>{
                  R"(window.__TESSAM_SET_VIEW__ && window.__TESSAM_SET_VIEW__("chat"))"});
    EXPECT_EQ(answer("GET /tessam-view?token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n"),
              ok("text/plain", "chat"));
}

// With no main view no script is sent, yet the state still changes and the reply is unchanged.
TEST_F(ControlHandlerTest, SetViewWithoutAWebViewStillAnswersOk) {
    sink.mainView = false;
    EXPECT_EQ(answer("POST /tessam-view?token=00ff00ff00ff00ff HTTP/1.1\r\n\r\nglobe"),
              ok("text/plain", "ok"));
    EXPECT_EQ(state.view.get(), "globe");
    EXPECT_TRUE(sink.scripts().empty());
}

// The percent-escaped name is decoded to UTF-8 bytes and returned in a JSON body; the log ends
// with the evaluated script, prefixed by eval OK.
TEST_F(ControlHandlerTest, SetCountryByQueryLogsEachStep) {
    const std::string line =
        "POST /tessam-country?name=%E4%B8%AD%E5%9B%BD&iso2=CN&token=00ff00ff00ff00ff HTTP/1.1";
    EXPECT_EQ(answer(line + "\r\n\r\n"),
              ok("application/json", "{\"name\":\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"iso2\":\"CN\"}"));
    EXPECT_EQ(state.country.get(), (CountryRef{"\xE4\xB8\xAD\xE5\x9B\xBD", "CN"}));
    const std::string script =
        "window.__TESSAM_CLICK_COUNTRY__ && "
        "window.__TESSAM_CLICK_COUNTRY__(\"\xE4\xB8\xAD\xE5\x9B\xBD\",\"CN\")";
    EXPECT_EQ(sink.scripts(), std::vector<std::string>{script});
    EXPECT_EQ(controlLog(), "eval OK: " + script); // the log keeps only the last message
}

// Without a main view the log says so; with a view whose event loop no longer takes scripts, it
// reports that error instead. The country is stored in both cases.
TEST_F(ControlHandlerTest, SetCountryLogsWhyNothingWasEvaluated) {
    const std::string request =
        "POST /tessam-country?name=Peru&iso2=PE&token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n";
    sink.mainView = false;
    answer(request);
    EXPECT_EQ(controlLog(), "eval: no webview window");
    sink.mainView = true;
    sink.deliver = false;
    answer(request);
    EXPECT_EQ(controlLog(), "eval ERR: event loop closed");
    EXPECT_EQ(state.country.get(), (CountryRef{"Peru", "PE"}));
}

TEST_F(ControlHandlerTest, SetCountryByJsonBody) {
    // With no name in the query, the country is read from a JSON body.
    const std::string head = "POST /tessam-country?token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n";
    EXPECT_EQ(answer(head + R"({"name":"Chile","iso2":"CL"})"),
              ok("application/json", R"({"name":"Chile","iso2":"CL"})"));
    EXPECT_EQ(answer("GET /tessam-country?token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n"),
              ok("application/json", R"({"name":"Chile","iso2":"CL"})"));
    // Non-text members count as empty; an empty name clears the country and still calls the page.
    EXPECT_EQ(answer(head + R"({"name":"","iso2":7})"),
              ok("application/json", R"({"name":"","iso2":""})"));
    // After an empty name, reading the country gives 404 with an empty JSON object.
    EXPECT_EQ(answer("GET /tessam-country?token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n"),
              control::serialize({"404 Not Found", "application/json", "{}"}, "tessam://app"));
    EXPECT_EQ(sink.scripts().back(),
              R"(window.__TESSAM_CLICK_COUNTRY__ && window.__TESSAM_CLICK_COUNTRY__("",""))");
}

TEST_F(ControlHandlerTest, OutlineFileComesFromTheFirstReadableCandidate) {
    // Each file written at a place searched earlier takes over the answer: web/dist, then
    // bin/geojson, then bin/dist. The non-UTF-8 file in bin/resources never does.
    dir.write("web/dist/geojson/LU.geo.json", R"({"from":"project"})");
    // A token in the query would become part of the file name, so it travels in the header.
    const std::string request =
        "GET /geojson/LU.geo.json HTTP/1.1\r\nX-TESSAM-Token: 00ff00ff00ff00ff\r\n\r\n";
    EXPECT_EQ(answer(request), ok("application/json", R"({"from":"project"})"));
    dir.write("bin/geojson/LU.geo.json", R"({"from":"bin/geojson"})");
    EXPECT_EQ(answer(request), ok("application/json", R"({"from":"bin/geojson"})"));
    dir.write("bin/resources/geojson/LU.geo.json", "\xFF not utf-8");
    EXPECT_EQ(answer(request), ok("application/json", R"({"from":"bin/geojson"})"));
    dir.write("bin/dist/geojson/LU.geo.json", R"({"from":"bin/dist"})");
    EXPECT_EQ(answer(request), ok("application/json", R"({"from":"bin/dist"})"));
}

TEST_F(ControlHandlerTest, ControlLogWriteFailureIsIgnored) {
    // The log folder does not exist, so the log write fails, yet the reply is the same as when
    // logging works.
    options.controlLog = dir.path() / "no-such-folder" / "control_debug.log";
    EXPECT_EQ(
        answer("POST /tessam-country?name=Peru&iso2=PE&token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n"),
        ok("application/json", R"({"name":"Peru","iso2":"PE"})"));
}

TEST_F(ControlHandlerTest, TheTokenNeverReachesTheControlLogEvenForAMoment) {
    // The log keeps only its last message, so a pipe in its place collects every write.
    ASSERT_EQ(::mkfifo(options.controlLog.c_str(), 0600), 0);
    // Opening the pipe for reading, without blocking, before the request lets the handler's writes
    // find a reader; the loop then drains everything until read returns 0 or an error.
    const int reader = ::open(options.controlLog.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    answer("POST /tessam-country?name=Peru&iso2=PE&token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n");
    std::string written;
    char chunk[4096];
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;)
        written.append(chunk, static_cast<size_t>(n));
    ::close(reader);
    // The log records the decoded name and code, but never the token.
    EXPECT_NE(written.find("name='Peru' iso2='PE'"), std::string::npos) << written;
    EXPECT_EQ(written.find(kToken), std::string::npos) << written;
}

TEST_F(ControlHandlerTest, TheControlLogIsReadableByItsOwnerOnly) {
    const mode_t previous = ::umask(0); // even where the user allows everyone everything
    answer("POST /tessam-country?name=Peru&iso2=PE&token=00ff00ff00ff00ff HTTP/1.1\r\n\r\n");
    ::umask(previous);
    struct stat st{};
    ASSERT_EQ(::stat(options.controlLog.c_str(), &st), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
} // namespace tessam
