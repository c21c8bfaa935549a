// Text matching for inquiries: character n-grams over normalised text, so that a Chinese sentence
// without spaces and an English one both find product titles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessam::market {

// Lower-cased code points with punctuation, digits and request filler words ("我要采购", "need",
// "pcs", ...) removed; runs of Latin letters keep word boundaries as single blanks.
std::u32string normalise(std::string_view utf8);

// Bigrams over CJK runs and trigrams over blank-padded Latin words (a plural "s" dropped); a
// unigram set stands in for a text too short for either.
std::unordered_set<std::u32string> grams(std::string_view utf8);

// How much two texts share: the share of the title's grams the query contains, blended with the
// share of the query the title explains. 0 (nothing shared) to 1.
double similarity(const std::unordered_set<std::u32string>& query,
                  const std::unordered_set<std::u32string>& title);

// What a request is about. A purchase form's line ("Product name: laptop; Quantity: 1000;
// Specifications: 16GB") yields the product name as the focus and the free-text parts as details;
// quantities, dates, budgets and region codes are left out. A plain sentence is all focus.
struct RequestText {
    std::string focus;
    std::string details;
};
RequestText splitRequest(std::string_view text);

struct Candidate {
    std::int64_t id = 0;
    std::string titleZh;
    std::string titleEn;
    std::string category;
    std::string categoryEn;
};

// One thing a request names: a Latin word or a run of Chinese, as its grams.
struct Term {
    std::vector<std::u32string> grams;
    bool cjk = false;
    double weight = 1; // a Chinese run counts about one word per two characters
};

// A request prepared once and scored against many products.
class Query {
public:
    explicit Query(std::string_view text);
    bool empty() const;
    // 0..1: the share of the request the product's titles and category name (a Latin word counts
    // once most of it is there), times 0.7 + 0.3 x the share of the best title the request covers,
    // then up to 10 % off for details the product does not mention.
    double fit(const Candidate& c) const;

private:
    std::vector<Term> focus_, details_;
    std::unordered_set<std::u32string> focusGrams_;
};

struct Match {
    std::int64_t id = 0;
    double score = 0;
};

// Best first; only scores at or above the floor; at most topK.
std::vector<Match> rankCandidates(std::string_view query, const std::vector<Candidate>& candidates,
                                  double floor, std::size_t topK);

constexpr double kMatchFloor = 0.3;

// How much of a short name (an industry label, a keyword) a text names: the share of the name's
// words found among the text's grams, a Latin word once most of it is there. 0 to 1.
double nameCoverage(std::string_view name, const std::unordered_set<std::u32string>& textGrams);

// How well a request names an industry: its Chinese or English label, or one of the words buyers
// use for it (catalogue's industryWords, worth a little less than the label itself). 0 to 1.
double industryFit(std::string_view labelZh, std::string_view labelEn,
                   const std::unordered_set<std::u32string>& requestGrams);
// More than half of a label: one generic word of two ("supplies" of "Medical supplies") is not
// enough, while a keyword named in full is.
constexpr double kIndustryFloor = 0.55;

} // namespace tessam::market
