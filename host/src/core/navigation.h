#pragma once
// What happens when the web view is asked to go somewhere: stay on the app's own origin, hand an
// external address to the system (only after a user's click), or go nowhere.
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

enum class Navigation { Allow, OpenWithSystem, Refuse };

Navigation decideNavigation(std::string_view uri, const std::vector<std::string>& appOrigins,
                            bool newWindow, bool userGesture);

} // namespace tessam
