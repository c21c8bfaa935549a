/*
 * Keeps a buyer's negotiation strategy as a JSON document of five sections, plus a preference
 * slider and pool size. Reading a strategy overlays the stored JSON on defaultStrategy field by
 * field. Saving one checks maxRounds and the fields in kNumberRules, then stores the merged whole.
 * termsOf turns any strategy into NegotiationTerms, clamping each number again, so out-of-range
 * stored values are still bounded. Weights and Preferences combine the stored slider with the
 * buyer's recorded choices from NegotiationStore through market::calibratedSlider.
 */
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
// The overlay is one level deep. A stored {"reply":{"maxRounds":8}} yields a reply section with
// maxRounds 8 and the other four reply defaults. A nested value replaces the default whole.
json merged(const json& stored) {
    json out = defaultStrategy();
    for (auto& [section, fields] : out.items()) {
        auto it = stored.find(section);
        // A stored section that is absent or not an object leaves that section's defaults
        // untouched.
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
        // With nothing stored, the defaults are answered as they are.
        if (!stored) return defaultStrategy();
        // Parsing is done with exceptions off, so stored text that fails to parse is not thrown as
        // a parse error here.
        return merged(json::parse(*stored, nullptr, false));
    });
}

namespace {
// An absent section, a section that is not an object, an absent field or a non-number all give the
// fallback.
double numberIn(const json& strategy, const char* section, const char* field, double fallback) {
    const auto s = strategy.find(section);
    if (s == strategy.end() || !s->is_object()) return fallback;
    const auto f = s->find(field);
    return f != s->end() && f->is_number() ? f->get<double>() : fallback;
}

// The fields the negotiations read, with the range each may take.
struct NumberRule {
    const char *section, *field;
    double lo, hi;
};
// The bounds that saveStrategy enforces on writes. termsOf clamps the same fields on its own when
// reading.
constexpr NumberRule kNumberRules[] = {
    {"quotation", "floorPrice", 0, 1e12},
    {"quotation", "targetPrice", 0, 1e12},
    {"quotation", "maxConcessionPerRound", 0, 100},
    {"reply", "timeoutMinutes", 0, 7 * 24 * 60},
    {"reply", "concurrency", 0, 10'000},
    {"reply", "autoAcceptThreshold", 0, 100},
};
} // namespace

NegotiationTerms termsOf(const json& strategy) {
    NegotiationTerms t;
    // The value is truncated and then clamped: 7.9 gives 7, and 0 gives 1.
    t.maxRounds = std::clamp(static_cast<int>(numberIn(strategy, "reply", "maxRounds", 5)), 1, 20);
    // Negative prices become 0, and there is no upper bound here.
    t.targetPrice = std::max(0.0, numberIn(strategy, "quotation", "targetPrice", 0));
    t.floorPrice = std::max(0.0, numberIn(strategy, "quotation", "floorPrice", 0));
    t.maxConcessionPct =
        std::clamp(numberIn(strategy, "quotation", "maxConcessionPerRound", 3), 0.0, 100.0);
    t.autoAcceptPct = std::clamp(numberIn(strategy, "reply", "autoAcceptThreshold", 5), 0.0, 100.0);
    // An emptied field arrives as 0: at least one negotiation runs.
    t.concurrency =
        std::clamp(static_cast<int>(numberIn(strategy, "reply", "concurrency", 10)), 1, 10'000);
    // Minutes become milliseconds: 3 gives 180000. At most a week, 10080 minutes, is allowed.
    t.replyTimeoutMs = static_cast<std::int64_t>(
        std::clamp(numberIn(strategy, "reply", "timeoutMinutes", 3), 0.0, 7.0 * 24 * 60) * 60'000);
    return t;
}

// The same result as negotiationTerms, but on the caller's connection and without guarded, so a
// store failure is thrown to the caller.
NegotiationTerms negotiationTermsOn(store::Connection& c, std::int64_t userId) {
    auto stored = store::PreferenceStore(c).strategy(userId);
    if (!stored) return termsOf(defaultStrategy());
    return termsOf(merged(json::parse(*stored, nullptr, false)));
}

Result<json> saveStrategy(const Env& env, const User& user, const json& config) {
    return guarded("save strategy", [&]() -> Result<json> {
        for (const auto& [section, fields] : config.items())
            if (!fields.is_object()) return invalid("section '" + section + "' must be an object");
        // maxRounds has its own check because it must be an integer from 1 to 20, while the rules
        // below accept any number in range.
        if (auto reply = config.find("reply");
            reply != config.end() && reply->contains("maxRounds")) {
            const auto& v = (*reply)["maxRounds"];
            if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 20)
                return invalid("field 'reply.maxRounds' must be an integer from 1 to 20");
        }
        for (const auto& rule : kNumberRules) {
            const auto section = config.find(rule.section);
            if (section == config.end() || !section->contains(rule.field)) continue;
            const auto& v = (*section)[rule.field];
            // The message prints the bounds as integers; 1e12 appears as 1000000000000.
            if (!v.is_number() || v.get<double>() < rule.lo || v.get<double>() > rule.hi)
                return invalid(std::string("field '") + rule.section + "." + rule.field +
                               "' must be a number from " +
                               std::to_string(static_cast<long long>(rule.lo)) + " to " +
                               std::to_string(static_cast<long long>(rule.hi)));
        }
        // The whole merged document is stored, so a later read finds every default field filled.
        // Sections the client added beyond the five are kept.
        json full = merged(config);
        auto w = env.db.write();
        store::PreferenceStore(*w).saveStrategy(user.id, full.dump());
        w.commit();
        return full;
    });
}

Result<NegotiationTerms> negotiationTerms(const Env& env, const User& user) {
    // The strategy is read in its own transaction. The terms are then computed outside the
    // database, with guarded catching only failures in termsOf.
    auto strategy = strategyFor(env, user);
    if (!strategy) return strategy.error();
    return guarded("read negotiation terms",
                   [&]() -> Result<NegotiationTerms> { return termsOf(*strategy); });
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

// Only a pool above 30% gets the warning wording: 40 gives "A pool of the top 40% may include
// weakly matching suppliers", while 30 still gets the "Choosing among" wording.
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

// Places v on a 0 to 1 scale within its batch: a price of 12 in a batch from 10 to 20 gives 0.2. A
// batch whose bounds are equal gives the midpoint, 0.5.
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
        // A candidate without a trust value counts as the midpoint of its batch.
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
    // Starts from the default stance: slider 50, pool 10% and source "default".
    Preferences p{kDefaultSlider, kDefaultSlider, kDefaultPool, "", "default", 0};
    bool zh = true;
    // Chinese is used unless the account names another language; an empty language or a missing
    // account row also gives Chinese.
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

// The weights come from the stored slider, or 50 when none is stored, calibrated by the buyer's
// choices.
market::Weights weightsOn(store::Connection& c, const User& user) {
    // Only what moves the weights is read: a kept report then rests on the buyer's preference
    // and negotiations, not on the account table every registration writes to.
    int slider = kDefaultSlider;
    if (auto stored = store::PreferenceStore(c).preference(user.id))
        slider = static_cast<int>(stored->slider);
    return market::weightsForSlider(market::calibratedSlider(slider, choicesOn(c, user)));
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
        // Current values are read first so an omitted field keeps its value: sending only slider
        // 70 keeps the present pool percent.
        const auto current = preferencesOn(*w, user);
        store::PreferenceStore(*w).savePreference(
            user.id, {slider.value_or(current.slider), poolPercent.value_or(current.poolPercent)});
        // The answer is read back through the same writer, so it shows the saved row and a
        // calibration recomputed from it.
        auto saved = preferencesOn(*w, user);
        w.commit();
        return saved;
    });
}

} // namespace tessam::services
