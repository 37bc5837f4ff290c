/*
 * Places styled text in a box in three steps: runs are split into words and blanks, these are
 * packed into lines that fit the width, and each line's glyphs are positioned from the anchor.
 * Measuring and placing use the same advances and kerning, so the pen ends where the wrapping
 * expected it. Kerning applies inside a piece, not across the joint between two.
 */
#include "platform/gles/text_layout.h"

#include <algorithm>
#include <string>

namespace lapmon::gles {
namespace {

constexpr float kItalicSlant = 0.2f;

// A word or a stretch of blanks in one style.
struct Piece {
    std::u32string text;
    // Points into the caller's lines, which must outlive the piece.
    const engine::TextRun* run;
    bool blank;
    float width;
};

struct VisualLine {
    std::vector<Piece> pieces;
    float size = 0;
    float width = 0;  // without trailing blanks
};

// Font metrics are in baked pixels, hence the scale: at half the bake size an advance of 20 adds
// 10.
float PieceWidth(const FontAtlas& font, const std::u32string& text, float size) {
    float scale = size / FontAtlas::kBakeSize, width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += font.Find(text[i]).advance * scale;
        if (i + 1 < text.size()) width += font.Kerning(text[i], text[i + 1]) * scale;
    }
    return width;
}

// Starts a new piece wherever blanks and other characters meet: "go  on" gives "go", two blanks
// and "on". Tabs become single spaces, and an empty run gives no pieces.
std::vector<Piece> SplitRun(const FontAtlas& font, const engine::TextRun& run) {
    std::vector<Piece> pieces;
    for (char32_t c : DecodeUtf8(run.text)) {
        bool blank = c == U' ' || c == U'\t';
        if (pieces.empty() || pieces.back().blank != blank) pieces.push_back({{}, &run, blank, 0});
        pieces.back().text.push_back(blank ? U' ' : c);
    }
    for (Piece& p : pieces) p.width = PieceWidth(font, p.text, p.run->size);
    return pieces;
}

// Holds blanks back until a word follows, so leading and inner ones count and trailing ones do
// not. Widths of 4 blank, 30 word, 5 blank, 20 word and 5 blank come to 59.
float TrimmedWidth(const std::vector<Piece>& pieces) {
    float width = 0, pending = 0;
    for (const Piece& p : pieces) {
        if (p.blank) {
            pending += p.width;
        } else {
            width += pending + p.width;
            pending = 0;
        }
    }
    return width;
}

// Sizes and measures the line before moving it out, then resets it so that the caller can fill it
// again.
void Finish(std::vector<VisualLine>& out, VisualLine& line, float fallbackSize) {
    for (const Piece& p : line.pieces) line.size = std::max(line.size, p.run->size);
    if (line.size <= 0) line.size = fallbackSize;
    line.width = TrimmedWidth(line.pieces);
    out.push_back(std::move(line));
    line = {};
}

std::vector<VisualLine> Wrap(const FontAtlas& font, const std::vector<engine::TextLine>& lines, float fallbackSize,
                             float boxWidth) {
    std::vector<VisualLine> out;
    for (const engine::TextLine& source : lines) {
        VisualLine line;
        float width = 0;
        bool hasWord = false, wrapped = false;
        for (const engine::TextRun& run : source.runs)
            for (Piece& piece : SplitRun(font, run)) {
                // In a box of 100, a line at 95 with a blank of 5 stands at 100, and a further
                // word of 30 breaks. Without the hasWord test, an overwide first word would leave
                // an empty line above itself.
                if (!piece.blank && hasWord && width + piece.width > boxWidth) {
                    Finish(out, line, fallbackSize);
                    width = 0;
                    hasWord = false;
                    wrapped = true;
                }
                // The blanks a wrap falls on go with the break.
                if (piece.blank && !hasWord && wrapped) continue;
                width += piece.width;
                hasWord = hasWord || !piece.blank;
                line.pieces.push_back(std::move(piece));
            }
        // Runs for each source line, even one without runs, so blank lines keep their height.
        Finish(out, line, fallbackSize);
    }
    return out;
}

// The share of the spare width that goes to the left of a line.
float Horizontal(engine::TextAnchor anchor) {
    switch (anchor) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::MiddleLeft:
        case engine::TextAnchor::LowerLeft: return 0;
        case engine::TextAnchor::UpperRight:
        case engine::TextAnchor::MiddleRight:
        case engine::TextAnchor::LowerRight: return 1;
        default: return 0.5f;
    }
}

// The share of the spare height that goes below the block, since y points up.
float Vertical(engine::TextAnchor anchor) {
    switch (anchor) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::UpperCenter:
        case engine::TextAnchor::UpperRight: return 1;
        case engine::TextAnchor::LowerLeft:
        case engine::TextAnchor::LowerCenter:
        case engine::TextAnchor::LowerRight: return 0;
        default: return 0.5f;
    }
}

}  // namespace

std::vector<GlyphQuad> LayoutText(const FontAtlas& font, const std::vector<engine::TextLine>& lines, float fallbackSize,
                                  engine::Vec2 box, engine::TextAnchor anchor) {
    std::vector<VisualLine> visual = Wrap(font, lines, fallbackSize, box.x);
    float lineFactor = font.lineHeight() / FontAtlas::kBakeSize;
    // The full height is needed before the first line can be placed. With a box 100 high and lines
    // totalling 40, a middle anchor puts the top at 60 * 0.5 + 40 = 70 and the bottom at 30.
    float total = 0;
    for (const VisualLine& line : visual) total += line.size * lineFactor;
    // The block's top, from the box's bottom.
    float top = (box.y - total) * Vertical(anchor) + total;
    std::vector<GlyphQuad> quads;
    for (const VisualLine& line : visual) {
        // Taken from the line's own top, so it must come before top moves down to the next line.
        float baseline = top - font.ascent() * line.size / FontAtlas::kBakeSize;
        top -= line.size * lineFactor;
        // Each line is aligned by itself. One wider than the box starts outside it unless
        // left-aligned: 120 in 100, centred, starts at -10.
        float pen = (box.x - line.width) * Horizontal(anchor);
        for (const Piece& piece : line.pieces) {
            float scale = piece.run->size / FontAtlas::kBakeSize;
            for (size_t i = 0; i < piece.text.size(); ++i) {
                char32_t c = piece.text[i];
                const Glyph& g = font.Find(c);
                // Blanks and glyphs without width make no quad, yet still move the pen below.
                if (!piece.blank && g.right > g.left)
                    quads.push_back({{pen + g.left * scale, baseline + g.bottom * scale},
                                     {pen + g.right * scale, baseline + g.top * scale},
                                     g.u0,
                                     g.v0,
                                     g.u1,
                                     g.v1,
                                     baseline,
                                     piece.run->italic ? kItalicSlant : 0.0f,
                                     scale,
                                     piece.run->color});
                pen += g.advance * scale;
                if (i + 1 < piece.text.size()) pen += font.Kerning(c, piece.text[i + 1]) * scale;
            }
        }
    }
    return quads;
}

}  // namespace lapmon::gles
