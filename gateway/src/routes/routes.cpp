/*
 * Registers every endpoint group on one router in a fixed order, with the public pages last.
 */
#include "routes/routes.hpp"

namespace tessam::routes {

void registerAll(http::Router& r) {
    registerAccountRoutes(r);
    registerInquiryRoutes(r);
    registerNegotiationRoutes(r);
    registerCommerceRoutes(r);
    registerInsightRoutes(r);
    registerNotificationRoutes(r);
    registerPublicPages(r);
}

} // namespace tessam::routes
