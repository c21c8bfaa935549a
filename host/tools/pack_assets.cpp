// Packs every file of the built interface into one blob of Brotli-compressed slices plus a C++
// table that points into it, and computes the hash of index.html's inline script for the content
// policy. It rewrites nothing when the folder is unchanged since the last run, so an unchanged
// interface costs neither a recompression nor a relink.
//
//   tessam-pack <dist folder> <output folder> [quality]
#include "../src/assets/inline_script.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <brotli/encode.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sodium.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the generated index finds the table's types, as seen from the host's source folder.
constexpr const char* kTableHeader = "assets/asset_table.h";

struct Item {
    std::string key;
    fs::path file;
    std::string compressed;
    uint64_t size = 0;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeIfChanged(const fs::path& p, const std::string& content) {
    if (fs::exists(p) && readAll(p) == content) return false;
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
    return true;
}

std::string cLiteral(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || std::string_view("/._-+@ ").find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            std::array<char, 8> esc{};
            std::snprintf(esc.data(), esc.size(), "\\%03o", c);
            out += esc.data();
        }
    }
    return out + "\"";
}

std::string sha256Source(std::string_view text) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size());
    std::array<char, 64> b64{};
    sodium_bin2base64(b64.data(), b64.size(), digest.data(), digest.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return std::string("sha256-") + b64.data();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tessam-pack <dist folder> <output folder> [quality]\n";
        return 2;
    }
    if (sodium_init() < 0) return 1;
    const fs::path dist = argv[1];
    const fs::path outDir = argv[2];
    const int quality = argc > 3 ? std::stoi(argv[3]) : 7;
    fs::create_directories(outDir);

    std::vector<Item> items;
    std::ostringstream manifest;
    // The generated source's shape is part of what was packed: a build folder packed before the
    // table's header moved must not keep a source that includes the old path.
    manifest << "quality " << quality << "\nheader " << kTableHeader << "\n";
    if (fs::is_directory(dist)) {
        for (const auto& entry : fs::recursive_directory_iterator(dist)) {
            if (!entry.is_regular_file()) continue;
            Item item;
            item.key = "/" + fs::relative(entry.path(), dist).generic_string();
            item.file = entry.path();
            items.push_back(std::move(item));
        }
    } else {
        std::cerr << "tessam-pack: " << dist << " is missing; packing an empty table\n";
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.key < b.key; });
    for (const auto& item : items) {
        const auto stamp = fs::last_write_time(item.file).time_since_epoch().count();
        manifest << item.key << " " << fs::file_size(item.file) << " " << stamp << "\n";
    }
    const fs::path manifestPath = outDir / "manifest.txt";
    const fs::path blobPath = outDir / "assets.bin";
    const fs::path indexPath = outDir / "asset_index.cpp";
    if (fs::exists(blobPath) && fs::exists(indexPath) && fs::exists(manifestPath) &&
        readAll(manifestPath) == manifest.str()) {
        return 0;
    }

    // Two workers: the build machines have two cores, shared with the rest of the build.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i = next++; i < items.size(); i = next++) {
            const std::string raw = readAll(items[i].file);
            items[i].size = raw.size();
            std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
            size_t outSize = out.size();
            // A window no larger than the file saves the encoder from setting up 4 MB tables for
            // every small module.
            int window = BROTLI_MIN_WINDOW_BITS;
            while (window < 22 && (size_t{1} << window) < raw.size())
                ++window;
            if (!BrotliEncoderCompress(quality, window, BROTLI_MODE_GENERIC, raw.size(),
                                       reinterpret_cast<const uint8_t*>(raw.data()), &outSize,
                                       reinterpret_cast<uint8_t*>(out.data()))) {
                failed = true;
                return;
            }
            out.resize(outSize);
            items[i].compressed = std::move(out);
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    if (failed) {
        std::cerr << "tessam-pack: compression failed\n";
        return 1;
    }

    std::string scriptHash;
    std::ostringstream blob;
    std::ostringstream index;
    index << "// Generated by tessam-pack from " << dist.generic_string() << "; do not edit.\n"
          << "#include \"" << kTableHeader << "\"\n\n"
          << "extern \"C\" const unsigned char tessam_asset_blob[];\n\n"
          << "namespace tessam {\nnamespace {\nconst AssetEntry kEntries[] = {\n";
    uint64_t offset = 0;
    uint64_t raw = 0;
    for (const auto& item : items) {
        index << "    {" << cLiteral(item.key) << ", " << offset << "u, " << item.compressed.size()
              << "u, " << item.size << "u},\n";
        blob << item.compressed;
        offset += item.compressed.size();
        raw += item.size;
        if (item.key == "/index.html") {
            if (const auto script = tessam::inlineScriptText(readAll(item.file))) {
                scriptHash = sha256Source(*script);
            }
        }
    }
    if (items.empty()) index << "    {\"\", 0u, 0u, 0u},\n";
    index << "};\n} // namespace\n\nconst AssetTableData& builtInAssets() {\n"
          << "    static const AssetTableData data{kEntries, " << items.size()
          << "u, tessam_asset_blob, " << cLiteral(scriptHash) << "};\n"
          << "    return data;\n}\n\n} // namespace tessam\n";

    std::string blobText = blob.str();
    blobText.append(16, '\0'); // an empty table still needs a symbol to point at
    {
        std::ofstream out(blobPath, std::ios::binary | std::ios::trunc);
        out << blobText;
    }
    writeIfChanged(indexPath, index.str());
    writeIfChanged(manifestPath, manifest.str());
    std::cout << "tessam-pack: " << items.size() << " files, " << raw << " bytes -> " << offset
              << " bytes (quality " << quality << ")\n";
    return 0;
}
