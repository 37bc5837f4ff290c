#include "engine/ui/press_covers.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool IsScreenCanvasRoot(const Canvas& canvas) {
    if (canvas.renderMode() != CanvasRenderMode::ScreenSpace) return false;
    const Transform* parent = canvas.transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

std::vector<Canvas*> ScreenCanvasesInDrawOrder() {
    std::vector<Canvas*> canvases = World::Current().FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !c->isActiveAndEnabled() || !IsScreenCanvasRoot(*c); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return canvases;
}

// A pixel of slack, so that rounding in the exact test never falls outside the quick one.
bool Near(const Rect& r, Vec2 p) {
    return p.x >= r.x - 1 && p.y >= r.y - 1 && p.x <= r.x + r.width + 1 && p.y <= r.y + r.height + 1;
}

}  // namespace

// Canvases draw in sorting order; within one, later siblings and children draw over earlier
// ones. A group that lets presses through does so for its whole subtree. An object is reached
// even when it is off or lets presses through: what draws after it may still cover it.
PressCovers::PressCovers() {
    for (const Canvas* canvas : ScreenCanvasesInDrawOrder()) {
        const GameObject& root = canvas->gameObject();
        Reach(root, root.activeInHierarchy() && CanvasGroup::AllowsRaycasts(root));
    }
}

void PressCovers::Reach(const GameObject& object, bool walk) {
    if (walk) Walk(object);
    after_[&object] = graphics_.size();
}

void PressCovers::Walk(const GameObject& object) {
    for (const auto& component : object.components())
        if (auto* graphic = dynamic_cast<Graphic*>(component.get());
            graphic && graphic->raycastTarget() && graphic->isActiveAndEnabled())
            if (const RectTransform* rect = graphic->rectTransform())
                graphics_.push_back({graphic, rect->WorldRect()});
    for (const Transform* child : object.transform().children()) {
        const GameObject& next = child->gameObject();
        const auto* group = next.GetComponent<CanvasGroup>();
        Reach(next, next.activeSelf() && !(group && group->enabled() && !group->blocksRaycasts()));
    }
}

Graphic* PressCovers::TopmostOver(const GameObject* widget, Vec2 canvasPoint) const {
    size_t first = 0;
    if (widget) {
        auto found = after_.find(widget);
        if (found == after_.end()) return nullptr;
        first = found->second;
    }
    for (size_t i = graphics_.size(); i-- > first;)
        if (Near(graphics_[i].bounds, canvasPoint) && graphics_[i].graphic->TakesPress(canvasPoint))
            return graphics_[i].graphic;
    return nullptr;
}

}  // namespace engine
