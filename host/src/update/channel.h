#pragma once
// The update channel as the command table sees it: look for an update newer than the running
// version, and install one. Both block on the network, so callers run them off the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tessam {

// An update the manifest offers, strictly newer than the running version.
struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string date;
};

// The download's progress, in the order it happens: started once (0 when the length is not
// announced), a chunk per piece received, finished once.
struct DownloadProgress {
    std::function<void(uint64_t contentLength)> started;
    std::function<void(uint64_t chunkLength)> chunk;
    std::function<void()> finished;
};

// The text every refusal to install carries when there is nothing to install.
inline constexpr const char* kNoUpdateMessage = "未发现可用更新";

class UpdateChannel {
public:
    virtual ~UpdateChannel() = default;
    virtual std::string currentVersion() const = 0;
    // None when there is no newer update; an error text when the question could not be answered.
    virtual std::variant<std::optional<UpdateOffer>, std::string> check() = 0;
    // Checks again, downloads, verifies and installs; empty on success, otherwise why not. On
    // success the new version starts the next time the program is opened.
    virtual std::string install(const DownloadProgress& progress) = 0;
    // Called once an installation has been handed over and its caller answered: the program
    // ends shortly after, so the user reopens the new version.
    std::function<void()> onInstalled;
};

} // namespace tessam
