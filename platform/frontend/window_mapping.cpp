/*
 * Converts points between window units, counted down from the top, and the engine's screen,
 * counted up from the bottom, passing through drawable pixels both ways.
 */
#include "platform/frontend/window_mapping.h"

#include <algorithm>
#include <cmath>

namespace lapmon::frontend {

gles::Viewport WholeDrawable(engine::Vec2 drawable) {
    // At least one pixel each way, as WindowToScreen divides by the viewport's size.
    return {0, 0, std::max(1, static_cast<int>(drawable.x)), std::max(1, static_cast<int>(drawable.y))};
}

engine::Vec2 WindowToScreen(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawable,
                            const gles::Viewport& game, engine::Vec2 screen) {
    float density = windowSize.x > 0 ? drawable.x / windowSize.x : 1;
    // With a window 400 wide on a drawable 800 wide, density is 2 and window x 100 is pixel 200.
    float x = point.x * density, yUp = drawable.y - point.y * density;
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
