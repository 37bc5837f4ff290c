#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class Ease : uint8_t {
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

namespace detail {

inline constexpr float kElasticPeriod = 2 * kPi / 3;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace detail

// Eased progress for time t in [0, 1]. Every curve gives exactly 0 at 0 and exactly 1 at 1 (times
// outside are clamped); elastic curves overshoot in between. Inline: the tweens' tight loop calls it
// once per tween and frame.
inline float Evaluate(Ease ease, float t) {
    // Written so that NaN lands on 0; exact ends keep a finished tween exactly on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InElastic:
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * detail::kElasticPeriod);
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * detail::kElasticPeriod) + 1;
        case Ease::InBounce:
            return 1 - detail::OutBounce(1 - t);
        case Ease::OutBounce:
            return detail::OutBounce(t);
    }
    return t;
}

}  // namespace engine
