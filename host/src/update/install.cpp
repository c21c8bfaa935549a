/*
 * Installs update packages into a layout where a root folder holds versions/<version> folders and
 * the symbolic links `current` and `previous`. `unpackPackage` extracts a tar.gz in which every
 * entry must sit under a top folder named for the version. Only plain files and folders are
 * accepted, within entry and byte limits, and the result must contain an executable `tessam`.
 * `switchCurrent` then points `previous` at the running version and `current` at the new one, each
 * by an atomic rename. `markStarted` is called on the version that starts; while holding the
 * exclusive update.lock, which `InstallLock` takes without waiting, it writes the start marker and
 * removes `previous`, the other versions and staging.
 */
#include "update/install.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tessam {

namespace fs = std::filesystem;

namespace {

// Frees the archive reader however `unpackPackage` returns.
struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};

// The entry's name as pieces below the top folder `version`, or empty when the name is refused.
std::optional<std::vector<std::string>> entryPieces(std::string_view name,
                                                    const std::string& version) {
    // With version "0.1.2", "0.1.2/bin/tessam" gives {"0.1.2","bin","tessam"} and "0.1.2/" gives
    // {"0.1.2"}. "0.1.2//x", "0.1.2/../x", "/0.1.2/x" and "other/x" are all refused.
    if (name.empty() || name.front() == '/') return std::nullopt;
    std::vector<std::string> pieces;
    while (!name.empty()) {
        const size_t slash = name.find('/');
        const std::string_view piece = name.substr(0, slash);
        // An empty piece is only the end of a folder's name ("0.1.2/").
        if (piece.empty() && slash != std::string_view::npos) return std::nullopt;
        if (piece == "." || piece == "..") return std::nullopt;
        if (!piece.empty()) pieces.emplace_back(piece);
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    if (pieces.empty() || pieces.front() != version) return std::nullopt;
    return pieces;
}

// Repeats after short writes and after EINTR until every byte is written; any other write error
// gives false.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A symbolic link `name` in `root` to `target`, made beside it and renamed over it.
std::string replaceLink(const fs::path& root, const std::string& name, const std::string& target) {
    // Renaming over `name` replaces it atomically, so `name` always resolves to either the old or
    // the new target. A leftover `.new` is removed first because `create_symlink` fails when the
    // path exists.
    const fs::path fresh = root / (name + ".new");
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::create_symlink(target, fresh, ec);
    if (ec) return "cannot make the link " + fresh.string() + ": " + ec.message();
    if (::rename(fresh.c_str(), (root / name).c_str()) != 0)
        return "cannot move the link " + name + " into place: " + std::strerror(errno);
    return {};
}

// Makes renames and new entries in `dir` durable; a folder that cannot be opened is skipped
// silently.
void syncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// The program must sit directly in a `versions` folder whose parent has a `current` link. For
// /opt/t/versions/0.1.2 this gives root /opt/t and version "0.1.2"; any other shape gives none.
std::optional<InstallLayout> installLayoutOf(const fs::path& programDir) {
    if (programDir.empty()) return std::nullopt;
    const fs::path versions = programDir.parent_path();
    if (versions.filename() != "versions") return std::nullopt;
    const fs::path root = versions.parent_path();
    std::error_code ec;
    if (!fs::is_symlink(root / "current", ec)) return std::nullopt;
    return InstallLayout{root, programDir.filename().string()};
}

// For a link reading "versions/0.1.2" this gives "0.1.2"; an unreadable link or a target outside a
// `versions` folder gives empty text.
std::string currentVersionOf(const fs::path& root) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(root / "current", ec);
    if (ec || target.parent_path().filename() != "versions") return {};
    return target.filename().string();
}

// The file is created when missing. With LOCK_NB, a lock already held through another open of the
// file, even in this process, fails at once and leaves `fd_` at -1, as a failed open does.
InstallLock::InstallLock(const fs::path& root) {
    fd_ = ::open((root / "update.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

InstallLock::~InstallLock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

std::string unpackPackage(const fs::path& archivePath, const fs::path& into,
                          const std::string& version, const UnpackLimits& limits) {
    std::unique_ptr<archive, ArchiveDeleter> a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_gnutar(a.get());
    if (archive_read_open_filename(a.get(), archivePath.c_str(), limits.bufferSize) != ARCHIVE_OK)
        return std::string("the package is not a tar.gz archive: ") + archive_error_string(a.get());
    std::vector<char> buffer(limits.bufferSize);
    uint64_t entries = 0;
    uint64_t total = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const char* rawName = archive_entry_pathname(entry);
        const std::string name = rawName != nullptr ? rawName : "";
        // Every header counts, folders included, and the count is checked before the name.
        if (++entries > limits.maxEntries) return "the package holds too many entries";
        const auto pieces = entryPieces(name, version);
        if (!pieces)
            return "the package holds an entry outside its folder " + version + ": " + name;
        fs::path target = into;
        for (const auto& piece : *pieces)
            target /= piece;
        const mode_t type = archive_entry_filetype(entry);
        std::error_code ec;
        // An existing folder is accepted, so a folder named twice or made earlier for a file is
        // not an error.
        if (type == AE_IFDIR) {
            fs::create_directories(target, ec);
            if (ec) return "cannot make the folder " + name + ": " + ec.message();
            continue;
        }
        // Symbolic links, devices, pipes and hard links, even those typed as regular files, are
        // refused outright.
        if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr)
            return "the package holds " + name + ", which is neither a plain file nor a folder";
        fs::create_directories(target.parent_path(), ec);
        if (ec) return "cannot make the folder for " + name + ": " + ec.message();
        // Executable bits are kept; nothing else of the archive's modes (no set-id bits).
        const mode_t mode = (archive_entry_perm(entry) & 0111) ? 0755 : 0644;
        // O_EXCL makes a repeated file name fail rather than overwrite the earlier copy.
        const int fd =
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) return "cannot write " + name + ": " + std::strerror(errno);
        la_ssize_t got = 0;
        bool ok = true;
        // `total` spans all files, so `maxBytes` bounds the whole unpacked package rather than
        // each file. A negative `got` is a read error and fails the check on the next step.
        while ((got = archive_read_data(a.get(), buffer.data(), buffer.size())) > 0) {
            total += static_cast<uint64_t>(got);
            if (total > limits.maxBytes || !writeAll(fd, buffer.data(), static_cast<size_t>(got))) {
                ok = false;
                break;
            }
        }
        // A file counts only when its data ended cleanly at 0 and reached the disk; it is closed
        // in every case before any return.
        ok = ok && got == 0 && ::fsync(fd) == 0;
        ::close(fd);
        // Checked before `ok` so that exceeding the size limit is reported as such rather than as
        // a write failure.
        if (total > limits.maxBytes) return "the package unpacks to more than allowed";
        if (!ok) return "cannot unpack " + name;
    }
    // Any status but EOF ends the loop, including warnings and fatal errors, and is reported as
    // damage.
    if (status != ARCHIVE_EOF)
        return std::string("the package is damaged: ") + archive_error_string(a.get());
    struct stat program {};
    const fs::path tessam = into / version / "tessam";
    // Requires a regular file with the owner's execute bit, which the mode mapping above gives as
    // 0755.
    if (::lstat(tessam.c_str(), &program) != 0 || !S_ISREG(program.st_mode) ||
        (program.st_mode & S_IXUSR) == 0)
        return "the package holds no program " + version + "/tessam";
    syncFolder(into / version);
    return {};
}

// `previous` moves first, so by the time `current` changes it already points at the running
// version. If the second link fails, `previous` is updated but `current` is left unchanged. Both
// targets are relative to `root`.
std::string switchCurrent(const fs::path& root, const std::string& version,
                          const std::string& runningVersion) {
    // The launcher's way back exists before `current` moves.
    if (std::string error = replaceLink(root, "previous", "versions/" + runningVersion);
        !error.empty())
        return error;
    if (std::string error = replaceLink(root, "current", "versions/" + version); !error.empty())
        return error;
    syncFolder(root);
    return {};
}

// Acts only when `current` selects this version, and gives up without waiting when another holder
// has the lock. If the marker cannot be created, nothing is removed.
void markStarted(const InstallLayout& layout) {
    if (currentVersionOf(layout.root) != layout.version) return;
    InstallLock lock(layout.root);
    if (!lock.held()) return;
    const fs::path marker = layout.root / "versions" / layout.version / kStartedMarker;
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    ::close(fd);
    std::error_code ec;
    fs::remove(layout.root / "previous", ec);
    // Every version folder except this one is removed. A listing or removal error is ignored,
    // leaving the remainder for a later start.
    for (const auto& entry : fs::directory_iterator(layout.root / "versions", ec)) {
        if (entry.path().filename() != layout.version) fs::remove_all(entry.path(), ec);
    }
    fs::remove_all(layout.root / "staging", ec);
}

} // namespace tessam
