/*
 * Maps the store, product, strategy, preference and customer-search endpoints onto service calls.
 * Each handler first resolves the caller through requireUser, then checks the JSON body before
 * anything reaches a service. The anonymous-namespace helpers split that work: storeFields,
 * leadingInteger, takeImportAddress and the text checks shape or refuse input, and the *Json
 * functions turn service records back into response objects. Every service answer passes through
 * unwrap, so a failed Result becomes an ApiError with its fault's status and no handler builds an
 * error body itself.
 */
#include "routes/common.hpp"
#include "routes/routes.hpp"
#include "services/customer_search.hpp"
#include "services/market_data.hpp"
#include "services/storefronts.hpp"
#include "services/strategy.hpp"

#include <cctype>
#include <cstdlib>

namespace tessam::routes {

namespace {
// The status text is derived from the published flag, so "status" and "published" cannot disagree;
// an absent import address is written as null.
json storeJson(const services::Storefront& s) {
    return {{"id", s.id},
            {"name", s.name},
            {"description", s.description},
            {"published", s.published},
            {"status", s.published ? "published" : "draft"},
            {"import_url", orNull(s.importUrl)},
            {"created_at", services::isoTime(s.createdAtMs)},
            {"updated_at", services::isoTime(s.updatedAtMs)}};
}

// The product as created, with the fields the market keeps in columns laid over it.
json productJson(const services::Listing& l) {
    // Parsing with exceptions off means a stored payload that is not valid JSON yields a discarded
    // value instead of throwing; that, or any non-object payload, is replaced by an empty object
    // so the column fields can still be set.
    json payload = json::parse(l.payload, nullptr, false);
    json out = payload.is_object() ? payload : json::object();
    // These assignments come after the copy, so a payload key of the same name, such as a "title"
    // the seller sent, is overwritten by the value kept in the column.
    out["id"] = l.id;
    out["title"] = l.title;
    out["price_min"] = orNull(l.priceMin);
    out["price_max"] = orNull(l.priceMax);
    out["stock"] = orNull(l.stock);
    out["moq"] = orNull(l.moq);
    out["created_at"] = services::isoTime(l.createdAtMs);
    return out;
}

// "500 pcs", "15 days", 500: the first whole number in a field a seller may write as text. A
// count below zero, or one too large to hold exactly, is refused rather than stored as some
// other number; text without a number reads as none.
std::optional<std::int64_t> leadingInteger(const json& v, const char* field) {
    // The same bound the body parser holds every number to: exact in every JSON reader.
    constexpr auto kLargest = static_cast<std::int64_t>(http::kMaxJsonNumber);
    // Each refusal point throws this same 422, so every out-of-range form, numeric or text, gets
    // one message naming the field and the bound.
    const auto refuse = [field] {
        return http::unprocessable(std::string("field '") + field +
                                   "' must be a whole number from 0 to " +
                                   std::to_string(kLargest));
    };
    if (v.is_number_unsigned()) {
        // Compared as uint64 before the cast, since casting first could turn a value above the
        // int64 range into a negative or smaller number.
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(kLargest)) throw refuse();
        return static_cast<std::int64_t>(v.get<std::uint64_t>());
    }
    if (v.is_number_integer()) {
        if (v.get<std::int64_t>() < 0) throw refuse();
        return v.get<std::int64_t>();
    }
    // Anything still numeric is a floating value; the negated test also refuses NaN, and the cast
    // truncates, so 12.9 is stored as 12.
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!(d >= 0 && d <= static_cast<double>(kLargest))) throw refuse();
        return static_cast<std::int64_t>(d);
    }
    // Booleans, null, arrays and objects read as none, just like text without a digit.
    if (!v.is_string()) return std::nullopt;
    const auto& s = v.get_ref<const std::string&>();
    std::size_t i = 0;
    // Skips to the first digit, so "about 500 pcs" yields 500 and "MOQ: 10-20" yields 10.
    while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i == s.size()) return std::nullopt;
    // Only a minus sign directly before the first digit counts: "-5" is refused, while "- 5" reads
    // as 5.
    if (i > 0 && s[i - 1] == '-') throw refuse();
    std::int64_t n = 0;
    // Reads up to the first non-digit, so "1,000" gives 1; the bound is checked after every digit,
    // so a long run is refused as soon as it passes kLargest.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > kLargest) throw refuse();
    }
    return n;
}

// Keeps the text between the first and last character that is not a space, tab, carriage return or
// newline: "  ab \n" becomes "ab", and all-blank text becomes empty.
std::string trimmedText(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts UTF-8 characters by counting each byte that is not a continuation byte (10xxxxxx), so
// "北京" is 6 bytes but 2 code points.
std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xc0) != 0x80;
    return n;
}

json preferencesJson(const services::Preferences& p) {
    // The weights are computed from calibratedSlider, while "slider" reports p.slider; the
    // response carries both as they are.
    return {{"weights", services::weightsForSlider(p.calibratedSlider)},
            {"slider", p.slider},
            {"pool_percent", p.poolPercent},
            {"pool_hint", p.poolHint},
            {"source", p.source},
            {"behavior_samples", p.behaviourSamples}};
}

// Every customer is marked is_synth true whatever its record holds; total, page and matched labels
// are copied from the page unchanged.
json customersJson(const services::CustomerPage& p) {
    json items = json::array();
    for (const auto& c : p.items)
        items.push_back({{"id", c.id},
                         {"name", c.name},
                         {"industry_label_zh", c.labelZh},
                         {"industry_label_en", c.labelEn},
                         {"city", c.city},
                         {"country", c.country},
                         {"customer_type", c.customerType},
                         {"company_size", c.companySize},
                         {"activity_level", c.activityLevel},
                         {"match_score", c.score},
                         {"is_synth", true}});
    return {{"total", p.total},
            {"page", p.page},
            {"items", items},
            {"matched_labels", p.matchedLabels}};
}

// A store to be created from a web site: the form's `importUrl`. The address is only recorded
// (the service never fetches), and the description says so where the seller reads it: in its own
// note and, unless the seller already wrote one, as the company introduction.
std::optional<std::string> takeImportAddress(std::string& description) {
    // The description counts as a form only when it parses to a JSON object holding "importUrl";
    // any other text, including invalid JSON, stays untouched and yields no address.
    json form = json::parse(description, nullptr, false);
    if (!form.is_object() || !form.contains("importUrl")) return std::nullopt;
    if (!form["importUrl"].is_string())
        throw http::unprocessable("field 'importUrl' of the description must be text");
    auto address = form["importUrl"].get<std::string>();
    // A blank address counts as none and returns before the form is rewritten, so the description
    // keeps its original text; a non-blank address is returned as written, untrimmed.
    if (address.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    if (address.size() > 2048)
        throw http::unprocessable("field 'importUrl' of the description is longer than 2048 bytes");
    form["importStatus"] = "not_available";
    form["importNote"] = services::kImportUnavailableNote;
    // The introduction is filled only when it is missing, not text, or empty; a non-empty one is
    // kept and the note then appears only in importNote.
    const auto intro = form.find("companyIntro");
    if (intro == form.end() || !intro->is_string() || intro->get<std::string>().empty())
        form["companyIntro"] = services::kImportUnavailableNote;
    // The caller gets the re-serialized form back, so the notes are stored together with
    // everything else the seller wrote.
    description = form.dump();
    return address;
}

// Both limits count bytes, not characters, and apply to the text as sent.
std::pair<std::string, std::string> storeFields(const json& body) {
    auto name = http::requireNonBlank(body, "name");
    if (name.size() > 200) throw http::unprocessable("field 'name' is longer than 200 bytes");
    auto description = http::optString(body, "description").value_or("");
    if (description.size() > 100'000) throw http::unprocessable("field 'description' is too long");
    return {name, description};
}
} // namespace

void registerCommerceRoutes(http::Router& r) {
    r.get("/api/v1/stores/me", [](const httplib::Request& req, http::Context& ctx) {
        return storeJson(unwrap(services::myStore(ctx.env(), requireUser(req, ctx))));
    });
    r.post("/api/v1/stores", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        auto [name, description] = storeFields(http::parseObject(req.body));
        // Runs only on creation; an update passes its description through as sent, so an importUrl
        // there gets no notes.
        const auto importAddress = takeImportAddress(description);
        return storeJson(
            unwrap(services::createStore(ctx.env(), user, name, description, importAddress)));
    });
    r.put(R"(/api/v1/stores/(\d+))", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        const auto [name, description] = storeFields(http::parseObject(req.body));
        return storeJson(unwrap(services::updateStore(ctx.env(), user, http::pathId(req.matches[1]),
                                                      name, description)));
    });
    r.post(R"(/api/v1/stores/(\d+)/publish)", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        return storeJson(
            unwrap(services::publishStore(ctx.env(), user, http::pathId(req.matches[1]))));
    });

    r.get("/api/v1/products", [](const httplib::Request& req, http::Context& ctx) {
        const auto listings = unwrap(services::listProducts(ctx.env(), requireUser(req, ctx)));
        json list = json::array();
        for (const auto& l : listings)
            list.push_back(productJson(l));
        return json{{"products", list}, {"total", list.size()}};
    });
    r.post("/api/v1/products", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        // The title, specs shape and Idempotency-Key length are refused before any count is
        // parsed.
        const json body = http::parseObject(req.body);
        const auto title = http::requireNonBlank(body, "title");
        if (title.size() > 500) throw http::unprocessable("field 'title' is longer than 500 bytes");
        services::ProductDraft draft;
        draft.title = title;
        draft.priceRange = http::optString(body, "price_range").value_or("");
        draft.category = http::optString(body, "category").value_or("");
        if (body.contains("specs") && !body["specs"].is_object())
            throw http::unprocessable("field 'specs' must be an object");
        const auto key = req.get_header_value("Idempotency-Key");
        if (key.size() > 200) throw http::unprocessable("Idempotency-Key is longer than 200 bytes");
        // Each of moq, lead_time and specs.stock goes through leadingInteger, so "500 pcs" is
        // stored as 500 and text without a digit leaves the field empty.
        if (body.contains("moq")) draft.moq = leadingInteger(body["moq"], "moq");
        if (body.contains("lead_time"))
            draft.leadDays = leadingInteger(body["lead_time"], "lead_time");
        if (body.contains("specs") && body["specs"].contains("stock"))
            draft.stock = leadingInteger(body["specs"]["stock"], "stock");
        // The whole body, including fields the draft does not model, becomes the payload that
        // productJson later lays the columns over; the raw body and the key go to createProduct as
        // well.
        draft.payload = body.dump();
        return productJson(unwrap(services::createProduct(ctx.env(), user, draft, req.body, key)));
    });

    r.get("/api/v1/strategy", [](const httplib::Request& req, http::Context& ctx) {
        return json{{"config", unwrap(services::strategyFor(ctx.env(), requireUser(req, ctx)))}};
    });
    r.put("/api/v1/strategy", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        json body = http::parseObject(req.body);
        // The whole configuration is the body; a body wrapped in "config" is accepted as well.
        if (body.size() == 1 && body.contains("config") && body["config"].is_object())
            body = body["config"];
        // The response wraps whatever saveStrategy returns under "config", the same shape the GET
        // answers with.
        return json{{"config", unwrap(services::saveStrategy(ctx.env(), user, body))}};
    });

    r.get("/api/v1/profile/preferences", [](const httplib::Request& req, http::Context& ctx) {
        return preferencesJson(unwrap(services::preferencesFor(ctx.env(), requireUser(req, ctx))));
    });
    r.post("/api/v1/profile/preferences", [](const httplib::Request& req, http::Context& ctx) {
        const auto user = requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        // Either field may be sent alone; an absent one is passed on as empty.
        const auto slider = http::optInteger(body, "slider");
        const auto pool = http::optInteger(body, "pool_percent");
        if (!slider && !pool)
            throw http::unprocessable("field 'slider' or 'pool_percent' is required");
        // The slider may be 0, but pool_percent starts at 1.
        if (slider && (*slider < 0 || *slider > 100))
            throw http::unprocessable("field 'slider' must be from 0 to 100");
        if (pool && (*pool < 1 || *pool > 100))
            throw http::unprocessable("field 'pool_percent' must be from 1 to 100");
        // The ranges are already checked, so every value reaching this cast lies within 0 to 100.
        auto narrow = [](std::optional<std::int64_t> v) {
            return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
        };
        return preferencesJson(
            unwrap(services::savePreferences(ctx.env(), user, narrow(slider), narrow(pool))));
    });

    r.post("/api/v1/customers/search", [](const httplib::Request& req, http::Context& ctx) {
        // The user value is discarded: the call only enforces sign-in, and the search receives no
        // user.
        requireUser(req, ctx);
        const json body = http::parseObject(req.body);
        const auto query = http::requireNonBlank(body, "query");
        // The minimum counts characters after trimming, so " a " is refused and "北京" passes; the
        // 1000 limit below counts bytes of the untrimmed query.
        if (codePoints(trimmedText(query)) < 2)
            throw http::unprocessable("field 'query' needs at least 2 characters");
        if (query.size() > 1000)
            throw http::unprocessable("field 'query' is longer than 1000 bytes");
        // Defaults are 20 results and page 1, and both are range-checked before narrowing to int.
        const auto k = http::optInteger(body, "k").value_or(20);
        const auto page = http::optInteger(body, "page").value_or(1);
        if (k < 1 || k > 100) throw http::unprocessable("field 'k' must be from 1 to 100");
        if (page < 1 || page > 10'000) throw http::unprocessable("field 'page' must be positive");
        return customersJson(unwrap(services::searchCustomers(ctx.env(), query, static_cast<int>(k),
                                                              static_cast<int>(page))));
    });
}

} // namespace tessam::routes
