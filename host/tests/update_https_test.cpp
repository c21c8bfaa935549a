// The updater against a local update host over real HTTPS, with a certificate authority made for
// the test: what it checks, what it refuses, and that a failed update leaves the installed
// version as it was.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include "fakes.h"
#include "update/updater.h"
#include "update_support.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace tessam {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::readFile;
using testing::writeFile;

// The program packed into the 0.1.2 package. The install test reads it back through the current
// link to show that the new version's file is in place, not the old one.
constexpr const char* kProgram = "#!/bin/sh\necho the new version\n";

// Each test gets a fresh install root with 0.1.1 as current, an HTTPS update host whose manifest
// offers 0.1.2 with the trusted key's signature, and a plain HTTP server that answers the same
// paths. The certificate authority, keys, package and signatures are made once per suite, since
// making them runs openssl, minisign and tar.
class UpdateOverHttps : public ::testing::Test {
protected:
    // gtest calls this before any fixture exists, so the suite-wide objects live behind raw static
    // pointers. The two signatures cover the same package with the same trusted comment and differ
    // only in the key.
    static void SetUpTestSuite() {
        shared = new testing::TempDir;
        authority = new testing::TestAuthority(testing::makeAuthority(shared->path() / "ca"));
        trusted = new testing::SigningKey(testing::makeSigningKey(shared->path(), "trusted"));
        other = new testing::SigningKey(testing::makeSigningKey(shared->path(), "other"));
        packagePath = new fs::path(testing::makePackage(shared->path(), "0.1.2", kProgram));
        goodSignature = new std::string(
            testing::signWithMinisign(*trusted, *packagePath, testing::releaseComment("0.1.2")));
        otherSignature = new std::string(
            testing::signWithMinisign(*other, *packagePath, testing::releaseComment("0.1.2")));
    }
    // shared is deleted last, after the objects whose files were made under its path.
    static void TearDownTestSuite() {
        delete authority;
        delete trusted;
        delete other;
        delete packagePath;
        delete goodSignature;
        delete otherSignature;
        delete shared;
    }

    // host is built from the suite's authority, so SetUpTestSuite must already have run. The plain
    // server is bound first so that plainUrl knows its port before any case builds an address from
    // it.
    UpdateOverHttps() : host(*authority) {
        // A plain HTTP host that would answer as the real one does: a redirect there must be
        // refused for its scheme, not because nothing answers.
        plainPort = plain.bind_to_any_port("127.0.0.1");
        // Serves the same manifest text as the HTTPS route. It reads under the mutex because the
        // server thread answers while a test may be replacing the text.
        plain.Get("/tessam/cn/latest.json",
                  [this](const httplib::Request&, httplib::Response& res) {
                      std::lock_guard lock(mutex);
                      res.set_content(manifest, "application/json");
                  });
        plain.Get("/tessam/cn/tessam-0.1.2.tar.gz",
                  [this](const httplib::Request&, httplib::Response& res) {
                      res.set_content(package, "application/gzip");
                  });
        // listen_after_bind blocks this thread until stop(). The wait below gives up after 1000
        // tries of 5 ms each, about five seconds.
        plainThread = std::thread([this] { plain.listen_after_bind(); });
        // stop() only reaches a server that is already listening.
        for (int i = 0; i < 1000 && !plain.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Lays out the installed shape the updater works on: an executable versions/0.1.1/tessam,
        // with current as a relative symlink to its directory.
        writeFile(root / "versions" / "0.1.1" / "tessam", "#!/bin/sh\necho 0.1.1\n", true);
        fs::create_directory_symlink("versions/0.1.1", root / "current");
        package = readFile(*packagePath);
        // The default offer is 0.1.2 at the HTTPS package route with the good signature. Tests
        // that need another offer call serveManifest again, which replaces the text and keeps the
        // route.
        serveManifest("0.1.2", host.url("/tessam/cn/tessam-0.1.2.tar.gz"), *goodSignature);
        host.server().Get("/tessam/cn/tessam-0.1.2.tar.gz",
                          [this](const httplib::Request&, httplib::Response& res) {
                              res.set_content(package, "application/gzip");
                          });
    }

    // Stops and joins only the plain server. host is a member, so its own destructor runs after
    // this body.
    ~UpdateOverHttps() override {
        plain.stop();
        plainThread.join();
    }
    std::string plainUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(plainPort) + path;
    }

    // Base64-encodes the whole minisign signature text into the manifest's signature field. For
    // example, a 300-byte signature gives 400 characters plus the NUL the encoder appends, and the
    // resize at the first NUL drops that terminator.
    void serveManifest(const std::string& version, const std::string& url,
                       const std::string& signature) {
        std::string base64(
            sodium_base64_ENCODED_LEN(signature.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(base64.data(), base64.size(),
                          reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), sodium_base64_VARIANT_ORIGINAL);
        base64.resize(base64.find('\0'));
        setManifest(json{{"version", version},
                         {"notes", "Faster globe"},
                         {"pub_date", "2026-12-01T10:00:00Z"},
                         {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", base64}}}}}}
                        .dump());
    }
    // Registers the HTTPS route only on the first call. Later serveManifest calls in the same test
    // then swap the text without adding a second handler for the path.
    void setManifest(std::string text) {
        std::lock_guard lock(mutex);
        manifest = std::move(text);
        if (!manifestRoute) {
            manifestRoute = true;
            host.server().Get("/tessam/cn/latest.json",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  std::lock_guard lock(mutex);
                                  res.set_content(manifest, "application/json");
                              });
        }
    }

    // Settings of an installed 0.1.1 that trusts only the trusted key and, for HTTPS, only the
    // test's authority. Tests copy this and change one field.
    UpdaterSettings settings() {
        UpdaterSettings s;
        s.baseUrl = host.url("/tessam/cn");
        s.publicKey = trusted->publicBase64();
        s.currentVersion = "0.1.1";
        s.programDir = root / "versions" / "0.1.1";
        s.https.caFile = authority->caCertificate;
        s.https.stallSeconds = 5;
        return s;
    }

    // What the progress callbacks reported: the event order with runs of chunks folded into one
    // Progress entry, the length passed to started, and the sum of all chunk lengths.
    struct Heard {
        std::vector<std::string> events;
        uint64_t announced = 0;
        uint64_t received = 0;
    };
    // Runs install with callbacks that fill heard and returns the updater's error text, which is
    // empty on success. The chunk callback compares with the last event, so it expects started to
    // have come first.
    std::string install(Updater& updater, Heard& heard) {
        DownloadProgress progress;
        progress.started = [&](uint64_t length) {
            heard.events.push_back("Started");
            heard.announced = length;
        };
        progress.chunk = [&](uint64_t length) {
            if (heard.events.back() != "Progress") heard.events.push_back("Progress");
            heard.received += length;
        };
        progress.finished = [&] { heard.events.push_back("Finished"); };
        return updater.install(progress);
    }

    // Nothing of a failed update is left, and 0.1.1 is still what starts.
    void expectUntouched(const std::string& what) {
        // Five checks: current still points at 0.1.1, there is no previous link, no unpacked
        // 0.1.2, no staging directory, and the old program is unchanged byte for byte.
        EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.1") << what;
        EXPECT_FALSE(fs::exists(root / "previous")) << what;
        EXPECT_FALSE(fs::exists(root / "versions" / "0.1.2")) << what;
        EXPECT_FALSE(fs::exists(root / "staging")) << what;
        EXPECT_EQ(readFile(root / "versions" / "0.1.1" / "tessam"), "#!/bin/sh\necho 0.1.1\n")
            << what;
    }

    // Suite-wide objects. They are set once in SetUpTestSuite and every test only reads them.
    static testing::TempDir* shared;
    static testing::TestAuthority* authority;
    static testing::SigningKey* trusted;
    static testing::SigningKey* other;
    static fs::path* packagePath;
    static std::string* goodSignature;
    static std::string* otherSignature;

    // Members initialise in declaration order. root is built from dir, which is declared before
    // it, and host needs only the static authority.
    testing::TempDir dir;
    fs::path root = dir.path() / "share" / "tessam";
    testing::UpdateHost host;
    httplib::Server plain;
    int plainPort = 0;
    std::thread plainThread;
    // Guards manifest, which is shared between the test thread and the handler threads of both
    // servers.
    std::mutex mutex;
    std::string manifest;
    bool manifestRoute = false;
    std::string package;
};

testing::TempDir* UpdateOverHttps::shared = nullptr;
testing::TestAuthority* UpdateOverHttps::authority = nullptr;
testing::SigningKey* UpdateOverHttps::trusted = nullptr;
testing::SigningKey* UpdateOverHttps::other = nullptr;
fs::path* UpdateOverHttps::packagePath = nullptr;
std::string* UpdateOverHttps::goodSignature = nullptr;
std::string* UpdateOverHttps::otherSignature = nullptr;

// check returns either an error string or an optional offer, and the optional is empty when
// nothing newer is found.
TEST_F(UpdateOverHttps, ChecksTheManifestForANewerVersion) {
    Updater updater(settings());
    auto found = updater.check();
    ASSERT_TRUE(std::holds_alternative<std::optional<UpdateOffer>>(found))
        << std::get<std::string>(found);
    const auto& offer = std::get<std::optional<UpdateOffer>>(found);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "0.1.2");
    EXPECT_EQ(offer->notes, "Faster globe");
    EXPECT_EQ(offer->date, "2026-12-01T10:00:00Z");

    // The offer is declined for an equal version, an older one, and the four-part 0.1.1.5. Each of
    // these manifests is served while the same Updater is kept.
    for (const char* version : {"0.1.1", "0.1.0", "0.1.1.5"}) {
        serveManifest(version, host.url("/x"), *goodSignature);
        auto same = updater.check();
        ASSERT_TRUE(std::holds_alternative<std::optional<UpdateOffer>>(same)) << version;
        EXPECT_FALSE(std::get<std::optional<UpdateOffer>>(same)) << version;
    }
}

// Each case replaces the base address or the CA file. It then expects the phrase why inside the
// error, or an offer when why is empty.
TEST_F(UpdateOverHttps, AChecksFailureSaysWhy) {
    host.server().Get("/bad/latest.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"version\": ", "application/json");
    });
    host.server().Get("/big/latest.json", [](const httplib::Request&, httplib::Response& res) {
        // Puts 70 KiB of spaces before a valid {}, so the body is well-formed JSON and only its
        // size can make it fail.
        res.set_content(std::string(70 * 1024, ' ') + "{}", "application/json");
    });
    // Redirects the HTTPS request to the plain server, which would serve the real manifest. The
    // failure must therefore come from the scheme, not from a missing answer.
    host.server().Get("/tohttp/latest.json",
                      [this](const httplib::Request&, httplib::Response& res) {
                          res.set_redirect(plainUrl("/tessam/cn/latest.json"));
                      });
    // A redirect that stays on HTTPS is followed, and the offer is still found.
    host.server().Get("/tohttps/latest.json",
                      [this](const httplib::Request&, httplib::Response& res) {
                          res.set_redirect(host.url("/tessam/cn/latest.json"));
                      });
    struct Case {
        std::string base;
        std::string caFile;
        const char* why; // empty when an update is found
    };
    const std::string ca = authority->caCertificate;
    const Case cases[] = {
        {host.url("/missing"), ca, "answered 404"},
        {host.url("/bad"), ca, "not a JSON object"},
        {host.url("/big"), ca, "larger than"},
        {host.url("/tohttp"), ca, "not https"},
        {host.url("/tohttps"), ca, ""},
        {plainUrl("/tessam/cn"), ca, "only https"},
        {"ftp://127.0.0.1/tessam/cn", ca, "only https"},
        {"", ca, "no update address"},
        // The system's authorities do not know the test's, and verification never turns off.
        {host.url("/tessam/cn"), "", "certificate"},
        {"https://localhost:" + std::to_string(host.port()) + "/tessam/cn", ca, ""},
        {"https://127.0.0.1:1/tessam/cn", ca, "cannot fetch"},
    };
    // A new Updater for each case, so nothing an earlier case loaded carries over.
    for (const auto& c : cases) {
        UpdaterSettings s = settings();
        s.baseUrl = c.base;
        s.https.caFile = c.caFile;
        Updater updater(s);
        auto found = updater.check();
        if (std::string(c.why).empty()) {
            ASSERT_TRUE(std::holds_alternative<std::optional<UpdateOffer>>(found))
                << c.base << " → " << std::get<std::string>(found);
            EXPECT_TRUE(std::get<std::optional<UpdateOffer>>(found)) << c.base;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(found)) << c.base;
            EXPECT_NE(std::get<std::string>(found).find(c.why), std::string::npos)
                << c.base << " → " << std::get<std::string>(found);
        }
    }
}

// A full install of the signed 0.1.2. The announced length and the summed chunks both equal the
// package size, current moves to 0.1.2, previous keeps 0.1.1, and staging is gone.
TEST_F(UpdateOverHttps, InstallsASignedNewerPackageWithProgress) {
    Updater updater(settings());
    Heard heard;
    ASSERT_EQ(install(updater, heard), "");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"Started", "Progress", "Finished"}));
    EXPECT_EQ(heard.announced, package.size());
    EXPECT_EQ(heard.received, package.size());
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.2");
    EXPECT_EQ(fs::read_symlink(root / "previous"), "versions/0.1.1");
    EXPECT_EQ(readFile(root / "current" / "tessam"), kProgram);
    EXPECT_FALSE(fs::exists(root / "staging"));
    // The running version stays until the new one has started.
    EXPECT_TRUE(fs::exists(root / "versions" / "0.1.1" / "tessam"));
}

// A chunked response carries no Content-Length, so started reports 0 while the chunks still add up
// to the whole package.
TEST_F(UpdateOverHttps, ADownloadWithoutAnnouncedLengthStartsAtZero) {
    host.server().Get("/chunked.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/gzip", [this](size_t offset, httplib::DataSink& sink) {
                // Sends 4096-byte pieces. For example, a 10000-byte package goes out as 4096, 4096
                // and 1808 bytes, then done() is called once offset reaches the end.
                if (offset < package.size()) {
                    const size_t n = std::min<size_t>(4096, package.size() - offset);
                    sink.write(package.data() + offset, n);
                } else {
                    sink.done();
                }
                return true;
            });
    });
    serveManifest("0.1.2", host.url("/chunked.tar.gz"), *goodSignature);
    Updater updater(settings());
    Heard heard;
    ASSERT_EQ(install(updater, heard), "");
    EXPECT_EQ(heard.announced, 0u);
    EXPECT_EQ(heard.received, package.size());
    EXPECT_EQ(heard.events.back(), "Finished");
    EXPECT_EQ(fs::read_symlink(root / "current"), "versions/0.1.2");
}

TEST_F(UpdateOverHttps, AFailedInstallLeavesTheInstalledVersion) {
    const std::string packageUrl = host.url("/tessam/cn/tessam-0.1.2.tar.gz");
    // Announces the full length but writes only the first half, then returns false on the next
    // call. The client therefore sees the connection close short of the announced size.
    host.server().Get("/cut.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(package.size(), "application/gzip",
                                 [this](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false; // the connection drops
                                     sink.write(package.data(), package.size() / 2);
                                     return true;
                                 });
    });
    // Never calls done(), so the body has no end and only maxPackageBytes can stop the download.
    host.server().Get("/endless.tar.gz", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/gzip", [](size_t, httplib::DataSink& sink) {
            const std::string piece(16 * 1024, 'x');
            return sink.write(piece.data(), piece.size());
        });
    });
    host.server().Get("/tohttp.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plainUrl("/tessam/cn/tessam-0.1.2.tar.gz"));
    });
    struct Case {
        const char* what;
        std::string version;
        std::string url;
        std::string signature;
        uint64_t maxPackage;
        const char* why;
    };
    // maxPackage is 1 MiB except where the limit is what the case tests: 64 bytes against the real
    // package, and 256 KiB against the endless stream.
    const Case cases[] = {
        {"a package cut off midway", "0.1.2", host.url("/cut.tar.gz"), *goodSignature, 1 << 20,
         "cut off"},
        {"a package larger than announced allowed", "0.1.2", packageUrl, *goodSignature, 64,
         "larger than"},
        {"a package that never ends", "0.1.2", host.url("/endless.tar.gz"), *goodSignature,
         256 * 1024, "larger than"},
        {"a package that is not there", "0.1.2", host.url("/nothing.tar.gz"), *goodSignature,
         1 << 20, "answered 404"},
        {"a package over http", "0.1.2", plainUrl("/tessam/cn/tessam-0.1.2.tar.gz"), *goodSignature,
         1 << 20, "only https"},
        {"a package redirected to http", "0.1.2", host.url("/tohttp.tar.gz"), *goodSignature,
         1 << 20, "not https"},
        {"a package signed with another key", "0.1.2", packageUrl, *otherSignature, 1 << 20,
         "signed with another key"},
        {"an offer of a version the package is not", "0.1.3", packageUrl, *goodSignature, 1 << 20,
         "signed as version \"0.1.2\", not 0.1.3"},
        {"nothing newer", "0.1.1", packageUrl, *goodSignature, 1 << 20, "未发现可用更新"},
    };
    // Every case serves its own manifest into the same fixture, then checks the install root. A
    // case that left files behind would also make the cases after it fail.
    for (const auto& c : cases) {
        serveManifest(c.version, c.url, c.signature);
        UpdaterSettings s = settings();
        s.maxPackageBytes = c.maxPackage;
        Updater updater(s);
        Heard heard;
        const std::string error = install(updater, heard);
        EXPECT_NE(error, "") << c.what;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.what << " → " << error;
        expectUntouched(c.what);
    }
}

// Two refusals: a program directory outside the root's versions directory, and an empty public
// key. heard is shared by both, so an empty events list shows that neither install called started.
TEST_F(UpdateOverHttps, ACopyNotInstalledOrWithoutAKeyInstallsNothing) {
    UpdaterSettings loose = settings();
    loose.programDir = dir.path() / "build" / "host";
    Heard heard;
    Updater notInstalled(loose);
    EXPECT_NE(install(notInstalled, heard).find("not installed"), std::string::npos);

    UpdaterSettings keyless = settings();
    keyless.publicKey = "";
    Updater withoutKey(keyless);
    EXPECT_NE(install(withoutKey, heard).find("trusts no update key"), std::string::npos);
    EXPECT_TRUE(heard.events.empty()); // refused before any download
    expectUntouched("refused before the download");
}

} // namespace
} // namespace tessam
