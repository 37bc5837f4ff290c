#pragma once

#include "engine/core/pending.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable> {
public:
    UiEvent<> onClick;

    // Runs the listeners whatever the state and answers the routines waiting for a click; pointer
    // presses go through UiInput, which asks IsInteractable first.
    void Click() {
        onClick.Invoke();
        clicked_.Fire();
    }
    void OnPointerClick() override { Click(); }
    // A button standing in the scene is pressed through its collider.
    void OnPress() override {
        if (IsInteractable()) Click();
    }

    // The next click: `Awaited<> click = co_await button.Clicked();` goes on after it; the
    // result is false (gone) when the button was destroyed first.
    Pending<> Clicked() { return clicked_.Next(); }

private:
    Signal<> clicked_;
};

}  // namespace engine
