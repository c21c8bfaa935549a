// Package signatures against the minisign tool, a peer implementation: what it signs must verify
// here, and whatever it refuses (a changed package, a changed trusted comment, another key) must
// be refused here too. Beyond the signature, the signed version must be the offered one and newer.
#include "fakes.h"
#include "update/updater.h"
#include "update_support.h"

#include <gtest/gtest.h>
#include <random>
#include <sodium.h>

namespace tessam {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::readFile;
using testing::shell;
using testing::writeFile;

// Two minisign keys and a 300 KiB pseudo-random package, made once per suite. The fixed seed makes
// the package content the same on every run.
class Signatures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new testing::TempDir;
        trusted = new testing::SigningKey(testing::makeSigningKey(dir->path(), "trusted"));
        other = new testing::SigningKey(testing::makeSigningKey(dir->path(), "other"));
        std::mt19937 random(7);
        std::string content(300 * 1024, '\0');
        for (auto& c : content)
            c = static_cast<char>(random());
        writeFile(dir->path() / "package.tar.gz", content);
    }
    static void TearDownTestSuite() {
        delete trusted;
        delete other;
        delete dir;
    }
    static fs::path package() { return dir->path() / "package.tar.gz"; }

    // minisign's own verdict on a signature text over a file, with the trusted public key.
    static bool minisignAccepts(const fs::path& file, const std::string& signature) {
        // Always writes to the same check.minisig, so each call overwrites the file from the
        // previous one.
        const fs::path sig = dir->path() / "check.minisig";
        writeFile(sig, signature);
        // Only exit status 0 counts as acceptance. shell merges stderr into the output, and the
        // output is ignored here.
        return shell("minisign -V -q -p " + quoted(trusted->publicFile) + " -m " + quoted(file) +
                     " -x " + quoted(sig))
                   .status == 0;
    }

    static testing::TempDir* dir;
    static testing::SigningKey* trusted;
    static testing::SigningKey* other;
};

testing::TempDir* Signatures::dir = nullptr;
testing::SigningKey* Signatures::trusted = nullptr;
testing::SigningKey* Signatures::other = nullptr;

// Line `n` (0-based) of a signature text replaced by what `change` makes of it.
std::string withLine(const std::string& text, size_t n,
                     const std::function<std::string(std::string)>& change) {
    // Splits on '\n' and drops the separators, and a final newline adds no empty line. For
    // example, "a\nb\n" gives {"a","b"} and is rebuilt as "a\nb\n"; text without a final newline
    // gains one.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // at() throws std::out_of_range when the text has fewer than n+1 lines.
    lines.at(n) = change(lines.at(n));
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// The signature line with the key id bytes of `key` in place of its own: the signature itself is
// untouched, only the id it claims.
std::string withKeyId(const std::string& line, const MinisignKey& key) {
    // The decoded bytes are never longer than the base64 text, so a buffer of line.size() always
    // fits them. len is set to the decoded length, and only those bytes are re-encoded.
    std::vector<unsigned char> bin(line.size());
    size_t len = 0;
    sodium_base642bin(bin.data(), bin.size(), line.data(), line.size(), nullptr, &len, nullptr,
                      sodium_base64_VARIANT_ORIGINAL);
    // Overwrites the key id, which follows the two-byte algorithm tag at the start of the decoded
    // line.
    std::copy(key.id.begin(), key.id.end(), bin.begin() + 2);
    std::string out(sodium_base64_ENCODED_LEN(len, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bin.data(), len, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.find('\0'));
    return out;
}

// Reading the first id little-endian gives 0x0980C28AC7358270, which prints without its leading
// zero as "980C28AC7358270". An id of 05 followed by zeros prints as "5".
TEST(KeyIdText, ReadsAsMinisignPrintsIt) {
    // minisign writes the id as a little-endian number with no leading zeros.
    const struct {
        std::array<unsigned char, 8> id;
        const char* text;
    } cases[] = {
        {{0x70, 0x82, 0x35, 0xC7, 0x8A, 0xC2, 0x80, 0x09}, "980C28AC7358270"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, "EFCDAB8967452301"},
        {{0x05, 0, 0, 0, 0, 0, 0, 0}, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(minisignKeyIdText(c.id), c.text);
}

// The id minisign writes in the public key's comment line matches minisignKeyIdText. A key parsed
// from the base64 setting equals one parsed from the file text, and malformed input gives an error
// string.
TEST_F(Signatures, TheKeyIdIsTheOneMinisignNames) {
    const std::string text = trusted->publicText();
    const MinisignKey key = trusted->key();
    EXPECT_NE(text.find("minisign public key " + minisignKeyIdText(key.id)), std::string::npos)
        << text;
    auto fromSetting = parseMinisignKeyBase64(trusted->publicBase64());
    ASSERT_TRUE(std::holds_alternative<MinisignKey>(fromSetting));
    EXPECT_EQ(std::get<MinisignKey>(fromSetting).key, key.key);
    EXPECT_EQ(std::get<MinisignKey>(fromSetting).id, key.id);

    for (const std::string bad :
         {"", "not base64!", "dW50cnVzdGVkIGNvbW1lbnQ6IHgK" /* one line */}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(parseMinisignKeyBase64(bad))) << bad;
    }
    // The secret key file is no public key.
    EXPECT_TRUE(
        std::holds_alternative<std::string>(parseMinisignKey(readFile(trusted->secretFile))));
}

// Each case runs checkSignedPackage with the trusted key and 0.1.1 as the running version. Where
// minisignAgrees is set, it also asks minisign for its own verdict on the same file and signature.
TEST_F(Signatures, OnlyWhatTheTrustedKeySignedForANewerVersionIsAccepted) {
    const std::string comment = testing::releaseComment("0.1.2");
    const std::string good = testing::signWithMinisign(*trusted, package(), comment);
    const std::string legacy = testing::signWithMinisign(*trusted, package(), comment, true);
    const std::string byOther = testing::signWithMinisign(*other, package(), comment);
    const std::string oldVersion =
        testing::signWithMinisign(*trusted, package(), testing::releaseComment("0.1.1"));
    const std::string noVersion =
        testing::signWithMinisign(*trusted, package(), "timestamp:1\tfile:package.tar.gz");
    // "ED" and "Ed" in base64: the tool made one signature of each kind.
    ASSERT_NE(good.find("\nRU"), std::string::npos) << good;
    ASSERT_NE(legacy.find("\nRW"), std::string::npos) << legacy;

    const fs::path changed = dir->path() / "changed.tar.gz";
    std::string content = readFile(package());
    // Flips the lowest bit of the middle byte, so the file keeps its size but changes its content.
    content[content.size() / 2] ^= 0x01;
    writeFile(changed, content);

    // minisignAgrees is false only in the three cases refused by the version checks, which
    // minisign does not make. Those cases use oldVersion or noVersion, and the two checks after
    // the loop show that minisign accepts both.
    struct Case {
        const char* what;
        fs::path file;
        std::string signature;
        std::string offered;
        const char* why;            // empty when accepted
        bool minisignAgrees = true; // the tool judges the signature alone the same way
    };
    const Case cases[] = {
        {"a release signature", package(), good, "0.1.2", ""},
        {"a legacy signature of the whole file", package(), legacy, "0.1.2", ""},
        {"a changed package", changed, good, "0.1.2", "does not match its content"},
        {"a changed package, legacy", changed, legacy, "0.1.2", "does not match its content"},
        {"a changed trusted comment", package(),
         withLine(good, 2, [](std::string l) { return l.replace(l.find("0.1.2"), 5, "0.1.9"); }),
         "0.1.9", "trusted comment has been changed"},
        {"another key", package(), byOther, "0.1.2", "signed with another key"},
        {"another key under the trusted key's id", package(),
         withLine(byOther, 1, [&](std::string l) { return withKeyId(l, trusted->key()); }), "0.1.2",
         "does not match its content"},
        {"the trusted key's signature under another id", package(),
         withLine(good, 1, [&](std::string l) { return withKeyId(l, other->key()); }), "0.1.2",
         "signed with another key"},
        {"a truncated signature", package(), good.substr(0, good.size() / 2), "0.1.2",
         "not the four lines"},
        {"a signature line cut short", package(),
         withLine(good, 1, [](std::string l) { return l.substr(0, l.size() - 8); }), "0.1.2",
         "not minisign signatures"},
        {"a global signature cut short", package(),
         withLine(good, 3, [](std::string l) { return l.substr(0, l.size() - 8); }), "0.1.2",
         "not minisign signatures"},
        {"an unknown algorithm", package(),
         withLine(good, 1, [](std::string l) { return "RXT" + l.substr(3); }), "0.1.2",
         "algorithm is unknown"},
        {"the running version again", package(), oldVersion, "0.1.1", "is not newer than 0.1.1",
         false},
        {"an old package offered as a new version", package(), oldVersion, "0.1.2",
         "signed as version \"0.1.1\"", false},
        {"a signature naming no version", package(), noVersion, "0.1.2", "signed as version \"\"",
         false},
        {"an empty signature", package(), "", "0.1.2", "not the four lines"},
    };
    for (const auto& c : cases) {
        const std::string error =
            checkSignedPackage(c.file, c.signature, trusted->key(), c.offered, "0.1.1", 4096);
        // A case counts as accepted when why is empty, and minisign's verdict is compared with
        // that.
        const bool accepted = std::string(c.why).empty();
        if (accepted) {
            EXPECT_EQ(error, "") << c.what;
        } else {
            EXPECT_NE(error.find(c.why), std::string::npos) << c.what << " → " << error;
        }
        if (c.minisignAgrees) {
            EXPECT_EQ(minisignAccepts(c.file, c.signature), accepted) << c.what;
        }
    }
    // The version checks sit beside a signature minisign itself accepts.
    EXPECT_TRUE(minisignAccepts(package(), oldVersion));
    EXPECT_TRUE(minisignAccepts(package(), noVersion));
}

// Only a tab-separated field that starts exactly with "version:" counts. "version:" inside the
// file field or after a space gives "", and so does an empty comment.
TEST(SignedVersion, IsTheVersionFieldOfTheTrustedComment) {
    EXPECT_EQ(signedVersion("timestamp:1\tfile:x.tar.gz\tversion:0.1.2"), "0.1.2");
    EXPECT_EQ(signedVersion("version:1.0"), "1.0");
    EXPECT_EQ(signedVersion("timestamp:1\tfile:version:0.9.tar.gz"), "");
    EXPECT_EQ(signedVersion("timestamp:1 version:0.1.2"), "");
    EXPECT_EQ(signedVersion(""), "");
}

} // namespace
} // namespace tessam
