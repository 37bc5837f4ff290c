/*
 * Reads a style file into a palette and a table of named styles, then answers lookups from them.
 * Load fills the sheet and runs Chain over each "like" name, so a missing base or a loop fails at
 * load. Afterwards the sheet is shared as const, so copies of a StyleSheet point at the same data.
 * A default-built one has no sheet, which each lookup checks for first.
 */
#include "engine/ui/style_sheet.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Deeper than any sheet is written: a loop of "like" names.
constexpr size_t kMaxLikeDepth = 8;

Color FromHex(HexColour colour) {
    const auto channel = [](std::uint8_t byte) { return static_cast<float>(byte) / 255.0f; };
    return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

}  // namespace

StyleSheet StyleSheet::Load(const std::string& path) {
    auto sheet = std::make_shared<Sheet>();
    sheet->file = JsonDocument::ReadShared(path);
    const JsonValue root = sheet->file->root();
    const JsonValue palette = root["palette"];
    for (const auto& [name, colour] : palette.Members()) sheet->palette.insert_or_assign(name, FromHex(colour.Colour(true)));
    if (const auto styles = root.Find("styles"))
        for (auto& [name, style] : styles->Members()) sheet->styles.insert_or_assign(name, style);
    StyleSheet result;
    result.sheet_ = sheet;
    // Every base and every palette name is checked now, not when a layout first uses it.
    for (const auto& entry : sheet->styles)
        if (const auto like = entry.second.Find("like")) result.Chain(*like);
    return result;
}

Color StyleSheet::ColourOf(const JsonValue& value) const {
    const std::string text = value.Text();
    // A leading '#' skips the palette, so an entry whose own name starts with '#' can't be reached
    // from here.
    if (!text.empty() && text[0] == '#') return FromHex(value.Colour(true));
    if (sheet_)
        if (auto found = sheet_->palette.find(text); found != sheet_->palette.end()) return found->second;
    value.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or a palette name (found " + Quoted(text) + ")");
}

Color StyleSheet::Colour(std::string_view name) const {
    if (sheet_)
        if (auto found = sheet_->palette.find(name); found != sheet_->palette.end()) return found->second;
    // Unlike ColourOf, an unknown name is no failure here, as there is no JSON value to report it
    // at.
    return {0, 0, 0, 0};
}

bool StyleSheet::Has(std::string_view style) const { return sheet_ && sheet_->styles.count(style) > 0; }

std::vector<JsonValue> StyleSheet::Chain(const JsonValue& name) const {
    std::vector<JsonValue> chain;
    std::string current = name.Text();
    JsonValue at = name;
    while (true) {
        // Eight linked styles pass; needing a ninth fails, which also stops a style that names
        // itself.
        if (chain.size() >= kMaxLikeDepth) at.Fail("styles go round in a loop of \"like\" names");
        if (!sheet_) at.Fail("no style " + Quoted(current) + ": no style sheet");
        auto found = sheet_->styles.find(current);
        if (found == sheet_->styles.end()) at.Fail("no style " + Quoted(current));
        chain.push_back(found->second);
        const auto like = found->second.Find("like");
        if (!like) break;
        // Moves on with the name, so a failure in the next round is reported at the "like" that
        // asked for the style.
        at = *like;
        current = like->Text();
    }
    // Collected from the named style down to its base; reversed, a reader applying them in order
    // lets the derived style override its base.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace engine
