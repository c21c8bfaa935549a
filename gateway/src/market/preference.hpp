// The buyer's sourcing stance as weights, and how the buyer's own choices calibrate it.
#pragma once

#include <vector>

namespace tessam::market {

struct Weights {
    double price = 0, trust = 0, speed = 0, capacity = 0, scale = 0;
};

// Slider 0 weighs price most, 100 weighs trust and capacity most; the weights sum to 1. The price
// weight runs from 0.55 down to 0.15 so that (0.55 - price) / 0.4 gives the slider back.
Weights weightsForSlider(int slider);

// One choice of the buyer among the candidates it had side by side: where the chosen one stood on
// price (0 the cheapest, 1 the dearest) and on trust (0 the least, 1 the most trusted).
struct Choice {
    double pricePosition = 0.5;
    double trustPosition = 0.5;
    double weight = 1; // a candidate the buyer pursued further counts more than one merely locked
};

// The slider the buyer's choices point to: choosing the cheap and little-trusted leans to price
// (0), the dear and well-trusted to reliability (100). With no choices, the stated slider.
int behaviourSlider(const std::vector<Choice>& choices, int stated);

// The stated slider moved toward the behaviour, more the more samples there are, never past half
// way: what a buyer says still counts as much as what it does.
int calibratedSlider(int stated, const std::vector<Choice>& choices);

} // namespace tessam::market
