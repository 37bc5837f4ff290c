#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCirc,
    InExpo,
    OutExpo,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce
};

// Eased progress for time t in [0, 1]. Every curve gives exactly 0 at 0 and exactly 1 at 1 (times
// outside are clamped); elastic curves overshoot in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
