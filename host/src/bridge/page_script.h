#pragma once
#include <string_view>

namespace tessam {
// The page's end of the bridge (window.__TESSAM_HOST__) and the external-link click handler.
extern const std::string_view kPageScript;
} // namespace tessam
