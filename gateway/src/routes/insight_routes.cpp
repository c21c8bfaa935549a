// What the home screen, the categories view and the maps read.
#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/alerts.hpp"
#include "services/customer_stats.hpp"

#include <cctype>

namespace tessam::routes {

namespace {
// Uppercases byte by byte through unsigned char.
std::string upper(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The caller picks the key for each area's name, "iso2" for countries and "city" for cities, so
// both maps share one shape.
json areasJson(const std::vector<services::GeoArea>& areas, const char* nameField) {
    json list = json::array();
    for (const auto& a : areas)
        list.push_back(
            {{nameField, a.name}, {"lat", a.lat}, {"lng", a.lng}, {"customer_count", a.count}});
    return list;
}
} // namespace

void registerInsightRoutes(http::Router& r) {
    r.get("/api/v1/alerts/me", [](const httplib::Request& req, http::Context& ctx) {
        json list = json::array();
        for (const auto& a : unwrap(services::alerts(ctx.env(), requireUser(req, ctx))))
            list.push_back({{"level", a.level},
                            {"title", a.title},
                            {"detail", a.detail},
                            {"action", a.action}});
        return json{{"alerts", list}};
    });
    r.get("/api/v1/digest/me", [](const httplib::Request& req, http::Context& ctx) {
        const auto d = unwrap(services::digest(ctx.env(), requireUser(req, ctx)));
        // has_changes is computed by the digest itself rather than read from a field.
        return json{{"has_changes", d.hasChanges()}, {"new_inquiries", d.newInquiries},
                    {"new_quotes", d.newQuotes},     {"new_deals", d.newDeals},
                    {"real_sellers", d.realSellers}, {"slot", d.slot},
                    {"baseline", d.baseline}};
    });
    r.get("/api/v1/customer-types", [](const httplib::Request& req, http::Context& ctx) {
        json list = json::array();
        for (const auto& t : unwrap(services::customerTypes(ctx.env(), requireUser(req, ctx))))
            list.push_back({{"type", t.type}, {"count", t.count}});
        // Answers with a bare array rather than an object.
        return list;
    });
    // The maps load at start, before anyone signs in, so these answer guests too.
    r.get("/api/v1/stats/geo/countries", [](const httplib::Request& req, http::Context& ctx) {
        // optionalUser treats a request without the header as nobody, while a header that does not
        // verify still gets 401.
        return areasJson(unwrap(services::geoCountries(ctx.env(), optionalUser(req, ctx))), "iso2");
    });
    // The code is two letters, optionally followed by a dash and one to three letters or digits,
    // and is uppercased before lookup, so "cn-bj" is sent as "CN-BJ".
    r.get(R"(/api/v1/stats/geo/country/([A-Za-z]{2}(?:-[0-9A-Za-z]{1,3})?)/cities)",
          [](const httplib::Request& req, http::Context& ctx) {
              return areasJson(unwrap(services::geoCities(ctx.env(), optionalUser(req, ctx),
                                                          upper(req.matches[1]))),
                               "city");
          });
    r.get(R"(/api/v1/stats/geo/city/([^/]+)/customers)", [](const httplib::Request& req,
                                                            http::Context& ctx) {
        // Page defaults to 1 within 1 to 100,000, and page size to 20 within 1 to 100.
        const int page = http::queryInt(req.get_param_value("page"), "page", 1, 1, 100'000);
        const int size = http::queryInt(req.get_param_value("page_size"), "page_size", 20, 1, 100);
        // The server has already decoded the path, so "S%C3%A3o%20Paulo" arrives as "São Paulo".
        const auto p =
            unwrap(services::geoCityCustomers(ctx.env(), optionalUser(req, ctx), req.matches[1],
                                              upper(req.get_param_value("iso2")), page, size));
        json items = json::array();
        for (const auto& c : p.items)
            items.push_back({{"id", c.id}, {"name", c.name}, {"customer_type", c.customerType}});
        // Page and page_size are echoed as the service returned them.
        return json{
            {"items", items}, {"total", p.total}, {"page", p.page}, {"page_size", p.pageSize}};
    });
}

} // namespace tessam::routes
