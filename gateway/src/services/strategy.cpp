#include "services/strategy.hpp"

#include "http/api_error.hpp"

#include <algorithm>
#include <cmath>

namespace tessam::services {

json defaultStrategy() {
    return {
        {"quotation",
         {{"targetProfitMargin", 20},
          {"floorPrice", 0},
          {"targetPrice", 0},
          {"currency", "CNY"},
          {"maxConcessionPerRound", 3}}},
        {"selection",
         {{"regions", {"CN"}},
          {"preferLargeFactory", true},
          {"maxSupplierCount", 50},
          {"minProductionCapacity", 10000},
          {"acceptTradingCompany", false}}},
        {"quality",
         {{"requireISO9001", false},
          {"requireSiteInspection", false},
          {"requiredCertifications", json::array()},
          {"requireSample", true}}},
        {"reply",
         {{"timeoutMinutes", 3},
          {"maxRounds", 5},
          {"concurrency", 10},
          {"autoAcceptThreshold", 5},
          {"autoBlacklistOnTimeout", false}}},
        {"reporting",
         {{"mode", "per_deal"},
          {"digestTime", "20:00"},
          {"pushToMobile", true},
          {"emailCC", json::array()}}},
    };
}

namespace {
json merged(const json& stored) {
    json out = defaultStrategy();
    for (auto& [section, fields] : out.items()) {
        auto it = stored.find(section);
        if (it == stored.end() || !it->is_object()) continue;
        for (const auto& [k, v] : it->items())
            fields[k] = v;
    }
    // Sections a client adds beyond the five are kept as they came.
    for (const auto& [section, fields] : stored.items())
        if (!out.contains(section)) out[section] = fields;
    return out;
}
} // namespace

json strategyFor(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    auto st = ctx.db.prepare("SELECT config FROM strategies WHERE user_id = ?");
    st.bind(1, user.id);
    if (!st.step()) return defaultStrategy();
    return merged(json::parse(st.text(0), nullptr, false));
}

json saveStrategy(http::Context& ctx, const User& user, const json& config) {
    for (const auto& [section, fields] : config.items())
        if (!fields.is_object())
            throw http::unprocessable("section '" + section + "' must be an object");
    if (auto reply = config.find("reply"); reply != config.end() && reply->contains("maxRounds")) {
        const auto& v = (*reply)["maxRounds"];
        if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 20)
            throw http::unprocessable("field 'reply.maxRounds' must be an integer from 1 to 20");
    }
    const json full = merged(config);
    auto guard = ctx.db.lock();
    store::Transaction tx(ctx.db);
    ctx.db
        .prepare("INSERT INTO strategies(user_id, config) VALUES (?, ?) ON CONFLICT(user_id) DO "
                 "UPDATE SET config = excluded.config")
        .bind(1, user.id)
        .bind(2, full.dump())
        .run();
    tx.commit();
    return full;
}

json weightsForSlider(int slider) {
    // The interface places its slider back from the price weight as (0.55 - price) / 0.4, so the
    // price weight runs from 0.55 down to 0.15 and the slider survives a round trip.
    const double t = std::clamp(slider, 0, 100) / 100.0;
    auto r = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    const double price = r(0.55 - 0.40 * t);
    const double trust = r(0.10 + 0.25 * t);
    const double speed = 0.15;
    const double capacity = r(0.10 + 0.10 * t);
    const double scale = r(1.0 - price - trust - speed - capacity);
    return {{"price", price},
            {"trust", trust},
            {"speed", speed},
            {"capacity", capacity},
            {"scale", scale}};
}

std::string poolHint(int poolPercent, bool zh) {
    const auto n = std::to_string(poolPercent);
    if (poolPercent > 30)
        return zh ? "候选池放宽到前 " + n + "%，可能混入匹配度较低的供应商"
                  : "A pool of the top " + n + "% may include weakly matching suppliers";
    return zh ? "在匹配度最高的前 " + n + "% 供应商中优选"
              : "Choosing among the top " + n + "% best-matching suppliers";
}

namespace {
constexpr int kDefaultSlider = 50;
constexpr int kDefaultPool = 10;

int behaviourSamples(http::Context& ctx, const User& user) {
    auto st = ctx.db.prepare("SELECT (SELECT COUNT(*) FROM ratings WHERE user_id = ?1) + (SELECT "
                             "COUNT(*) FROM negotiations WHERE buyer_id = ?1)");
    st.bind(1, user.id);
    st.step();
    return static_cast<int>(st.int64(0));
}
} // namespace

json preferencesFor(http::Context& ctx, const User& user) {
    auto guard = ctx.db.lock();
    int slider = kDefaultSlider, pool = kDefaultPool;
    std::string source = "default";
    bool zh = true;
    {
        auto lang = ctx.db.prepare("SELECT language FROM users WHERE id = ?");
        lang.bind(1, user.id);
        if (lang.step()) zh = lang.text(0).empty() || lang.text(0).rfind("zh", 0) == 0;
    }
    auto st = ctx.db.prepare("SELECT slider, pool_percent FROM preferences WHERE user_id = ?");
    st.bind(1, user.id);
    if (st.step()) {
        slider = static_cast<int>(st.int64(0));
        pool = static_cast<int>(st.int64(1));
        source = "explicit";
    }
    const int samples = behaviourSamples(ctx, user);
    // Stated preferences calibrated by what the buyer actually did.
    if (source == "explicit" && samples > 0) source = "mixed";
    return {
        {"weights", weightsForSlider(slider)}, {"slider", slider}, {"pool_percent", pool},
        {"pool_hint", poolHint(pool, zh)},     {"source", source}, {"behavior_samples", samples}};
}

json savePreferences(http::Context& ctx, const User& user, std::optional<int> slider,
                     std::optional<int> poolPercent) {
    {
        auto guard = ctx.db.lock();
        store::Transaction tx(ctx.db);
        const auto current = preferencesFor(ctx, user);
        ctx.db
            .prepare("INSERT INTO preferences(user_id, slider, pool_percent) VALUES (?,?,?) ON "
                     "CONFLICT(user_id) DO UPDATE SET slider = excluded.slider, pool_percent = "
                     "excluded.pool_percent")
            .bind(1, user.id)
            .bind(2, slider.value_or(current["slider"].get<int>()))
            .bind(3, poolPercent.value_or(current["pool_percent"].get<int>()))
            .run();
        tx.commit();
    }
    return preferencesFor(ctx, user);
}

} // namespace tessam::services
