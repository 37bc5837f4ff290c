#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label. With rich text on, its tags style the text (see ParseRichText); off, they are shown
// as written.
class Text : public ComponentOf<Text, Graphic> {
public:
    const std::string& text() const { return text_; }
    // A written text replaces any source and key.
    void SetText(std::string text) {
        text_ = std::move(text);
        source_ = nullptr;
        textKey_.clear();
    }
    // A text worked out again whenever its inputs change their form, as a new language does.
    void SetTextSource(std::function<std::string()> source) {
        source_ = std::move(source);
        RefreshText();
    }
    bool hasTextSource() const { return static_cast<bool>(source_); }
    void RefreshText() {
        if (source_) text_ = source_();
    }
    int fontSize() const { return fontSize_; }
    // At least 1.
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool richText() const { return richText_; }
    void SetRichText(bool rich) { richText_ = rich; }
    // A picture drawn before the text and centred with it, as high as the font (a coin beside a
    // price); empty for none.
    const std::string& icon() const { return icon_; }
    void SetIcon(std::string icon) { icon_ = std::move(icon); }
    Color iconColor() const { return iconColor_; }
    void SetIconColor(Color color) { iconColor_ = color; }
    // A dark edge round every letter, in canvas pixels (0 for none): numbers that float over
    // the board read on any ground.
    float outline() const { return outline_; }
    void SetOutline(float pixels, Color color) {
        outline_ = pixels > 0 ? pixels : 0;
        outlineColor_ = color;
    }
    Color outlineColor() const { return outlineColor_; }
    // The key of the localised text this label shows; empty for a label the game writes itself.
    const std::string& textKey() const { return textKey_; }
    void SetTextKey(std::string key) { textKey_ = std::move(key); }

    // What a reader sees, line breaks as '\n'.
    std::string PlainText() const;
    // The styled lines the renderer lays out.
    std::vector<TextLine> Lines() const;

private:
    std::string text_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool richText_ = true;
    std::string textKey_;
    std::function<std::string()> source_;
    std::string icon_;
    Color iconColor_{1, 1, 1, 1};
    float outline_ = 0;
    Color outlineColor_{0, 0, 0, 1};
};

}  // namespace engine
