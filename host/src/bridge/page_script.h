#pragma once
// The page's end of the bridge, injected at document start into the top frame of every page:
// window.__TESSAM_HOST__ (invoke, the window's methods, openAddress, listen), the event delivery
// the host calls, and the external-link click handler.
#include "bridge/commands.h"

#include <span>
#include <string>

namespace tessam {

// The window object offers one method per window command of `commands`, and no other.
std::string pageScript(std::span<const Command> commands);

} // namespace tessam
