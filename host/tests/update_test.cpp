// The update channel's rules without a network: version order, the manifest, unpacking packages
// (what an archive may not do), the install layout's links, and the launcher with `make install`.
#include "fakes.h"
#include "update/install.h"
#include "update/manifest.h"
#include "update/version.h"
#include "update_support.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace tessam {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::readFile;
using testing::shell;
using testing::TempDir;
using testing::writeFile;

TEST(CompareVersions, PiecesCompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // The last two rows pin down how large pieces are read. 4294967296 still beats 4294967295, so
    // a piece is read wider than 32 bits. Only a piece too large to read at all, like the
    // twenty-digit one, falls back to 0.
    const Case cases[] = {
        {"0.1.1", "0.1.1", 0},
        {"0.1.2", "0.1.1", 1},
        {"0.1.1", "0.1.2", -1},
        {"0.1.10", "0.1.9", 1}, // numbers, not text
        {"0.2", "0.1.99", 1},   // the first difference decides
        {"1.0.0", "0.9.9", 1},
        {"0.1", "0.1.0", 0}, // a missing piece is 0
        {"1", "1.0.0", 0},
        {"0.1.1.9", "0.1.1", 0}, // a fourth piece is ignored
        {"0.1.1.9", "0.1.1.1", 0},
        {"01.002.3", "1.2.3", 0},
        {"0.1.x", "0.1.0", 0}, // an unreadable piece is 0
        {"0.1.2-beta", "0.1.1", -1},
        {"v1.0.0", "0.0.0", 0},
        {"", "0.0.0", 0},
        {"0..1", "0.0.1", 0},
        {"0.1.99999999999999999999", "0.1.0", 0}, // too large to read
        {"0.1.4294967296", "0.1.4294967295", 1},
    };
    for (const auto& c : cases) {
        const int order = compareVersions(c.a, c.b);
        // Folding any result to -1, 0 or 1 with (order > 0) - (order < 0) means compareVersions
        // only has to get the sign right, not return exactly ±1. The reversed call below checks
        // that swapping the arguments flips the sign: "0.1.10" against "0.1.9" must give 1 one way
        // and -1 the other.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
        const int back = compareVersions(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(UpdateManifest, ReadsTheOfferForThisPlatformOrSaysWhyNot) {
    // "untrusted comment: x\nRWQ=\n" in base64: the signature text is handed on decoded.
    const std::string sig = "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldRPQo=";
    // Builds a full manifest, with notes and pub_date, around any version and platforms text, so
    // each refused case below changes just one field.
    const auto manifest = [&](const std::string& version, const std::string& platforms) {
        return R"({"version":")" + version +
               R"(","notes":"Faster globe","pub_date":"2026-12-01T10:00:00Z","platforms":)" +
               platforms + "}";
    };
    // One platform object holding a url and the base64 signature. The refused case with only
    // windows-x86_64 shows the parser looks up the exact key it is given.
    const std::string entry =
        R"({"linux-x86_64":{"url":"https://u.example/p.tar.gz","signature":")" + sig + R"("}})";

    auto good = parseUpdateManifest(manifest("0.1.2", entry), kUpdatePlatform);
    // The streamed std::get is only evaluated when the assertion fails, which is when the variant
    // holds the error string, so it never throws on success.
    ASSERT_TRUE(std::holds_alternative<UpdateManifest>(good)) << std::get<std::string>(good);
    const auto& m = std::get<UpdateManifest>(good);
    EXPECT_EQ(m.version, "0.1.2");
    EXPECT_EQ(m.notes, "Faster globe");
    // The manifest's pub_date key lands in the date field.
    EXPECT_EQ(m.date, "2026-12-01T10:00:00Z");
    EXPECT_EQ(m.url, "https://u.example/p.tar.gz");
    // The signature is stored decoded, not as the base64 text from the JSON.
    EXPECT_EQ(m.signature, "untrusted comment: x\nRWQ=\n");

    // A manifest with only version and platforms is accepted, and its missing notes and date
    // become empty strings rather than a refusal.
    auto bare =
        parseUpdateManifest(R"({"version":"0.2","platforms":)" + entry + "}", kUpdatePlatform);
    ASSERT_TRUE(std::holds_alternative<UpdateManifest>(bare));
    EXPECT_EQ(std::get<UpdateManifest>(bare).notes, "");
    EXPECT_EQ(std::get<UpdateManifest>(bare).date, "");

    struct Refused {
        std::string text;
        const char* why;
    };
    // Each refused text must produce an error string containing its `why` fragment. The match is
    // by substring, so the message may carry more detail around it.
    const Refused refused[] = {
        {"not json", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {R"({"platforms":)" + entry + "}", "no plain version"},
        {manifest("../../bin", entry), "no plain version"}, // it becomes a folder name
        {manifest("0.1.2/x", entry), "no plain version"},
        {manifest("1.2.3.4.5", entry), "no plain version"},
        {manifest("", entry), "no plain version"},
        {manifest("0.1.2", "[]"), "lists no platforms"},
        {manifest("0.1.2", R"({"windows-x86_64":{"url":"https://x","signature":""}})"),
         "no package for linux-x86_64"},
        {manifest("0.1.2", R"({"linux-x86_64":{"url":7,"signature":"x"}})"),
         "needs url and signature"},
        {manifest("0.1.2", R"({"linux-x86_64":{"url":"https://x"}})"), "needs url and signature"},
        {manifest("0.1.2", R"({"linux-x86_64":{"url":"https://x","signature":"%%%"}})"),
         "not base64"},
    };
    for (const auto& r : refused) {
        auto parsed = parseUpdateManifest(r.text, kUpdatePlatform);
        // Stops at the first wrongly accepted manifest, so the std::get on the next line only ever
        // sees the error alternative.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << r.text;
        EXPECT_NE(std::get<std::string>(parsed).find(r.why), std::string::npos)
            << r.text << " → " << std::get<std::string>(parsed);
    }
}

// One archive entry, written as a hostile or careless packer could.
struct Entry {
    std::string name;
    mode_t type = AE_IFREG;
    std::string content{};
    // For a regular entry a non-empty link makes it a hard link to that name; for AE_IFLNK it is
    // the symbolic link's target.
    std::string link{}; // for symbolic and hard links
    // The default 0755 makes an entry executable unless a case sets 0644 or set-id bits.
    mode_t perm = 0755;
};

// Writes a gzip-compressed pax tar from the entries, in order. An EXPECT failure is reported but
// writing goes on, so one bad header doesn't hide the rest.
fs::path writeArchive(const fs::path& file, const std::vector<Entry>& entries) {
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    EXPECT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_perm(entry, e.perm);
        // A regular entry with a link is written as a hard-link header. It keeps the regular file
        // type and gets size 0 with no data.
        if (!e.link.empty() && e.type == AE_IFREG) {
            archive_entry_set_hardlink(entry, e.link.c_str());
            archive_entry_set_filetype(entry, AE_IFREG);
        } else {
            archive_entry_set_filetype(entry, e.type);
            if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
        }
        // Only plain regular entries declare their content size. Links, folders, devices and fifos
        // declare 0, so no data block follows their header.
        archive_entry_set_size(entry, e.type == AE_IFREG && e.link.empty()
                                          ? static_cast<la_int64_t>(e.content.size())
                                          : 0);
        EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name;
        if (e.type == AE_IFREG && e.link.empty())
            archive_write_data(a, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing writes the gzip trailer, and it must come before the free. The path is returned so
    // the call can be passed straight to unpackPackage.
    archive_write_close(a);
    archive_write_free(a);
    return file;
}

TEST(UnpackPackage, TakesOnlyPlainFilesInsideTheVersionFolder) {
    TempDir dir;
    // The valid program that the refused cases also carry, so each refusal is caused by the bad
    // entry alone.
    const Entry program{"0.1.2/tessam", AE_IFREG, "#!/bin/sh\n"};
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* why; // empty when the package is accepted
    };
    const Case cases[] = {
        {"a release",
         {{"0.1.2/", AE_IFDIR}, program, {"0.1.2/lib/data.bin", AE_IFREG, "x", "", 0644}},
         ""},
        {"without folder entries", {program}, ""},
        {"an absolute name", {program, {"/tmp/tessam-evil", AE_IFREG, "x"}}, "outside its folder"},
        {"a climb out", {program, {"0.1.2/../../evil", AE_IFREG, "x"}}, "outside its folder"},
        {"a climb at the start", {program, {"../evil", AE_IFREG, "x"}}, "outside its folder"},
        {"a dot piece", {program, {"0.1.2/./tessam2", AE_IFREG, "x"}}, "outside its folder"},
        {"a double slash", {program, {"0.1.2//x", AE_IFREG, "x"}}, "outside its folder"},
        {"another version's folder",
         {program, {"0.1.3/tessam", AE_IFREG, "x"}},
         "outside its folder"},
        {"a symbolic link out",
         {{"0.1.2/lib", AE_IFLNK, "", "/etc"}, program},
         "neither a plain file"},
        {"a hard link",
         {program, {"0.1.2/passwd", AE_IFREG, "", "/etc/passwd"}},
         "neither a plain file"},
        {"a device", {program, {"0.1.2/null", AE_IFCHR}}, "neither a plain file"},
        {"a fifo", {program, {"0.1.2/pipe", AE_IFIFO}}, "neither a plain file"},
        {"no program", {{"0.1.2/readme", AE_IFREG, "x"}}, "no program"},
        {"a program that cannot run", {{"0.1.2/tessam", AE_IFREG, "x", "", 0644}}, "no program"},
        {"a program that is a folder", {{"0.1.2/tessam/", AE_IFDIR}}, "no program"},
        {"too much content",
         {program, {"0.1.2/big", AE_IFREG, std::string(5000, 'x')}},
         "more than allowed"},
    };
    // 4096 bytes lets the tiny entries through but not the 5000-byte one.
    UnpackLimits limits;
    limits.maxBytes = 4096;
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own numbered target folder and archive, so leftovers from one case
        // cannot satisfy or spoil another.
        const fs::path into = dir.path() / ("into-" + std::to_string(++n));
        fs::create_directories(into);
        const fs::path archive =
            writeArchive(dir.path() / ("p" + std::to_string(n) + ".tar.gz"), c.entries);
        // An empty string means the package was unpacked; anything else is the reason it was
        // refused.
        const std::string error = unpackPackage(archive, into, "0.1.2", limits);
        if (std::string(c.why).empty()) {
            EXPECT_EQ(error, "") << c.what;
            EXPECT_EQ(readFile(into / "0.1.2" / "tessam"), "#!/bin/sh\n") << c.what;
        } else {
            EXPECT_NE(error.find(c.why), std::string::npos) << c.what << " → " << error;
        }
        // Nothing ever lands beside the folder it was given.
        for (const auto& e : fs::directory_iterator(into))
            EXPECT_EQ(e.path().filename(), "0.1.2") << c.what;
    }
    EXPECT_FALSE(fs::exists("/tmp/tessam-evil"));
    // Both climbs would resolve to this path. From dir/into-n, "0.1.2/../../evil" goes up past
    // into-n to dir, and "../evil" goes up from into-n to dir.
    EXPECT_FALSE(fs::exists(dir.path() / "evil"));
    // Set-id bits never survive; the executable bit does.
    const fs::path into = dir.path() / "modes";
    fs::create_directories(into);
    // Uses the form without limits, so the default UnpackLimits apply. Mode 04755 is set-uid plus
    // rwxr-xr-x.
    unpackPackage(writeArchive(dir.path() / "modes.tar.gz",
                               {{"0.1.2/tessam", AE_IFREG, "#!/bin/sh\n", "", 04755}}),
                  into, "0.1.2");
    // Masking with set_uid leaves perms::none only if that bit was cleared on the unpacked
    // program.
    EXPECT_EQ(fs::status(into / "0.1.2" / "tessam").permissions() & fs::perms::set_uid,
              fs::perms::none);

    writeFile(dir.path() / "junk.tar.gz", "this is not an archive");
    fs::create_directories(dir.path() / "junk");
    // A file that is not an archive at all must give an error text, not succeed.
    EXPECT_NE(unpackPackage(dir.path() / "junk.tar.gz", dir.path() / "junk", "0.1.2"), "");
}

// <root>/versions/<v>/tessam for each version, `current` at the first.
fs::path makeInstall(const fs::path& root, const std::vector<std::string>& versions) {
    // Each program is written executable so the launcher can run it. The list must not be empty,
    // since front() is read below.
    for (const auto& v : versions)
        writeFile(root / "versions" / v / "tessam", "#!/bin/sh\n", true);
    // The target is the relative text "versions/<v>", and read_symlink returns exactly that text,
    // which the tests compare against.
    fs::create_directory_symlink("versions/" + versions.front(), root / "current");
    return root;
}

TEST(InstallLayout, IsFoundFromTheProgramsFolderOnly) {
    TempDir dir;
    const fs::path root = makeInstall(dir.path() / "share" / "tessam", {"0.1.1"});
    // The layout is found from the program's own folder, versions/<v>, and yields the root two
    // levels up and the folder's name as the version.
    const auto layout = installLayoutOf(root / "versions" / "0.1.1");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->root, root);
    EXPECT_EQ(layout->version, "0.1.1");
    EXPECT_EQ(currentVersionOf(root), "0.1.1");
    // A folder that is not versions/<v> under an installed root gives no layout.
    EXPECT_FALSE(installLayoutOf(dir.path() / "build" / "host"));
    EXPECT_FALSE(installLayoutOf(""));
    fs::remove(root / "current");
    EXPECT_FALSE(installLayoutOf(root / "versions" / "0.1.1")); // no `current`: not installed
}

TEST(InstallLayout, SwitchKeepsTheWayBackUntilTheNewVersionStarted) {
    TempDir dir;
    const fs::path root = makeInstall(dir.path() / "tessam", {"0.1.1", "0.1.2", "0.0.9"});
    // switchCurrent(root, new, old) returns an empty string on success. Afterwards current points
    // at the new version and previous at the old one.
    ASSERT_EQ(switchCurrent(root, "0.1.2", "0.1.1"), "");
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.2");
    EXPECT_EQ(fs::read_symlink(root / "previous"), "versions/0.1.1");
    // The switch leaves no current.new behind.
    EXPECT_FALSE(fs::exists(root / "current.new"));

    // The old version, still running, starting again changes nothing: it is not current.
    markStarted({root, "0.1.1"});
    EXPECT_TRUE(fs::exists(root / "versions" / "0.1.1" / "tessam"));
    EXPECT_TRUE(fs::is_symlink(root / "previous"));
    // Marking a version that current does not point at writes no marker.
    EXPECT_FALSE(fs::exists(root / "versions" / "0.1.1" / kStartedMarker));

    // While another copy installs, nothing is removed.
    {
        InstallLock other(root);
        ASSERT_TRUE(other.held());
        // This lock is a temporary that is destroyed at the end of the statement. It fails to take
        // the root while `other` still holds it.
        EXPECT_FALSE(InstallLock(root).held());
        markStarted({root, "0.1.2"});
        EXPECT_TRUE(fs::exists(root / "versions" / "0.1.1"));
    }

    // A leftover download, placed to check that the cleanup below removes staging too.
    writeFile(root / "staging" / "package.tar.gz", "left over");
    // With the lock released at the end of the block, marking the current version cleans up. It
    // removes the previous link, every version folder other than current (including 0.0.9, which
    // was never previous) and staging.
    markStarted({root, "0.1.2"});
    EXPECT_TRUE(fs::exists(root / "versions" / "0.1.2" / kStartedMarker));
    EXPECT_FALSE(fs::exists(root / "previous"));
    EXPECT_FALSE(fs::exists(root / "versions" / "0.1.1"));
    EXPECT_FALSE(fs::exists(root / "versions" / "0.0.9"));
    EXPECT_FALSE(fs::exists(root / "staging"));
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.2");
}

// The launcher and the menu entry as `make install` puts them in place, with small programs in
// place of the host: each notes that it ran, and the good ones mark their version started as the
// host does.
class Launcher : public ::testing::Test {
protected:
    // $0 is <root>/versions/<v>/tessam, so dirname/../.. is the root, and every run appends its
    // version to <root>/ran. The `marks` variant also touches .started in its own version folder
    // before exiting with `status`.
    static std::string program(const std::string& version, int status, bool marks) {
        return "#!/bin/sh\necho " + version + " >> \"$(dirname \"$0\")/../../ran\"\n" +
               (marks ? "touch \"$(dirname \"$0\")/.started\"\n" : "") + "exit " +
               std::to_string(status) + "\n";
    }
    testing::Shell make(const std::string& args) {
        // Runs silently in the repository; `args` are appended as given, so callers quote their
        // own values.
        return shell("make -s -C " + quoted(TESSAM_REPO_DIR) + " " + args +
                     " PREFIX=" + quoted(prefix.string()));
    }
    // Installs through the real make target from a program written under build/<version>. A failed
    // ASSERT here returns only from this helper; the calling test goes on.
    void install(const std::string& version, const std::string& text) {
        writeFile(dir.path() / "build" / version / "tessam", text, true);
        const auto made = make("install VERSION=" + version + " TESSAM_PROGRAM=" +
                               quoted((dir.path() / "build" / version / "tessam").string()));
        ASSERT_EQ(made.status, 0) << made.output;
    }
    // An update's new version, made current by the host's own switch.
    void update(const std::string& version, const std::string& text) {
        writeFile(root / "versions" / version / "tessam", text, true);
        // previous is set to whatever current held just before the switch.
        ASSERT_EQ(switchCurrent(root, version, currentVersionOf(root)), "");
    }
    testing::Shell launch() { return shell(quoted((prefix / "bin" / "tessam").string())); }
    std::string ran() { return readFile(root / "ran"); }

    TempDir dir;
    // A private prefix shaped like ~/.local inside the temporary folder, so installing touches
    // nothing outside it.
    fs::path prefix = dir.path() / "home" / ".local";
    fs::path root = prefix / "share" / "tessam";
};

TEST_F(Launcher, InstallsAValidMenuEntryAndRemovesEverythingButTheUsersData) {
    install("0.1.1", program("0.1.1", 0, true));
    const fs::path entry = prefix / "share" / "applications" / "com.corvix.Tessam.desktop";
    // The validator exits 0 and prints nothing for a valid entry. Both are checked, so warnings
    // fail the test too.
    const auto valid = shell("desktop-file-validate " + quoted(entry.string()));
    EXPECT_EQ(valid.status, 0) << valid.output;
    EXPECT_EQ(valid.output, "");
    const std::string text = readFile(entry);
    // Exec must hold the launcher's full path in double quotes, followed by a newline.
    EXPECT_NE(text.find("Exec=\"" + (prefix / "bin" / "tessam").string() + "\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("Icon=com.corvix.Tessam\n"), std::string::npos);
    for (const char* icon :
         {"192x192/apps/com.corvix.Tessam.png", "512x512/apps/com.corvix.Tessam.png",
          "scalable/apps/com.corvix.Tessam.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / icon)) << icon;
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.1");

    EXPECT_EQ(launch().status, 0);
    EXPECT_EQ(ran(), "0.1.1\n");

    // User data in the root folder, which the uninstall must leave alone while it removes versions
    // and current.
    writeFile(root / "localstorage" / "tessam_app.localstorage", "the user's session");
    const auto removed = make("uninstall");
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(fs::exists(prefix / "bin" / "tessam"));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(root / "versions"));
    // is_symlink is used because exists follows the link, and would already be false for a
    // dangling current.
    EXPECT_FALSE(fs::is_symlink(root / "current"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "icons" / "hicolor" / "512x512" / "apps" /
                            "com.corvix.Tessam.png"));
    EXPECT_EQ(readFile(root / "localstorage" / "tessam_app.localstorage"), "the user's session");
}

TEST_F(Launcher, RefusesPrefixesItCannotWriteSafely) {
    // A relative prefix, and prefixes holding a quote, double quote, $ or |, must each be refused
    // with exit status 2.
    for (const char* bad : {"relative/path", "/tmp/it's", "/tmp/a\"b", "/tmp/$HOME", "/tmp/a|b"}) {
        const auto made =
            shell("bash " + quoted(std::string(TESSAM_REPO_DIR) + "/scripts/install.sh") +
                  " install " + quoted(bad) + " /bin/true 0.1.1");
        EXPECT_EQ(made.status, 2) << bad << ": " << made.output;
    }
    // A version of "../0.1.1" would name a folder outside versions. It must be refused with status
    // 2 before anything is created under the root.
    const auto made = shell("bash " + quoted(std::string(TESSAM_REPO_DIR) + "/scripts/install.sh") +
                            " install " + quoted(prefix.string()) + " /bin/true ../0.1.1");
    EXPECT_EQ(made.status, 2) << made.output;
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(Launcher, GoesBackWhenANewVersionFailsBeforeItStarted) {
    install("0.1.1", program("0.1.1", 0, true));
    ASSERT_EQ(launch().status, 0);
    // 0.1.2 exits 3 without writing .started, so it fails before it counts as started.
    update("0.1.2", program("0.1.2", 3, false)); // cannot start
    const auto first = launch();
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("going back to versions/0.1.1"), std::string::npos) << first.output;
    // Traced run by run: the first launch runs 0.1.1. The second runs 0.1.2, which fails unmarked,
    // so the launcher reruns 0.1.1 and returns that run's status 0.
    EXPECT_EQ(ran(), "0.1.1\n0.1.2\n0.1.1\n");
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.1");
    // After going back, current points at the old version again and the previous link is gone.
    EXPECT_FALSE(fs::exists(root / "previous"));
    // From now on the old version starts directly.
    EXPECT_EQ(launch().status, 0);
    EXPECT_EQ(ran(), "0.1.1\n0.1.2\n0.1.1\n0.1.1\n");
}

TEST_F(Launcher, KeepsANewVersionThatStartedEvenWhenItLaterFails) {
    install("0.1.1", program("0.1.1", 0, true));
    update("0.1.2", program("0.1.2", 0, true));
    // Only 0.1.2 ran, and its own marker makes it the version that stays.
    EXPECT_EQ(launch().status, 0);
    EXPECT_EQ(ran(), "0.1.2\n");
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.2");

    // A later failure of a version that has started is its own, not a failed update.
    writeFile(root / "versions" / "0.1.2" / "tessam", program("0.1.2", 4, false), true);
    // The started version's exit status 4 is passed through unchanged, and no fallback run is
    // added to ran.
    EXPECT_EQ(launch().status, 4);
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.2");
    EXPECT_EQ(ran(), "0.1.2\n0.1.2\n");
}

TEST_F(Launcher, ReinstallingKeepsTheVersionBeforeAsTheWayBack) {
    install("0.1.1", program("0.1.1", 0, true));
    // make install over an existing install keeps the version before it as previous, just as an
    // update's switch does.
    install("0.1.2", program("0.1.2", 1, false));
    EXPECT_EQ(fs::read_symlink(root / "previous"), "versions/0.1.1");
    // 0.1.2 exits 1 without marking, so the launcher goes back to 0.1.1, whose status 0 is
    // returned.
    EXPECT_EQ(launch().status, 0);
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.1");
}

} // namespace
} // namespace tessam
