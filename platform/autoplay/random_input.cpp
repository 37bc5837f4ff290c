/*
 * Draws taps and drags from one seeded generator, so the same seed and the same order of calls
 * give the same gestures.
 */
#include "platform/autoplay/random_input.h"

#include "engine/ui/canvas.h"

namespace lapmon::autoplay {

bool RandomInput::Takes() { return std::bernoulli_distribution(kShare)(random_); }

engine::Vec2 RandomInput::Point() {
    // Headless, the screen is the canvas.
    std::uniform_real_distribution<float> x(0, engine::Canvas::kReferenceResolution.x),
        y(0, engine::Canvas::kReferenceResolution.y);
    float px = x(random_);
    return {px, y(random_)};
}

RandomInput::Gesture RandomInput::Next() {
    bool drag = std::bernoulli_distribution(kDragShare)(random_);
    engine::Vec2 from = Point();
    // A tap ends where it starts and draws no second point.
    return {drag, from, drag ? Point() : from};
}

}  // namespace lapmon::autoplay
