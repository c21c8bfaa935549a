// Text matching for inquiries: character n-grams over normalised text, so that a Chinese sentence
// without spaces and an English one both find product titles.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessam::market {

// Lower-cased code points with punctuation, digits and request filler words ("我要采购", "need",
// "pcs", ...) removed; runs of Latin letters keep word boundaries as single blanks.
std::u32string normalise(std::string_view utf8);

// Bigrams over CJK runs and trigrams over blank-padded Latin words; a unigram set stands in for a
// text too short for either.
std::unordered_set<std::u32string> grams(std::string_view utf8);

// How well a query names a product: the share of the title's grams the query contains, blended
// with the share of the query the title explains. 0 (nothing shared) to 1.
double similarity(const std::unordered_set<std::u32string>& query,
                  const std::unordered_set<std::u32string>& title);

struct Candidate {
    std::int64_t id = 0;
    std::string titleZh;
    std::string titleEn;
    std::string category;
    std::string categoryEn;
};

struct Match {
    std::int64_t id = 0;
    double score = 0;
};

// Best first; only scores at or above the floor; at most topK.
std::vector<Match> rankCandidates(std::string_view query, const std::vector<Candidate>& candidates,
                                  double floor, std::size_t topK);

constexpr double kMatchFloor = 0.3;

} // namespace tessam::market
