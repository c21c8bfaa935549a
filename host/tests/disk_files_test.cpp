/*
 * Tests for the file helpers: the debug log line format, appending and replacing files with
 * owner-only rights, private folder creation, and the ordered candidate paths for country outline
 * files with reading the first usable one. Each test that touches the disk works inside its own
 * TempDir. The rights tests clear umask around the calls under test, so an observed 0600 or 0700
 * must come from the code, not from the process mask.
 */
#include "fakes.h"
#include "files/debug_log.h"
#include "files/disk_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessam {
namespace {

using namespace std::chrono;
using testing::TempDir;

// The stamp is seconds since the start of the UTC day, with three decimals: 23 h 59 min 59.999 s
// is 86399.999. An embedded line feed is written as is, and a time before 1970 becomes 0.000.
TEST(DebugLogLine, WritesSecondsOfTheUtcDayAndMilliseconds) {
    const auto day = sys_days{year{2026} / 12 / 13};
    const std::tuple<system_clock::time_point, std::string, std::string> cases[] = {
        {day + milliseconds(5042), "hello", "[5.042] hello\n"},
        {day, "midnight", "[0.000] midnight\n"},
        {day + hours(23) + minutes(59) + seconds(59) + milliseconds(999), "x", "[86399.999] x\n"},
        {day + seconds(61) + milliseconds(7), "two\nlines", "[61.007] two\nlines\n"},
        {system_clock::time_point{} - seconds(5), "before 1970", "[0.000] before 1970\n"},
    };
    for (const auto& [when, message, line] : cases)
        EXPECT_EQ(debugLogLine(when, message), line);
}

TEST(AppendToFile, AppendsLinesInCallOrder) {
    TempDir dir;
    const auto log = dir.path() / "tessam_debug.log";
    appendToFile(log, "[1.000] first\n");
    appendToFile(log, "[2.000] second\nline\n");
    EXPECT_EQ(readUtf8File(log), "[1.000] first\n[2.000] second\nline\n");
    // A missing parent folder is not created and no exception escapes.
    appendToFile(dir.path() / "missing" / "x.log", "ignored"); // no throw, no file
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// Returns the permission bits, or 07777 when stat fails, a value no assertion expects, so a
// missing file fails the test.
mode_t rightsOf(const std::filesystem::path& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

TEST(AppendToFile, NewAndOlderLogsAreReadableByTheirOwnerOnly) {
    TempDir dir;
    const auto older = dir.path() / "older.log";
    dir.write("older.log", "[1.000] from an older version\n");
    ::chmod(older.c_str(), 0644);
    // With umask 0, a plain create would give wider rights, so 0600 can only come from the
    // functions themselves.
    const mode_t previous = ::umask(0);
    appendToFile(dir.path() / "new.log", "x\n");
    replaceFile(dir.path() / "replaced.log", "x");
    // An existing 0644 file is tightened to 0600 on append and keeps its earlier content.
    appendToFile(older, "[2.000] now\n");
    ::umask(previous);
    EXPECT_EQ(rightsOf(dir.path() / "new.log"), 0600u);
    EXPECT_EQ(rightsOf(dir.path() / "replaced.log"), 0600u);
    EXPECT_EQ(rightsOf(older), 0600u);
    EXPECT_EQ(readUtf8File(older), "[1.000] from an older version\n[2.000] now\n");
}

TEST(MakePrivateDirectory, CreatesOrTightensAndRefusesWhatIsNotAFolder) {
    TempDir dir;
    const auto fresh = dir.path() / "data" / "tessam";
    const auto open = dir.path() / "open";
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);
    dir.write("file", "not a folder");
    const mode_t previous = ::umask(0);
    // Creates both the missing parent "data" and "tessam", as the next checks show.
    const std::string created = makePrivateDirectory(fresh);
    ::umask(previous);
    EXPECT_EQ(created, "");
    EXPECT_EQ(rightsOf(fresh), 0700u);
    EXPECT_EQ(rightsOf(dir.path() / "data"), 0700u); // a parent made on the way
    EXPECT_EQ(makePrivateDirectory(open), "");
    EXPECT_EQ(rightsOf(open), 0700u);
    // An existing 0700 folder is accepted with an empty result.
    EXPECT_EQ(makePrivateDirectory(fresh), ""); // already private: nothing to do
    // A regular file, or a path below one, gives a non-empty error message.
    EXPECT_NE(makePrivateDirectory(dir.path() / "file"), "");
    EXPECT_NE(makePrivateDirectory(dir.path() / "file" / "below"), "");
}

// Ten paths: six under the install folder (root, dist, resources; region file before outline in
// each), then four under the web folder, where both region files come before both outlines.
TEST(GeojsonCandidates, FollowTheTenRowsInOrder) {
    const DiskPlaces places{"/opt/tessam", "/src/web"};
    const std::vector<std::filesystem::path> expected{
        "/opt/tessam/geojson_admin1/CN.geo.json",
        "/opt/tessam/geojson/CN.geo.json",
        "/opt/tessam/dist/geojson_admin1/CN.geo.json",
        "/opt/tessam/dist/geojson/CN.geo.json",
        "/opt/tessam/resources/geojson_admin1/CN.geo.json",
        "/opt/tessam/resources/geojson/CN.geo.json",
        "/src/web/dist/geojson_admin1/CN.geo.json",
        "/src/web/public/geojson_admin1/CN.geo.json",
        "/src/web/dist/geojson/CN.geo.json",
        "/src/web/public/geojson/CN.geo.json",
    };
    EXPECT_EQ(geojsonCandidates(places, "CN"), expected);
    // Empty places give relative paths, starting with the region file.
    EXPECT_EQ(geojsonCandidates({"", ""}, "CN").front(), "geojson_admin1/CN.geo.json");
}

TEST(GeojsonCandidates, RefuseCodesThatCouldLeaveTheFolder) {
    const DiskPlaces places{"/opt/tessam", "/src/web"};
    for (const std::string& iso2 : std::vector<std::string>{
             "../CN", "..", "a/b", "a\\b", std::string("C\0N", 3), "/etc/passwd"}) {
        EXPECT_TRUE(geojsonCandidates(places, iso2).empty()) << iso2;
    }
    EXPECT_EQ(geojsonCandidates(places, "cn").size(), 10u); // used as passed, case and all
    // A single leading dot is not refused.
    EXPECT_EQ(geojsonCandidates(places, ".CN").size(), 10u);
}

TEST(ReadFirstUtf8, PrefersRegionFilesAndSkipsMissingOrBadFiles) {
    TempDir dir;
    const DiskPlaces places{dir.path() / "bin", (dir.path() / "web").string()};
    const auto read = [&](const std::string& iso2) {
        return readFirstUtf8(geojsonCandidates(places, iso2));
    };

    EXPECT_EQ(read("CN"), std::nullopt); // nothing anywhere: null, not an error
    dir.write("web/public/geojson/CN.geo.json", "project outline");
    EXPECT_EQ(read("CN"), "project outline");
    dir.write("bin/geojson/CN.geo.json", "outline");
    EXPECT_EQ(read("CN"), "outline");
    dir.write("bin/geojson_admin1/CN.geo.json", "regions");
    EXPECT_EQ(read("CN"), "regions"); // region file beats outline in the same folder
    dir.write("bin/geojson_admin1/FR.geo.json", "\xC3\x28 bad");
    dir.write("bin/dist/geojson/FR.geo.json", "fr outline");
    // The region file for FR is not valid UTF-8, so reading moves on to the dist outline.
    EXPECT_EQ(read("FR"), "fr outline"); // not UTF-8: skipped silently
    std::filesystem::create_directories(dir.path() / "bin/geojson/DE.geo.json");
    EXPECT_EQ(read("DE"), std::nullopt); // a folder in the way is skipped too
    EXPECT_EQ(read("cn"), std::nullopt); // case-sensitive file system
}

// Outline lookup takes the whole file name and tries dist, resources and the root under the
// install folder, then dist under the web folder.
TEST(OutlineCandidates, FollowTheServerOrder) {
    const std::vector<std::filesystem::path> expected{
        "/opt/t/dist/geojson/LU.geo.json", "/opt/t/resources/geojson/LU.geo.json",
        "/opt/t/geojson/LU.geo.json", "/src/web/dist/geojson/LU.geo.json"};
    EXPECT_EQ(outlineCandidates({"/opt/t", "/src/web"}, "LU.geo.json"), expected);
}

} // namespace
} // namespace tessam
