#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    float size = 0;
    Color color;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextLine {
    std::vector<TextRun> runs;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// Rich text: "<br>" and newlines break lines; "<size=N>", "<color=...>", "<b>" and "<i>" style
// what follows until their closing tags, and nest. Colours are "#RGB", "#RGBA", "#RRGGBB",
// "#RRGGBBAA" or a name such as "red". Tag names are case-insensitive. Anything that is not one
// of these tags, and a closing tag with nothing open, stays in the text as written.
std::vector<TextLine> ParseRichText(std::string_view source, float baseSize, Color baseColor);
// The text without its tags, line breaks as '\n'.
std::string StripRichText(std::string_view source);
std::optional<Color> ParseColorText(std::string_view text);

}  // namespace engine
