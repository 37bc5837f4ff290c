/*
 * Turns tagged text into lines of styled runs in one pass over the characters. The parser holds a
 * stack of sizes, a stack of colours and a depth count each for bold and italic. An accepted tag
 * changes that state or starts a new line; other characters are appended in the style then in
 * force. A refused tag falls back to ordinary text. Stripping runs the same parser and joins the
 * runs, so both agree on what counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

// Equals what ParseHexColor computes for the digits 80, so "grey" and "#808080" give the same
// channels.
constexpr float kHalf = 128.0f / 255.0f;

const std::array<NamedColor, 16>& NamedColors() {
    static const std::array<NamedColor, 16> colors = {{
        {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, kHalf, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {kHalf, kHalf, kHalf, 1}},
        {"gray", {kHalf, kHalf, kHalf, 1}},
        {"orange", {1, 165.0f / 255.0f, 0, 1}},
        {"purple", {kHalf, 0, kHalf, 1}},
        {"brown", {165.0f / 255.0f, 42.0f / 255.0f, 42.0f / 255.0f, 1}},
        {"navy", {0, 0, kHalf, 1}},
        {"teal", {0, kHalf, kHalf, 1}},
    }};
    return colors;
}

// Gives -1 for anything but a hex digit. The cast to unsigned char is needed because tolower is
// undefined for negative values other than EOF.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#RGB" and "#RGBA" repeat each digit; "#RRGGBB" and "#RRGGBBAA" give each channel two.
std::optional<Color> ParseHexColor(std::string_view hex) {
    size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    size_t width = n <= 4 ? 1 : 2;
    // Alpha keeps this 1 when the text gives only three channels.
    float channels[4] = {1, 1, 1, 1};
    for (size_t c = 0; c < n / width; ++c) {
        int value = 0;
        for (size_t d = 0; d < width; ++d) {
            int digit = HexDigit(hex[c * width + d]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        // Repeating a digit d means d * 16 + d, that is d * 17: "8" becomes 136 and "f" becomes
        // 255.
        channels[c] = width == 1 ? value * 17 / 255.0f : value / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips one matching pair only. A lone or mismatched quote stays, and the value then fails to
// parse.
std::string_view Unquoted(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

std::optional<float> ParsePositiveNumber(std::string_view text) {
    // strtof needs a terminated string, which a view does not promise, hence the copy.
    std::string copy(Unquoted(text));
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    // The whole text must be the number, so "12px" is refused, as are zero, negatives, NaN and
    // values that overflow to infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

class RichTextParser {
public:
    // Starts with one line, so Append has a line to write to and empty input yields a single empty
    // line.
    RichTextParser(float baseSize, Color baseColor) : sizes_{baseSize}, colors_{baseColor}, lines_(1) {}

    std::vector<TextLine> Parse(std::string_view source) {
        for (size_t i = 0; i < source.size(); ++i) {
            if (source[i] == '\n') {
                lines_.emplace_back();
                continue;
            }
            if (source[i] == '<') {
                size_t close = source.find('>', i);
                // On refusal only the '<' is appended and the scan goes on right behind it. In "a
                // < b <b>c" the first try is " b <b", which fails, and the real "<b>" is still
                // found later.
                if (close != std::string_view::npos && ApplyTag(source.substr(i + 1, close - i - 1))) {
                    i = close;
                    continue;
                }
            }
            Append(source[i]);
        }
        // Moves the member out, so a parser serves one call.
        return std::move(lines_);
    }

private:
    // Returns true when the tag was consumed; on false the style state is unchanged and the caller
    // keeps the tag as text.
    bool ApplyTag(std::string_view tag) {
        size_t equals = tag.find('=');
        std::string name = Lower(tag.substr(0, equals));
        if (equals != std::string_view::npos) return OpenValued(name, tag.substr(equals + 1));
        if (name == "br" || name == "br/") {
            lines_.emplace_back();
            return true;
        }
        if (name == "b") return Open(bold_);
        if (name == "i") return Open(italic_);
        if (name == "/b") return Close(bold_);
        if (name == "/i") return Close(italic_);
        if (name == "/size") return Pop(sizes_);
        if (name == "/color") return Pop(colors_);
        return false;
    }

    bool OpenValued(const std::string& name, std::string_view value) {
        if (name == "size") {
            std::optional<float> size = ParsePositiveNumber(value);
            if (size) sizes_.push_back(*size);
            return size.has_value();
        }
        if (name == "color") {
            std::optional<Color> color = ParseColorText(Unquoted(value));
            if (color) colors_.push_back(*color);
            return color.has_value();
        }
        return false;
    }

    // Counts depth instead of setting a flag, so in "<b><b>x</b>y</b>" the y is still bold.
    static bool Open(int& depth) {
        ++depth;
        return true;
    }

    static bool Close(int& depth) {
        if (depth == 0) return false;
        --depth;
        return true;
    }

    // The base style at the bottom of a stack never closes.
    template <class T>
    static bool Pop(std::vector<T>& stack) {
        if (stack.size() < 2) return false;
        stack.pop_back();
        return true;
    }

    // Extends the last run while the style matches, so "a<b></b>b" ends as the single run "ab". A
    // run is created only when a character is about to enter it, so none stays empty.
    void Append(char c) {
        TextRun style{"", sizes_.back(), colors_.back(), bold_ > 0, italic_ > 0};
        std::vector<TextRun>& runs = lines_.back().runs;
        bool sameStyle = !runs.empty() && runs.back().size == style.size &&
                         runs.back().color == style.color && runs.back().bold == style.bold &&
                         runs.back().italic == style.italic;
        if (!sameStyle) runs.push_back(style);
        runs.back().text += c;
    }

    // Both stacks keep the base style at the bottom, which makes back() valid at any time.
    std::vector<float> sizes_;
    std::vector<Color> colors_;
    int bold_ = 0;
    int italic_ = 0;
    std::vector<TextLine> lines_;
};

}  // namespace

// Quotes are not removed here; the tag path strips them first. Empty text matches no name and
// gives no colour.
std::optional<Color> ParseColorText(std::string_view text) {
    if (!text.empty() && text.front() == '#') return ParseHexColor(text.substr(1));
    std::string name = Lower(text);
    for (const NamedColor& named : NamedColors())
        if (named.name == name) return named.color;
    return std::nullopt;
}

std::vector<TextLine> ParseRichText(std::string_view source, float baseSize, Color baseColor) {
    return RichTextParser(baseSize, baseColor).Parse(source);
}

std::string StripRichText(std::string_view source) {
    std::string plain;
    // The size and colour are placeholders, since only the text of the runs is read.
    std::vector<TextLine> lines = ParseRichText(source, 1, Color{});
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) plain += '\n';
        for (const TextRun& run : lines[i].runs) plain += run.text;
    }
    return plain;
}

}  // namespace engine
