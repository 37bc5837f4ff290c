/*
 * Produces a label's plain text and styled lines, using the rich text parser only when tags are
 * on.
 */
#include "engine/ui/text.h"

namespace engine {

std::string Text::PlainText() const { return richText_ ? StripRichText(text_) : text_; }

std::vector<TextLine> Text::Lines() const {
    float size = static_cast<float>(fontSize_);
    if (richText_) return ParseRichText(text_, size, color());
    std::vector<TextLine> lines(1);
    for (char c : text_) {
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        // Made at a line's first character, so blank lines have no runs, as in ParseRichText.
        if (lines.back().runs.empty()) lines.back().runs.push_back({"", size, color()});
        lines.back().runs.back().text += c;
    }
    return lines;
}

}  // namespace engine
