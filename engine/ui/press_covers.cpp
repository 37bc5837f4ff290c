#include "engine/ui/press_covers.h"

#include <algorithm>
#include <functional>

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
// ones, and an object's own graphics (in component order) under its children. A group that lets
// presses through does so for its whole subtree. An object is reached even when it is off or lets
// presses through: what draws after it may still cover it.
PressCovers::PressCovers() {
    World& world = World::Current();
    for (const Component* group : world.ComponentsOfType<CanvasGroup>()) grouped_.push_back(&group->gameObject());
    std::sort(grouped_.begin(), grouped_.end(), std::less<>());
    for (const Canvas* canvas : ScreenCanvasesInDrawOrder()) {
        const GameObject& root = canvas->gameObject();
        Reach(root, root.activeInHierarchy() && CanvasGroup::AllowsRaycasts(root));
    }
    std::sort(reached_.begin(), reached_.end(), [](const Reached& a, const Reached& b) { return std::less<>()(a.object, b.object); });
    for (Component* component : world.ComponentsOfType<Graphic>()) {
        auto* graphic = static_cast<Graphic*>(component);
        // What the walk went into is active.
        if (!graphic->raycastTarget() || !graphic->enabled()) continue;
        if (const Reached* at = Find(&graphic->gameObject()); at && at->order >= 0)
            graphics_.push_back({at->order, graphic, std::nullopt});
    }
    std::stable_sort(graphics_.begin(), graphics_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void PressCovers::Reach(const GameObject& object, bool walk) {
    size_t at = reached_.size();
    reached_.push_back({&object, walk ? places_++ : -1, 0});
    if (walk)
        for (const Transform* child : object.transform().children()) {
            const GameObject& next = child->gameObject();
            Reach(next, next.activeSelf() && !LetsPressesThrough(next));
        }
    reached_[at].after = places_;
}

bool PressCovers::LetsPressesThrough(const GameObject& object) const {
    if (!std::binary_search(grouped_.begin(), grouped_.end(), &object, std::less<>())) return false;
    const auto* group = object.GetComponent<CanvasGroup>();
    return group && group->enabled() && !group->blocksRaycasts();
}

const PressCovers::Reached* PressCovers::Find(const GameObject* object) const {
    auto found = std::lower_bound(reached_.begin(), reached_.end(), object,
                                  [](const Reached& r, const GameObject* o) { return std::less<>()(r.object, o); });
    return found != reached_.end() && found->object == object ? &*found : nullptr;
}

Graphic* PressCovers::TopmostOver(const GameObject* widget, Vec2 canvasPoint) const {
    int first = 0;
    if (widget) {
        const Reached* at = Find(widget);
        if (!at) return nullptr;
        first = at->after;
    }
    for (auto entry = graphics_.rbegin(); entry != graphics_.rend() && entry->order >= first; ++entry) {
        if (!entry->bounds) {
            const RectTransform* rect = entry->graphic->rectTransform();
            entry->bounds = rect ? rect->WorldRect() : Rect{};
        }
        if (Near(*entry->bounds, canvasPoint) && entry->graphic->TakesPress(canvasPoint)) return entry->graphic;
    }
    return nullptr;
}

}  // namespace engine
