/*
 * Combines the enabled groups on an object and its ancestors: alphas multiply, while each flag
 * holds only if all those groups grant it. Nothing is cached, so a changed parent or group counts
 * from the next call.
 */
#include "engine/ui/canvas_group.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {
namespace {

// Calls `visit` with each enabled group on the object and its ancestors until it returns false.
template <class Visit>
void ForEachGroupAbove(const GameObject& object, Visit visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (group && group->enabled() && !visit(*group)) return;
    }
}

}  // namespace

// NaN becomes 0, since it would otherwise spread through the product in EffectiveAlpha.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : Clamp01(alpha); }

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) {
        alpha *= group.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assignment is also the visitor's answer, so the first refusal ends the walk; without
    // groups the result stays true.
    ForEachGroupAbove(object, [&](const CanvasGroup& group) { return allowed = group.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) { return allowed = group.blocksRaycasts(); });
    return allowed;
}

}  // namespace engine
