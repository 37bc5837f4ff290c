/*
 * Turns a JSON layout into widget definitions, then turns those definitions into live objects in a
 * world. Reading lays each widget's fields over the defaults, its style's entries before its own,
 * and reports bad input with the path of the field. Building walks the resulting tree parent
 * first: an object gets its rectangle, then the components of its kind, then its children. The two
 * halves share only the definitions, so a layout can be searched or built without going back to
 * the file. Widgets made in code join the same path by reading a style into a definition.
 */
#include "engine/ui/layout.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The two corners as fractions of the parent's rectangle, with y growing upwards. Equal corners
// pin the widget to a point; corners that differ make it stretch with the parent.
struct Anchor {
    Vec2 min, max;
};

// "stretch" is the one entry whose corners differ, which is what ReadLook tests to decide whether
// the default size still applies.
constexpr NamedValues<Anchor, 10> kAnchors = {{{"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},
                                               {"stretch", {{0, 0}, {1, 1}}},
                                               {"top", {{0.5f, 1}, {0.5f, 1}}},
                                               {"bottom", {{0.5f, 0}, {0.5f, 0}}},
                                               {"left", {{0, 0.5f}, {0, 0.5f}}},
                                               {"right", {{1, 0.5f}, {1, 0.5f}}},
                                               {"top-left", {{0, 1}, {0, 1}}},
                                               {"top-right", {{1, 1}, {1, 1}}},
                                               {"bottom-left", {{0, 0}, {0, 0}}},
                                               {"bottom-right", {{1, 0}, {1, 0}}}}};

constexpr NamedValues<WidgetKind, 8> kKinds = {{{"group", WidgetKind::Group},
                                                {"image", WidgetKind::Image},
                                                {"text", WidgetKind::Text},
                                                {"button", WidgetKind::Button},
                                                {"slider", WidgetKind::Slider},
                                                {"grid", WidgetKind::Grid},
                                                {"input", WidgetKind::Input},
                                                {"dropdown", WidgetKind::Dropdown}}};

// Room between an entry's edge and its text.
constexpr float kEntryPadding = 20;

constexpr NamedValues<FillMethod, 3> kFillMethods = {
    {{"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial360}}};

// More copies than any screen shows is a typing slip, not a layout.
constexpr int kMaxGridCopies = 1000;

// The indexing below relies on the list having exactly two items, which is what the bounds given
// to Items ask for.
Vec2 ReadPair(const JsonValue& value) {
    const std::vector<JsonValue> items = value.Items(2, 2);
    return {items[0].Float(), items[1].Float()};
}

constexpr NamedValues<Pattern, 3> kPatterns = {
    {{"none", Pattern::None}, {"stripes", Pattern::Stripes}, {"dots", Pattern::Dots}}};

// Rounds as large as the panel allows: a pill or a disc of any size.
constexpr float kRound = 1e6f;

// The frame's fields; "round": true makes a pill or a disc.
void ReadFrame(const JsonValue& value, const StyleSheet& styles, Frame& frame) {
    if (const auto radius = value.Find("radius")) frame.radius = radius->Float(0, kRound);
    // Read after the radius so that "round": true wins when both are given. "round": false changes
    // nothing: a radius read before it, even one from a style, stays.
    if (const auto round = value.Find("round"))
        if (round->Bool()) frame.radius = kRound;
    if (const auto border = value.Find("border")) frame.border = styles.ColourOf(*border);
    if (const auto width = value.Find("borderWidth")) frame.borderWidth = width->Float(0, 200);
    if (const auto shadow = value.Find("shadow")) frame.shadow = styles.ColourOf(*shadow);
    if (const auto offset = value.Find("shadowOffset")) frame.shadowOffset = ReadPair(*offset);
    if (const auto blur = value.Find("shadowBlur")) frame.shadowBlur = blur->Float(0, 200);
    if (const auto lip = value.Find("lip")) frame.lip = lip->Float(0, 200);
    if (const auto sink = value.Find("sink")) frame.sink = sink->Float(0, 200);
    // A held control can only shrink, to half its size at the least; 1 leaves it as it is.
    if (const auto held = value.Find("heldScale")) frame.heldScale = held->Float(0.5f, 1);
    if (const auto pattern = value.Find("pattern")) frame.pattern = pattern->Choice(kPatterns);
    if (const auto colour = value.Find("patternColor")) frame.patternColor = styles.ColourOf(*colour);
}

// Runs once per style entry and once for the widget itself, over the same definition. A field that
// is absent keeps what an earlier pass left, so later passes override only what they name. The
// size is the exception: each pass that finds stretched anchors zeroes it before looking for a
// size of its own.
void ReadLook(const JsonValue& value, const StyleSheet& styles, WidgetDef& def) {
    const auto ReadColor = [&styles](const JsonValue& colour) { return styles.ColourOf(colour); };
    if (const auto anchor = value.Find("anchor")) {
        const Anchor chosen = anchor->Choice(kAnchors);
        def.anchorMin = chosen.min;
        def.anchorMax = chosen.max;
    }
    // A stretched widget fills its parent unless told otherwise.
    if (def.anchorMin != def.anchorMax) def.size = {0, 0};
    // Must follow the reset above, or a stretched widget could not be given a size. With stretched
    // anchors the size is a difference from the parent's: [-40, 0] is 40 narrower than the parent
    // and just as high.
    if (const auto size = value.Find("size")) def.size = ReadPair(*size);
    if (const auto pos = value.Find("pos")) def.position = ReadPair(*pos);
    if (const auto scale = value.Find("scale")) def.scale = scale->Float();
    if (const auto active = value.Find("active")) def.active = active->Bool();
    if (const auto color = value.Find("color")) def.color = ReadColor(*color);
    if (const auto sprite = value.Find("sprite")) def.sprite = sprite->Text();
    if (const auto text = value.Find("text")) def.text = text->Text();
    if (const auto key = value.Find("textKey")) def.textKey = key->Text();
    if (const auto textColor = value.Find("textColor")) def.textColor = ReadColor(*textColor);
    if (const auto mask = value.Find("mask")) def.masked = mask->Bool();
    if (const auto maxLength = value.Find("maxLength"))
        def.maxLength = maxLength->Int(0, std::numeric_limits<int>::max());
    if (const auto fontSize = value.Find("fontSize")) def.fontSize = fontSize->Int(1, std::numeric_limits<int>::max());
    // Merely having a value here is what makes AddImage build a filled image, so there is no
    // separate field for the image type.
    if (const auto fill = value.Find("fill")) def.fillMethod = static_cast<int>(fill->Choice(kFillMethods));
    // Not range-checked here; Image::SetFillAmount keeps it within 0..1 when the image is built.
    if (const auto fillAmount = value.Find("fillAmount")) def.fillAmount = fillAmount->Float();
    if (const auto sliderValue = value.Find("value")) def.value = sliderValue->Float();
    if (const auto icon = value.Find("icon")) def.icon = icon->Text();
    if (const auto iconColor = value.Find("iconColor")) def.iconColor = ReadColor(*iconColor);
    ReadFrame(value, styles, def.frame);
}

// The style's fields first, then the widget's own.
void ReadStyledLook(const JsonValue& value, const StyleSheet& styles, WidgetDef& def) {
    // Entries of the chain are applied in the order given, so a later one overrides an earlier
    // one.
    if (const auto style = value.Find("style"))
        for (const JsonValue& base : styles.Chain(*style)) ReadLook(base, styles, def);
    ReadLook(value, styles, def);
}

// Names are unique across the layout (`names` holds those seen), apart from those inside a grid's
// template, which building makes unique by appending each copy's index. Errors name the widget's
// fields after the widget ("coinIcon.size"), easier to find than their place in the lists.
WidgetDef ReadWidget(const JsonValue& entry, const StyleSheet& styles, std::set<std::string>* names) {
    WidgetDef def;
    // Kept as a JSON value, not just its text, so that the two failures below can point at the
    // name's own place in the file.
    const JsonValue name = entry["name"];
    def.name = name.Text();
    if (def.name.empty()) name.Fail("must not be empty");
    // The insert both tests and records the name. A null set, as inside a grid's template, skips
    // the check.
    if (names && !names->insert(def.name).second) name.Fail(Quoted(def.name) + " is used twice");
    // From here on errors carry the widget's name, which is why the name has to be read and
    // checked first.
    const JsonValue value = entry.WithPath(def.name);
    def.kind = value["kind"].Choice(kKinds);
    ReadStyledLook(value, styles, def);
    // A grid takes its content from "template" alone; a "children" list is not read for it.
    // Without "repeat" it builds no copies.
    if (def.kind == WidgetKind::Grid) {
        if (const auto repeat = value.Find("repeat")) def.repeat = repeat->Int(0, kMaxGridCopies);
        if (const auto columns = value.Find("columns")) def.columns = columns->Int(1, kMaxGridCopies);
        if (const auto cell = value.Find("cell")) def.cell = ReadPair(*cell);
        // The null set is handed down through the recursion, so the whole template subtree goes
        // unchecked for repeated names. AddGrid relies on this one child being there.
        def.children.push_back(ReadWidget(value["template"], styles, nullptr));
    } else if (const auto children = value.Find("children")) {
        for (const JsonValue& child : children->Items()) def.children.push_back(ReadWidget(child, styles, names));
    }
    return def;
}

// Creates objects from definitions. It keeps only a reference to the world, which must outlive it,
// so one builder can serve any number of widgets.
class Builder {
public:
    explicit Builder(World& world) : world_(world) {}

    // Calls itself for children, and through AddGrid for each copy of a template. The object is
    // returned so that AddGrid can rename and place it afterwards.
    GameObject* Widget(const WidgetDef& def, Transform& parent) {
        GameObject* object = world_.CreateObject(def.name, &parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors(def.anchorMin, def.anchorMax);
        rect->SetSizeDelta(def.size);
        rect->SetAnchoredPosition(def.position);
        object->transform().SetLocalScale({def.scale, def.scale, def.scale});
        switch (def.kind) {
            case WidgetKind::Group: break;
            case WidgetKind::Image: AddImage(*object, def); break;
            case WidgetKind::Button: object->AddComponent<Button>()->SetTargetGraphic(AddImage(*object, def)); break;
            case WidgetKind::Text: AddText(*object, def); break;
            case WidgetKind::Slider: AddSlider(*object, def); break;
            case WidgetKind::Grid: AddGrid(*object, def); break;
            case WidgetKind::Input: AddInput(*object, def); break;
            case WidgetKind::Dropdown: AddDropdown(*object, def); break;
        }
        // A grid's only child is its template, already copied by AddGrid; building it here too
        // would add a stray copy without an index. For other kinds, declared children come after
        // the parts the control made for itself, such as its label or list, and so draw over them.
        if (def.kind != WidgetKind::Grid)
            for (const WidgetDef& child : def.children) Widget(child, object->transform());
        // Done last, so an inactive widget still has its full set of components and children,
        // ready to be switched on.
        object->SetActive(def.active);
        return object;
    }

private:
    // The face of images, buttons, entries and drop-downs. Sliders make their own plain images, so
    // a sprite or frame given to a slider has no effect.
    Image* AddImage(GameObject& object, const WidgetDef& def) {
        auto* image = object.AddComponent<Image>();
        image->SetColor(def.color);
        image->SetSprite(def.sprite);
        if (def.fillMethod) {
            image->SetType(ImageType::Filled);
            image->SetFillMethod(static_cast<FillMethod>(*def.fillMethod));
        }
        image->SetFillAmount(def.fillAmount);
        image->SetFrame(def.frame);
        return image;
    }

    Text* AddText(GameObject& object, const WidgetDef& def) {
        auto* text = object.AddComponent<Text>();
        text->SetText(def.text);
        text->SetTextKey(def.textKey);
        text->SetFontSize(def.fontSize);
        text->SetColor(def.color);
        text->SetIcon(def.icon);
        text->SetIconColor(def.iconColor);
        // Graphics catch presses by default. With this off, a label leaves the press to whatever
        // lies beneath it, such as its button.
        text->SetRaycastTarget(false);
        return text;
    }

    // A label over the whole of `parent`, less the padding at each side.
    Text* InnerLabel(GameObject& parent, const std::string& name, const WidgetDef& def, float padding) {
        GameObject* object = world_.CreateObject(name, &parent.transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        // The anchors span the parent, so the size is what to add to the parent's. A padding of 20
        // gives -40: an entry 300 wide leaves 260 for its text, 20 free at each side.
        rect->SetSizeDelta({-2 * padding, 0});
        // AddText takes its colour, key and icon from the definition, but in a control's
        // definition `color` is the background. The copy swaps in the text colour and drops the
        // key and icon, leaving the shared definition untouched.
        WidgetDef look = def;
        look.color = def.textColor;
        look.textKey.clear();
        look.icon.clear();
        return AddText(*object, look);
    }

    void AddInput(GameObject& object, const WidgetDef& def) {
        auto* field = object.AddComponent<InputField>();
        field->SetTargetGraphic(AddImage(object, def));
        Text* shown = InnerLabel(object, def.name + "Text", def, kEntryPadding);
        shown->SetAlignment(TextAnchor::MiddleLeft);
        // Typed text is shown as it stands, so that markup entered by the user is not interpreted.
        shown->SetRichText(false);
        field->SetMasked(def.masked);
        field->SetCharacterLimit(def.maxLength);
        field->SetTextComponent(shown);
        // Set last, once mask, limit and shown text are in place, and without notifying: the
        // starting text is not an edit.
        field->SetTextWithoutNotify(def.text);
    }

    // The list hangs below the control, hidden until the control is clicked.
    void AddDropdown(GameObject& object, const WidgetDef& def) {
        auto* dropdown = object.AddComponent<Dropdown>();
        dropdown->SetTargetGraphic(AddImage(object, def));
        Text* caption = InnerLabel(object, def.name + "Label", def, kEntryPadding);
        caption->SetRichText(false);
        dropdown->SetCaptionText(caption);
        GameObject* list = world_.CreateObject(def.name + "List", &object.transform());
        auto* listRect = list->AddComponent<RectTransform>();
        // Anchored to the middle of the control's bottom edge and hung from the middle of its own
        // top edge, so the list's top meets the control's bottom whatever the height of either.
        listRect->SetAnchors({0.5f, 0}, {0.5f, 0});
        listRect->SetPivot({0.5f, 1});
        list->AddComponent<Image>()->SetColor(def.textColor);
        list->SetActive(false);
        // The entries reuse the control's own colours and font size, while the panel behind them
        // takes the text colour.
        dropdown->itemColor = def.color;
        dropdown->itemTextColor = def.textColor;
        dropdown->itemFontSize = def.fontSize;
        dropdown->SetList(listRect);
    }

    void AddSlider(GameObject& object, const WidgetDef& def) {
        object.AddComponent<Image>()->SetColor({0, 0, 0, 0.35f});
        GameObject* fill = world_.CreateObject(def.name + "Fill", &object.transform());
        auto* fillRect = fill->AddComponent<RectTransform>();
        // With no size of its own, the fill covers just the area between its anchors.
        fillRect->SetSizeDelta({0, 0});
        fill->AddComponent<Image>()->SetColor(def.color);
        auto* slider = object.AddComponent<Slider>();
        // Layout sliders are display bars: the value comes from the file or from code, not from
        // dragging.
        slider->SetInteractable(false);
        slider->SetFillRect(fillRect);
        slider->SetValue(def.value);
    }

    // Copies of one template in rows; every object of a copy is named with the copy's index.
    void AddGrid(GameObject& object, const WidgetDef& def) {
        for (int i = 0; i < def.repeat; ++i) {
            // The template's own size and position are built first and then replaced below by the
            // cell's; its anchors are kept.
            GameObject* copy = Widget(def.children.front(), object.transform());
            AppendToNames(*copy, std::to_string(i));
            auto* rect = copy->GetComponent<RectTransform>();
            rect->SetSizeDelta(def.cell);
            // Finds the cell's centre, measured from the grid's centre, filling rows from the top
            // left. With a 300 by 200 grid, 100 by 100 cells and 3 columns, copy 4 is in column 1,
            // row 1: x = -150 + 100 * 1.5 = 0 and y = 100 - 100 * 1.5 = -50. The offsets suit a
            // template with centred anchors, the default. `columns` must be at least 1, as it
            // divides here.
            float x = -def.size.x / 2 + def.cell.x * (static_cast<float>(i % def.columns) + 0.5f);
            float y = def.size.y / 2 - def.cell.y * (static_cast<float>(i / def.columns) + 0.5f);
            rect->SetAnchoredPosition({x, y});
        }
    }

    // The suffix goes after the complete name, generated parts included: the label of entry "slot"
    // in copy 3 is "slotText3", not "slot3Text". In nested grids the inner index comes first, as
    // the inner copies are named while the outer copy is being built.
    static void AppendToNames(GameObject& object, const std::string& suffix) {
        object.SetName(object.name() + suffix);
        for (Transform* child : object.transform().children()) AppendToNames(child->gameObject(), suffix);
    }

    World& world_;
};

}  // namespace

Layout LoadLayout(const std::string& path, const StyleSheet& styles) {
    const JsonDocument file = JsonDocument::Read(path);
    const JsonValue root = file.root();
    Layout layout;
    layout.source = path;
    if (const auto canvas = root.Find("canvas")) layout.canvasName = canvas->Text();
    if (const auto order = root.Find("sortingOrder")) layout.sortingOrder = order->Int(-1000, 1000);
    // One set for the whole file, so a name used under one top-level widget cannot be used again
    // under another.
    std::set<std::string> names;
    for (const JsonValue& widget : root["widgets"].Items()) layout.widgets.push_back(ReadWidget(widget, styles, &names));
    return layout;
}

namespace {
// Parents come before their children. Names in a grid's template are listed once, as written,
// without the indices that the built copies carry.
void CollectNames(const std::vector<WidgetDef>& widgets, std::vector<std::string>& names) {
    for (const WidgetDef& def : widgets) {
        names.push_back(def.name);
        CollectNames(def.children, names);
    }
}
const WidgetDef* FindIn(const std::vector<WidgetDef>& widgets, std::string_view name) {
    for (const WidgetDef& def : widgets) {
        if (def.name == name) return &def;
        // Checked after the name, so a grid itself can be found while its template is passed over.
        if (def.kind == WidgetKind::Grid) continue;
        if (const WidgetDef* found = FindIn(def.children, name)) return found;
    }
    return nullptr;
}
}  // namespace

// The result points into the layout's own vectors: it lasts only as long as the layout does and
// its widget lists stay unchanged.
const WidgetDef* FindWidget(const Layout& layout, std::string_view name) { return FindIn(layout.widgets, name); }

std::vector<std::string> WidgetNames(const Layout& layout) {
    std::vector<std::string> names{layout.canvasName};
    CollectNames(layout.widgets, names);
    return names;
}

WidgetDef StyledWidget(const StyleSheet& styles, std::string name, WidgetKind kind, const std::string& style,
                       Vec2 position, Vec2 size) {
    WidgetDef def;
    def.name = std::move(name);
    def.kind = kind;
    // The style lookup takes a JSON value, so the plain name is turned into a one-string document.
    // Dumping it adds the quotes and any escapes, and the label tells errors which widget asked.
    const JsonDocument named = JsonDocument::Parse(nlohmann::json(style).dump(), "style of " + def.name);
    for (const JsonValue& base : styles.Chain(named.root())) ReadLook(base, styles, def);
    // Assigned after the style so that the caller's position and size win over any the style
    // gives.
    def.position = position;
    def.size = size;
    return def;
}

GameObject* BuildWidget(World& world, const WidgetDef& def, Transform& parent) {
    return Builder(world).Widget(def, parent);
}

GameObject* BuildLayout(World& world, const Layout& layout) {
    GameObject* canvas = world.CreateObject(layout.canvasName);
    canvas->AddComponent<Canvas>()->SetSortingOrder(layout.sortingOrder);
    auto* rect = canvas->AddComponent<RectTransform>();
    // Anchors and pivot at the bottom left, with the reference resolution as size, make the canvas
    // rectangle run from the origin to that resolution.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta(Canvas::kReferenceResolution);
    Builder builder(world);
    // Built in file order, so that a later widget draws over an earlier one.
    for (const WidgetDef& widget : layout.widgets) builder.Widget(widget, canvas->transform());
    return canvas;
}

}  // namespace engine
