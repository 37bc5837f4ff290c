/*
 * Turns a TrueType file into one texture's worth of distance-field glyphs and answers lookups for
 * laying out text. The constructor reads the face, bakes a fixed set of characters and the kerning
 * of ASCII pairs, and hands the bitmaps to Pack, which places them and fills the glyph table. Find
 * and Kerning then just read those tables, and DecodeUtf8 turns text into the code points they
 * take.
 */
#include "platform/gles/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/gles/render_error.h"

namespace lapmon::gles {
namespace {

constexpr int kAtlasWidth = 1024;

// The browser build's font keeps only these characters (platform/web/CMakeLists.txt): keep the two
// lists alike.
std::vector<char32_t> BakedCodepoints() {
    std::vector<char32_t> codepoints;
    for (char32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) codepoints.push_back(c);
    for (char32_t c : {U'\u2022', U'\u2026', U'\u2013', U'\u2014', U'\u2019', U'\u201C', U'\u201D', U'\u2605',
                       U'\u2190', U'\u2192', U'\u202F', U'\u201E'})
        codepoints.push_back(c);
    return codepoints;
}

// The left character fills the upper 32 bits, so "AV" and "VA" have different keys.
std::uint64_t PairKey(char32_t a, char32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RenderError("the font " + path +
                          " is missing (Debian's fonts-dejavu-core installs it; scripts/setup.sh adds it)");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string FontAtlas::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

FontAtlas::FontAtlas(const std::string& path) {
    std::vector<unsigned char> file = ReadFile(path);
    stbtt_fontinfo info;
    // The test for an empty file comes first because the font calls read from the data at once.
    if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)))
        throw RenderError("the font " + path + " is not a TrueType font");
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale;
    // The descent is negative for a face that reaches below the baseline, which is why lineHeight
    // subtracts it.
    descent_ = static_cast<float>(descent) * scale;
    lineGap_ = static_cast<float>(gap) * scale;

    std::vector<char32_t> codepoints = BakedCodepoints();
    std::vector<Bitmap> bitmaps;
    for (char32_t c : codepoints) {
        // Index 0 means that the face lacks the character. Skipping it lets Find fall back to '?',
        // and '?' itself is kept regardless because that fallback needs an entry.
        if (c != '?' && stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) continue;
        Bitmap b{c, 0, 0, 0, 0, {}, 0};
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
        b.advance = static_cast<float>(advance) * scale;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&info, scale, static_cast<int>(c), kPadding, static_cast<unsigned char>(kOnEdge),
                                  kValuePerPixel, &b.width, &b.height, &b.xoff, &b.yoff);
        // A character without an outline, such as the space, gives no field. It is still stored,
        // since its advance moves the pen.
        if (sdf) {
            b.values.assign(sdf, sdf + static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
            stbtt_FreeSDF(sdf, nullptr);
        }
        bitmaps.push_back(std::move(b));
    }
    // Pairs without kerning are left out, and Kerning reads a missing pair as 0.
    for (char32_t a = 32; a < 127; ++a)
        for (char32_t b = 32; b < 127; ++b)
            if (int kern = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b)))
                kerning_[PairKey(a, b)] = static_cast<float>(kern) * scale;
    Pack(bitmaps);
}

// Shelves of glyphs, tallest first, one texel apart.
void FontAtlas::Pack(std::vector<Bitmap>& bitmaps) {
    // Glyphs of like height share a shelf this way, which wastes little room above the shorter
    // ones.
    std::sort(bitmaps.begin(), bitmaps.end(), [](const Bitmap& a, const Bitmap& b) { return a.height > b.height; });
    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots;
    int x = 1, y = 1, shelf = 0;
    for (const Bitmap& b : bitmaps) {
        // At x = 1000 a glyph 30 wide would need 1031 texels with its gap, so it opens a new shelf
        // at x = 1. The gaps keep linear filtering from picking up a neighbour.
        if (x + b.width + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        spots.push_back({x, y});
        x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    width_ = kAtlasWidth;
    height_ = y + shelf + 1;
    // Zero is the value kPadding pixels or more outside an outline, so the gaps read as empty.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        for (int row = 0; row < b.height; ++row)
            std::copy_n(b.values.begin() + static_cast<long>(row) * b.width, b.width,
                        pixels_.begin() + static_cast<long>(spots[i].y + row) * width_ + spots[i].x);
        Glyph g;
        g.left = static_cast<float>(b.xoff);
        g.right = static_cast<float>(b.xoff + b.width);
        // The bitmap's offsets count downwards from the baseline and the glyph's upwards: a yoff
        // of -40 with height 45 gives top 40 and bottom -5.
        g.top = static_cast<float>(-b.yoff);
        g.bottom = static_cast<float>(-b.yoff - b.height);
        g.u0 = static_cast<float>(spots[i].x) / static_cast<float>(width_);
        g.u1 = static_cast<float>(spots[i].x + b.width) / static_cast<float>(width_);
        g.v0 = static_cast<float>(spots[i].y) / static_cast<float>(height_);
        g.v1 = static_cast<float>(spots[i].y + b.height) / static_cast<float>(height_);
        g.advance = b.advance;
        glyphs_[b.codepoint] = g;
    }
}

const Glyph& FontAtlas::Find(char32_t codepoint) const {
    auto found = glyphs_.find(codepoint);
    return found != glyphs_.end() ? found->second : glyphs_.at('?');
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    auto found = kerning_.find(PairKey(left, right));
    return found != kerning_.end() ? found->second : 0.0f;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The leading bits tell how many bytes follow; -1 marks a byte that can't start a
        // character.
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text is caught here, before the loop below would
        // read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2
        // 82 AC gives 2, then 130, then 8364, which is U+20AC.
        char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = ok && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        // After a broken sequence just one byte is skipped, so the next gets its own chance: C3 41
        // reads as U+FFFD and then 'A'.
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace lapmon::gles
