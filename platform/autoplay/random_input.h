#pragma once

#include <random>

#include "engine/core/math.h"

namespace lapmon::autoplay {

// Taps and drags at seeded random points of the canvas, as a careless finger would.
class RandomInput {
public:
    struct Gesture {
        bool drag;
        engine::Vec2 from, to;
    };

    explicit RandomInput(unsigned long long seed) : random_(seed) {}
    // Whether this step goes to the random finger instead of the bot.
    bool Takes();
    Gesture Next();

private:
    static constexpr double kShare = 0.25;
    static constexpr double kDragShare = 0.4;
    engine::Vec2 Point();
    std::mt19937_64 random_;
};

}  // namespace lapmon::autoplay
