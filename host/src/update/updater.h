#pragma once
// The update channel over HTTPS: the manifest at <base>/latest.json, the package it names, checked
// against the minisign key this build trusts, unpacked beside the installed versions and made
// current. The program then ends; the launcher starts the new version when the user reopens it.
#include "update/channel.h"
#include "update/https.h"
#include "update/install.h"
#include "update/manifest.h"
#include "update/minisign.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessam {

struct UpdaterSettings {
    std::string baseUrl;   // the update base address, "https://<host>/tessam/cn"
    std::string publicKey; // base64 of the two-line minisign public key text
    std::string currentVersion;
    std::string platform = "linux-x86_64";
    std::filesystem::path programDir; // the running program's folder
    uint64_t maxManifestBytes = 64 * 1024;
    uint64_t maxPackageBytes = uint64_t(256) << 20;
    UnpackLimits unpack;
    HttpsOptions https;
};

// Verifies the package's signature with `key` and what the signature's trusted comment says:
// its `version:` field must be `offered` (the manifest's version), and that must be strictly
// newer than `current`. Empty when the package may be installed, otherwise why not.
std::string checkSignedPackage(const std::filesystem::path& package, std::string_view signature,
                               const MinisignKey& key, const std::string& offered,
                               const std::string& current, size_t bufferSize = 64 * 1024);

// The trusted comment's `version:` field (fields are separated by tabs); empty when it has none.
std::string signedVersion(std::string_view trustedComment);

class Updater final : public UpdateChannel {
public:
    explicit Updater(UpdaterSettings settings);

    std::string currentVersion() const override { return settings_.currentVersion; }
    std::variant<std::optional<UpdateOffer>, std::string> check() override;
    std::string install(const DownloadProgress& progress) override;

    const UpdaterSettings& settings() const { return settings_; }

private:
    // The manifest when it offers a version newer than the running one.
    std::variant<std::optional<UpdateManifest>, std::string> newerManifest();

    UpdaterSettings settings_;
    std::atomic<bool> installing_{false};
};

} // namespace tessam
