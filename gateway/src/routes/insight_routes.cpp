#include "routes/routes.hpp"

namespace tessam::routes {

void registerInsightRoutes(http::Router&) {}

} // namespace tessam::routes
