#pragma once
// Application versions are dot-separated numbers, "0.1.1".
#include <string_view>

namespace tessam {

// Negative, zero or positive as `a` is older than, the same as or newer than `b`. Each text is
// split at "."; each piece reads as a decimal integer (a piece that does not read is 0); the first
// three pieces compare in order (a missing one is 0) and the first difference decides.
int compareVersions(std::string_view a, std::string_view b);

} // namespace tessam
