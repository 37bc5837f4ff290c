/*
 * Applies the canvas groups around a graphic both to the colour it is drawn with and to the
 * presses it takes.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::EffectiveColor() const {
    Color c = color_;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

bool Graphic::TakesPress(Vec2 canvasPoint) const {
    if (!raycastTarget_ || !isActiveAndEnabled()) return false;
    const RectTransform* rect = rectTransform();
    // A graphic without a rectangle takes no press.
    return rect && CanvasGroup::AllowsRaycasts(gameObject()) && rect->Contains(canvasPoint);
}

}  // namespace engine
