#pragma once
// The commands a page may call, one row each: name, who may call it, how its arguments are
// decoded, what it does. The bridge runs nothing that is not a row; the page script's window
// object is made from the rows, and the tests hold the rows against the names the interface uses
// (contract/host_page.json).
#include "bridge/protocol.h"
#include "control/state.h"
#include "files/disk_files.h"
#include "shell/window_ops.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

class EventChannel;
class UpdateChannel;

// Who may call a command.
enum class Permission {
    AppOrigin, // pages of the app's own origin only
};

struct BridgeOptions {
    // The app's own origin (and the dev server's in dev builds).
    std::vector<std::string> allowedOrigins;
    DiskPlaces places;
    std::filesystem::path debugLog;
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
    std::string appVersion; // the application version this host was built as
    // The update channel; none in builds and tests that have no update host.
    std::shared_ptr<UpdateChannel> updates;
};

// What a command's handler may use.
struct CommandHost {
    const BridgeOptions& options;
    ControlState& state;
    WindowOps& window;
    EventChannel& events;
};

// A command's arguments once its decoder has accepted them.
struct CommandArgs {
    std::string text;     // the one text argument of the commands that take one
    nlohmann::json value; // whatever else a decoder keeps
    // Set by the bridge: a handler that returns answerLater() answers through it, once.
    Responder respond{};
};

using ArgDecoder = Result<CommandArgs> (*)(std::string_view cmd, const nlohmann::json& args);
using Handler = BridgeReply (*)(CommandHost& host, const CommandArgs& args);

struct Command {
    std::string_view name;
    Permission permission;
    ArgDecoder decode;
    Handler run;
};

// The shipped host's commands.
std::span<const Command> hostCommands();

// Commands on the window carry this prefix; the page script offers each as a method of
// window.__TESSAM_HOST__.window named by the rest of the name.
inline constexpr std::string_view kWindowPrefix = "window.";

// Reads nothing: whatever the page passes is ignored.
Result<CommandArgs> noArgs(std::string_view cmd, const nlohmann::json& args);

// Strict: args is an object whose member `key` is text.
Result<CommandArgs> decodeTextArg(std::string_view cmd, const nlohmann::json& args,
                                  std::string_view key);

// A member name as a template argument, so a row names its decoder as textArg<"iso2">.
template <size_t N> struct ArgName {
    constexpr ArgName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

template <ArgName Key>
Result<CommandArgs> textArg(std::string_view cmd, const nlohmann::json& args) {
    return decodeTextArg(cmd, args, Key.text);
}

} // namespace tessam
