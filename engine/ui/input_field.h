#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A text entry. The text component, when set, shows the entered text.
class InputField : public ComponentOf<InputField, Selectable> {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Listeners hear of a change.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // Editing ends (the platform's confirm key or focus loss): listeners get the final text.
    void EndEdit() { onEndEdit.Invoke(text_); }

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* text);

private:
    void RefreshShownText();

    std::string text_;
    Ref<Text> textComponent_;
};

}  // namespace engine
