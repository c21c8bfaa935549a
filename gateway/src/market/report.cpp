/*
 * Turns the quotes that have arrived into a JSON market report of price statistics, a
 * distribution, match tiers, provenance and an advisor section. buildReport collects prices, MOQs
 * and lead times once, and derives a negotiating pool from the close matches. That pool feeds the
 * verdict, the candidate reasons and the strategy. pickCandidates chooses the counterparts as
 * indices into the same quote list, so buildReport reads each picked quote back from it. Every
 * text comes out in Chinese or English according to the zh flag, through tr.
 */
#include "market/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace tessam::market {

using nlohmann::json;

namespace {
// An absent statistic becomes JSON null rather than zero, so a report with no quotes shows no
// numbers.
json orNull(const std::optional<double>& v) {
    return v ? json(*v) : json();
}
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
std::string money(double v) {
    char buf[32];
    // Prices below 10 keep two decimals and others are rounded to whole units: 7.456 prints 7.46,
    // and 123.6 prints 124.
    std::snprintf(buf, sizeof buf, v < 10 ? "%.2f" : "%.0f", v);
    return buf;
}
// Returns the Chinese text when zh is set, otherwise the English one.
std::string tr(bool zh, const char* z, const char* e) {
    return zh ? z : e;
}
} // namespace

// Takes the vector by value, so sorting leaves the caller's order alone. An odd count gives the
// middle value and an even count the mean of the two middle ones: {3, 1, 2} gives 2, {1, 2, 3, 4}
// gives 2.5, and no values give nullopt.
std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

json priceDistribution(const std::vector<double>& prices, int buckets) {
    json out = json::array();
    if (prices.empty()) return out;
    const auto [lo, hi] = std::minmax_element(prices.begin(), prices.end());
    // Prices that agree within 1e-9 would give a zero width and a division by zero below, so they
    // share one bucket labelled with the single price.
    if (*hi - *lo < 1e-9) {
        out.push_back({{"range", money(*lo)}, {"count", prices.size()}});
        return out;
    }
    // Prices 10, 20 and 30 in 5 buckets give width 4. 10 lands in bucket 0 and 20 in bucket 2 ((20
    // - 10) / 4 = 2.5). 30 computes bucket 5, which the min puts into the last bucket.
    const double width = (*hi - *lo) / buckets;
    std::vector<int> counts(static_cast<std::size_t>(buckets), 0);
    for (double p : prices) {
        auto b = static_cast<int>((p - *lo) / width);
        counts[static_cast<std::size_t>(std::min(b, buckets - 1))]++;
    }
    // Labels are rebuilt from lo and width, so they follow money's formatting and neighbouring
    // labels share their boundary.
    for (int b = 0; b < buckets; ++b)
        out.push_back({{"range", money(*lo + b * width) + "-" + money(*lo + (b + 1) * width)},
                       {"count", counts[static_cast<std::size_t>(b)]}});
    return out;
}

std::vector<Pick> pickCandidates(const std::vector<ArrivedQuote>& quotes, const Weights& w,
                                 std::size_t n) {
    std::vector<Pick> out;
    // Nothing to pick returns an empty list; the min/max scan further down reads quotes[0] and
    // needs at least one quote.
    if (quotes.empty() || n == 0) return out;
    std::vector<bool> taken(quotes.size(), false);
    // When any quote matches at 0.5 or above, looser matches are left out of every pick; when none
    // does, all quotes stay in play.
    bool anyClose = false;
    for (const auto& q : quotes)
        anyClose = anyClose || q.matchScore >= 0.5;
    // One supplier quoting two of its products is still one counterpart to negotiate with.
    auto supplierTaken = [&](std::size_t i) {
        // Compares against what is already in out, so a supplier picked for one role blocks its
        // other quotes from every later role.
        for (const auto& p : out)
            if (quotes[p.index].supplier == quotes[i].supplier) return true;
        return false;
    };
    auto eligible = [&](std::size_t i) {
        return !taken[i] && !supplierTaken(i) && (!anyClose || quotes[i].matchScore >= 0.5);
    };
    // The best eligible quote by a strict "better" order; ties keep the earlier quote.
    auto best = [&](auto better, const char* role, bool needsTrust = false) {
        // A role is skipped once n picks are in, so with n of 2 only best_price and most_trusted
        // are tried.
        if (out.size() >= n) return;
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < quotes.size(); ++i) {
            // The trust comparator dereferences trust, so most_trusted passes over suppliers
            // without a score; they stay open to the other roles.
            if (!eligible(i) || (needsTrust && !quotes[i].trust)) continue;
            if (!found || better(quotes[i], quotes[*found])) found = i;
        }
        if (!found) return;
        taken[*found] = true;
        out.push_back({*found, role});
    };
    // Roles are filled in this order, so the cheapest quote wins even when its supplier is also
    // the most trusted or the fastest; that supplier then drops out of the later roles.
    best([](const ArrivedQuote& a, const ArrivedQuote& b) { return a.unitPrice < b.unitPrice; },
         "best_price");
    best([](const ArrivedQuote& a, const ArrivedQuote& b) { return *a.trust > *b.trust; },
         "most_trusted", true);
    best([](const ArrivedQuote& a, const ArrivedQuote& b) { return a.leadDays < b.leadDays; },
         "fastest");

    // The rest by the buyer's weights among the same close matches, each side scaled over the
    // quotes at hand; MOQ stands for
    // a supplier's capacity and scale, since a large minimum order speaks of a large line.
    double minP = quotes[0].unitPrice, maxP = minP;
    // The ranges run over all quotes, close match or not, so each eligible quote is placed against
    // the whole field.
    int minL = quotes[0].leadDays, maxL = minL, minM = quotes[0].moq, maxM = minM;
    for (const auto& q : quotes) {
        minP = std::min(minP, q.unitPrice);
        maxP = std::max(maxP, q.unitPrice);
        minL = std::min(minL, q.leadDays);
        maxL = std::max(maxL, q.leadDays);
        minM = std::min(minM, q.moq);
        maxM = std::max(maxM, q.moq);
    }
    auto position = [](double v, double lo, double hi, double same) {
        // A flat range gives `same`: 0 for price and lead time, which counts as fully cheap or
        // fast after the 1 - x, and 0.5 for MOQ.
        return hi - lo > 1e-9 ? (v - lo) / (hi - lo) : same;
    };
    std::vector<std::pair<double, std::size_t>> ranked;
    for (std::size_t i = 0; i < quotes.size(); ++i) {
        if (!eligible(i)) continue;
        const auto& q = quotes[i];
        const double size = position(q.moq, minM, maxM, 0.5);
        // At slider 50, a quote at price position 0.25, trust 80, lead position 0.5 and MOQ
        // position 1 scores 0.35*0.75 + 0.225*0.8 + 0.15*0.5 + 0.275*1 = 0.7925, which is then
        // multiplied by its matchScore. A missing trust counts as 0.5.
        const double value = w.price * (1.0 - position(q.unitPrice, minP, maxP, 0.0)) +
                             w.trust * (q.trust ? *q.trust / 100.0 : 0.5) +
                             w.speed * (1.0 - position(q.leadDays, minL, maxL, 0.0)) +
                             (w.capacity + w.scale) * size;
        ranked.push_back({q.matchScore * value, i});
    }
    // stable_sort keeps quote order among equal scores, so ties favour the earlier quote, as in
    // the role picks.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [value, i] : ranked) {
        if (out.size() >= n) break;
        // Checked again here because an earlier best_value pick in this loop may already have
        // taken this supplier.
        if (supplierTaken(i)) continue;
        out.push_back({i, "best_value"});
    }
    return out;
}

json buildReport(const ReportInput& in) {
    const bool zh = in.zh;
    std::vector<double> prices, moqs, leads;
    // The count of synthetic quotes feeds provenance, the note and the all-simulated risk.
    int synthetic = 0;
    for (const auto& q : in.quotes) {
        prices.push_back(q.unitPrice);
        moqs.push_back(q.moq);
        leads.push_back(q.leadDays);
        synthetic += q.synthetic ? 1 : 0;
    }
    const int quoted = static_cast<int>(in.quotes.size());
    std::optional<double> minP, maxP, meanP;
    if (!prices.empty()) {
        minP = *std::min_element(prices.begin(), prices.end());
        maxP = *std::max_element(prices.begin(), prices.end());
        // The mean is rounded to cents; min, max and median keep full precision.
        meanP = round2(std::accumulate(prices.begin(), prices.end(), 0.0) / prices.size());
    }
    const auto medP = median(prices);

    // The ranges are half-open [lo, hi) and do not overlap; the 2.0 and -1.0 ends make sure scores
    // of exactly 1.0 and 0.0 still fall into a tier.
    struct Tier {
        const char* key;
        double lo, hi;
    } tiers[] = {{"high_match(>=0.7)", 0.7, 2.0},
                 {"mid_match(0.5-0.7)", 0.5, 0.7},
                 {"low_match(<0.5)", -1.0, 0.5}};
    json tierJson = json::object();
    int highCount = 0, highOrMid = 0;
    for (const auto& t : tiers) {
        std::vector<double> inTier;
        for (const auto& q : in.quotes)
            if (q.matchScore >= t.lo && q.matchScore < t.hi) inTier.push_back(q.unitPrice);
        std::optional<double> mean;
        if (!inTier.empty())
            mean = round2(std::accumulate(inTier.begin(), inTier.end(), 0.0) / inTier.size());
        tierJson[t.key] = {{"count", inTier.size()}, {"mean", orNull(mean)}};
        // The exact 0.7 bound picks out the high tier, and lo >= 0.5 adds up the high and mid
        // tiers.
        if (t.lo == 0.7) highCount = static_cast<int>(inTier.size());
        if (t.lo >= 0.5) highOrMid += static_cast<int>(inTier.size());
    }

    // The advisor: a verdict, a funnel, the candidates a lock negotiates with, a strategy and the
    // risks, each read from the quotes that have arrived. Prices to negotiate by come from the
    // close matches: a street light's price says nothing about what a bulb should cost.
    const int pending = in.pending;
    std::vector<double> poolPrices;
    for (const auto& q : in.quotes)
        if (highOrMid == 0 || q.matchScore >= 0.5) poolPrices.push_back(q.unitPrice);
    std::optional<double> poolMin, poolMax;
    if (!poolPrices.empty()) {
        poolMin = *std::min_element(poolPrices.begin(), poolPrices.end());
        poolMax = *std::max_element(poolPrices.begin(), poolPrices.end());
    }
    const auto poolMedian = median(poolPrices);
    json verdict;
    // The cases are tried in order: no quotes, then at least three quotes with one high match,
    // then no high match, then few quotes that include a high match. An empty report is only
    // caution while the inquiry is still quoting.
    if (quoted == 0) {
        verdict = {{"level", in.status == "quoting" ? "caution" : "risky"},
                   {"label", tr(zh, "暂无报价", "No quotes yet")},
                   {"headline", tr(zh, "尚未收到报价", "No supplier has quoted yet")},
                   {"detail", tr(zh, "供应商仍在响应中，或可换用更具体的产品描述。",
                                 "Suppliers are still answering; a more specific description "
                                 "may help.")}};
    } else if (quoted >= 3 && highCount >= 1) {
        // poolMedian is set here because quoted is at least 3, so the pool holds quotes whichever
        // way it was filled.
        verdict = {{"level", "feasible"},
                   {"label", tr(zh, "可行", "Feasible")},
                   {"headline",
                    tr(zh, "市场供应充足，可以启动谈判", "Supply is ample; negotiation can start")},
                   {"detail", zh ? "已收到 " + std::to_string(quoted) + " 份报价（询盘 " +
                                       std::to_string(in.fanout) + " 家），中位价 " +
                                       money(*poolMedian) + "，其中 " + std::to_string(highCount) +
                                       " 份高度匹配。"
                                 : std::to_string(quoted) + " quotes in from " +
                                       std::to_string(in.fanout) + " suppliers asked, median " +
                                       money(*poolMedian) + ", " + std::to_string(highCount) +
                                       " closely matching."}};
    } else if (highCount == 0) {
        verdict = {{"level", "caution"},
                   {"label", tr(zh, "谨慎", "Caution")},
                   {"headline", tr(zh, "报价与需求匹配度一般", "The quotes match loosely")},
                   {"detail", tr(zh, "没有报价与需求高度匹配，建议补充规格或换用更准确的品名。",
                                 "No quote matches the request closely; add specifications or "
                                 "name the product more precisely.")}};
    } else {
        verdict = {{"level", "caution"},
                   {"label", tr(zh, "谨慎", "Caution")},
                   {"headline", tr(zh, "报价较少", "Few quotes so far")},
                   {"detail", zh ? "目前仅 " + std::to_string(quoted) + " 份报价，比较前可再等等。"
                                 : "Only " + std::to_string(quoted) +
                                       " quotes so far; more may come before you compare."}};
    }

    std::vector<double> leadValues(leads);
    const auto medLead = median(leadValues);
    json candidates = json::array();
    // Uses pickCandidates' default n, kCandidates.
    for (const auto& pick : pickCandidates(in.quotes, in.weights)) {
        const auto& q = in.quotes[pick.index];
        std::string label, reason;
        if (pick.role == "best_price") {
            label = tr(zh, "价格最优", "Best price");
            // Median 10 and price 8 give (10 - 8) / 10 = 20% under. A price at or above the median
            // leaves the clause out, and a median of 0 or below gives 0.
            const int under = *poolMedian > 0 ? static_cast<int>(std::lround(
                                                    (*poolMedian - q.unitPrice) / *poolMedian *
                                                    100.0))
                                              : 0;
            const auto among = std::to_string(poolPrices.size());
            reason = zh ? "在 " + among + " 份匹配报价中最低" +
                              (under > 0 ? "，低于中位价 " + std::to_string(under) + "%" : "")
                        : "Lowest of " + among + " matching quotes" +
                              (under > 0 ? ", " + std::to_string(under) + "% under the median"
                                         : "");
        } else if (pick.role == "most_trusted") {
            label = tr(zh, "诚信最高", "Most trusted");
            // This role is only picked with a trust score; value_or(0) just guards the text.
            reason = zh ? "诚信分 " + std::to_string(q.trust.value_or(0)) + "，报价方中最高"
                        : "Trust " + std::to_string(q.trust.value_or(0)) +
                              ", the highest among the suppliers who quoted";
        } else if (pick.role == "fastest") {
            label = tr(zh, "交期最快", "Fastest");
            // Measured against the median of all lead times, not just the pool: a median of 20 and
            // a quote of 14 days give 6 days faster.
            const int faster =
                medLead ? static_cast<int>(std::lround(*medLead - q.leadDays)) : 0;
            reason = zh ? "交期 " + std::to_string(q.leadDays) + " 天" +
                              (faster > 0 ? "，比中位交期快 " + std::to_string(faster) + " 天" : "")
                        : "Delivers in " + std::to_string(q.leadDays) + " days" +
                              (faster > 0 ? ", " + std::to_string(faster) +
                                                " days faster than the median"
                                          : "");
        } else {
            label = tr(zh, "综合最优", "Best overall");
            // A match score of 0.834 prints as 83%.
            const auto match = std::to_string(std::lround(q.matchScore * 100.0));
            reason = zh ? "按你的采购偏好综合价格、诚信与交期，匹配度 " + match + "%"
                        : "Best balance of price, trust and lead time for your preference, " +
                              match + "% match";
        }
        candidates.push_back({{"role", pick.role},
                              {"label", label},
                              {"supplier", q.supplier},
                              {"price", q.unitPrice},
                              {"trust", q.trust ? json(*q.trust) : json()},
                              {"lead_time_days", q.leadDays},
                              {"moq", q.moq},
                              {"reason", reason},
                              {"synthetic", q.synthetic},
                              {"quote_id", q.quoteId},
                              {"match_score", q.matchScore}});
    }

    json strategy = json::array();
    json risks = json::array();
    if (poolMedian) {
        // Open a little above the cheapest quote and settle no higher than the median.
        const double opening = round2(*poolMin + (*poolMedian - *poolMin) * 0.25);
        strategy.push_back({{"key", "anchor"},
                            {"title", tr(zh, "以中位价为锚", "Anchor at the median")},
                            {"advice", zh ? "开价参考 " + money(opening) + "，以中位价 " +
                                                money(*poolMedian) + " 为上限。"
                                          : "Open near " + money(opening) +
                                                " and settle at the median " +
                                                money(*poolMedian) +
                                                " at most."}});
        strategy.push_back(
            {{"key", "parallel"},
             {"title", tr(zh, "多家并行", "Negotiate in parallel")},
             {"advice", zh ? "同时与 " + std::to_string(candidates.size()) +
                                 " 家候选谈判，以竞争换取让步。"
                           : "Run the " + std::to_string(candidates.size()) +
                                 " candidates side by side so each concession is measured "
                                 "against the others."}});
        // Leverage appears at a spread above 1.3 times, while the wide-spread risk further down
        // needs more than 1.5 times. Min 8 and max 12 (ratio 1.5) get the leverage advice, citing
        // 1 - 8/12 = 33% under, but not the risk.
        if (*poolMin > 0 && *poolMax / *poolMin > 1.3)
            strategy.push_back({{"key", "leverage"},
                                {"title", tr(zh, "用低价做筹码", "Use the low quote as leverage")},
                                {"advice", zh ? "最低报价 " + money(*poolMin) + " 比最高报价低 " +
                                                    std::to_string(std::lround(
                                                        (1 - *poolMin / *poolMax) * 100)) +
                                                    "%，可用来压低其他候选的价格。"
                                              : "The lowest quote, " + money(*poolMin) + ", is " +
                                                    std::to_string(std::lround(
                                                        (1 - *poolMin / *poolMax) * 100)) +
                                                    "% under the highest; cite it to the other "
                                                    "candidates."}});
    }
    // Waiting is advised only while the inquiry still takes quotes and some asked suppliers have
    // not answered.
    if (in.status == "quoting" && pending > 0)
        strategy.push_back({{"key", "wait"},
                            {"title", tr(zh, "等待更多报价", "Wait for more quotes")},
                            {"advice", zh ? "还有 " + std::to_string(pending) +
                                                " 家供应商未回复，价格可能继续走低。"
                                          : std::to_string(pending) +
                                                " suppliers have yet to answer; prices may still "
                                                "drop."}});
    // Raised only when every quote is synthetic; a mix with real quotes shows just the
    // has_synthetic flag and the note.
    if (quoted > 0 && synthetic == quoted)
        risks.push_back(
            {{"level", "medium"},
             {"title", tr(zh, "全部为模拟报价", "All quotes are simulated")},
             {"advice", tr(zh, "这些报价用于演示，不代表真实行情。",
                           "These quotes demonstrate the flow and are not market prices.")}});
    if (poolMin && *poolMin > 0 && *poolMax / *poolMin > 1.5)
        risks.push_back({{"level", "high"},
                         {"title", tr(zh, "价差较大", "Wide price spread")},
                         {"advice", tr(zh, "最低价可能对应更低规格，请核对参数与质检。",
                                       "The lowest price may hide a lower specification; check "
                                       "specs and inspection.")}});
    if (quoted > 0 && highCount == 0)
        risks.push_back({{"level", "medium"},
                         {"title", tr(zh, "匹配度偏低", "Loose matches")},
                         {"advice", tr(zh, "报价的产品与需求不完全一致，锁定前请核对产品。",
                                       "The quoted products differ from the request; check each "
                                       "product before locking.")}});
    // medLead is the median over all quotes; above 30 days it adds a low-level risk.
    if (medLead && *medLead > 30)
        risks.push_back({{"level", "low"},
                         {"title", tr(zh, "交期较长", "Long lead times")},
                         {"advice", zh ? "中位交期 " + std::to_string(std::lround(*medLead)) +
                                             " 天，请预留生产与运输时间。"
                                       : "The median lead time is " +
                                             std::to_string(std::lround(*medLead)) +
                                             " days; plan production and shipping ahead."}});
    // One or two quotes add this risk; zero quotes are covered by the verdict instead.
    if (quoted > 0 && quoted < 3)
        risks.push_back({{"level", "low"},
                         {"title", tr(zh, "样本偏少", "Few data points")},
                         {"advice", tr(zh, "报价数量少，统计仅供参考。",
                                       "With few quotes the figures are indicative only.")}});

    // Quoted over fanout, rounded to three decimals further down: 17 of 20 gives 0.85, and no
    // fanout gives 0.
    const double responseRate = in.fanout > 0 ? static_cast<double>(quoted) / in.fanout : 0.0;
    return {
        {"status", in.status},
        {"coverage",
         {{"fanout", in.fanout},
          {"pending", in.pending},
          {"quoted", quoted},
          {"response_rate", std::round(responseRate * 1000.0) / 1000.0}}},
        {"price",
         {{"min", orNull(minP)},
          {"median", orNull(medP)},
          {"mean", orNull(meanP)},
          {"max", orNull(maxP)},
          {"distribution", priceDistribution(prices, 5)}}},
        {"tiers", tierJson},
        {"moq", {{"median", orNull(median(moqs))}}},
        {"lead_time_days", {{"median", orNull(median(leads))}}},
        {"provenance",
         {{"platform_real_sellers", in.realSellers},
          {"quotes_total", quoted},
          {"quotes_synthetic", synthetic},
          {"has_synthetic", synthetic > 0},
          {"synthetic_only", quoted > 0 && synthetic == quoted}}},
        {"note", synthetic > 0 ? tr(zh, "含 AI 模拟报价，仅供演示。",
                                    "Includes AI-simulated quotes for demonstration.")
                               : std::string()},
        {"advisor",
         {{"verdict", verdict},
          {"funnel",
           {{"scanned", in.scanned},
            {"matched", in.matched},
            {"quoted", quoted},
            {"recommended", static_cast<int>(candidates.size())}}},
          {"top_candidates", candidates},
          {"strategy", strategy},
          {"risks", risks}}},
    };
}

} // namespace tessam::market
