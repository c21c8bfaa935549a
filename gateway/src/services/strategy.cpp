#include "services/strategy.hpp"

#include "store/account_store.hpp"
#include "store/negotiation_store.hpp"
#include "store/preference_store.hpp"

#include <algorithm>
#include <cmath>

namespace tessam::services {

using nlohmann::json;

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

Result<json> strategyFor(const Env& env, const User& user) {
    return guarded("read strategy", [&]() -> Result<json> {
        auto r = env.db.read();
        auto stored = store::PreferenceStore(*r).strategy(user.id);
        if (!stored) return defaultStrategy();
        return merged(json::parse(*stored, nullptr, false));
    });
}

Result<json> saveStrategy(const Env& env, const User& user, const json& config) {
    return guarded("save strategy", [&]() -> Result<json> {
        for (const auto& [section, fields] : config.items())
            if (!fields.is_object()) return invalid("section '" + section + "' must be an object");
        if (auto reply = config.find("reply");
            reply != config.end() && reply->contains("maxRounds")) {
            const auto& v = (*reply)["maxRounds"];
            if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 20)
                return invalid("field 'reply.maxRounds' must be an integer from 1 to 20");
        }
        json full = merged(config);
        auto w = env.db.write();
        store::PreferenceStore(*w).saveStrategy(user.id, full.dump());
        w.commit();
        return full;
    });
}

Result<NegotiationTerms> negotiationTerms(const Env& env, const User& user) {
    auto strategy = strategyFor(env, user);
    if (!strategy) return strategy.error();
    return guarded("read negotiation terms", [&]() -> Result<NegotiationTerms> {
        return NegotiationTerms{(*strategy)["reply"].value("maxRounds", 5),
                                (*strategy)["quotation"].value("targetPrice", 0.0)};
    });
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

Preferences preferencesOn(store::Connection& c, const User& user) {
    Preferences p{kDefaultSlider, kDefaultPool, "", "default", 0};
    bool zh = true;
    if (auto account = store::AccountStore(c).user(user.id))
        zh = account->language.empty() || account->language.rfind("zh", 0) == 0;
    if (auto stored = store::PreferenceStore(c).preference(user.id)) {
        p.slider = static_cast<int>(stored->slider);
        p.poolPercent = static_cast<int>(stored->poolPercent);
        p.source = "explicit";
    }
    p.behaviourSamples = static_cast<int>(store::NegotiationStore(c).behaviourSamples(user.id));
    // Stated preferences calibrated by what the buyer actually did.
    if (p.source == "explicit" && p.behaviourSamples > 0) p.source = "mixed";
    p.poolHint = poolHint(p.poolPercent, zh);
    return p;
}
} // namespace

Result<Preferences> preferencesFor(const Env& env, const User& user) {
    return guarded("read preferences", [&]() -> Result<Preferences> {
        auto r = env.db.read();
        return preferencesOn(*r, user);
    });
}

Result<Preferences> savePreferences(const Env& env, const User& user, std::optional<int> slider,
                                    std::optional<int> poolPercent) {
    return guarded("save preferences", [&]() -> Result<Preferences> {
        auto w = env.db.write();
        const auto current = preferencesOn(*w, user);
        store::PreferenceStore(*w).savePreference(
            user.id, {slider.value_or(current.slider), poolPercent.value_or(current.poolPercent)});
        auto saved = preferencesOn(*w, user);
        w.commit();
        return saved;
    });
}

} // namespace tessam::services
