/*
 * Sizes a canvas from its reference resolution and the screen's shape, and converts points between
 * screen and canvas pixels. Sizes and conversions alike rest on GrownTo, which keeps the screen's
 * proportions, so one factor serves both axes. Without a current Input, the reference screen size
 * stands in.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

void Canvas::SetReferenceResolution(Vec2 resolution) {
    // The test is negated so that NaN sides are refused too.
    if (!(resolution.x > 0 && resolution.y > 0)) {
        Log::Error("Canvas: a reference resolution needs two positive sides; kept the old one");
        return;
    }
    referenceResolution_ = resolution;
}

Vec2 Canvas::GrownTo(Vec2 reference, Vec2 shape) {
    if (!(shape.x > 0 && shape.y > 0)) return reference;
    // Compares the proportions by cross-multiplying. Reference 1080x1920 on a 1440x3200 shape:
    // 2764800 < 3456000, so the width stays 1080 and the height becomes 1080 * 3200 / 1440 = 2400.
    if (shape.x * reference.y < shape.y * reference.x) return {reference.x, reference.x * shape.y / shape.x};
    return {reference.y * shape.x / shape.y, reference.y};
}

namespace {
Vec2 Screen() { return Input::HasCurrent() ? Input::Current().screenSize() : Input::kReferenceScreenSize; }
}  // namespace

Vec2 Canvas::SizeInUse() { return GrownTo(kReferenceResolution, Screen()); }

Vec2 Canvas::size() const { return GrownTo(referenceResolution_, Screen()); }

std::array<float, 4> Canvas::SafeArea() const {
    Vec2 canvas = size();
    ScreenInsets in = Input::HasCurrent() ? Input::Current().safeInsets() : ScreenInsets{};
    float toCanvas = canvas.x / Screen().x;
    return {in.left * toCanvas, in.bottom * toCanvas, canvas.x - (in.left + in.right) * toCanvas,
            canvas.y - (in.bottom + in.top) * toCanvas};
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
    return screenSize.x / GrownTo(referenceResolution_, screenSize).x;
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screenPoint, Vec2 screenSize) const {
    return screenPoint * (1.0f / ScaleFactor(screenSize));
}

Vec2 Canvas::CanvasToScreenPoint(Vec2 canvasPoint, Vec2 screenSize) const {
    return canvasPoint * ScaleFactor(screenSize);
}

}  // namespace engine
