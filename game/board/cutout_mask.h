#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace engine {
class RectTransform;
}

namespace lapmon {

// An overlay image drawn only outside its parent's mask: the parent's own image is the opening
// (usually see-through), so re-parenting the overlay moves the opening. Under a parent without an
// image it covers everything. It takes every press outside the opening and the places that
// always let presses through.
class CutoutMask : public engine::ComponentOf<CutoutMask, engine::Image> {
public:
    float openingRadius = 0;   // the opening's corners, in canvas pixels
    float openingFeather = 0;  // how far beyond the opening the dark fades in, in canvas pixels
    std::vector<engine::Ref<engine::RectTransform>> passThrough;

    bool TakesPress(engine::Vec2 canvasPoint) const override;

    // The parent's rectangle when the parent has an image; none otherwise.
    const engine::RectTransform* Opening() const;
};

}  // namespace lapmon
