#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Graphic;
class Selectable;

// Hands pointer presses to the widgets of the current world's screen-space canvases. Canvases
// draw in sorting order; within one, later siblings and children draw over earlier ones, and the
// topmost graphic under the pointer takes the press. The nearest control on or above that
// graphic captures it; a button clicks when the pointer comes up over the same control and the
// control is interactable. A press on any graphic, even a locked control's, is the interface's.
class UiInput {
public:
    // Call once a frame with the frame's pointer state in canvas pixels. True while the
    // interface holds the press, from the press frame to the release frame: the scene then
    // gets no ray for it.
    bool HandlePointer(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 canvasPoint);
    // The frame's keyboard text goes to the focused text entry while it is live and interactable.
    void HandleTyping(std::string_view typed, int erased);
    Graphic* Topmost(Vec2 canvasPoint) const { return TopmostOver(nullptr, canvasPoint); }
    // The topmost graphic taking a press at the point that draws over `widget` (after it and
    // outside it), or over everything when `widget` is null: what a finger aimed there meets.
    static Graphic* TopmostOver(const GameObject* widget, Vec2 canvasPoint);

private:
    void Press(Vec2 canvasPoint);
    void Release(Vec2 canvasPoint);
    static Selectable* ControlOf(const Graphic* graphic);

    bool capturing_ = false;
    Ref<Selectable> pressed_;
};

}  // namespace engine
