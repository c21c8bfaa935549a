#include "market/matching.hpp"

#include "market/catalogue.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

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
// The same in the Latin-script languages buyers most often write in: "Ich möchte … kaufen",
// "Je voudrais acheter …" say nothing of the product, and left in they would sink its score.
// Words that also name goods ("die" as in die casting) are left out.
const std::unordered_set<std::u32string_view> kFillerLatin = {
    // English
    U"i", U"we", U"want", U"need", U"to", U"buy", U"looking", U"for", U"of", U"a", U"an", U"the",
    U"pcs", U"pc", U"units", U"unit", U"pieces", U"piece", U"sets", U"and", U"some", U"with",
    // German
    U"ich", U"wir", U"möchte", U"möchten", U"will", U"wollen", U"brauche", U"brauchen",
    U"benötige", U"benötigen", U"suche", U"suchen", U"kaufen", U"einkaufen", U"bestellen",
    U"beschaffen", U"bitte", U"stück", U"stk", U"ca", U"etwa", U"gerne", U"würde", U"würden",
    U"ein", U"eine", U"einen", U"der", U"das", U"und", U"für", U"von", U"mit",
    // French
    U"je", U"nous", U"veux", U"voudrais", U"voudrions", U"souhaite", U"souhaitons", U"cherche",
    U"cherchons", U"acheter", U"commander", U"besoin", U"de", U"des", U"du", U"la", U"le",
    U"les", U"un", U"une", U"et", U"pour", U"avec", U"pièces", U"pièce", U"environ",
    // Spanish
    U"quiero", U"queremos", U"quisiera", U"necesito", U"necesitamos", U"busco", U"buscamos",
    U"comprar", U"pedir", U"del", U"el", U"los", U"las", U"una", U"unos", U"y", U"para", U"con",
    U"piezas", U"unidades",
    // Italian
    U"voglio", U"vorrei", U"vogliamo", U"cerco", U"cerchiamo", U"comprare", U"acquistare",
    U"ordinare", U"bisogno", U"di", U"della", U"il", U"gli", U"e", U"per", U"pezzi",
    // Portuguese
    U"quero", U"gostaria", U"preciso", U"precisamos", U"procuro", U"do", U"da", U"um", U"uma",
    U"com", U"peças"};

// Counting words of Chinese quantities.
bool isCountingWord(char32_t c) {
    static constexpr std::u32string_view kWords = U"个件台套只条张支根箱包";
    return kWords.find(c) != std::u32string_view::npos;
}

} // namespace

std::u32string normalise(std::string_view utf8) {
    std::u32string text = decodeUtf8(utf8);
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    for (auto word : kFillerZh) {
        for (auto pos = text.find(word); pos != std::u32string::npos; pos = text.find(word, pos))
            text.replace(pos, word.size(), U" ");
    }
    // A counting word right after a number ("1000 台", "5,000个") says how many, not what.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isCountingWord(text[i])) continue;
        std::size_t j = i;
        while (j > 0 && (text[j - 1] == U' ' || text[j - 1] == U','))
            --j;
        if (j > 0 && text[j - 1] >= U'0' && text[j - 1] <= U'9') text[i] = U' ';
    }
    std::u32string out;
    std::u32string word;
    auto flush = [&] {
        if (word.empty()) return;
        const bool filler = kFillerLatin.count(std::u32string_view(word)) > 0;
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

namespace {

// "bulbs" and "bulb", "batteries" and "battery" name the same thing.
std::u32string stem(std::u32string w) {
    auto ends = [&](std::u32string_view tail) {
        return w.size() > tail.size() && std::u32string_view(w).substr(w.size() - tail.size()) == tail;
    };
    if (w.size() > 4 && ends(U"ies")) return w.substr(0, w.size() - 3) + U"y";
    if (w.size() > 4 && (ends(U"xes") || ends(U"ches") || ends(U"shes")))
        return w.substr(0, w.size() - 2);
    if (w.size() > 3 && ends(U"s") && !ends(U"ss") && !ends(U"us")) return w.substr(0, w.size() - 1);
    return w;
}

std::vector<Term> termsOf(std::string_view utf8) {
    const std::u32string text = normalise(utf8);
    std::vector<Term> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        Term t;
        if (isCjk(text[i])) {
            while (j < text.size() && isCjk(text[j]))
                ++j;
            const auto run = text.substr(i, j - i);
            t.cjk = true;
            // About one word to every two characters.
            t.weight = std::max(1.0, static_cast<double>(run.size()) / 2.0);
            if (run.size() == 1) t.grams.push_back(run);
            for (std::size_t k = 0; k + 1 < run.size(); ++k)
                t.grams.push_back(run.substr(k, 2));
        } else {
            while (j < text.size() && text[j] != U' ' && !isCjk(text[j]))
                ++j;
            const auto padded = U" " + stem(text.substr(i, j - i)) + U" ";
            for (std::size_t k = 0; k + 2 < padded.size(); ++k)
                t.grams.push_back(padded.substr(k, 3));
        }
        // The same gram twice in one term counts once.
        std::sort(t.grams.begin(), t.grams.end());
        t.grams.erase(std::unique(t.grams.begin(), t.grams.end()), t.grams.end());
        out.push_back(std::move(t));
        i = j;
    }
    return out;
}

std::unordered_set<std::u32string> gramSet(const std::vector<Term>& terms) {
    std::unordered_set<std::u32string> out;
    for (const auto& t : terms)
        out.insert(t.grams.begin(), t.grams.end());
    return out;
}

// A Latin word sharing only a fragment ("ring" in "gaming") is not named by the text.
constexpr double kWordFound = 0.6;

double recallOf(const std::vector<Term>& query, const std::unordered_set<std::u32string>& doc) {
    double total = 0, found = 0;
    for (const auto& t : query) {
        if (t.grams.empty()) continue;
        std::size_t hit = 0;
        for (const auto& g : t.grams)
            hit += doc.count(g);
        double share = static_cast<double>(hit) / static_cast<double>(t.grams.size());
        if (!t.cjk && share < kWordFound) share = 0;
        total += t.weight;
        found += t.weight * share;
    }
    return total > 0 ? found / total : 0;
}

double precisionOf(const std::unordered_set<std::u32string>& query,
                   const std::unordered_set<std::u32string>& title) {
    if (title.empty()) return 0;
    std::size_t shared = 0;
    for (const auto& g : title)
        shared += query.count(g);
    return static_cast<double>(shared) / static_cast<double>(title.size());
}

bool isLabelledPart(std::string_view part, std::string_view& value) {
    for (std::string_view colon : {std::string_view(":"), std::string_view("\xef\xbc\x9a")}) {
        const auto at = part.find(colon);
        if (at == std::string_view::npos || at == 0 || at > 60) continue;
        value = part.substr(at + colon.size());
        return true;
    }
    return false;
}

// Quantities, dates, budgets ("100-200 CNY") and region codes ("CN,SEA") say nothing about what
// the product is.
bool describesTheProduct(std::string_view value) {
    bool any = false;
    std::string token;
    auto productWord = [&] {
        if (token.empty()) return false;
        bool digitsOnly = true, upperOnly = true;
        for (char c : token) {
            digitsOnly = digitsOnly && ((c >= '0' && c <= '9') || c == '.');
            upperOnly = upperOnly && c >= 'A' && c <= 'Z';
        }
        const bool code = upperOnly && token.size() <= 3;
        token.clear();
        return !digitsOnly && !code;
    };
    for (char c : value) {
        if (c == ' ' || c == ',' || c == '-' || c == '/') {
            any = productWord() || any;
        } else {
            token.push_back(c);
        }
    }
    any = productWord() || any;
    return any;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::unordered_set<std::u32string> grams(std::string_view utf8) {
    return gramSet(termsOf(utf8));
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
    return 0.7 * titleCovered + 0.3 * queryExplained;
}

RequestText splitRequest(std::string_view text) {
    // The purchase form sends "label: value" parts joined by "; ", the labels in the buyer's
    // interface language; the first part is always the product name.
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        auto semi = text.find(';', from);
        auto wide = text.find("\xef\xbc\x9b", from); // "；"
        auto cut = std::min(semi, wide);
        parts.push_back(text.substr(from, cut == std::string_view::npos ? std::string_view::npos
                                                                         : cut - from));
        if (cut == std::string_view::npos) break;
        from = cut + (cut == semi ? 1 : 3);
    }
    RequestText out;
    std::string_view value;
    if (!isLabelledPart(parts.front(), value)) {
        out.focus = std::string(trimmed(text));
        return out;
    }
    out.focus = std::string(trimmed(value));
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string_view v = parts[i];
        isLabelledPart(parts[i], v);
        v = trimmed(v);
        if (v.empty() || !describesTheProduct(v)) continue;
        if (!out.details.empty()) out.details += ' ';
        out.details += v;
    }
    return out;
}

Query::Query(std::string_view text) {
    const auto split = splitRequest(text);
    focus_ = termsOf(split.focus);
    focusGrams_ = gramSet(focus_);
    details_ = termsOf(split.details);
}

bool Query::empty() const {
    return focusGrams_.empty();
}

double Query::fit(const Candidate& c) const {
    if (focusGrams_.empty()) return 0;
    std::unordered_set<std::u32string> doc;
    double precision = 0;
    for (const auto* title : {&c.titleZh, &c.titleEn}) {
        const auto g = grams(*title);
        precision = std::max(precision, precisionOf(focusGrams_, g));
        doc.insert(g.begin(), g.end());
    }
    // Naming the category ("LED lighting", "家具") is a fair request for each of its products.
    for (const auto* category : {&c.category, &c.categoryEn}) {
        const auto g = grams(*category);
        doc.insert(g.begin(), g.end());
    }
    // What the request asks that the product has, refined by how much of the title the request
    // is about: "gaming laptop" fits the gaming laptop better than the thin one.
    double score = recallOf(focus_, doc) * (0.7 + 0.3 * precision);
    // Specifications and quality wishes weigh a little once the product itself fits.
    if (!details_.empty()) score *= 0.9 + 0.1 * recallOf(details_, doc);
    return std::min(1.0, score);
}

std::vector<Match> rankCandidates(std::string_view query, const std::vector<Candidate>& candidates,
                                  double floor, std::size_t topK) {
    const Query q(query);
    std::vector<Match> out;
    if (q.empty()) return out;
    for (const auto& c : candidates) {
        const double score = q.fit(c);
        if (score >= floor && score > 0) out.push_back({c.id, score});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Match& a, const Match& b) { return a.score > b.score; });
    if (out.size() > topK) out.resize(topK);
    return out;
}

double nameCoverage(std::string_view name, const std::unordered_set<std::u32string>& textGrams) {
    return recallOf(termsOf(name), textGrams);
}

double industryFit(std::string_view labelZh, std::string_view labelEn,
                   const std::unordered_set<std::u32string>& requestGrams) {
    if (requestGrams.empty()) return 0;
    double best = std::max(nameCoverage(labelZh, requestGrams), nameCoverage(labelEn, requestGrams));
    // A buyer's word for the industry ("纺织" for apparel, "machinery" for tools) points to it a
    // little less surely than its own name.
    for (const auto* word : industryWords(labelZh))
        best = std::max(best, 0.9 * nameCoverage(word, requestGrams));
    return best;
}

} // namespace tessam::market
