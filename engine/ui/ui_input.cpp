#include "engine/ui/ui_input.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/feedback_layer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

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

}  // namespace

bool UiInput::HandlePointer(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 canvasPoint) {
    if (pressedThisFrame) Press(canvasPoint);
    bool ours = capturing_;
    if (releasedThisFrame && capturing_) Release(canvasPoint);
    // A release that was never seen (the pointer is simply up) ends the capture without a click.
    if (!held && !releasedThisFrame) capturing_ = false;
    return ours;
}

Graphic* UiInput::TopmostOver(const GameObject* widget, Vec2 canvasPoint) {
    Graphic* topmost = nullptr;
    bool passed = widget == nullptr;
    for (const Canvas* canvas : ScreenCanvasesInDrawOrder()) {
        const GameObject& root = canvas->gameObject();
        if (&root == widget)
            passed = true;
        else if (root.activeInHierarchy() && CanvasGroup::AllowsRaycasts(root))
            CollectTopmost(root, canvasPoint, widget, passed, topmost);
    }
    return topmost;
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

// Walks in drawing order, so the last graphic hit is the one on top; only what comes after the
// widget's own subtree (`passed`) counts. A group that lets presses through does so for its whole
// subtree. `object` is active and lets presses through; so, for a child, only its own flag and
// group are left to ask.
void UiInput::CollectTopmost(const GameObject& object, Vec2 canvasPoint, const GameObject* widget, bool& passed,
                             Graphic*& topmost) {
    if (passed)
        for (const auto& component : object.components())
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->TakesPress(canvasPoint))
                topmost = graphic;
    for (const Transform* child : object.transform().children()) {
        const GameObject& next = child->gameObject();
        if (&next == widget) {
            passed = true;
            continue;
        }
        const auto* group = next.GetComponent<CanvasGroup>();
        if (next.activeSelf() && !(group && group->enabled() && !group->blocksRaycasts()))
            CollectTopmost(next, canvasPoint, widget, passed, topmost);
    }
}

}  // namespace engine
