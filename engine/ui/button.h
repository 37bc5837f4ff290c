#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable> {
public:
    UiEvent<> onClick;

    // Runs the listeners whatever the state; pointer presses go through UiInput, which asks
    // IsInteractable first.
    void Click() { onClick.Invoke(); }
    void OnPointerClick() override { Click(); }
};

}  // namespace engine
