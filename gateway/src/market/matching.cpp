#include "market/matching.hpp"

#include <algorithm>
#include <array>

namespace tessam::market {

namespace {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1f;
            len = 2;
        } else if ((c >> 4) == 0xe) {
            cp = c & 0x0f;
            len = 3;
        } else if ((c >> 3) == 0x1e) {
            cp = c & 0x07;
            len = 4;
        } else {
            ++i; // stray continuation byte
            continue;
        }
        if (i + len > s.size()) break;
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool isCjk(char32_t c) {
    return (c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf) ||
           (c >= 0xf900 && c <= 0xfaff);
}
bool isLatinLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xc0 && c <= 0x24f);
}

// Words that say "I want to buy" rather than what is bought.
// Single characters stay: "台" or "米" are also parts of product words (台灯, 玉米).
const std::array<std::u32string_view, 12> kFillerZh = {U"我要", U"我想", U"需要", U"采购",
                                                       U"购买", U"求购", U"寻找", U"想要",
                                                       U"批发", U"一批", U"左右", U"大约"};
const std::array<std::u32string_view, 22> kFillerEn = {
    U"i",      U"we",    U"want", U"need", U"to",   U"buy", U"looking", U"for",
    U"of",     U"a",     U"an",   U"the",  U"pcs",  U"pc",  U"units",   U"unit",
    U"pieces", U"piece", U"sets", U"and",  U"some", U"with"};

} // namespace

std::u32string normalise(std::string_view utf8) {
    std::u32string text = decodeUtf8(utf8);
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    for (auto word : kFillerZh) {
        for (auto pos = text.find(word); pos != std::u32string::npos; pos = text.find(word, pos))
            text.replace(pos, word.size(), U" ");
    }
    std::u32string out;
    std::u32string word;
    auto flush = [&] {
        if (word.empty()) return;
        const bool filler = std::find(kFillerEn.begin(), kFillerEn.end(),
                                      std::u32string_view(word)) != kFillerEn.end();
        if (!filler) {
            if (!out.empty() && out.back() != U' ') out.push_back(U' ');
            out += word;
            out.push_back(U' ');
        }
        word.clear();
    };
    for (char32_t c : text) {
        if (isLatinLetter(c)) {
            word.push_back(c);
        } else if (isCjk(c)) {
            flush();
            out.push_back(c);
        } else {
            flush();
            if (!out.empty() && out.back() != U' ') out.push_back(U' ');
        }
    }
    flush();
    while (!out.empty() && out.back() == U' ')
        out.pop_back();
    return out;
}

std::unordered_set<std::u32string> grams(std::string_view utf8) {
    const std::u32string text = normalise(utf8);
    std::unordered_set<std::u32string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        if (isCjk(text[i])) {
            while (j < text.size() && isCjk(text[j]))
                ++j;
            const auto run = text.substr(i, j - i);
            if (run.size() == 1) out.insert(run);
            for (std::size_t k = 0; k + 1 < run.size(); ++k)
                out.insert(run.substr(k, 2));
        } else {
            while (j < text.size() && text[j] != U' ' && !isCjk(text[j]))
                ++j;
            const auto padded = U" " + text.substr(i, j - i) + U" ";
            for (std::size_t k = 0; k + 2 < padded.size(); ++k)
                out.insert(padded.substr(k, 3));
        }
        i = j;
    }
    return out;
}

double similarity(const std::unordered_set<std::u32string>& query,
                  const std::unordered_set<std::u32string>& title) {
    if (query.empty() || title.empty()) return 0;
    std::size_t shared = 0;
    for (const auto& g : query)
        shared += title.count(g);
    if (shared == 0) return 0;
    const double titleCovered = static_cast<double>(shared) / static_cast<double>(title.size());
    const double queryExplained = static_cast<double>(shared) / static_cast<double>(query.size());
    // The title side weighs more: a short request like "laptop" fully names a long title's product.
    return 0.7 * titleCovered + 0.3 * queryExplained;
}

std::vector<Match> rankCandidates(std::string_view query, const std::vector<Candidate>& candidates,
                                  double floor, std::size_t topK) {
    const auto q = grams(query);
    std::vector<Match> out;
    for (const auto& c : candidates) {
        double best = 0;
        for (const auto* text : {&c.titleZh, &c.titleEn}) {
            best = std::max(best, similarity(q, grams(*text)));
        }
        // Naming the category alone ("LED lighting", "家具") is a fair match for its products.
        for (const auto* text : {&c.category, &c.categoryEn}) {
            best = std::max(best, 0.85 * similarity(q, grams(*text)));
        }
        if (best >= floor) out.push_back({c.id, std::min(1.0, best)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Match& a, const Match& b) { return a.score > b.score; });
    if (out.size() > topK) out.resize(topK);
    return out;
}

} // namespace tessam::market
