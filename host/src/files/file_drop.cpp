/*
 * Reads files dropped from another program, within count and size limits, and builds a page script
 * that rebuilds them as File objects and fires a drop event at a point. readDroppedFiles yields
 * DroppedFile records and leaves mimeType empty; fileDropScript base64-encodes each record's bytes
 * into a JSON literal that the script turns back into bytes with atob.
 */
#include "files/file_drop.h"

#include "files/disk_files.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <system_error>

namespace tessam {

namespace {

std::string base64(const std::string& bytes) {
    // The encoded length counts a terminating NUL, so 3 bytes give a 5-byte buffer: 4 characters
    // and the NUL.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1); // the terminating NUL
    return text;
}

} // namespace

std::vector<DroppedFile> readDroppedFiles(const std::vector<std::filesystem::path>& paths,
                                          const DropLimits& limits) {
    std::vector<DroppedFile> files;
    uintmax_t total = 0;
    for (const auto& path : paths) {
        // The cap counts files kept, so skipped paths use up no slot.
        if (files.size() >= limits.maxFiles) break;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        const uintmax_t size = std::filesystem::file_size(path, ec);
        // Over-limit files are skipped, not fatal: with the 64 MiB default total, files of 40, 30
        // and 20 MiB keep the first and last, since 40 + 30 exceeds it and 40 + 20 does not.
        if (ec || size > limits.maxFileBytes || total + size > limits.maxTotalBytes) continue;
        auto bytes = readBinaryFile(path);
        if (!bytes) continue;
        total += bytes->size();
        DroppedFile file;
        file.name = path.filename().string();
        const auto modified = std::filesystem::last_write_time(path, ec);
        // A failed time read leaves modifiedMs at 0; otherwise it is milliseconds since the Unix
        // epoch.
        if (!ec) {
            const auto since = std::chrono::file_clock::to_sys(modified);
            file.modifiedMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(since.time_since_epoch())
                    .count();
        }
        file.bytes = std::move(*bytes);
        files.push_back(std::move(file));
    }
    return files;
}

std::string fileDropScript(const std::vector<DroppedFile>& files, double x, double y) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& f : files) {
        list.push_back({{"name", f.name},
                        {"type", f.mimeType},
                        {"modified", f.modifiedMs},
                        {"data", base64(f.bytes)}});
    }
    // JSON is a valid script literal once U+2028/U+2029 cannot end it early; dump escapes every
    // non-ASCII character, those two included.
    const std::string data =
        list.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
    return "(function(){var files=" + data + ";var x=" + nlohmann::json(x).dump() +
           ",y=" + nlohmann::json(y).dump() + R"JS(;
var transfer=new DataTransfer();
files.forEach(function(f){
  var raw=atob(f.data),bytes=new Uint8Array(raw.length);
  for(var i=0;i<raw.length;i++)bytes[i]=raw.charCodeAt(i);
  transfer.items.add(new File([bytes],f.name,{type:f.type,lastModified:f.modified}));
});
var target=document.elementFromPoint(x,y)||document.body;
if(target)target.dispatchEvent(new DragEvent("drop",{bubbles:true,cancelable:true,composed:true,
  clientX:x,clientY:y,dataTransfer:transfer}));
})();)JS";
}

} // namespace tessam
