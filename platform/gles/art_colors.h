#pragma once

#include "engine/core/math.h"
#include "game/core/content.h"

namespace lapmon::gles {

inline engine::Color ToColor(Rgb c, float alpha = 1) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha}; }

// Towards black by `amount` (0 keeps the colour), alpha kept.
inline engine::Color Darker(engine::Color c, float amount) {
    float keep = 1 - amount;
    return {c.r * keep, c.g * keep, c.b * keep, c.a};
}

// Towards white by `amount`, alpha kept.
inline engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

inline engine::Color Mix(engine::Color a, engine::Color b, float t) { return engine::Color::Lerp(a, b, t); }

}  // namespace lapmon::gles
