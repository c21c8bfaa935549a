/*
 * Tests the reading of dropped files and the script that hands them to the page. readDroppedFiles
 * gets paths and DropLimits and returns DroppedFile entries, here compared by name. fileDropScript
 * turns those entries and a point into script text, checked by searching for substrings. TempDir
 * writes real files that are removed when each test ends.
 */
#include "fakes.h"
#include "files/file_drop.h"

#include <gtest/gtest.h>

namespace tessam {
namespace {

using testing::TempDir;

// Reduces the result to names, so each case compares against a plain list.
std::vector<std::string> names(const std::vector<DroppedFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(f.name);
    return out;
}

TEST(ReadDroppedFiles, TakesRegularFilesWithinTheLimitsInOrder) {
    TempDir dir;
    const auto a = dir.write("a.png", std::string("\x89PNG\0\x01", 6));
    const auto b = dir.write("sub/b.txt", "twelve bytes");
    const auto big = dir.write("big.bin", std::string(40, 'x'));
    std::filesystem::create_directories(dir.path() / "folder");
    // The 40-byte big.bin is over the 32-byte file limit; a.png is 6 bytes and b.txt is 12.
    const DropLimits limits{/*maxFileBytes=*/32, /*maxTotalBytes=*/64, /*maxFiles=*/8};

    struct Case {
        const char* what;
        std::vector<std::filesystem::path> paths;
        DropLimits limits;
        std::vector<std::string> expected;
    };
    // In the total case, a.png and b.txt come to 18 bytes; a second b.txt would reach 30, past 20,
    // so it is left out. In the file-limit case, the third path is refused after two are taken.
    const Case cases[] = {
        {"two files keep their order", {b, a}, limits, {"b.txt", "a.png"}},
        {"folders, devices and missing files are left out",
         {dir.path() / "folder", "/dev/null", dir.path() / "gone.txt", a},
         limits,
         {"a.png"}},
        {"a file over the size limit is left out, the rest still come",
         {big, b},
         limits,
         {"b.txt"}},
        {"the total stops at its limit", {a, b, b}, {32, 20, 8}, {"a.png", "b.txt"}},
        {"no more than the file limit", {a, b, a}, {32, 64, 2}, {"a.png", "b.txt"}},
        {"nothing dropped", {}, limits, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(readDroppedFiles(c.paths, c.limits)), c.expected) << c.what;
    }

    const auto files = readDroppedFiles({a}, limits);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].bytes, std::string("\x89PNG\0\x01", 6)); // binary content intact
    EXPECT_GT(files[0].modifiedMs, 0);
}

TEST(FileDropScript, CarriesNamesAndBytesAsSafeLiterals) {
    DroppedFile f;
    f.name = "quote \"A\"</script>\xE2\x80\xA8.txt"; // a quote, a closing tag and U+2028
    f.mimeType = "text/plain";
    f.modifiedMs = 1700000000000;
    f.bytes = "hi!";
    // The point 640 must come out as 640.0, as checked below.
    const std::string script = fileDropScript({f}, 640, 400.5);
    EXPECT_NE(script.find(R"("name":"quote \"A\"</script>\u2028.txt")"), std::string::npos)
        << script;
    EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos); // would end the literal early
    // "hi!" in base64 is aGkh, so the bytes travel encoded rather than raw.
    EXPECT_NE(script.find(R"("data":"aGkh")"), std::string::npos);
    EXPECT_NE(script.find(R"("type":"text/plain")"), std::string::npos);
    EXPECT_NE(script.find("x=640.0,y=400.5"), std::string::npos);
    EXPECT_NE(script.find("new DragEvent(\"drop\""), std::string::npos);
}

} // namespace
} // namespace tessam
