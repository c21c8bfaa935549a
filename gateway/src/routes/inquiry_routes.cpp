#include "routes/routes.hpp"

namespace tessam::routes {

void registerInquiryRoutes(http::Router&) {}

} // namespace tessam::routes
