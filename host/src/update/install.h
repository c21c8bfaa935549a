#pragma once
// The installed program on disk, per user:
//   <root>/versions/<version>/tessam   one folder per version, the program and its files
//   <root>/current  -> versions/<v>    what the launcher starts (a relative symbolic link)
//   <root>/previous -> versions/<v>    the version before, kept until the new one has started once
//   <root>/staging/                    an update being downloaded and unpacked
//   <root>/update.lock                 held while an update installs or old versions are removed
// A link moves by renaming a new link over it, so a reader sees the old target or the new one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tessam {

struct InstallLayout {
    std::filesystem::path root;
    std::string version; // the folder name of the running program's version
};

// The layout the program in `programDir` runs from, when it is <root>/versions/<v> and <root>
// has a `current` link; none for a program run from its build folder.
std::optional<InstallLayout> installLayoutOf(const std::filesystem::path& programDir);

// The version folder `current` points at; empty when it points at none.
std::string currentVersionOf(const std::filesystem::path& root);

// Held while it lives: an exclusive lock on <root>/update.lock, so two running copies never
// install or remove versions at the same time.
class InstallLock {
public:
    explicit InstallLock(const std::filesystem::path& root);
    ~InstallLock();
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct UnpackLimits {
    uint64_t maxBytes = uint64_t(1) << 30; // all files together
    uint64_t maxEntries = 10000;
    size_t bufferSize = 64 * 1024;
};

// Unpacks the gzip-compressed tar `archive` into the empty folder `into`. Every entry must lie
// inside the one top folder `version` and be a plain file or folder: absolute names, "." or ".."
// pieces, links and devices are refused, so nothing in the archive can choose where a file goes.
// The folder must end up holding an executable `tessam`. Empty on success, otherwise why not.
std::string unpackPackage(const std::filesystem::path& archive, const std::filesystem::path& into,
                          const std::string& version, const UnpackLimits& limits = {});

// Points `previous` at the running version and then `current` at `version`, each by renaming a
// new link over the old one. Empty on success.
std::string switchCurrent(const std::filesystem::path& root, const std::string& version,
                          const std::string& runningVersion);

// The running version has started: when it is the current one, marks its folder as started and
// removes `previous`, every other version folder and any leftover staging. Does nothing while
// another copy holds the install lock.
void markStarted(const InstallLayout& layout);

// The file in a version folder that says the version has started once.
inline constexpr const char* kStartedMarker = ".started";

} // namespace tessam
