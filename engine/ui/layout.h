#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/style_sheet.h"

namespace engine {

enum class WidgetKind { Group, Image, Text, Button, Slider, Grid, Input, Dropdown };
constexpr WidgetKind kLastWidgetKind = WidgetKind::Dropdown;

class Button;
class Dropdown;
class InputField;
class RectTransform;
class Slider;
class Text;

// Whether a widget of `kind` is built with a component T on its own object.
template <class T>
constexpr bool BuildsComponent(WidgetKind kind) {
    static_assert(std::is_same_v<T, RectTransform> || std::is_same_v<T, Image> || std::is_same_v<T, Text> ||
                      std::is_same_v<T, Button> || std::is_same_v<T, Slider> || std::is_same_v<T, InputField> ||
                      std::is_same_v<T, Dropdown>,
                  "no widget kind builds that component");
    using K = WidgetKind;
    if constexpr (std::is_same_v<T, Image>)
        return kind == K::Image || kind == K::Button || kind == K::Slider || kind == K::Input || kind == K::Dropdown;
    if constexpr (std::is_same_v<T, Text>) return kind == K::Text;
    if constexpr (std::is_same_v<T, Button>) return kind == K::Button;
    if constexpr (std::is_same_v<T, Slider>) return kind == K::Slider;
    if constexpr (std::is_same_v<T, InputField>) return kind == K::Input;
    if constexpr (std::is_same_v<T, Dropdown>) return kind == K::Dropdown;
    return true;  // every widget has its rectangle
}

// One widget of a layout, checked when the file is read so that building cannot fail.
struct WidgetDef {
    std::string name;
    WidgetKind kind = WidgetKind::Group;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 position, size{100, 100};
    float scale = 1;
    bool active = true;
    Color color;
    std::string sprite, text;
    std::string textKey;          // a label's localised text
    Color textColor{0, 0, 0, 1};  // the text of an entry or a drop-down
    bool masked = false;          // an entry that shows '*' for each character
    int maxLength = 0;            // an entry's character limit, 0 for none
    int fontSize = 40;
    Frame frame;                  // an image's corners, border, shadow, lip and pattern
    std::string icon;             // a label's picture beside its text
    Color iconColor{1, 1, 1, 1};
    std::optional<int> fillMethod;  // an engine::FillMethod when the image is filled
    float fillAmount = 1;
    float value = 0;
    // Grids: `repeat` copies of the template, `columns` a row, each `cell` big.
    int repeat = 0, columns = 1;
    Vec2 cell{100, 100};
    std::vector<WidgetDef> children;  // for a grid, its one template
};

struct Layout {
    std::string source;  // the file it was read from, for the errors that name it
    std::string canvasName = "Canvas";
    int sortingOrder = 0;
    std::vector<WidgetDef> widgets;
};

// Reads and checks a JSON layout: {canvas, widgets: [{name, kind, anchor, pos, size, ...}]} with
// ordered children; kinds group, image, text, button, slider, grid, input (a text entry with its
// label "<name>Text") and dropdown (with its caption "<name>Label" and list "<name>List"). Names
// are unique. A widget's "style" names a style of `styles` that gives its fields' defaults, and
// colours may name the palette's. Throws DataError naming the file and the field.
Layout LoadLayout(const std::string& path, const StyleSheet& styles = {});

// A widget the game builds itself, in a style of the sheet, at `position` with `size`.
WidgetDef StyledWidget(const StyleSheet& styles, std::string name, WidgetKind kind, const std::string& style,
                       Vec2 position, Vec2 size);
// Builds one widget and its children under `parent`.
GameObject* BuildWidget(World& world, const WidgetDef& def, Transform& parent);

// The widget of that name at any depth, or nothing; a grid's copies, named when built, are not found.
const WidgetDef* FindWidget(const Layout& layout, std::string_view name);

// The names of every widget of the layout, its canvas first.
std::vector<std::string> WidgetNames(const Layout& layout);

// Builds the widget tree under a new screen-space canvas and returns the canvas object.
GameObject* BuildLayout(World& world, const Layout& layout);

}  // namespace engine
