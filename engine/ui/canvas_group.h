#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

// Fades and locks a whole widget subtree. Groups multiply down the hierarchy: an object's alpha
// is the product of the alphas of the enabled groups on it and above it, and one group that is
// not interactable (or lets presses through) is enough for everything under it.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha() const { return alpha_; }
    // Kept within 0..1.
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // False lets presses through to whatever lies beneath the subtree.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
