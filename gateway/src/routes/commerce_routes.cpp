#include "routes/routes.hpp"

namespace tessam::routes {

void registerCommerceRoutes(http::Router&) {}

} // namespace tessam::routes
