#pragma once
// Files dropped on the window from another program, handed to the page.
//
// The system web view no longer gives pages the files of a drop (its fix for pages that named
// local files in their own drags), so the host reads what the user dropped and dispatches a
// `drop` event carrying those files at the drop point. Only drags from other programs come here;
// the shell ignores drags that start inside the window.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessam {

struct DroppedFile {
    std::string name;     // the file's own name, no folder
    std::string mimeType; // empty when unknown
    int64_t modifiedMs = 0;
    std::string bytes;
};

struct DropLimits {
    uintmax_t maxFileBytes = 32u << 20;
    uintmax_t maxTotalBytes = 64u << 20;
    size_t maxFiles = 16;
};

// Reads the dropped paths that are regular files within the limits, in order. Folders, devices,
// missing files and files over a limit are left out; the rest still come.
std::vector<DroppedFile> readDroppedFiles(const std::vector<std::filesystem::path>& paths,
                                          const DropLimits& limits = {});

// A script that dispatches one cancelable, bubbling `drop` event with these files at (x, y) of
// the page, on the element there (the document's body when there is none).
std::string fileDropScript(const std::vector<DroppedFile>& files, double x, double y);

} // namespace tessam
