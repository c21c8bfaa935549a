// One registration function per endpoint group; each route only parses and validates.
#pragma once

#include "http/server.hpp"

namespace tessam::routes {

void registerAll(http::Router& r);

void registerAccountRoutes(http::Router& r);
void registerInquiryRoutes(http::Router& r);
void registerNegotiationRoutes(http::Router& r);
void registerCommerceRoutes(http::Router& r);
void registerInsightRoutes(http::Router& r);
void registerNotificationRoutes(http::Router& r);
void registerPublicPages(http::Router& r);

} // namespace tessam::routes
