#include "routes/routes.hpp"

namespace tessam::routes {

void registerNegotiationRoutes(http::Router&) {}

} // namespace tessam::routes
