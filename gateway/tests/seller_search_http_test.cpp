// Customer search: a seller's sentence finds the pool buyers whose industry it names.
#include "harness.hpp"
#include "market/matching.hpp"
#include "store/catalogue_store.hpp"

#include <gtest/gtest.h>
#include <set>

using tessam::testing::json;
using tessam::testing::LiveGateway;

TEST(SellerSearch, FindsBuyersByTheIndustryASentenceNames) {
    LiveGateway gw;
    // One seller account runs every query. Each case asks for up to 20 buyers.
    const auto seller = gw.signUp("finder@example.com", "seller");
    struct Case {
        const char* query;
        std::vector<std::string> labels; // matched_labels, best first
    } cases[] = {
        // Two characters are enough.
        {"纺织", {"纺织服装"}},
        {"LED", {"LED lighting"}},
        {"LED照明", {"LED照明"}},
        {"我要找欧洲纺织品采购商", {"纺织服装"}},
        {"I want to find European textile buyers", {"Apparel"}},
        {"Looking for German auto parts buyers", {"Auto parts"}},
        {"My LED chips, looking to export to Southeast Asia", {"LED lighting"}},
        {"Machinery", {"Hardware tools"}},
        {"化工原料", {"塑料原料"}},
        // Words that name no industry find nobody.
        {"xyzzy qwv", {}},
        {"区块链咨询", {}},
    };
    // Each case checks the labels in exact order, then that every returned buyer carries the best
    // label.
    for (const auto& c : cases) {
        auto found = gw.post("/api/v1/customers/search", {{"query", c.query}, {"k", 20}}, seller);
        ASSERT_EQ(found.status, 200) << c.query << found.body;
        // The comparison is of whole vectors, so both the order and the number of matched labels
        // count.
        EXPECT_EQ(found.body["matched_labels"].get<std::vector<std::string>>(), c.labels)
            << c.query;
        // When no label matches, the total and the items are both empty and the per-item checks
        // are skipped.
        if (c.labels.empty()) {
            EXPECT_EQ(found.body["total"], 0) << c.query;
            EXPECT_TRUE(found.body["items"].empty()) << c.query;
            continue;
        }
        ASSERT_FALSE(found.body["items"].empty()) << c.query;
        // A buyer passes if either its Chinese or its English label equals the best label. Chinese
        // queries are expected to name the Chinese label and English ones the English label.
        for (const auto& item : found.body["items"]) {
            const auto& label = c.labels[0];
            EXPECT_TRUE(item["industry_label_zh"] == label || item["industry_label_en"] == label)
                << c.query << item;
            // Every item must carry these fields, whatever its industry.
            for (const char* f : {"id", "city", "country", "customer_type", "company_size",
                                  "activity_level", "is_synth"})
                EXPECT_TRUE(item.contains(f)) << f;
        }
    }
    // Several industries: every one is named, and the answer holds buyers of each.
    auto electronics = gw.post("/api/v1/customers/search", {{"query", "电子元器件"}}, seller);
    // Compared as sets, so three industries must all be named, though their order is not fixed
    // here.
    const auto labels = electronics.body["matched_labels"].get<std::vector<std::string>>();
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()),
              (std::set<std::string>{"笔记本电脑", "手机配件", "蓝牙耳机"}));
}

TEST(SellerSearch, RefusesTooShortQueriesAndPagesThroughEveryMatch) {
    LiveGateway gw;
    const auto seller = gw.signUp("pager@example.com", "seller");
    // All four queries are refused with 422. The last is a single character between spaces, so
    // padding does not lift a one-character query to the two characters the other test finds
    // enough.
    for (const char* q : {"", "  ", "a", " 灯 "})
        EXPECT_EQ(gw.post("/api/v1/customers/search", {{"query", q}}, seller).status, 422) << q;
    // Without a token the request is refused with 401 before the query is looked at. A page size
    // of 0 is refused with 422.
    EXPECT_EQ(gw.post("/api/v1/customers/search", {{"query", "纺织"}}).status, 401);
    EXPECT_EQ(gw.post("/api/v1/customers/search", {{"query", "纺织"}, {"k", 0}}, seller).status,
              422);

    // Every page together is the whole match, each buyer once, in as many pages as total says.
    const auto first =
        gw.post("/api/v1/customers/search", {{"query", "home goods"}, {"k", 7}}, seller);
    ASSERT_EQ(first.status, 200);
    const auto total = first.body["total"].get<int>();
    // More than 7 matches guarantees at least two pages, so the paging is really exercised.
    ASSERT_GT(total, 7);
    std::set<std::int64_t> seen;
    // Pages are read from 1 until one comes back empty. The check that the page stays below 100
    // stops the loop if the end is never reached.
    for (int page = 1;; ++page) {
        auto p = gw.post("/api/v1/customers/search",
                         {{"query", "home goods"}, {"k", 7}, {"page", page}}, seller);
        ASSERT_EQ(p.status, 200);
        if (p.body["items"].empty()) break;
        EXPECT_LE(p.body["items"].size(), 7u);
        for (const auto& item : p.body["items"])
            EXPECT_TRUE(seen.insert(item["id"].get<std::int64_t>()).second) << item;
        ASSERT_LT(page, 100);
    }
    // Once the repeats are ruled out, the ids collected across all pages must add up to exactly
    // the reported total.
    EXPECT_EQ(static_cast<int>(seen.size()), total);
}

TEST(SellerSearch, BuyersJoiningThePoolAreFoundUnderTheirLabel) {
    LiveGateway gw;
    const auto seller = gw.signUp("grower@example.com", "seller");
    {
        // The buyers are written straight to the database inside this block and committed before
        // the search, so the search sees them.
        auto w = gw.ctx().db.write();
        tessam::store::CatalogueStore catalogue(*w);
        for (int i = 0; i < 3; ++i)
            catalogue.addBuyer({0,
                                "Buyer NL-" + std::to_string(i),
                                {"Rotterdam", "NL", 51.9, 4.5},
                                "new",
                                "small",
                                "active",
                                "宠物用品 Pet supplies"});
        w.commit();
    }
    auto found = gw.post("/api/v1/customers/search", {{"query", "pet supplies"}}, seller);
    ASSERT_EQ(found.status, 200);
    // Exactly three buyers means only the ones just added carry this label.
    EXPECT_EQ(found.body["total"], 3);
    EXPECT_EQ(found.body["matched_labels"], json::array({"Pet supplies"}));
    ASSERT_EQ(found.body["items"].size(), 3u);
    EXPECT_EQ(found.body["items"][0]["country"], "NL");
    EXPECT_EQ(found.body["items"][0]["industry_label_zh"], "宠物用品");
}

TEST(SellerSearch, IndustryFitNamesTheLabelOrItsWords) {
    using tessam::market::grams;
    using tessam::market::industryFit;
    struct Case {
        const char* request;
        const char* zh;
        const char* en;
        bool matches;
    } cases[] = {
        {"纺织", "纺织服装", "Apparel", true},
        {"garment factories", "纺织服装", "Apparel", true},
        {"LED chips", "LED照明", "LED lighting", true},
        {"lighting", "LED照明", "LED lighting", true},
        {"gaming", "LED照明", "LED lighting", false},
        {"手机", "汽车配件", "Auto parts", false},
        {"car", "汽车配件", "Auto parts", true},
        // A word the catalogue does not know still matches the label's own name.
        {"pet supplies", "宠物用品", "Pet supplies", true},
        // One generic word of two is not enough.
        {"supplies", "宠物用品", "Pet supplies", false},
        {"pet supplies", "医疗用品", "Medical supplies", false},
    };
    // A request matches when the fit of its grams to the two labels reaches kIndustryFloor. For
    // example, "supplies" alone stays below the floor for Pet supplies, while "pet supplies"
    // reaches it.
    for (const auto& c : cases)
        EXPECT_EQ(industryFit(c.zh, c.en, grams(c.request)) >= tessam::market::kIndustryFloor,
                  c.matches)
            << c.request << " / " << c.en;
}

TEST(SellerSearch, ASellersMapCountsThePoolBuyersOfItsCategories) {
    LiveGateway gw;
    const auto seller = gw.signUp("lamps@example.com", "seller");
    // The product's category is the same label the search below is given.
    EXPECT_EQ(gw.post("/api/v1/products", {{"title", "LED灯带"}, {"category", "LED照明"}}, seller)
                  .status,
              200);
    auto countries = gw.get("/api/v1/stats/geo/countries", seller);
    ASSERT_EQ(countries.status, 200);
    int onMap = 0;
    // Adds up the buyers counted on the seller's country map across every country.
    for (const auto& c : countries.body)
        onMap += c["customer_count"].get<int>();
    auto found = gw.post("/api/v1/customers/search", {{"query", "LED照明"}}, seller);
    EXPECT_GT(onMap, 0);
    // The map's total must equal the search total for the product's category, so both count the
    // same pool buyers.
    EXPECT_EQ(onMap, found.body["total"].get<int>());
}
