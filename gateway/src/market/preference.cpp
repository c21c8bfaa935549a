/*
 * Maps a 0–100 sourcing slider to five weights and moves a stated slider toward the buyer's own
 * choices, by an amount that grows with the number of choices.
 */
#include "market/preference.hpp"

#include <algorithm>
#include <cmath>

namespace tessam::market {

Weights weightsForSlider(int slider) {
    const double t = std::clamp(slider, 0, 100) / 100.0;
    auto r = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    Weights w;
    w.price = r(0.55 - 0.40 * t);
    w.trust = r(0.10 + 0.25 * t);
    w.speed = 0.15;
    w.capacity = r(0.10 + 0.10 * t);
    // Scale takes the remainder so the rounded weights still sum to 1: at slider 50, 1 - 0.35 -
    // 0.225 - 0.15 - 0.15 = 0.125.
    w.scale = r(1.0 - w.price - w.trust - w.speed - w.capacity);
    return w;
}

int behaviourSlider(const std::vector<Choice>& choices, int stated) {
    double sum = 0, weight = 0;
    for (const auto& c : choices) {
        const double p = std::clamp(c.pricePosition, 0.0, 1.0);
        const double t = std::clamp(c.trustPosition, 0.0, 1.0);
        sum += c.weight * 100.0 * (p + t) / 2.0;
        weight += c.weight;
    }
    if (weight <= 0) return stated;
    return static_cast<int>(std::lround(sum / weight));
}

int calibratedSlider(int stated, const std::vector<Choice>& choices) {
    double samples = 0;
    for (const auto& c : choices)
        samples += c.weight;
    if (samples <= 0) return stated;
    // Ten samples move the slider a third of the way, many samples at most half way.
    const double pull = std::min(0.5, samples / (samples + 20.0));
    // Stated 50, behaviour 80, ten samples: pull 1/3, so 50 + 30/3 = 60.
    const double moved = stated + (behaviourSlider(choices, stated) - stated) * pull;
    return std::clamp(static_cast<int>(std::lround(moved)), 0, 100);
}

} // namespace tessam::market
