/*
 * Finds, reads and writes the host's files. The candidate builders list fixed folders beside the
 * executable and, when set, under the project folder, in search order. readFirstUtf8 returns the
 * first candidate that is a readable, valid UTF-8 file. Writes go through writePrivately, which
 * creates files as 0600 and tightens group and other bits on an existing file the process owns.
 * makePrivateDirectory returns an empty string on success and error text otherwise.
 */
#include "files/disk_files.h"

#include "base/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessam {

namespace fs = std::filesystem;

std::vector<fs::path> geojsonCandidates(const DiskPlaces& places, std::string_view iso2) {
    // A name containing "/", "\", NUL or ".." gives no candidates. The explicit length of 3 is
    // what puts the NUL into the set.
    if (iso2.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        iso2.find("..") != std::string_view::npos) {
        return {};
    }
    // For example, "FR" gives "FR.geo.json". Each place is searched in its admin1 folder before
    // the plain one.
    const std::string file = std::string(iso2) + ".geo.json";
    const fs::path& exe = places.executableDir;
    std::vector<fs::path> out{
        exe / "geojson_admin1" / file,
        exe / "geojson" / file,
        exe / "dist" / "geojson_admin1" / file,
        exe / "dist" / "geojson" / file,
        exe / "resources" / "geojson_admin1" / file,
        exe / "resources" / "geojson" / file,
    };
    // projectDir is a string, so its paths are joined with "/" by hand.
    if (!places.projectDir.empty()) {
        for (const char* folder :
             {"dist/geojson_admin1", "public/geojson_admin1", "dist/geojson", "public/geojson"}) {
            out.emplace_back(places.projectDir + "/" + folder + "/" + file);
        }
    }
    return out;
}

std::vector<fs::path> outlineCandidates(const DiskPlaces& places, std::string_view name) {
    const fs::path& exe = places.executableDir;
    std::vector<fs::path> out{
        exe / "dist" / "geojson" / name,
        exe / "resources" / "geojson" / name,
        exe / "geojson" / name,
    };
    if (!places.projectDir.empty()) {
        // name is used as given; the control server passes only cleaned names that contain no
        // "..".
        out.emplace_back(places.projectDir + "/dist/geojson/" + std::string(name));
    }
    return out;
}

std::optional<std::string> readBinaryFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // bad() flags only a read error; an empty file gives an empty string.
    if (in.bad()) return std::nullopt;
    return content;
}

std::optional<std::string> readUtf8File(const fs::path& path) {
    auto content = readBinaryFile(path);
    if (!content || !isValidUtf8(*content)) return std::nullopt;
    return content;
}

std::optional<std::string> readFirstUtf8(const std::vector<fs::path>& candidates) {
    for (const auto& path : candidates) {
        std::error_code ec;
        // The error_code keeps this from throwing; a missing path falls through to a read that
        // fails.
        if (fs::is_directory(path, ec)) continue;
        if (auto content = readUtf8File(path)) return content;
    }
    return std::nullopt;
}

namespace {

// Logs can hold what a user did and where; other local users have no business reading them, so
// they are created for the owner only, and an older file left readable is tightened.
void writePrivately(const fs::path& path, std::string_view text, int mode) {
    // Mode 0600 applies only when the file is created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0600);
    if (fd < 0) return;
    struct stat st{};
    // Only a file owned by the effective user is tightened; & 0700 keeps just the owner bits.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid())
        ::fchmod(fd, st.st_mode & 0700);
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // EINTR is retried; any other error or a zero-byte write stops, leaving the text partly
        // written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace

void appendToFile(const fs::path& path, std::string_view text) {
    writePrivately(path, text, O_APPEND);
}

void replaceFile(const fs::path& path, std::string_view text) {
    writePrivately(path, text, O_TRUNC);
}

std::string makePrivateDirectory(const fs::path& dir) {
    std::error_code ec;
    // Parents that do not exist yet are ours to create, and nobody else needs to list them.
    const mode_t previous = ::umask(077);
    fs::create_directories(dir, ec);
    ::umask(previous);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0) return "cannot read " + dir.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return dir.string() + " is not a folder";
    if (st.st_uid != ::geteuid()) return dir.string() + " belongs to another user";
    // An existing folder with group or other bits is narrowed to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return "cannot make " + dir.string() + " private: " + std::strerror(errno);
    return {};
}

fs::path executableDirectory() {
    std::error_code ec;
    // This reads the Linux /proc link; an empty path means it could not be read.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

} // namespace tessam
