#pragma once

#include <string>
#include <string_view>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A text entry. The text component, when set, shows the entered text, or one '*' per character
// when the entry is masked. A click gives it the keyboard focus; what is typed then goes to it.
class InputField : public ComponentOf<InputField, Selectable> {
public:
    static constexpr char kMaskCharacter = '*';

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
    bool masked() const { return masked_; }
    void SetMasked(bool masked);
    // At most this many characters are kept; 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }

    // The entry that has the keyboard focus, if it is still there.
    static InputField* Focused();
    static void SetFocus(InputField* field);
    bool isFocused() const { return Focused() == this; }
    bool IsSelected() const override { return isFocused(); }
    void OnPointerClick() override { SetFocus(this); }
    // Keyboard input: `erased` characters go from the end, then `typed` is appended without its
    // control characters, within the limit.
    void Type(std::string_view typed, int erased);

private:
    void RefreshShownText();

    std::string text_;
    Ref<Text> textComponent_;
    bool masked_ = false;
    int characterLimit_ = 0;
};

// The number of characters (code points) of UTF-8 text.
int CharacterCount(std::string_view utf8);
// Takes the last character, with all its bytes, off UTF-8 text.
void EraseLastCharacter(std::string& utf8);

}  // namespace engine
