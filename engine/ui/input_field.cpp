/*
 * Edits UTF-8 text by whole characters and mirrors it, plain or masked, into the text component.
 * Typed input is assembled in a copy and handed to SetText, so one call to Type raises at most one
 * change event. Focus is a single reference shared by the fields.
 */
#include "engine/ui/input_field.h"

#include <utility>

namespace engine {
namespace {

Ref<InputField> focusedField;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void EraseLastCharacter(std::string& utf8) {
    while (!utf8.empty() && IsContinuationByte(utf8.back())) utf8.pop_back();
    // The loop above stops at the lead byte, which goes here: for C3 A9 it removes A9 and this
    // removes C3.
    if (!utf8.empty()) utf8.pop_back();
}

int CharacterCount(std::string_view utf8) {
    int count = 0;
    for (char byte : utf8)
        if (!IsContinuationByte(byte)) ++count;
    return count;
}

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

void InputField::SetMasked(bool masked) {
    masked_ = masked;
    RefreshShownText();
}

InputField* InputField::Focused() { return focusedField.get(); }

void InputField::SetFocus(InputField* field) { focusedField = field; }

void InputField::Type(std::string_view typed, int erased) {
    std::string edited = text_;
    for (int i = 0; i < erased; ++i) EraseLastCharacter(edited);
    int room = characterLimit_ > 0 ? characterLimit_ - CharacterCount(edited) : CharacterCount(typed);
    for (size_t i = 0; i < typed.size(); ++i) {
        char byte = typed[i];
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) continue;
        // Room is spent on lead bytes alone, so the limit cannot split a character. With limit 5,
        // "abcd" takes just the "x" of "xyz".
        if (!IsContinuationByte(byte) && room-- <= 0) break;
        edited += byte;
    }
    SetText(std::move(edited));
}

void InputField::RefreshShownText() {
    Text* shown = textComponent_.get();
    if (!shown) return;
    shown->SetText(masked_ ? std::string(CharacterCount(text_), kMaskCharacter) : text_);
}

}  // namespace engine
