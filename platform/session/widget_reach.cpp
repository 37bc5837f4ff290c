/*
 * Measures a widget's box against its canvas, then asks the covers what lies over the box's
 * centre.
 */
#include "platform/session/widget_reach.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/press_covers.h"

namespace lapmon::session {

std::optional<WidgetReach> ReachOf(const engine::GameObject& widget) { return ReachOf(widget, LazyCovers()); }

std::optional<WidgetReach> ReachOf(const engine::GameObject& widget, const LazyCovers& covers) {
    const auto* rect = widget.GetComponent<engine::RectTransform>();
    const auto* canvas = widget.GetComponentInParent<engine::Canvas>();
    // Both pointers are tested before the render mode is read, and the covers are not asked for
    // until this has passed.
    if (!rect || !canvas || canvas->renderMode() != engine::CanvasRenderMode::ScreenSpace) return std::nullopt;
    WidgetReach reach;
    reach.box = rect->WorldRect();
    const engine::Vec2 size = canvas->size();  // the canvas in use, grown to the screen's shape
    const engine::Vec2 centre = reach.box.center();
    // A box that only touches an edge shows nothing.
    reach.onScreen = reach.box.x < size.x && reach.box.y < size.y && reach.box.x + reach.box.width > 0 &&
                     reach.box.y + reach.box.height > 0;
    // Edges count here, unlike above: on a canvas 100 wide, a box at x 90 of width 40 is on
    // screen, but its centre, 110, is not.
    reach.centreOnScreen = centre.x >= 0 && centre.y >= 0 && centre.x <= size.x && centre.y <= size.y;
    // Asked even for a centre off the canvas, so read a null coveredBy together with
    // centreOnScreen.
    if (const engine::Graphic* cover = covers.get().TopmostOver(&widget, centre))
        reach.coveredBy = &cover->gameObject();
    return reach;
}

}  // namespace lapmon::session
