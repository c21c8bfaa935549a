#pragma once
// What happens when the web view is asked to go somewhere: stay on the app's own origin, hand an
// external address to the system (only after a user's click), or go nowhere.
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

// Only these four schemes reach the system handler.
bool isOpenableAddress(std::string_view address);

// "scheme://host[:port]" of an absolute URI, lower-cased scheme and host; empty when none.
std::string originOf(std::string_view uri);

enum class Navigation { Allow, OpenWithSystem, Refuse };

Navigation decideNavigation(std::string_view uri, const std::vector<std::string>& appOrigins,
                            bool newWindow, bool userGesture);

} // namespace tessam
