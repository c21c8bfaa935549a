#include "market/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace tessam::market {

using nlohmann::json;

namespace {
json orNull(const std::optional<double>& v) {
    return v ? json(*v) : json();
}
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
std::string money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 10 ? "%.2f" : "%.0f", v);
    return buf;
}
std::string tr(bool zh, const char* z, const char* e) {
    return zh ? z : e;
}
} // namespace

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
    if (*hi - *lo < 1e-9) {
        out.push_back({{"range", money(*lo)}, {"count", prices.size()}});
        return out;
    }
    const double width = (*hi - *lo) / buckets;
    std::vector<int> counts(static_cast<std::size_t>(buckets), 0);
    for (double p : prices) {
        auto b = static_cast<int>((p - *lo) / width);
        counts[static_cast<std::size_t>(std::min(b, buckets - 1))]++;
    }
    for (int b = 0; b < buckets; ++b)
        out.push_back({{"range", money(*lo + b * width) + "-" + money(*lo + (b + 1) * width)},
                       {"count", counts[static_cast<std::size_t>(b)]}});
    return out;
}

json buildReport(const ReportInput& in) {
    const bool zh = in.zh;
    std::vector<double> prices, moqs, leads;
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
        meanP = round2(std::accumulate(prices.begin(), prices.end(), 0.0) / prices.size());
    }
    const auto medP = median(prices);

    struct Tier {
        const char* key;
        double lo, hi;
    } tiers[] = {{"high_match(>=0.7)", 0.7, 2.0},
                 {"mid_match(0.5-0.7)", 0.5, 0.7},
                 {"low_match(<0.5)", -1.0, 0.5}};
    json tierJson = json::object();
    int highCount = 0;
    for (const auto& t : tiers) {
        std::vector<double> inTier;
        for (const auto& q : in.quotes)
            if (q.matchScore >= t.lo && q.matchScore < t.hi) inTier.push_back(q.unitPrice);
        std::optional<double> mean;
        if (!inTier.empty())
            mean = round2(std::accumulate(inTier.begin(), inTier.end(), 0.0) / inTier.size());
        tierJson[t.key] = {{"count", inTier.size()}, {"mean", orNull(mean)}};
        if (t.lo == 0.7) highCount = static_cast<int>(inTier.size());
    }

    // The advisor: a verdict, a funnel and up to three candidates chosen for different reasons.
    json verdict;
    if (quoted == 0) {
        verdict = {{"level", in.status == "quoting" ? "caution" : "risky"},
                   {"label", tr(zh, "暂无报价", "No quotes yet")},
                   {"headline", tr(zh, "尚未收到报价", "No supplier has quoted yet")},
                   {"detail", tr(zh, "供应商仍在响应中，或可换用更具体的产品描述。",
                                 "Suppliers are still answering; a more specific description "
                                 "may help.")}};
    } else if (quoted >= 3 && highCount >= 1) {
        verdict = {{"level", "feasible"},
                   {"label", tr(zh, "可行", "Feasible")},
                   {"headline",
                    tr(zh, "市场供应充足，可以启动谈判", "Supply is ample; negotiation can start")},
                   {"detail", (zh ? "已收到 " : "") + std::to_string(quoted) +
                                  (zh ? " 份报价，中位价 " : " quotes in, median price ") +
                                  money(*medP) + (zh ? "。" : ".")}};
    } else {
        verdict = {
            {"level", "caution"},
            {"label", tr(zh, "谨慎", "Caution")},
            {"headline", tr(zh, "报价较少或匹配度一般", "Few quotes or a loose match")},
            {"detail", tr(zh, "建议补充规格、数量与交期要求后再比较。",
                          "Add specifications, quantity and delivery needs before comparing.")}};
    }

    json candidates = json::array();
    if (quoted > 0) {
        auto pick = [&](auto better, const char* role, const char* zhLabel, const char* enLabel,
                        const char* zhReason, const char* enReason) {
            const auto it = std::min_element(in.quotes.begin(), in.quotes.end(), better);
            candidates.push_back({{"role", role},
                                  {"label", tr(zh, zhLabel, enLabel)},
                                  {"supplier", it->supplier},
                                  {"price", it->unitPrice},
                                  {"trust", it->trust ? json(*it->trust) : json()},
                                  {"lead_time_days", it->leadDays},
                                  {"moq", it->moq},
                                  {"reason", tr(zh, zhReason, enReason)},
                                  {"synthetic", it->synthetic}});
        };
        pick([](const ArrivedQuote& a, const ArrivedQuote& b) { return a.unitPrice < b.unitPrice; },
             "best_price", "价格最优", "Best price", "报价最低", "Lowest unit price");
        pick([](const ArrivedQuote& a,
                const ArrivedQuote& b) { return a.trust.value_or(0) > b.trust.value_or(0); },
             "most_trusted", "诚信最高", "Most trusted", "诚信分最高", "Highest trust score");
        pick([](const ArrivedQuote& a, const ArrivedQuote& b) { return a.leadDays < b.leadDays; },
             "fastest", "交期最快", "Fastest", "交期最短", "Shortest lead time");
    }

    json strategy = json::array();
    json risks = json::array();
    if (medP) {
        strategy.push_back({{"key", "anchor"},
                            {"title", tr(zh, "以中位价为锚", "Anchor at the median")},
                            {"advice", (zh ? "开价参考 " : "Open near ") + money(*minP) +
                                           (zh ? "，以中位价 " : " and settle toward the median ") +
                                           money(*medP) + (zh ? " 为上限。" : " at most.")}});
        strategy.push_back({{"key", "parallel"},
                            {"title", tr(zh, "多家并行", "Negotiate in parallel")},
                            {"advice", tr(zh, "同时与前几名候选谈判，以竞争换取让步。",
                                          "Run the top candidates side by side so each concession "
                                          "is measured against the others.")}});
    } else {
        strategy.push_back(
            {{"key", "wait"},
             {"title", tr(zh, "等待更多报价", "Wait for more quotes")},
             {"advice", tr(zh, "报价到齐后再锁定候选。", "Lock candidates once quotes are in.")}});
    }
    if (quoted > 0 && synthetic == quoted)
        risks.push_back(
            {{"level", "medium"},
             {"title", tr(zh, "全部为模拟报价", "All quotes are simulated")},
             {"advice", tr(zh, "这些报价用于演示，不代表真实行情。",
                           "These quotes demonstrate the flow and are not market prices.")}});
    if (minP && maxP && *minP > 0 && *maxP / *minP > 1.5)
        risks.push_back({{"level", "high"},
                         {"title", tr(zh, "价差较大", "Wide price spread")},
                         {"advice", tr(zh, "最低价可能对应更低规格，请核对参数与质检。",
                                       "The lowest price may hide a lower specification; check "
                                       "specs and inspection.")}});
    if (quoted > 0 && quoted < 3)
        risks.push_back({{"level", "low"},
                         {"title", tr(zh, "样本偏少", "Few data points")},
                         {"advice", tr(zh, "报价数量少，统计仅供参考。",
                                       "With few quotes the figures are indicative only.")}});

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
