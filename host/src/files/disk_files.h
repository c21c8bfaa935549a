#pragma once
// Files the host reads from or writes to disk: outline and region files, and the plain reads and
// writes the logs use. Candidate lists are pure so their order can be checked without touching the
// disk.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

struct DiskPlaces {
    std::filesystem::path executableDir; // empty when it cannot be determined
    std::string projectDir;              // the web project's folder on the build machine
};

// Candidate files for read_geojson, in the order they are tried. Empty when `iso2` could change
// which folder is read (a path separator, "..", or a NUL).
std::vector<std::filesystem::path> geojsonCandidates(const DiskPlaces& places,
                                                     std::string_view iso2);

// Candidate files for the control server's outline route; `name` is already cleaned.
std::vector<std::filesystem::path> outlineCandidates(const DiskPlaces& places,
                                                     std::string_view name);

// The whole file when it opens and reads completely.
std::optional<std::string> readBinaryFile(const std::filesystem::path& path);

// The whole file when it opens, reads completely and is valid UTF-8.
std::optional<std::string> readUtf8File(const std::filesystem::path& path);

// The first candidate that reads as UTF-8.
std::optional<std::string> readFirstUtf8(const std::vector<std::filesystem::path>& candidates);

// Opens for appending, writes, closes; failures are ignored. A new file is readable by its owner
// only (0600), and an existing one is tightened to that.
void appendToFile(const std::filesystem::path& path, std::string_view text);

// Replaces the whole file, with the same rights as appendToFile; failures are ignored.
void replaceFile(const std::filesystem::path& path, std::string_view text);

// Creates `dir` and any missing parents for this user only (0700), and takes group and other
// rights away from an existing one. Empty on success, otherwise why it is not private: not a
// folder, another user's, or rights that cannot be changed.
std::string makePrivateDirectory(const std::filesystem::path& dir);

// The directory of the running executable, empty when it cannot be determined.
std::filesystem::path executableDirectory();

} // namespace tessam
