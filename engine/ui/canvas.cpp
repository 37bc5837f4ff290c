/*
 * Maps points between the screen and a centred canvas by one uniform scale and an offset, which
 * both directions share, so that each undoes the other.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

void Canvas::SetReferenceResolution(Vec2 resolution) {
    // Negated so that NaN is refused too; ScaleFactor divides by both sides.
    if (!(resolution.x > 0 && resolution.y > 0)) {
        Log::Error("Canvas: a reference resolution needs two positive sides; kept the old one");
        return;
    }
    referenceResolution_ = resolution;
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
    return std::min(screenSize.x / referenceResolution_.x, screenSize.y / referenceResolution_.y);
}

// A 1080 by 1920 canvas on a 1080 by 2400 screen has scale 1 and offset (0, 240).
Vec2 Canvas::LetterboxOffset(Vec2 screenSize) const {
    return (screenSize - referenceResolution_ * ScaleFactor(screenSize)) * 0.5f;
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screenPoint, Vec2 screenSize) const {
    return (screenPoint - LetterboxOffset(screenSize)) * (1.0f / ScaleFactor(screenSize));
}

Vec2 Canvas::CanvasToScreenPoint(Vec2 canvasPoint, Vec2 screenSize) const {
    return canvasPoint * ScaleFactor(screenSize) + LetterboxOffset(screenSize);
}

}  // namespace engine
