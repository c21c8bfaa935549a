#include "services/strategy.hpp"

#include "market/preference.hpp"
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

json weightsJson(const market::Weights& w) {
    return {{"price", w.price},
            {"trust", w.trust},
            {"speed", w.speed},
            {"capacity", w.capacity},
            {"scale", w.scale}};
}

json weightsForSlider(int slider) {
    return weightsJson(market::weightsForSlider(slider));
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

double positionIn(double v, double lo, double hi) {
    return hi - lo > 1e-9 ? (v - lo) / (hi - lo) : 0.5;
}

// Each locked candidate is a choice among those locked with it; one the buyer went on with
// (contact, confirmation, contract, a good rating) says three times as much.
std::vector<market::Choice> choicesOn(store::Connection& c, const User& user) {
    std::vector<market::Choice> out;
    for (const auto& r : store::NegotiationStore(c).choices(user.id)) {
        market::Choice ch;
        ch.pricePosition = positionIn(r.openingPrice, r.batchMinPrice, r.batchMaxPrice);
        ch.trustPosition = r.trust ? positionIn(static_cast<double>(*r.trust),
                                                static_cast<double>(r.batchMinTrust),
                                                static_cast<double>(r.batchMaxTrust))
                                   : 0.5;
        ch.weight = r.pursued ? 3.0 : 1.0;
        out.push_back(ch);
    }
    return out;
}

Preferences preferencesOn(store::Connection& c, const User& user) {
    Preferences p{kDefaultSlider, kDefaultSlider, kDefaultPool, "", "default", 0};
    bool zh = true;
    if (auto account = store::AccountStore(c).user(user.id))
        zh = account->language.empty() || account->language.rfind("zh", 0) == 0;
    if (auto stored = store::PreferenceStore(c).preference(user.id)) {
        p.slider = static_cast<int>(stored->slider);
        p.poolPercent = static_cast<int>(stored->poolPercent);
        p.source = "explicit";
    }
    p.behaviourSamples = static_cast<int>(store::NegotiationStore(c).behaviourSamples(user.id));
    // Once the buyer has made choices, they calibrate what it said (or the default stance).
    if (p.behaviourSamples > 0) p.source = "mixed";
    p.calibratedSlider = market::calibratedSlider(p.slider, choicesOn(c, user));
    p.poolHint = poolHint(p.poolPercent, zh);
    return p;
}
} // namespace

market::Weights weightsOn(store::Connection& c, const User& user) {
    return market::weightsForSlider(preferencesOn(c, user).calibratedSlider);
}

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
