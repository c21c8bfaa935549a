/*
 * Formats a debug line stamped with seconds of the UTC day; for example, 90061234 ms since the
 * epoch gives "[3661.234] " before the message.
 */
#include "files/debug_log.h"

#include <cstdio>

namespace tessam {

std::string debugLogLine(std::chrono::system_clock::time_point when, std::string_view message) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch());
    long long ms = sinceEpoch.count();
    if (ms < 0) ms = 0; // a clock set before 1970
    const long long seconds = (ms / 1000) % 86400;
    const long long millis = ms % 1000;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%lld.%03lld] ", seconds, millis);
    std::string line = stamp;
    line += message;
    line += '\n';
    return line;
}

} // namespace tessam
