#pragma once

#include "engine/core/math.h"
#include "platform/gles/viewport.h"

namespace lapmon::gles {

// What a set of points covers in clip space, x and y in -1..1; nothing until a point is added.
class ClipExtent {
public:
    // A point through `toClip`; one behind the eye makes the extent the whole view.
    void Add(const engine::Mat4& toClip, engine::Vec3 point);
    void AddBox(const engine::Mat4& toClip, engine::Vec3 low, engine::Vec3 high);
    bool empty() const { return low_.x > high_.x; }
    // The pixels of `view` it covers, grown by `margin` pixels and kept inside the view.
    Viewport In(Viewport view, int margin) const;

private:
    engine::Vec2 low_{1, 1}, high_{-1, -1};
};

}  // namespace lapmon::gles
