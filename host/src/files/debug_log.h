#pragma once
// The debug log beside the executable: one line per message the page writes through `debug_log`,
// stamped with the time of day so lines from the page and from a test can be lined up.
#include <chrono>
#include <string>
#include <string_view>

namespace tessam {

// "[" seconds of the UTC day "." milliseconds "] " message "\n".
std::string debugLogLine(std::chrono::system_clock::time_point when, std::string_view message);

} // namespace tessam
