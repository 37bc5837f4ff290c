#include "engine/ui/ui_input.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/feedback_layer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/press_covers.h"
#include "engine/ui/selectable.h"

namespace engine {

bool UiInput::HandlePointer(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 canvasPoint) {
    if (pressedThisFrame) Press(canvasPoint);
    // Read before Release clears the flag, so the release frame still counts as the interface's. A
    // press and release in one frame also passes through both steps.
    bool ours = capturing_;
    if (releasedThisFrame && capturing_) Release(canvasPoint);
    // A release that was never seen (the pointer is simply up) ends the capture without a click.
    if (!held && !releasedThisFrame) capturing_ = false;
    return ours;
}

Graphic* UiInput::TopmostOver(const GameObject* widget, Vec2 canvasPoint) {
    return PressCovers().TopmostOver(widget, canvasPoint);
}

void UiInput::HandleTyping(std::string_view typed, int erased) {
    InputField* field = InputField::Focused();
    if (!field || (typed.empty() && erased == 0)) return;
    if (field->IsInteractable()) field->Type(typed, erased);
}

// A press anywhere but on the focused entry takes its focus away.
void UiInput::Press(Vec2 canvasPoint) {
    Graphic* hit = Topmost(canvasPoint);
    capturing_ = hit != nullptr;
    pressed_ = ControlOf(hit);
    if (Selectable* control = pressed_.get()) control->SetHeldDown(true);
    if (InputField* focused = InputField::Focused(); focused && pressed_.get() != focused)
        InputField::SetFocus(nullptr);
}

void UiInput::Release(Vec2 canvasPoint) {
    capturing_ = false;
    Selectable* control = pressed_.get();
    pressed_ = nullptr;
    if (control) control->SetHeldDown(false);
    if (!control || !control->IsInteractable() || ControlOf(Topmost(canvasPoint)) != control) return;
    // A released button answers with a punch, before its click may take the scene away.
    if (dynamic_cast<Button*>(control))
        if (const FeedbackLayer* layer = World::Current().FindFirstObjectOfType<FeedbackLayer>())
            layer->Pressed(control->transform());
    control->OnPointerClick();
}

Selectable* UiInput::ControlOf(const Graphic* graphic) {
    return graphic ? graphic->gameObject().GetComponentInParent<Selectable>() : nullptr;
}

}  // namespace engine
