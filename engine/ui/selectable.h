#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

// The tints a renderer applies to a control's target graphic.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Color selectedColor{0.82f, 0.9f, 1, 1};
};

// A control that the pointer can press: button, slider, drop-down list, text input. A press lands
// on a graphic; the nearest control on that graphic's object or above it takes the press.
class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Its own switch, live, and allowed by every canvas group above it.
    bool IsInteractable() const;
    // A control that still takes presses but whose action cannot be had now (a price the coins do
    // not cover) looks as one that cannot be used; the press is there to say why.
    bool available() const { return available_; }
    void SetAvailable(bool available) { available_ = available; }
    // What the renderer shows: usable, or the kit's one look of a control that is not.
    bool LooksUsable() const { return available_ && IsInteractable(); }

    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors) { colors_ = colors; }
    Color CurrentTint() const {
        if (!IsInteractable()) return colors_.disabledColor;
        return IsSelected() ? colors_.selectedColor : colors_.normalColor;
    }
    // Whether the control holds the keyboard's attention (a focused text entry).
    virtual bool IsSelected() const { return false; }

    // A press that went down and came up on this control while it was interactable.
    virtual void OnPointerClick() {}
    // The pointer went down on it and has not come up yet.
    bool heldDown() const { return heldDown_; }
    void SetHeldDown(bool held) { heldDown_ = held; }

private:
    bool interactable_ = true;
    bool available_ = true;
    bool heldDown_ = false;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
};

}  // namespace engine
