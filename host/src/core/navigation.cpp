/*
 * A load on one of the app's origins in the same view is allowed; anything else is opened with the
 * system after a user gesture when openable, otherwise refused.
 */
#include "navigation.h"

#include "bridge.h"

#include <algorithm>

namespace tessam {

Navigation decideNavigation(std::string_view uri, const std::vector<std::string>& appOrigins,
                            bool newWindow, bool userGesture) {
    const std::string origin = originOf(uri);
    // An empty origin never counts as the app's own.
    const bool own = !origin.empty() &&
                     std::find(appOrigins.begin(), appOrigins.end(), origin) != appOrigins.end();
    if (own && !newWindow) return Navigation::Allow;
    if (userGesture && isOpenableAddress(uri)) return Navigation::OpenWithSystem;
    return Navigation::Refuse;
}

} // namespace tessam
