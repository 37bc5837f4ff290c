#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json_reader.h"
#include "engine/core/math.h"

namespace engine {

// One palette of named colours and the named styles that layouts draw on, read from one file:
// {palette: {name: "#RRGGBB[AA]"}, styles: {name: {like?, widget fields...}}}. A widget's "style"
// gives its fields' defaults (a style's "like" names one it starts from), and any colour in a
// layout or a style may name a palette entry instead of spelling it.
class StyleSheet {
public:
    // No palette and no styles: colours are spelt out.
    StyleSheet() = default;
    // Throws DataError naming the file and the field.
    static StyleSheet Load(const std::string& path);

    // A colour written "#RRGGBB", "#RRGGBBAA" or as a palette name.
    Color ColourOf(const JsonValue& value) const;
    // The palette's colour of that name, for widgets the game builds itself; clear when unknown.
    Color Colour(std::string_view name) const;
    // The style `name` names, base first: what applying it reads, in order. Fails at `name`.
    std::vector<JsonValue> Chain(const JsonValue& name) const;
    bool Has(std::string_view style) const;

private:
    struct Sheet {
        std::shared_ptr<const JsonDocument> file;
        std::map<std::string, Color, std::less<>> palette;
        std::map<std::string, JsonValue, std::less<>> styles;
    };
    std::shared_ptr<const Sheet> sheet_;
};

}  // namespace engine
