/*
 * Fits a reference shape into a drawable and converts points between the window and the engine's
 * screen, where the two conversions undo each other only if given the same sizes and viewport.
 */
#include "platform/frontend/letterbox.h"

#include <algorithm>
#include <cmath>

namespace lapmon::frontend {

// A 1000 by 960 drawable and a 540 by 960 reference give a scale of 1, so the result is 540 by 960
// at x 230, y 0.
gles::Viewport Letterbox(engine::Vec2 drawable, engine::Vec2 reference) {
    float scale = std::min(drawable.x / reference.x, drawable.y / reference.y);
    // At least one pixel each way, because WindowToScreen divides by both.
    int width = std::max(1, static_cast<int>(std::lround(reference.x * scale)));
    int height = std::max(1, static_cast<int>(std::lround(reference.y * scale)));
    return {(static_cast<int>(drawable.x) - width) / 2, (static_cast<int>(drawable.y) - height) / 2, width, height};
}

engine::Vec2 WindowToScreen(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawable,
                            const gles::Viewport& game, engine::Vec2 screen) {
    float density = windowSize.x > 0 ? drawable.x / windowSize.x : 1;
    float x = point.x * density, yUp = drawable.y - point.y * density;
    // Nothing is clamped: a point on the bars comes out below zero or beyond the screen size.
    return {(x - static_cast<float>(game.x)) * screen.x / static_cast<float>(game.width),
            (yUp - static_cast<float>(game.y)) * screen.y / static_cast<float>(game.height)};
}

engine::Vec2 ScreenToWindow(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawable,
                            const gles::Viewport& game, engine::Vec2 screen) {
    float density = windowSize.x > 0 ? drawable.x / windowSize.x : 1;
    float x = point.x * static_cast<float>(game.width) / screen.x + static_cast<float>(game.x);
    float yUp = point.y * static_cast<float>(game.height) / screen.y + static_cast<float>(game.y);
    return {x / density, (drawable.y - yUp) / density};
}

}  // namespace lapmon::frontend
