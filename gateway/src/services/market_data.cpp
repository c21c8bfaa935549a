#include "services/market_data.hpp"

#include <algorithm>
#include <ctime>
#include <sodium.h>

namespace tessam::services {

std::vector<market::Candidate> candidatesOf(const std::vector<ProductRow>& rows) {
    std::vector<market::Candidate> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back({r.id, r.titleZh, r.titleEn, r.category, r.categoryEn});
    return out;
}

const ProductRow* findProduct(const std::vector<ProductRow>& rows, std::int64_t id) {
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const ProductRow& r, std::int64_t v) { return r.id < v; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

std::string isoTime(std::int64_t ms) {
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool containsCjk(const std::string& text) {
    // Three-byte UTF-8 sequences starting E4..E9 cover the common CJK block.
    for (unsigned char c : text)
        if (c >= 0xe4 && c <= 0xe9) return true;
    return false;
}

std::string utf8Prefix(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::string flagEmoji(const std::string& iso2) {
    if (iso2.size() != 2) return "";
    std::string out;
    for (char ch : iso2) {
        if (ch < 'A' || ch > 'Z') return "";
        const char32_t cp = 0x1F1E6 + (ch - 'A');
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return out;
}

std::vector<CategorySuggestion> suggestCategories(const std::string& text,
                                                  const std::vector<ProductRow>& rows) {
    struct Cat {
        std::string zh, en;
        int products = 0;
        double score = 0;
    };
    std::vector<Cat> cats;
    // Scored below the match floor, since nothing matched: the category of the product that comes
    // closest is the nearest one ("蓝牙音箱" finds the Bluetooth earphones).
    const market::Query q(text);
    for (const auto& r : rows) {
        auto it = std::find_if(cats.begin(), cats.end(),
                               [&](const Cat& c) { return c.zh == r.category; });
        if (it == cats.end()) {
            cats.push_back({r.category, r.categoryEn, 0, 0});
            it = cats.end() - 1;
        }
        it->products++;
        it->score =
            std::max(it->score, q.fit({r.id, r.titleZh, r.titleEn, r.category, r.categoryEn}));
    }
    // Closest by text first; with no overlap at all, the best-stocked categories.
    std::stable_sort(cats.begin(), cats.end(), [](const Cat& a, const Cat& b) {
        return a.score != b.score ? a.score > b.score : a.products > b.products;
    });
    std::vector<CategorySuggestion> out;
    for (std::size_t i = 0; i < cats.size() && i < 3; ++i)
        out.push_back({cats[i].zh, cats[i].en, cats[i].products});
    return out;
}

std::int64_t freshSeed() {
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return static_cast<std::int64_t>(seed >> 1);
}

} // namespace tessam::services
