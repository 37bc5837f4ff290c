#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

// Something the canvas draws (an image or a text) and that can catch pointer presses.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // The colour's alpha alone; red, green and blue stay.
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    RectTransform* rectTransform() const;
    // What the renderer draws: the colour with the canvas groups' alpha applied.
    Color EffectiveColor() const;
    // Live, a raycast target, not under a group that lets presses through, and inside the
    // rectangle. Transparency does not matter: an invisible graphic still catches presses.
    virtual bool TakesPress(Vec2 canvasPoint) const;

private:
    Color color_{};
    bool raycastTarget_ = true;
};

}  // namespace engine
