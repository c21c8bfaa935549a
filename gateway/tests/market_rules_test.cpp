/*
 * Unit-tests the market engine's functions directly, without HTTP: product matching and request
 * normalising, quote scheduling, report building and candidate picking, negotiation replay over
 * time, and preference calibration. Small fixed shelves of bilingual candidates feed
 * rankCandidates and Query::fit. Quotes are built by helpers with synthetic defaults, and
 * negotiation plans are derived from seeds through unit, so each seed is a repeatable case. The
 * time-driven functions take the moment as an argument, so calling them at any time, in any order,
 * must give the same answer for the same inputs.
 */
#include "market/matching.hpp"
#include "market/negotiation.hpp"
#include "market/preference.hpp"
#include "market/quotes.hpp"
#include "market/random.hpp"
#include "market/report.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace tessam::market;

namespace {
// Five products, one per category, each with Chinese and English titles and category names, so one
// shelf serves queries in both languages.
std::vector<Candidate> shelf() {
    return {
        {1, "14寸轻薄笔记本电脑", "14-inch thin and light laptop", "笔记本电脑", "Laptops"},
        {2, "真无线蓝牙耳机 降噪", "True wireless noise cancelling earbuds", "蓝牙耳机",
         "Bluetooth earphones"},
        {3, "LED灯带 5米 RGB", "5m RGB LED strip light", "LED照明", "LED lighting"},
        {4, "人体工学办公椅", "Ergonomic office chair", "家具", "Furniture"},
        {5, "不锈钢螺丝 M6", "M6 stainless steel screw", "五金工具", "Hardware tools"},
    };
}
} // namespace

TEST(Matching, FindsTheProductInChineseAndEnglish) {
    struct Case {
        const char* query;
        std::int64_t expected;
    } cases[] = {
        {"我要采购笔记本电脑 1000 台", 1},
        {"需要一批蓝牙耳机", 2},
        {"办公椅", 4},
        {"I need 500 laptops", 1},
        {"looking for LED strip lights", 3},
        {"ergonomic office chairs", 4},
        {"Stainless Steel Screws M6", 5},
        {"家具", 4}, // the category alone
    };
    for (const auto& c : cases) {
        // kMatchFloor drops weak matches and 10 caps the result. The best match must come first,
        // with a score above 0 and at most 1.
        auto ranked = rankCandidates(c.query, shelf(), kMatchFloor, 10);
        ASSERT_FALSE(ranked.empty()) << c.query;
        EXPECT_EQ(ranked.front().id, c.expected) << c.query;
        EXPECT_GT(ranked.front().score, 0.0);
        EXPECT_LE(ranked.front().score, 1.0);
    }
}

TEST(Matching, UnrelatedTextMatchesNothing) {
    // Empty text, whitespace, a number with a counting word, and purchase filler alone leave
    // nothing to match, so the result is empty.
    for (const char* q :
         {"xyzzy quantum flux", "量子计算机服务", "", "   ", "1000 台", "我要采购"}) {
        EXPECT_TRUE(rankCandidates(q, shelf(), kMatchFloor, 10).empty()) << q;
    }
}

TEST(Matching, RanksBestFirstAndHonoursTopK) {
    std::vector<Candidate> laptops = {
        {1, "游戏笔记本电脑 RTX显卡", "Gaming laptop with RTX graphics", "笔记本电脑", "Laptops"},
        {2, "14寸轻薄笔记本电脑", "14-inch thin and light laptop", "笔记本电脑", "Laptops"},
        {3, "教育用笔记本电脑 11.6寸", "11.6-inch education laptop", "笔记本电脑", "Laptops"},
    };
    // All three share the category and pass the floor. The one whose title also carries the
    // query's extra words ranks first.
    auto all = rankCandidates("轻薄笔记本电脑", laptops, kMatchFloor, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front().id, 2);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const Match& a, const Match& b) { return a.score > b.score; }));
    // A top_k of 1 keeps only the best after sorting.
    EXPECT_EQ(rankCandidates("轻薄笔记本电脑", laptops, kMatchFloor, 1).size(), 1u);
}

TEST(Matching, NormalisingDropsPurchaseWordsOfOtherLanguages) {
    const struct {
        const char* text;
        const char32_t* kept;
    } cases[] = {
        {"Ich möchte 1.000 LED-Glühbirnen kaufen", U"led glühbirnen"},
        {"Je voudrais acheter des ampoules LED", U"ampoules led"},
        {"Quiero comprar 500 piezas de tornillos", U"tornillos"},
        {"Vorrei acquistare 200 pezzi di cavi USB", U"cavi usb"},
        {"Gostaria de comprar 100 peças de parafusos", U"parafusos"},
        // A word that also names goods stays.
        {"die casting mould", U"die casting mould"},
    };
    // normalise returns UTF-32 text. It lower-cases, drops purchase phrases and counts in several
    // languages, and turns hyphens into word breaks, as in led glühbirnen.
    for (const auto& c : cases)
        EXPECT_EQ(normalise(c.text), std::u32string(c.kept)) << c.text;
}

TEST(Matching, NormalisingDropsFillerAndCase) {
    // Case is folded and the punctuation and filler words are removed, leaving only the product
    // word.
    EXPECT_EQ(normalise("I NEED Laptops!!"), U"laptops");
    EXPECT_EQ(normalise("我要采购笔记本电脑"), U"笔记本电脑");
    // Pure filler yields no grams, and a two-character Chinese word yields exactly one.
    EXPECT_TRUE(grams("我要采购").empty());
    EXPECT_EQ(grams("电脑").size(), 1u);
}

namespace {
// The seeded laptops and LED lights, and a product that shares only a fragment of a word.
std::vector<Candidate> aisle() {
    // Four laptops share one category. Three items carry LED, and the headlight among them sits in
    // another category.
    return {
        {1, "游戏笔记本电脑 RTX显卡", "Gaming laptop with RTX graphics", "笔记本电脑", "Laptops"},
        {2, "14寸轻薄笔记本电脑", "14-inch thin and light laptop", "笔记本电脑", "Laptops"},
        {3, "教育用笔记本电脑 11.6寸", "11.6-inch education laptop", "笔记本电脑", "Laptops"},
        {4, "15.6寸商务笔记本电脑", "15.6-inch business laptop", "笔记本电脑", "Laptops"},
        {5, "LED灯泡 E27 9W", "9W E27 LED bulb", "LED照明", "LED lighting"},
        {6, "LED灯带 5米 RGB", "5m RGB LED strip light", "LED照明", "LED lighting"},
        {7, "汽车LED大灯 H4", "H4 car LED headlight", "汽车配件", "Auto parts"},
    };
}
// Scores one candidate against the parsed request, and returns -1 for an id not in the aisle.
double fitOf(const char* request, std::int64_t id) {
    const Query q(request);
    for (const auto& c : aisle())
        if (c.id == id) return q.fit(c);
    return -1;
}
} // namespace

// In each case the request could match either product. The one sharing more of the request's
// distinctive words must fit strictly higher, and this holds for the labelled purchase form too.
TEST(Matching, BetterFittingProductsScoreHigher) {
    struct Case {
        const char* request;
        std::int64_t better, worse;
    } cases[] = {
        {"gaming laptop", 1, 2},
        {"轻薄笔记本电脑", 2, 3},
        {"我要采购游戏笔记本电脑 20 台", 1, 4},
        {"business laptop", 4, 3},
        {"I want to buy 1,000 LED bulbs", 5, 6},
        {"LED灯带", 6, 5},
        // The purchase form's line: the product name leads, the specifications refine it.
        {"Product name: laptop; Specifications: RTX graphics; Quantity: 50", 1, 2},
        {"产品名称: 笔记本电脑; 规格参数: 14寸 轻薄; 采购数量: 1000; 目标区域: CN,SEA", 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_GT(fitOf(c.request, c.better), fitOf(c.request, c.worse))
            << c.request << ": " << c.better << " vs " << c.worse;
}

// Within one category the title words must tell the products apart, giving at least three distinct
// scores.
TEST(Matching, ScoresOfOneCategoryDifferByTitle) {
    for (const char* request : {"laptop", "我要采购笔记本电脑 1000 台",
                                "Product name: laptop; Quantity: 1000; Delivery deadline: "
                                "2025-06-30"}) {
        std::set<double> scores;
        for (const auto& m : rankCandidates(request, aisle(), kMatchFloor, 10))
            scores.insert(m.score);
        // Distinct scores must not push any laptop below the 0.7 high tier.
        EXPECT_GE(scores.size(), 3u) << request;
        // Every laptop is named by the request, so each reaches the high tier.
        for (std::int64_t id : {1, 2, 3, 4})
            EXPECT_GE(fitOf(request, id), 0.7) << request << " " << id;
    }
}

// A word fragment, an empty product field, a form line with only labels, and a product not in the
// aisle all give no match.
TEST(Matching, FragmentsAndLabelsDoNotMatch) {
    for (const char* request :
         {"ring", "Product name: ; Quantity: 1000", "Quantity: 1000; Target regions: CN",
          "蓝牙音箱"}) {
        EXPECT_TRUE(rankCandidates(request, aisle(), kMatchFloor, 10).empty()) << request;
    }
}

// splitRequest takes the product-name field as focus and the specifications field as details. Free
// text without labels is kept whole as focus, and the full-width colon and semicolon and German
// labels are recognised too.
TEST(Matching, SplitsThePurchaseFormLine) {
    struct Case {
        const char* text;
        const char* focus;
        const char* details;
    } cases[] = {
        {"I want to buy 1,000 LED bulbs", "I want to buy 1,000 LED bulbs", ""},
        {"Product name: LED bulb; Specifications: E27 warm white; Quantity: 1000; Budget range: "
         "100-200 CNY; Delivery deadline: 2025-06-30; Quality requirements: CE; Target regions: "
         "CN,SEA",
         "LED bulb", "E27 warm white"},
        {"产品名称: 笔记本电脑; 采购数量: 1000", "笔记本电脑", ""},
        {"产品名称：办公椅；规格参数：人体工学 网布", "办公椅", "人体工学 网布"},
        {"Produktname: Bürostuhl; Spezifikationen: ergonomisch", "Bürostuhl", "ergonomisch"},
    };
    for (const auto& c : cases) {
        const auto r = splitRequest(c.text);
        EXPECT_EQ(r.focus, c.focus) << c.text;
        EXPECT_EQ(r.details, c.details) << c.text;
    }
}

TEST(Matching, CountingWordsAfterANumberAreNotTheProduct) {
    // A counting word right after a number is dropped together with the number.
    EXPECT_EQ(normalise("我要采购笔记本电脑 1000 台"), U"笔记本电脑");
    // A change from Latin to Han script becomes a word break, so the result has a space between
    // led and the Chinese product word.
    EXPECT_EQ(normalise("LED灯泡5,000个"), U"led 灯泡");
    EXPECT_EQ(normalise("台灯"), U"台灯"); // a desk lamp, not a count
    // Plural endings reduce to the singular's grams, including the -ies form.
    EXPECT_EQ(grams("bulbs"), grams("bulb"));
    EXPECT_EQ(grams("batteries"), grams("battery"));
    // A word ending in a double s keeps its final s, so glass and glas stay apart.
    EXPECT_NE(grams("glass"), grams("glas"));
}

// The same seed, supplier index, start, ttl and terms always give the same plan. The price stays
// within 10 to 12, moq within 80 to 120 around the listed 100, validity is at least 24 hours, and
// arrival falls strictly inside the 120 s window.
TEST(QuoteSchedule, IsDeterministicAndInsideTheTimeToLive) {
    const ProductTerms terms{10.0, 12.0, 100, 15};
    int responders = 0;
    for (int i = 0; i < 400; ++i) {
        const auto a = planQuote(77, i, 1'000'000, 120, terms);
        const auto b = planQuote(77, i, 1'000'000, 120, terms);
        EXPECT_EQ(a.arrivesAtMs, b.arrivesAtMs);
        EXPECT_EQ(a.unitPrice, b.unitPrice);
        EXPECT_GT(a.arrivesAtMs, 1'000'000);
        EXPECT_LT(a.arrivesAtMs, 1'000'000 + 120'000);
        EXPECT_GE(a.unitPrice, 10.0);
        EXPECT_LE(a.unitPrice, 12.0);
        EXPECT_GE(a.moq, 80);
        EXPECT_LE(a.moq, 120);
        EXPECT_GE(a.validityHours, 24);
        responders += a.responds ? 1 : 0;
    }
    // Most suppliers answer, some do not.
    EXPECT_GT(responders, 300);
    // Out of 400 suppliers, the response count must lie between 300 and 390, so neither all nor
    // nearly none answer.
    EXPECT_LT(responders, 390);
    // Changing only the seed moves the arrival, so separate inquiries do not share a schedule.
    EXPECT_NE(planQuote(77, 0, 0, 120, terms).arrivesAtMs,
              planQuote(78, 0, 0, 120, terms).arrivesAtMs);
}

// The sixth argument marks the leading supplier. It always responds, and it arrives between
// kLeadMinMs and kLeadMaxMs whatever the ttl.
TEST(QuoteSchedule, TheLeadingSupplierAnswersWithinSecondsAndTheRestLater) {
    const ProductTerms terms{3.0, 4.0, 5000, 15};
    for (int ttl : {10, 60, 120, 3600}) {
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            const auto lead = planQuote(seed, 0, 0, ttl, terms, true);
            EXPECT_TRUE(lead.responds);
            EXPECT_GE(lead.arrivesAtMs, kLeadMinMs) << ttl << " " << seed;
            EXPECT_LE(lead.arrivesAtMs, kLeadMaxMs) << ttl << " " << seed;
            for (int index = 1; index < 6; ++index) {
                const auto other = planQuote(seed, index, 0, ttl, terms);
                // Other suppliers arrive no earlier than kOthersFromMs or a fifth of the ttl,
                // whichever is smaller, and before the ttl ends. For a ttl of 10 the fifth is 2000
                // ms.
                EXPECT_GE(other.arrivesAtMs, std::min<std::int64_t>(kOthersFromMs, ttl * 200));
                EXPECT_LT(other.arrivesAtMs, ttl * 1000) << ttl << " " << seed;
            }
        }
    }
}

namespace {
// Synthetic by default, with moq 100, trust 80 and 20 lead days. The supplier name comes from the
// integer price, so two quotes at the same whole price share a supplier.
ArrivedQuote quote(double price, double score, bool synthetic = true, int trust = 80,
                   int lead = 20) {
    ArrivedQuote q;
    q.supplier = "S" + std::to_string(static_cast<int>(price));
    q.unitPrice = price;
    q.moq = 100;
    q.leadDays = lead;
    q.matchScore = score;
    q.trust = trust;
    q.synthetic = synthetic;
    return q;
}
} // namespace

// median returns an optional value: the middle value, or the mean of the two middle values for an
// even count, and none when the input is empty.
TEST(Report, MedianOfOddEvenAndEmpty) {
    EXPECT_EQ(median({3, 1, 2}), 2.0);
    EXPECT_EQ(median({4, 1, 3, 2}), 2.5);
    EXPECT_FALSE(median({}));
}

// 0.7 falls in the high tier, 0.69 and 0.5 in mid, and 0.49 in low.
TEST(Report, TiersSplitAtTheirBoundaries) {
    ReportInput in;
    in.status = "closed";
    in.fanout = 6;
    in.quotes = {quote(10, 0.7), quote(20, 0.95), quote(30, 0.69),
                 quote(40, 0.5), quote(50, 0.49), quote(60, 0.0)};
    const auto r = buildReport(in);
    EXPECT_EQ(r["tiers"]["high_match(>=0.7)"]["count"], 2);
    // The high tier holds 10 and 20, so its mean is 15. The low tier holds 50 and 60, so its mean
    // is 55.
    EXPECT_EQ(r["tiers"]["high_match(>=0.7)"]["mean"], 15.0);
    EXPECT_EQ(r["tiers"]["mid_match(0.5-0.7)"]["count"], 2);
    EXPECT_EQ(r["tiers"]["low_match(<0.5)"]["count"], 2);
    EXPECT_EQ(r["tiers"]["low_match(<0.5)"]["mean"], 55.0);
    EXPECT_EQ(r["price"]["min"], 10.0);
    EXPECT_EQ(r["price"]["max"], 60.0);
    // The median of 10 to 60 is (30 + 40) / 2 = 35. Six quotes from a fanout of 6 give a response
    // rate of 1.0.
    EXPECT_EQ(r["price"]["median"], 35.0);
    EXPECT_EQ(r["price"]["mean"], 35.0);
    EXPECT_EQ(r["coverage"]["response_rate"], 1.0);
    int counted = 0;
    // Every quote lands in exactly one distribution bucket, so the bucket counts sum to six.
    for (const auto& b : r["price"]["distribution"])
        counted += b["count"].get<int>();
    EXPECT_EQ(counted, 6);
}

// With no quotes every statistic is null and tier counts are zero.
TEST(Report, EmptyReportHasNullPricesAndNoCandidates) {
    ReportInput in;
    in.status = "quoting";
    in.fanout = 5;
    in.pending = 5;
    const auto r = buildReport(in);
    EXPECT_TRUE(r["price"]["min"].is_null());
    EXPECT_TRUE(r["price"]["median"].is_null());
    EXPECT_TRUE(r["moq"]["median"].is_null());
    EXPECT_EQ(r["tiers"]["mid_match(0.5-0.7)"]["count"], 0);
    EXPECT_TRUE(r["tiers"]["mid_match(0.5-0.7)"]["mean"].is_null());
    EXPECT_TRUE(r["advisor"]["top_candidates"].empty());
    EXPECT_EQ(r["coverage"]["quoted"], 0);
    // synthetic_only is false for an empty quote set.
    EXPECT_FALSE(r["provenance"]["synthetic_only"]);
}

// Only the all-synthetic set led by high matches is feasible. The set of 0.6 matches and the
// single real quote each give caution, and synthetic_only holds only when every quote is
// synthetic.
TEST(Report, ProvenanceVerdictAndLanguage) {
    struct Case {
        std::vector<ArrivedQuote> quotes;
        const char* level;
        bool syntheticOnly;
    } cases[] = {
        {{quote(10, 0.9), quote(11, 0.8), quote(12, 0.6)}, "feasible", true},
        {{quote(10, 0.6), quote(11, 0.6), quote(12, 0.6, false)}, "caution", false},
        {{quote(10, 0.9, false)}, "caution", false},
    };
    for (const auto& c : cases) {
        ReportInput in;
        in.status = "closed";
        in.fanout = 4;
        in.quotes = c.quotes;
        in.zh = false;
        const auto r = buildReport(in);
        EXPECT_EQ(r["advisor"]["verdict"]["level"], c.level);
        EXPECT_EQ(r["provenance"]["synthetic_only"], c.syntheticOnly);
        EXPECT_EQ(r["provenance"]["quotes_total"], c.quotes.size());
        EXPECT_EQ(r["advisor"]["funnel"]["quoted"], c.quotes.size());
    }
    // zh is left at its default, so the labels below come out in Chinese.
    ReportInput zh;
    zh.status = "closed";
    zh.quotes = {quote(10, 0.9), quote(30, 0.9, true, 95, 5)};
    const auto r = buildReport(zh);
    const auto& cands = r["advisor"]["top_candidates"];
    // The most trusted quote is also the fastest: it is recommended once, not twice.
    ASSERT_EQ(cands.size(), 2u);
    EXPECT_EQ(cands[0]["price"], 10.0); // best price
    EXPECT_EQ(cands[0]["role"], "best_price");
    EXPECT_EQ(cands[1]["trust"], 95); // most trusted
    EXPECT_EQ(cands[1]["role"], "most_trusted");
    EXPECT_EQ(cands[0]["label"], "价格最优");
    EXPECT_EQ(r["advisor"]["funnel"]["recommended"], 2);
}

namespace {
// Like quote, but with an explicit id, a supplier named after that id so each offer is its own
// supplier unless renamed, and a chosen moq.
ArrivedQuote offer(std::int64_t id, double price, double score, int trust, int lead, int moq = 100) {
    auto q = quote(price, score, true, trust, lead);
    q.quoteId = id;
    q.supplier = "S" + std::to_string(id);
    q.moq = moq;
    return q;
}
// Turns picks into roles, and idsOf into the quote ids their indices point at, so expectations
// read as plain values.
std::vector<std::string> rolesOf(const std::vector<Pick>& picks) {
    std::vector<std::string> out;
    for (const auto& p : picks)
        out.push_back(p.role);
    return out;
}
std::vector<std::int64_t> idsOf(const std::vector<ArrivedQuote>& quotes,
                                const std::vector<Pick>& picks) {
    std::vector<std::int64_t> out;
    for (const auto& p : picks)
        out.push_back(quotes[p.index].quoteId);
    return out;
}
} // namespace

// At slider 50, the named roles take the cheapest, the most trusted and the fastest close match
// (ids 2, 3 and 4), and two best_value picks fill the default five. Id 1 scores 0.35 and is left
// out even though it leads on every measure.
TEST(Report, CandidatesAreDistinctAndComeFromCloseMatches) {
    const std::vector<ArrivedQuote> quotes = {
        offer(1, 5.0, 0.35, 99, 3),  // cheapest, most trusted, fastest, but another product
        offer(2, 10.0, 0.9, 70, 20), // the cheapest close match
        offer(3, 14.0, 0.8, 92, 25), // the most trusted close match
        offer(4, 16.0, 0.75, 60, 9), // the fastest close match
        offer(5, 11.0, 0.85, 80, 18),
        offer(6, 30.0, 0.55, 50, 40),
        offer(7, 12.0, 0.72, 75, 15),
    };
    const auto picks = pickCandidates(quotes, weightsForSlider(50));
    EXPECT_EQ(rolesOf(picks), (std::vector<std::string>{"best_price", "most_trusted", "fastest",
                                                        "best_value", "best_value"}));
    const auto ids = idsOf(quotes, picks);
    EXPECT_EQ(std::vector<std::int64_t>(ids.begin(), ids.begin() + 3),
              (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 0); // another product is never a candidate
    // The third argument caps the number of picks.
    EXPECT_EQ(pickCandidates(quotes, weightsForSlider(50), 2).size(), 2u);
    // A supplier quoting a second product is not recommended twice.
    auto twice = quotes;
    twice.push_back(offer(8, 10.5, 0.95, 70, 20));
    // Renaming makes offer 8 the same supplier as offer 2, so it is never picked despite its
    // higher score.
    twice.back().supplier = "S2";
    for (const auto& p : pickCandidates(twice, weightsForSlider(50)))
        EXPECT_NE(twice[p.index].quoteId, 8);
    // No quotes give no picks.
    EXPECT_TRUE(pickCandidates({}, weightsForSlider(50)).empty());

    // With nothing close, the loose matches are all there is.
    const std::vector<ArrivedQuote> loose = {offer(1, 5.0, 0.35, 60, 9), offer(2, 7.0, 0.4, 90, 30)};
    // With no close match the loose quotes are used: id 1 as the cheapest and id 2 as the more
    // trusted.
    EXPECT_EQ(idsOf(loose, pickCandidates(loose, weightsForSlider(50))),
              (std::vector<std::int64_t>{1, 2}));
}

TEST(Report, TheBuyersStanceOrdersTheBestOverall) {
    // After the three named picks, a cheap little-trusted quote and a dear well-trusted one.
    const std::vector<ArrivedQuote> quotes = {
        offer(1, 10.0, 0.9, 80, 10), offer(2, 9.0, 0.9, 70, 30),  offer(3, 20.0, 0.9, 99, 30),
        offer(4, 9.5, 0.9, 40, 20),  offer(5, 19.0, 0.9, 95, 20),
    };
    struct Case {
        int slider;
        std::int64_t first;
    } cases[] = {{0, 4}, {100, 5}};
    // After best_price (id 2), most_trusted (id 3) and fastest (id 1), slider 0 puts the cheap id
    // 4 fourth and slider 100 puts the well-trusted id 5 there.
    for (const auto& c : cases) {
        const auto ids = idsOf(quotes, pickCandidates(quotes, weightsForSlider(c.slider), 4));
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_EQ(ids[3], c.first) << c.slider;
    }
}

// The strategy keys come in a fixed order, and the anchor advice quotes the median of the close
// matches: (12 + 16) / 2 = 14.
TEST(Report, AdvisorReadsTheQuotesAtHand) {
    ReportInput in;
    in.status = "quoting";
    in.fanout = 8;
    in.pending = 3;
    in.zh = false;
    in.quotes = {offer(1, 10.0, 0.9, 70, 40), offer(2, 12.0, 0.8, 90, 35),
                 offer(3, 16.0, 0.75, 60, 32), offer(4, 20.0, 0.6, 80, 45)};
    const auto r = buildReport(in);
    std::vector<std::string> keys;
    for (const auto& s : r["advisor"]["strategy"])
        keys.push_back(s["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"anchor", "parallel", "leverage", "wait"}));
    EXPECT_NE(r["advisor"]["strategy"][0]["advice"].get<std::string>().find("14"),
              std::string::npos); // the median
    std::set<std::string> risks;
    for (const auto& s : r["advisor"]["risks"])
        risks.insert(s["title"]);
    EXPECT_EQ(risks, (std::set<std::string>{"All quotes are simulated", "Long lead times",
                                            "Wide price spread"}));
    const auto& best = r["advisor"]["top_candidates"][0];
    EXPECT_EQ(best["quote_id"], 1);
    // The reason rounds (14 - 10) / 14 = 28.6% to 29%.
    EXPECT_EQ(best["reason"], "Lowest of 4 matching quotes, 29% under the median");
    EXPECT_EQ(r["advisor"]["funnel"]["recommended"], 4);
    EXPECT_EQ(r["advisor"]["verdict"]["level"], "feasible");
    // The verdict detail counts 4 quotes in from the fanout of 8, while 3 are still pending.
    EXPECT_NE(r["advisor"]["verdict"]["detail"].get<std::string>().find("4 quotes in from 8"),
              std::string::npos);

    // A loosely matching product's price does not move the advice: the median stays 14.
    in.quotes.push_back(offer(5, 500.0, 0.35, 99, 2));
    const auto mixed = buildReport(in);
    EXPECT_EQ(mixed["advisor"]["strategy"][0], r["advisor"]["strategy"][0]);
    // The 0.35 offer stays out of the candidates, which are still four, though the price max
    // includes its 500.
    EXPECT_EQ(mixed["advisor"]["top_candidates"].size(), 4u);
    EXPECT_EQ(mixed["price"]["max"], 500.0); // the figures still show every quote

    // Nothing close: the verdict and the risks say so.
    in.quotes = {offer(1, 10.0, 0.4, 70, 10), offer(2, 11.0, 0.45, 90, 12),
                 offer(3, 12.0, 0.3, 60, 14)};
    // With every score below 0.5 there is no close match. The verdict turns to caution and a Loose
    // matches risk is added.
    const auto loose = buildReport(in);
    EXPECT_EQ(loose["advisor"]["verdict"]["level"], "caution");
    EXPECT_EQ(loose["advisor"]["verdict"]["headline"], "The quotes match loosely");
    bool flagged = false;
    for (const auto& s : loose["advisor"]["risks"])
        flagged = flagged || s["title"] == "Loose matches";
    EXPECT_TRUE(flagged);
}

namespace {
NegotiationPlan planWith(std::uint64_t seed) {
    NegotiationPlan p;
    p.beganAtMs = 0;
    // Seller values are 100, 80 plus up to 17, and 1.5 plus up to 3. Buyer values are 88, 88 times
    // 1.04 to 1.12, and 3, all drawn from separate streams of the same seed.
    p.seller = {100, 80 + 17 * unit(seed, 1), 1.5 + 3 * unit(seed, 2)};
    p.buyer = {88, 88 * (1.04 + 0.08 * unit(seed, 3)), 3};
    p.maxRounds = 5;
    p.seed = seed;
    // One counterpart in five has no AI to answer with.
    if (unit(seed, 4) < 0.2) p.stallReason = "no_key";
    return p;
}
// The wording only changes message text, as the language test checks. Calls without it still give
// stages and counts.
const Wording kLaptop{"en", "laptop", "CNY", 10};
// One hour, treated as long enough for a plan to settle. At 100 times this the state must be
// unchanged.
constexpr std::int64_t kLong = 3'600'000;
} // namespace

// For 200 seeds, scanning lasts until kScanMs and round 1 then opens with a single buyer message.
// By one hour every plan is locked, terminated, or in combat stalled with no_key at round 1, and
// each of the three outcomes must occur.
TEST(Negotiation, ProgressesThroughStagesWithTime) {
    int locked = 0, terminated = 0, stalled = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const auto plan = planWith(seed);
        EXPECT_EQ(negotiationAt(plan, kScanMs - 1).stage, "scanning");
        const auto first = negotiationAt(plan, kScanMs, &kLaptop);
        EXPECT_EQ(first.round, 1);
        ASSERT_EQ(first.messages.size(), 1u);
        EXPECT_EQ(first.messages[0].senderRole, "buyer");

        const auto end = negotiationAt(plan, kLong, &kLaptop);
        const auto later = negotiationAt(plan, 100 * kLong, &kLaptop);
        // A settled negotiation stays as it settled.
        EXPECT_EQ(end.stage, later.stage);
        EXPECT_EQ(end.currentPrice, later.currentPrice);
        EXPECT_EQ(end.messages.size(), later.messages.size());
        EXPECT_LE(end.round, plan.maxRounds);
        EXPECT_LE(end.currentPrice, plan.seller.opening);
        if (end.stage == "locked") {
            ++locked;
            EXPECT_TRUE(end.settledAtMs);
            EXPECT_TRUE(end.terminatedReason.empty());
            EXPECT_EQ(end.messages.back().senderRole, "system");
        } else if (end.stage == "terminated") {
            ++terminated;
            EXPECT_FALSE(end.terminatedReason.empty());
            // A termination other than a timeout comes only after the last round.
            if (end.terminatedReason != "timeout") {
                EXPECT_EQ(end.round, plan.maxRounds);
            }
        } else {
            ++stalled;
            EXPECT_EQ(end.stage, "combat");
            EXPECT_EQ(end.stallReason, "no_key");
            EXPECT_EQ(end.round, 1);
        }
        // The outcome known at the start is the one the clock reaches.
        const auto o = outcomeOf(plan);
        // outcomeOf predicts the final stage and settle time from the plan alone. It gives an
        // empty stage for a stall, which never settles.
        EXPECT_EQ(o.stage, end.stage == "combat" ? "" : end.stage);
        EXPECT_EQ(o.settlesAtMs, end.settledAtMs);
        // Rounds never go backwards, and messages only ever add up.
        int last = 0;
        std::size_t said = 0;
        // Sampling every 2.5 s over ten minutes checks that rounds and message counts never fall.
        for (std::int64_t t = 0; t < 600'000; t += 2'500) {
            const auto s = negotiationAt(plan, t, &kLaptop);
            EXPECT_GE(s.round, last);
            EXPECT_GE(s.messages.size(), said);
            last = s.round;
            said = s.messages.size();
        }
    }
    EXPECT_GT(locked, 0);
    EXPECT_GT(terminated, 0);
    EXPECT_GT(stalled, 0);
}

TEST(Negotiation, WritesInTheReadersLanguage) {
    auto plan = planWith(3);
    // Clearing stallReason lets the plan run past round 1, so there are at least two messages to
    // compare.
    plan.stallReason.clear();
    const Wording zh{"zh", "笔记本电脑", "CNY", 10};
    const auto s = negotiationAt(plan, kLong, &zh);
    ASSERT_GE(s.messages.size(), 2u);
    EXPECT_NE(s.messages[0].content.find("笔记本电脑"), std::string::npos);
    const auto en = negotiationAt(plan, kLong, &kLaptop);
    ASSERT_EQ(en.messages.size(), s.messages.size());
    EXPECT_NE(en.messages[0].content.find("laptop"), std::string::npos);
    // The same negotiation, only its words differ.
    for (std::size_t i = 0; i < s.messages.size(); ++i) {
        EXPECT_EQ(s.messages[i].atMs, en.messages[i].atMs);
        EXPECT_EQ(s.messages[i].senderRole, en.messages[i].senderRole);
    }
}

// behaviourSlider reads a 0 to 100 stance from the choices alone. The cases fit a mean weighted by
// the third field: one trusted pick out of a total weight of 5 gives 20. calibratedSlider moves
// the stated stance toward it, by more as the choices add up, and never past half the gap: a
// stated 0 with 200 trusted picks stops at 50.
TEST(Preference, ChoicesCalibrateTheStatedStance) {
    struct Case {
        int stated;
        std::vector<Choice> choices;
        int behaviour;
        int calibrated;
    } cases[] = {
        {70, {}, 70, 70},                                   // nothing chosen yet
        {50, {{0, 0, 1}, {0, 0, 1}}, 0, 45},                // two cheap, little-trusted picks
        {50, {{1, 1, 1}}, 100, 52},                         // one dear, trusted pick
        {100, {{0, 0, 1}, {1, 1, 1}}, 50, 95},              // a balanced lock
        {100, {{0, 0, 1}, {1, 1, 1}, {0, 0, 3}}, 20, 84},   // the cheap one pursued further
        {0, std::vector<Choice>(200, {1, 1, 1}), 100, 50},  // never past half way
    };
    // With no choices both functions return the stated stance unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(behaviourSlider(c.choices, c.stated), c.behaviour) << c.stated;
        EXPECT_EQ(calibratedSlider(c.stated, c.choices), c.calibrated) << c.stated;
    }
}
