#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace lapmon::gles {

// One glyph's quad beside the pen on the baseline, in baked pixels with y up, and its place in
// the atlas.
struct Glyph {
    float left = 0, bottom = 0, right = 0, top = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// Signed-distance glyphs of one TrueType face, baked once into a single-channel atlas, so text
// stays sharp at every size the canvas scales it to.
class FontAtlas {
public:
    static constexpr float kBakeSize = 48;
    static constexpr int kPadding = 8;
    // The atlas value on the outline; values fall by kValuePerPixel per baked pixel outwards.
    static constexpr float kOnEdge = 170;
    static constexpr float kValuePerPixel = kOnEdge / kPadding;

    static std::string DefaultPath();
    // Throws RenderError naming the file when it is missing or not a font.
    explicit FontAtlas(const std::string& path);

    // A character the face lacks draws as '?'.
    const Glyph& Find(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right) const;
    float ascent() const { return ascent_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }

    // The atlas value (0..1) of the line `pixels` baked pixels outside the outline.
    static float EdgeAt(float pixels) { return (kOnEdge - kValuePerPixel * pixels) / 255.0f; }

private:
    struct Bitmap {
        char32_t codepoint;
        int width, height, xoff, yoff;
        std::vector<unsigned char> values;
        float advance;
    };
    void Pack(std::vector<Bitmap>& bitmaps);

    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
    std::map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, float> kerning_;
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace lapmon::gles
