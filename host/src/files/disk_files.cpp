#include "files/disk_files.h"

#include "base/text.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tessam {

namespace fs = std::filesystem;

std::vector<fs::path> geojsonCandidates(const DiskPlaces& places, std::string_view iso2) {
    if (iso2.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        iso2.find("..") != std::string_view::npos) {
        return {};
    }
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
        out.emplace_back(places.projectDir + "/dist/geojson/" + std::string(name));
    }
    return out;
}

std::optional<std::string> readBinaryFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
        if (fs::is_directory(path, ec)) continue;
        if (auto content = readUtf8File(path)) return content;
    }
    return std::nullopt;
}

void appendToFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void replaceFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

fs::path executableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

} // namespace tessam
