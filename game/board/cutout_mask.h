#pragma once

#include "engine/ui/image.h"

namespace engine {
class RectTransform;
}

namespace lapmon {

// An overlay image drawn only outside its parent's mask: the parent's own image is the opening
// (usually see-through), so re-parenting the overlay moves the opening. Under a parent without an
// image it covers everything.
class CutoutMask : public engine::ComponentOf<CutoutMask, engine::Image> {
public:
    float openingRadius = 0;  // the opening's corners, in canvas pixels

    // The parent's rectangle when the parent has an image; none otherwise.
    const engine::RectTransform* Opening() const;
};

}  // namespace lapmon
