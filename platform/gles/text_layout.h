#pragma once

#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "platform/gles/font_atlas.h"

namespace lapmon::gles {

// One glyph placed in a text box: units of the box (canvas pixels before the widget's own scale
// and rotation), origin at the box's bottom-left, y up.
struct GlyphQuad {
    engine::Vec2 min, max;
    float u0, v0, u1, v1;
    float baseline;
    float slant;  // x shift per unit of height above the baseline, for italics
    float scale;  // box units per baked pixel
    engine::Color color;
};

// Lays styled lines out in a box: words wrap at the box's width (a word wider than the box stands
// alone and overflows), lines stack by the tallest size on each, and the block is aligned as the
// anchor says. Empty lines take `fallbackSize`.
std::vector<GlyphQuad> LayoutText(const FontAtlas& font, const std::vector<engine::TextLine>& lines, float fallbackSize,
                                  engine::Vec2 box, engine::TextAnchor anchor);

}  // namespace lapmon::gles
