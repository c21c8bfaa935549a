/*
 * Compares dotted version texts by their first three numeric pieces, each read with from_chars, so
 * a piece that does not read, or that is missing, counts as zero.
 */
#include "update/version.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace tessam {

namespace {

std::array<uint64_t, 3> versionPieces(std::string_view text) {
    std::array<uint64_t, 3> pieces{};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // "1x", "", "-1" and numbers too large to hold are all unreadable.
        pieces[i] = (error == std::errc() && end == piece.data() + piece.size()) ? value : 0;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return pieces;
}

} // namespace

// Pieces compare as numbers, not as text: "0.10.0" against "0.9.9" has 10 > 9 in the second piece
// and returns 1.
int compareVersions(std::string_view a, std::string_view b) {
    const auto x = versionPieces(a);
    const auto y = versionPieces(b);
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

} // namespace tessam
