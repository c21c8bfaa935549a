#pragma once
// The host's end of the page bridge: a message from a page in, one reply out. The command table
// (commands.h) is the only thing a page can run; the sender's origin decides which rows it may
// use, and a page of another origin learns nothing, not even which commands exist.
#include "bridge/commands.h"
#include "bridge/protocol.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

class Bridge {
public:
    Bridge(BridgeOptions options, ControlState& state, WindowOps& window, EventChannel& events,
           std::span<const Command> commands = hostCommands())
        : options_(std::move(options)), host_{options_, state, window, events},
          commands_(commands.begin(), commands.end()) {}

    // One raw message from a page whose document is at `senderUri`; the reply JSON text goes to
    // `reply`, at once or, for a command that works off the main thread, later from its thread.
    void handleMessage(std::string_view senderUri, std::string_view message, ReplySink reply);
    // The same, waiting for the reply (tests and callers without an event loop to return to).
    std::string handleMessage(std::string_view senderUri, std::string_view message);

    const BridgeOptions& options() const { return options_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    BridgeReply call(bool fromApp, const nlohmann::json& parsed, Responder respond);

    BridgeOptions options_;
    CommandHost host_;
    std::vector<Command> commands_;
};

} // namespace tessam
