#include "routes/routes.hpp"
#include "services/insights.hpp"

namespace tessam::routes {

using http::json;

void registerInsightRoutes(http::Router& r) {
    r.get("/api/v1/alerts/me", [](const httplib::Request& req, http::Context& ctx) {
        return services::alerts(ctx, services::requireUser(req, ctx));
    });
    r.get("/api/v1/digest/me", [](const httplib::Request& req, http::Context& ctx) {
        return services::digest(ctx, services::requireUser(req, ctx));
    });
    r.get("/api/v1/customer-types", [](const httplib::Request& req, http::Context& ctx) {
        return services::customerTypes(ctx, services::requireUser(req, ctx));
    });
    // The maps load at start, before anyone signs in, so these answer guests too.
    r.get("/api/v1/stats/geo/countries", [](const httplib::Request& req, http::Context& ctx) {
        return services::geoCountries(ctx, services::optionalUser(req, ctx));
    });
    r.get(R"(/api/v1/stats/geo/country/([A-Za-z]{2}(?:-[0-9A-Za-z]{1,3})?)/cities)",
          [](const httplib::Request& req, http::Context& ctx) {
              std::string iso2 = req.matches[1];
              for (auto& c : iso2)
                  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
              return services::geoCities(ctx, services::optionalUser(req, ctx), iso2);
          });
    r.get(R"(/api/v1/stats/geo/city/([^/]+)/customers)", [](const httplib::Request& req,
                                                            http::Context& ctx) {
        const int page = http::queryInt(req.get_param_value("page"), "page", 1, 1, 100'000);
        const int size = http::queryInt(req.get_param_value("page_size"), "page_size", 20, 1, 100);
        std::string iso2 = req.get_param_value("iso2");
        for (auto& c : iso2)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The server has already decoded the path, so "S%C3%A3o%20Paulo" arrives as "São Paulo".
        return services::geoCityCustomers(ctx, services::optionalUser(req, ctx), req.matches[1],
                                          iso2, page, size);
    });
}

} // namespace tessam::routes
