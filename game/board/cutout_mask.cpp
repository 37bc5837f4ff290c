/*
 * Decides which presses an overlay takes: those its own image would take, except inside the
 * opening, which is the parent's rectangle, and inside the listed places that let presses through.
 */
#include "game/board/cutout_mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace lapmon {

const engine::RectTransform* CutoutMask::Opening() const {
    const engine::Transform* parent = transform().parent();
    if (!parent || !parent->gameObject().GetComponent<engine::Image>()) return nullptr;
    return parent->gameObject().GetComponent<engine::RectTransform>();
}

bool CutoutMask::TakesPress(engine::Vec2 canvasPoint) const {
    if (!Image::TakesPress(canvasPoint)) return false;
    if (const engine::RectTransform* opening = Opening(); opening && opening->Contains(canvasPoint)) return false;
    // An empty reference in the list lets nothing through.
    for (const engine::Ref<engine::RectTransform>& place : passThrough)
        if (place && place->Contains(canvasPoint)) return false;
    return true;
}

}  // namespace lapmon
