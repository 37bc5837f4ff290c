#include "engine/ui/layout.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

using nlohmann::json;

struct Anchor {
    Vec2 min, max;
};

const std::map<std::string, Anchor>& Anchors() {
    static const std::map<std::string, Anchor> anchors = {
        {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}}, {"stretch", {{0, 0}, {1, 1}}},
        {"top", {{0.5f, 1}, {0.5f, 1}}},          {"bottom", {{0.5f, 0}, {0.5f, 0}}},
        {"left", {{0, 0.5f}, {0, 0.5f}}},         {"right", {{1, 0.5f}, {1, 0.5f}}},
        {"top-left", {{0, 1}, {0, 1}}},           {"top-right", {{1, 1}, {1, 1}}},
        {"bottom-left", {{0, 0}, {0, 0}}},        {"bottom-right", {{1, 0}, {1, 0}}},
    };
    return anchors;
}

const std::map<std::string, WidgetKind>& Kinds() {
    static const std::map<std::string, WidgetKind> kinds = {
        {"group", WidgetKind::Group},   {"image", WidgetKind::Image},   {"text", WidgetKind::Text},
        {"button", WidgetKind::Button}, {"slider", WidgetKind::Slider}, {"grid", WidgetKind::Grid}};
    return kinds;
}

const std::map<std::string, FillMethod>& FillMethods() {
    static const std::map<std::string, FillMethod> methods = {
        {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial360}};
    return methods;
}

class Reader {
public:
    explicit Reader(std::string path) : path_(std::move(path)) {}

    Layout Read(const json& doc) {
        if (!doc.is_object()) Fail("", "the file must hold an object");
        Layout layout;
        layout.canvasName = Field<std::string>(doc, "", "canvas", "Canvas");
        if (!doc.contains("widgets") || !doc["widgets"].is_array()) Fail("", "'widgets' must be a list");
        for (const json& widget : doc["widgets"]) layout.widgets.push_back(Widget(widget, true));
        return layout;
    }

private:
    [[noreturn]] void Fail(const std::string& widget, const std::string& what) const {
        throw LayoutError(path_ + ": " + (widget.empty() ? "" : widget + ": ") + what);
    }

    template <class T>
    T Field(const json& spec, const std::string& name, const char* field, T fallback) const {
        if (!spec.contains(field)) return fallback;
        try {
            return spec[field].get<T>();
        } catch (const json::exception&) {
            Fail(name, std::string(field) + " has the wrong type");
        }
    }

    Vec2 Pair(const json& spec, const std::string& name, const char* field, Vec2 fallback) const {
        auto values = Field<std::vector<float>>(spec, name, field, {fallback.x, fallback.y});
        if (values.size() != 2) Fail(name, std::string(field) + " must hold two numbers");
        return {values[0], values[1]};
    }

    Color ColorOf(const json& spec, const std::string& name) const {
        std::string text = Field<std::string>(spec, name, "color", "#FFFFFF");
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') Fail(name, "color must be #RRGGBB or #RRGGBBAA");
        auto channel = [&](size_t at) {
            for (size_t i = at; i < at + 2; ++i)
                if (!std::isxdigit(static_cast<unsigned char>(text[i]))) Fail(name, "color '" + text + "' is not hexadecimal");
            return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    }

    WidgetSpec Widget(const json& spec, bool unique) {
        if (!spec.is_object()) Fail("", "a widget must be an object");
        WidgetSpec w;
        w.name = Field<std::string>(spec, "", "name", "");
        if (w.name.empty()) Fail("", "a widget without a name");
        if (unique && !names_.insert(w.name).second) Fail(w.name, "the name is used twice");
        auto kind = Kinds().find(Field<std::string>(spec, w.name, "kind", ""));
        if (kind == Kinds().end()) Fail(w.name, "unknown or missing kind");
        w.kind = kind->second;

        std::string anchorName = Field<std::string>(spec, w.name, "anchor", "center");
        auto anchor = Anchors().find(anchorName);
        if (anchor == Anchors().end()) Fail(w.name, "unknown anchor '" + anchorName + "'");
        w.anchorMin = anchor->second.min;
        w.anchorMax = anchor->second.max;
        w.size = Pair(spec, w.name, "size", anchorName == "stretch" ? Vec2{0, 0} : Vec2{100, 100});
        w.position = Pair(spec, w.name, "pos", {0, 0});
        w.scale = Field<float>(spec, w.name, "scale", 1);
        w.active = Field<bool>(spec, w.name, "active", true);
        w.color = ColorOf(spec, w.name);
        w.sprite = Field<std::string>(spec, w.name, "sprite", "");
        w.text = Field<std::string>(spec, w.name, "text", "");
        w.fontSize = Field<int>(spec, w.name, "fontSize", 40);
        if (w.fontSize < 1) Fail(w.name, "fontSize must be positive");
        std::string fill = Field<std::string>(spec, w.name, "fill", "");
        if (!fill.empty()) {
            auto method = FillMethods().find(fill);
            if (method == FillMethods().end()) Fail(w.name, "unknown fill '" + fill + "'");
            w.fillMethod = static_cast<int>(method->second);
        }
        w.fillAmount = Field<float>(spec, w.name, "fillAmount", 1);
        w.value = Field<float>(spec, w.name, "value", 0);

        if (w.kind == WidgetKind::Grid) {
            if (!spec.contains("template")) Fail(w.name, "a grid needs a template");
            w.repeat = Field<int>(spec, w.name, "repeat", 0);
            w.columns = Field<int>(spec, w.name, "columns", 1);
            if (w.repeat < 0 || w.columns < 1) Fail(w.name, "repeat and columns must be positive");
            w.cell = Pair(spec, w.name, "cell", {100, 100});
            w.children.push_back(Widget(spec["template"], false));
        } else if (spec.contains("children")) {
            if (!spec["children"].is_array()) Fail(w.name, "children must be a list");
            for (const json& child : spec["children"]) w.children.push_back(Widget(child, unique));
        }
        return w;
    }

    std::string path_;
    std::set<std::string> names_;
};

class Builder {
public:
    explicit Builder(World& world) : world_(world) {}

    GameObject* Widget(const WidgetSpec& spec, Transform& parent) {
        GameObject* object = world_.CreateObject(spec.name, &parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors(spec.anchorMin, spec.anchorMax);
        rect->SetSizeDelta(spec.size);
        rect->SetAnchoredPosition(spec.position);
        object->transform().SetLocalScale({spec.scale, spec.scale, spec.scale});
        switch (spec.kind) {
            case WidgetKind::Group: break;
            case WidgetKind::Image: AddImage(*object, spec); break;
            case WidgetKind::Button: object->AddComponent<Button>()->SetTargetGraphic(AddImage(*object, spec)); break;
            case WidgetKind::Text: AddText(*object, spec); break;
            case WidgetKind::Slider: AddSlider(*object, spec); break;
            case WidgetKind::Grid: AddGrid(*object, spec); break;
        }
        if (spec.kind != WidgetKind::Grid)
            for (const WidgetSpec& child : spec.children) Widget(child, object->transform());
        object->SetActive(spec.active);
        return object;
    }

private:
    Image* AddImage(GameObject& object, const WidgetSpec& spec) {
        auto* image = object.AddComponent<Image>();
        image->SetColor(spec.color);
        image->SetSprite(spec.sprite);
        if (spec.fillMethod) {
            image->SetType(ImageType::Filled);
            image->SetFillMethod(static_cast<FillMethod>(*spec.fillMethod));
        }
        image->SetFillAmount(spec.fillAmount);
        return image;
    }

    void AddText(GameObject& object, const WidgetSpec& spec) {
        auto* text = object.AddComponent<Text>();
        text->SetText(spec.text);
        text->SetFontSize(spec.fontSize);
        text->SetColor(spec.color);
        text->SetRaycastTarget(false);
    }

    void AddSlider(GameObject& object, const WidgetSpec& spec) {
        object.AddComponent<Image>()->SetColor({0, 0, 0, 0.35f});
        GameObject* fill = world_.CreateObject(spec.name + "Fill", &object.transform());
        auto* fillRect = fill->AddComponent<RectTransform>();
        fillRect->SetSizeDelta({0, 0});
        fill->AddComponent<Image>()->SetColor(spec.color);
        auto* slider = object.AddComponent<Slider>();
        slider->SetInteractable(false);
        slider->SetFillRect(fillRect);
        slider->SetValue(spec.value);
    }

    // Copies of one template in rows; every object of a copy is named with the copy's index.
    void AddGrid(GameObject& object, const WidgetSpec& spec) {
        for (int i = 0; i < spec.repeat; ++i) {
            GameObject* copy = Widget(spec.children.front(), object.transform());
            AppendToNames(*copy, std::to_string(i));
            auto* rect = copy->GetComponent<RectTransform>();
            rect->SetSizeDelta(spec.cell);
            float x = -spec.size.x / 2 + spec.cell.x * (static_cast<float>(i % spec.columns) + 0.5f);
            float y = spec.size.y / 2 - spec.cell.y * (static_cast<float>(i / spec.columns) + 0.5f);
            rect->SetAnchoredPosition({x, y});
        }
    }

    static void AppendToNames(GameObject& object, const std::string& suffix) {
        object.SetName(object.name() + suffix);
        for (Transform* child : object.transform().children()) AppendToNames(child->gameObject(), suffix);
    }

    World& world_;
};

}  // namespace

Layout LoadLayout(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw LayoutError(path + ": cannot be read");
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw LayoutError(path + ": not valid JSON");
    return Reader(path).Read(doc);
}

GameObject* BuildLayout(World& world, const Layout& layout) {
    GameObject* canvas = world.CreateObject(layout.canvasName);
    canvas->AddComponent<Canvas>();
    auto* rect = canvas->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta(Canvas::kReferenceResolution);
    Builder builder(world);
    for (const WidgetSpec& widget : layout.widgets) builder.Widget(widget, canvas->transform());
    return canvas;
}

}  // namespace engine
