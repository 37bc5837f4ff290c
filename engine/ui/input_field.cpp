#include "engine/ui/input_field.h"

#include <utility>

namespace engine {

void InputField::SetText(std::string text) {
    if (text == text_) return;
    SetTextWithoutNotify(std::move(text));
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    RefreshShownText();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    RefreshShownText();
}

void InputField::RefreshShownText() {
    if (Text* shown = textComponent_.get()) shown->SetText(text_);
}

}  // namespace engine
