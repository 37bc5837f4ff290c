/*
 * Looks up the parent anew on each call and stores nothing, so re-parenting takes effect at once;
 * no parent gives null.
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

}  // namespace lapmon
