// Deterministic pseudo-random numbers: everything the simulated market does follows from a seed,
// so a restart or a second reader sees the same market.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessam::market {

constexpr std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

constexpr std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    return mix(a ^ mix(b));
}

// A number in [0, 1) drawn from (seed, stream).
constexpr double unit(std::uint64_t seed, std::uint64_t stream) {
    return static_cast<double>(mix(seed, stream) >> 11) * 0x1.0p-53;
}

// FNV-1a, to turn text into a seed.
constexpr std::uint64_t hashText(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

class Rng {
public:
    explicit constexpr Rng(std::uint64_t seed) : state_(seed) {}
    constexpr double next() { return unit(state_, counter_++); }
    constexpr int between(int lo, int hi) { // inclusive
        return lo + static_cast<int>(next() * (hi - lo + 1));
    }

private:
    std::uint64_t state_;
    std::uint64_t counter_ = 0;
};

} // namespace tessam::market
