#pragma once
// Finds the text of the page's inline script (a <script> element without a src attribute): the
// exact text between its tags, which is what the content policy's hash covers.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace tessam {

inline std::optional<std::string> inlineScriptText(std::string_view html) {
    std::string lower(html);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t at = 0;
    while ((at = lower.find("<script", at)) != std::string::npos) {
        const size_t tagEnd = lower.find('>', at);
        if (tagEnd == std::string::npos) return std::nullopt;
        const std::string_view tag = std::string_view(lower).substr(at, tagEnd - at);
        const size_t close = lower.find("</script", tagEnd);
        if (close == std::string::npos) return std::nullopt;
        const bool external = tag.find(" src=") != std::string_view::npos ||
                              tag.find("\tsrc=") != std::string_view::npos ||
                              tag.find("\nsrc=") != std::string_view::npos;
        if (!external) return std::string(html.substr(tagEnd + 1, close - tagEnd - 1));
        at = close;
    }
    return std::nullopt;
}

} // namespace tessam
