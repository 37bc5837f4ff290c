/*
 * Grows a clip-space rectangle from projected points and converts it to the pixels of a viewport.
 * Points and boxes are added first and In is read afterwards; it changes nothing, so one extent
 * can be measured against several viewports.
 */
#include "platform/gles/clip_extent.h"

#include <algorithm>
#include <cmath>

namespace lapmon::gles {

void ClipExtent::Add(const engine::Mat4& toClip, engine::Vec3 p) {
    float w = toClip.at(3, 0) * p.x + toClip.at(3, 1) * p.y + toClip.at(3, 2) * p.z + toClip.at(3, 3);
    // Dividing by a w near zero or below would fling the point far off or mirror it, so the extent
    // falls back to the full view.
    if (w <= 1e-4f) {
        low_ = {-1, -1};
        high_ = {1, 1};
        return;
    }
    float x = (toClip.at(0, 0) * p.x + toClip.at(0, 1) * p.y + toClip.at(0, 2) * p.z + toClip.at(0, 3)) / w;
    float y = (toClip.at(1, 0) * p.x + toClip.at(1, 1) * p.y + toClip.at(1, 2) * p.z + toClip.at(1, 3)) / w;
    low_ = {std::min(low_.x, x), std::min(low_.y, y)};
    high_ = {std::max(high_.x, x), std::max(high_.y, y)};
}

void ClipExtent::AddBox(const engine::Mat4& toClip, engine::Vec3 low, engine::Vec3 high) {
    // The counter's three bits pick high or low for x, y and z: corner 5 is high x, low y, high z.
    for (int corner = 0; corner < 8; ++corner)
        Add(toClip, {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z});
}

Viewport ClipExtent::In(Viewport view, int margin) const {
    if (empty()) return {view.x, view.y, 0, 0};
    auto pixel = [](float clip, int origin, int size) {
        return origin + static_cast<int>(std::floor((std::clamp(clip, -1.0f, 1.0f) + 1) * 0.5f * size));
    };
    int x0 = std::max(view.x, pixel(low_.x, view.x, view.width) - margin);
    int y0 = std::max(view.y, pixel(low_.y, view.y, view.height) - margin);
    // The extra 1 makes the bound exclusive, so the pixel under the edge counts. Clip x from -0.5
    // to 0.5 in a view 200 wide starting at 0, with margin 2, gives 48 to 153, a width of 105.
    int x1 = std::min(view.x + view.width, pixel(high_.x, view.x, view.width) + 1 + margin);
    int y1 = std::min(view.y + view.height, pixel(high_.y, view.y, view.height) + 1 + margin);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace lapmon::gles
