#pragma once
// The page's end of the bridge, injected at document start into the top frame of every page, in
// two halves. The bridge world's half holds the host's message channel, registered in that
// script world only, so no frame and no page script can post to it. The page world's half offers
// window.__TESSAM_HOST__: claim() hands out the host object (invoke, the window's methods,
// openAddress, listen) until seal(), which the page calls once at start; it talks to the bridge
// world over a private port handed over under the run's secret. It also sends links that open a
// new browsing context to the system's handler.
#include "bridge/commands.h"

#include <span>
#include <string>
#include <string_view>

namespace tessam {

// Where the host delivers events in the bridge world: a function taking [[name, payload], ...].
inline constexpr std::string_view kBridgeDeliver = "__TESSAM_BRIDGE_DELIVER__";

struct PageScripts {
    std::string bridgeWorld;
    std::string pageWorld;
};

// The window object offers one method per window command of `commands`, and no other. `secret`
// is fresh for each run, letters and digits only.
PageScripts pageScripts(std::span<const Command> commands, std::string_view secret);

} // namespace tessam
