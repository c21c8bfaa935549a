#pragma once
// The host's end of the page bridge: one protocol, {id, cmd, args} in and {id, ok, value | error}
// out, with the permission table below as the only commands a page may run. Every message gets
// exactly one reply, so no promise on the page is left hanging.
#include "control/state.h"
#include "files/disk_files.h"
#include "shell/window_ops.h"

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

struct BridgeReply {
    bool ok = false;
    nlohmann::json value; // when ok
    std::string code;     // when not ok: "forbidden_origin", "unknown_command", "invalid_args", ...
    std::string message;
};

struct BridgeOptions {
    std::vector<std::string>
        allowedOrigins; // the app's own origin (and the dev server's in dev builds)
    DiskPlaces places;
    std::filesystem::path debugLog;
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
};

class Bridge {
public:
    Bridge(BridgeOptions options, ControlState& state, WindowOps& window)
        : options_(std::move(options)), state_(state), window_(window) {}

    // One raw message from a page whose document is at `senderUri`; returns the reply JSON text.
    std::string handleMessage(std::string_view senderUri, std::string_view message);

    // The command itself, after the origin check.
    BridgeReply invoke(std::string_view cmd, const nlohmann::json& args);

    const BridgeOptions& options() const { return options_; }

private:
    BridgeOptions options_;
    ControlState& state_;
    WindowOps& window_;
};

} // namespace tessam
