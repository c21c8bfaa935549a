/*
 * Decides where the web view may go: an address on one of the app's origins loads in place, an
 * external address with a listed scheme goes to the system handler only after a user gesture, and
 * anything else is refused. originOf normalises the address before it is compared with the app
 * origins.
 */
#include "assets/navigation.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tessam {

bool isOpenableAddress(std::string_view address) {
    static constexpr std::array<std::string_view, 4> kSchemes{"http://", "https://",
                                                              "mailto:", "tel:"};
    if (address.empty()) return false;
    return std::any_of(kSchemes.begin(), kSchemes.end(), [&](std::string_view s) {
        if (address.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(address[i])) != s[i]) return false;
        }
        return true;
    });
}

std::string originOf(std::string_view uri) {
    const size_t colon = uri.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view rest = uri.substr(colon + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.find('@') != std::string_view::npos) return {}; // credentials have no place here
    std::string origin(uri.substr(0, colon + 3));
    origin += rest;
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

Navigation decideNavigation(std::string_view uri, const std::vector<std::string>& appOrigins,
                            bool newWindow, bool userGesture) {
    const std::string origin = originOf(uri);
    const bool own = !origin.empty() &&
                     std::find(appOrigins.begin(), appOrigins.end(), origin) != appOrigins.end();
    // A new window never loads in the app, even on its own origin; at most it goes to the system
    // handler.
    if (own && !newWindow) return Navigation::Allow;
    if (userGesture && isOpenableAddress(uri)) return Navigation::OpenWithSystem;
    return Navigation::Refuse;
}

} // namespace tessam
