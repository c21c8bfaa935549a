/*
 * Fetches the update manifest over HTTPS, and on install downloads, verifies and unpacks the
 * package it names, then makes that version current. newerManifest fetches and parses latest.json
 * and keeps it only when its version beats the running one; check turns that into an offer, and
 * install fetches it again before downloading. checkSignedPackage binds the package to the
 * manifest's version through the signed trusted comment. Each install rebuilds the staging folder
 * under the install lock and removes it on every return.
 */
#include "update/updater.h"

#include "update/manifest.h"
#include "update/version.h"

#include <system_error>

namespace tessam {

namespace fs = std::filesystem;

namespace {

std::string manifestUrl(const std::string& base) {
    std::string url = base;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + "/latest.json";
}

} // namespace

// The comment is read as tab-separated fields and the first one starting with "version:" wins:
// "timestamp:1\tversion:0.2.0" gives "0.2.0", while "version: 0.2.0" keeps its space and later
// fails to equal the offered version.
std::string signedVersion(std::string_view comment) {
    constexpr std::string_view key = "version:";
    while (!comment.empty()) {
        const size_t tab = comment.find('\t');
        const std::string_view field = comment.substr(0, tab);
        if (field.starts_with(key)) return std::string(field.substr(key.size()));
        if (tab == std::string_view::npos) break;
        comment.remove_prefix(tab + 1);
    }
    return {};
}

std::string checkSignedPackage(const fs::path& package, std::string_view signature,
                               const MinisignKey& key, const std::string& offered,
                               const std::string& current, size_t bufferSize) {
    auto verified = verifyMinisign(package, signature, key, bufferSize);
    if (auto* error = std::get_if<std::string>(&verified)) return *error;
    const std::string version = signedVersion(std::get<MinisignVerified>(verified).trustedComment);
    // The version comes from the signed comment, so an old signed package cannot be offered again
    // under a new number.
    if (version != offered)
        return "the package is signed as version \"" + version + "\", not " + offered;
    if (compareVersions(version, current) <= 0)
        return "the package's version " + version + " is not newer than " + current;
    return {};
}

Updater::Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

std::variant<std::optional<UpdateManifest>, std::string> Updater::newerManifest() {
    // The manifest download is limited to maxManifestBytes.
    if (settings_.baseUrl.empty()) return std::string("this build has no update address");
    const HttpsAnswer answer =
        httpsGetText(manifestUrl(settings_.baseUrl), settings_.maxManifestBytes, settings_.https);
    if (!answer.error.empty()) return answer.error;
    auto parsed = parseUpdateManifest(answer.body, settings_.platform);
    if (auto* error = std::get_if<std::string>(&parsed)) return *error;
    auto& manifest = std::get<UpdateManifest>(parsed);
    // A version that is not newer is no error: the result is an empty optional, and check reports
    // no offer.
    if (compareVersions(manifest.version, settings_.currentVersion) <= 0)
        return std::optional<UpdateManifest>();
    return std::optional<UpdateManifest>(std::move(manifest));
}

std::variant<std::optional<UpdateOffer>, std::string> Updater::check() {
    auto found = newerManifest();
    if (auto* error = std::get_if<std::string>(&found)) return *error;
    const auto& manifest = std::get<std::optional<UpdateManifest>>(found);
    if (!manifest) return std::optional<UpdateOffer>();
    return std::optional<UpdateOffer>(
        UpdateOffer{manifest->version, manifest->notes, manifest->date});
}

std::string Updater::install(const DownloadProgress& progress) {
    // exchange returns the value before the store, so a second call while one runs sees true; Done
    // clears the flag again on every return below.
    if (installing_.exchange(true)) return "an update is already being installed";
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag = false; }
    } done{installing_};

    // The layout and the key are checked before any network traffic, so an uninstalled or keyless
    // build fails at once.
    const auto layout = installLayoutOf(settings_.programDir);
    if (!layout)
        return "this copy of Tessam was not installed with `make install`, so it cannot update "
               "itself";
    auto key = parseMinisignKeyBase64(settings_.publicKey);
    if (auto* error = std::get_if<std::string>(&key))
        return "this build trusts no update key: " + *error;

    // The manifest is fetched again rather than taken from check, so what is installed is the
    // offer as it stands now.
    auto found = newerManifest();
    if (auto* error = std::get_if<std::string>(&found)) return *error;
    const auto& manifest = std::get<std::optional<UpdateManifest>>(found);
    if (!manifest) return kNoUpdateMessage;

    // The lock is taken before staging is touched, so two copies never clear or fill the same
    // staging folder.
    InstallLock lock(layout->root);
    if (!lock.held()) return "another copy of Tessam is installing an update";
    const fs::path staging = layout->root / "staging";
    std::error_code ec;
    // A failure to remove old staging is not reported here; only a failure to create the folders
    // is.
    fs::remove_all(staging, ec);
    fs::create_directories(staging / "unpacked", ec);
    if (ec) return "cannot make " + staging.string() + ": " + ec.message();
    // Whatever happens below, nothing of this attempt stays behind but the installed version.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup{staging};

    const fs::path package = staging / "package.tar.gz";
    if (std::string error = httpsDownload(manifest->url, package, settings_.maxPackageBytes,
                                          settings_.https, progress);
        !error.empty())
        return error;
    // The signature check reads the package in pieces of the HTTPS buffer size.
    if (std::string error = checkSignedPackage(
            package, manifest->signature, std::get<MinisignKey>(key), manifest->version,
            settings_.currentVersion, settings_.https.bufferSize);
        !error.empty())
        return error;
    // Unpacking leaves the new version in staging/unpacked/<version>, the folder moved into place
    // below.
    if (std::string error =
            unpackPackage(package, staging / "unpacked", manifest->version, settings_.unpack);
        !error.empty())
        return error;

    const fs::path target = layout->root / "versions" / manifest->version;
    // When current already points at this version, installed but not yet started, its folder is
    // left as it is and only the links are set again.
    if (currentVersionOf(layout->root) != manifest->version) {
        // A folder of this version that is not current is a failed or rolled-back attempt.
        fs::remove_all(target, ec);
        // The rename's error replaces any error from removing the old folder, so only a failed
        // move is reported.
        fs::rename(staging / "unpacked" / manifest->version, target, ec);
        if (ec) return "cannot move the new version into place: " + ec.message();
    }
    // `previous` is pointed at the running version, so it stays until the new one has started
    // once.
    return switchCurrent(layout->root, manifest->version, layout->version);
}

} // namespace tessam
