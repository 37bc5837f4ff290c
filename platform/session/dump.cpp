#include "platform/session/dump.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/physics/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "platform/session/widget_reach.h"

namespace lapmon::session {
namespace {

using nlohmann::json;

// The clock's fields and each component's own section; the components that describe themselves
// add theirs in creation order.
json DumpSections(engine::Engine& engine) {
    const engine::Time& time = engine.world().time();
    json state = {
        {"scene", engine.world().sceneName()},   {"frame", time.frameCount},    {"time", time.time},
        {"realtime", time.realtimeSinceStartup}, {"timeScale", time.timeScale},
    };
    engine::Vec2 canvas = engine::Canvas::SizeInUse();
    state["canvas"] = json::array({std::lround(canvas.x), std::lround(canvas.y)});
    for (const engine::Component* component : engine.world().dumpingComponents())
        if (!component->gameObject().destroyed()) component->AddToDump(state);
    return state;
}

const engine::Canvas* CanvasAbove(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) return canvas;
    return nullptr;
}

// The box a widget covers on the screen, in canvas pixels from the bottom-left: a world-space
// canvas's widget as the main camera shows it; none for one behind the camera.
std::optional<engine::Rect> ScreenBox(const engine::RectTransform& rect) {
    const engine::Canvas* canvas = CanvasAbove(rect.gameObject());
    if (!canvas) return std::nullopt;
    std::array<engine::Vec2, 4> corners = rect.WorldCorners();
    if (canvas->renderMode() == engine::CanvasRenderMode::WorldSpace) {
        const engine::Camera* camera = engine::Camera::main();
        if (!camera) return std::nullopt;
        for (engine::Vec2& corner : corners) {
            engine::Vec3 at = camera->WorldToScreenPoint(canvas->transform().TransformPoint({corner.x, corner.y, 0}));
            if (at.z <= 0) return std::nullopt;
            corner = {at.x, at.y};
        }
    }
    engine::Vec2 low = corners[0], high = corners[0];
    for (engine::Vec2 c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

// Text and numbers exactly as the serialiser writes them, straight onto the dump's text: most of
// the dump is names, and a name of plain ASCII needs no escaping.
void AppendString(std::string& out, std::string_view text) {
    bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) {
        out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += '"';
    out.append(text);
    out += '"';
}

void AppendInteger(std::string& out, long long value) {
    std::array<char, 24> digits;
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendFloat(std::string& out, double value) { out += json(value).dump(); }

void AppendWhole(std::string& out, const engine::Rect& r) {
    out += '[';
    AppendInteger(out, std::lround(r.x));
    out += ',';
    AppendInteger(out, std::lround(r.y));
    out += ',';
    AppendInteger(out, std::lround(r.width));
    out += ',';
    AppendInteger(out, std::lround(r.height));
    out += ']';
}

// One name map of the interface as text. Entries come in name order; of objects that share a
// name the later one's entry replaces the earlier, as a map keeps the last value put.
class NameMapText {
public:
    template <typename WriteValue>
    void Put(std::string_view name, WriteValue write) {
        if (entries_ > 0 && name == last_) {
            text_.resize(lastAt_);
        } else {
            if (entries_++ > 0) text_ += ',';
            last_ = name;
        }
        lastAt_ = text_.size();
        AppendString(text_, name);
        text_ += ':';
        write(text_);
    }
    std::string Close() && {
        text_ += '}';
        return std::move(text_);
    }

private:
    std::string text_ = "{";
    std::string_view last_;
    size_t lastAt_ = 0;
    int entries_ = 0;
};

// The live objects that have a rectangle, by name; among ones of the same name the later one
// comes last, so that it is the one a name map keeps.
std::vector<const engine::RectTransform*> RectsByName(const engine::World& world) {
    const std::vector<engine::Component*>& all = world.ComponentsOfType<engine::RectTransform>();
    std::vector<std::pair<std::string_view, const engine::RectTransform*>> named;
    named.reserve(all.size());
    for (engine::Component* rect : all)
        if (!rect->gameObject().destroyed())
            named.emplace_back(rect->gameObject().name(), static_cast<const engine::RectTransform*>(rect));
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const engine::RectTransform*> rects;
    rects.reserve(named.size());
    for (const auto& entry : named) rects.push_back(entry.second);
    return rects;
}

// A member of the dump's top level whose value is already text.
using TextMember = std::pair<std::string, std::string>;

// Every interface object by name: whether it shows, and what its widgets hold (each the first of
// its kind on its object). One walk of the world's rectangles in name order, each map written as
// it goes.
void AddInterface(std::vector<TextMember>& members, const engine::World& world) {
    NameMapText active, visible, texts, buttons, fills, rects, usable;
    const LazyCovers covers;
    for (const engine::RectTransform* rect : RectsByName(world)) {
        const engine::GameObject& object = rect->gameObject();
        const std::string& name = object.name();
        active.Put(name, [&](std::string& out) { AppendBool(out, object.activeInHierarchy()); });
        bool shows = Visible(object, covers);
        visible.Put(name, [&](std::string& out) { AppendBool(out, shows); });
        if (shows)
            if (std::optional<engine::Rect> box = ScreenBox(*rect))
                rects.Put(name, [&](std::string& out) { AppendWhole(out, *box); });
        if (const auto* text = object.GetComponent<engine::Text>())
            texts.Put(name, [&](std::string& out) { AppendString(out, text->text()); });
        if (const auto* button = object.GetComponent<engine::Button>()) {
            buttons.Put(name, [&](std::string& out) { AppendBool(out, button->IsInteractable()); });
            // Usable, or drawn in the kit's look of a button that cannot be used now.
            usable.Put(name, [&](std::string& out) { AppendBool(out, button->LooksUsable()); });
        }
        if (const auto* slider = object.GetComponent<engine::Slider>())
            fills.Put(name, [&](std::string& out) { AppendFloat(out, slider->value()); });
        else if (const auto* image = object.GetComponent<engine::Image>();
                 image && image->type() == engine::ImageType::Filled)
            fills.Put(name, [&](std::string& out) { AppendFloat(out, image->fillAmount()); });
    }
    members.emplace_back("active", std::move(active).Close());
    members.emplace_back("visible", std::move(visible).Close());
    members.emplace_back("texts", std::move(texts).Close());
    members.emplace_back("buttons", std::move(buttons).Close());
    members.emplace_back("fills", std::move(fills).Close());
    members.emplace_back("rects", std::move(rects).Close());
    members.emplace_back("usable", std::move(usable).Close());
}

std::string StoreText(const engine::Prefs& prefs) {
    std::vector<std::pair<std::string, engine::Prefs::Value>> entries = prefs.Entries();
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    NameMapText store;
    for (const auto& [key, value] : entries)
        store.Put(key, [&value = value](std::string& out) {
            if (const int* whole = std::get_if<int>(&value))
                AppendInteger(out, *whole);
            else if (const float* number = std::get_if<float>(&value))
                AppendFloat(out, *number);
            else
                AppendString(out, std::get<std::string>(value));
        });
    return std::move(store).Close();
}

// The sections and the members given as text, in key order as the serialiser writes an object;
// a member given as text stands in place of a section of its name.
std::string MergedText(const json& sections, std::vector<TextMember> members) {
    std::sort(members.begin(), members.end());
    const auto& fields = sections.get_ref<const json::object_t&>();
    std::string out = "{";
    auto field = fields.begin();
    auto put = [&out](std::string_view key, const auto& write) {
        if (out.size() > 1) out += ',';
        AppendString(out, key);
        out += ':';
        write();
    };
    for (const TextMember& member : members) {
        for (; field != fields.end() && field->first < member.first; ++field)
            put(field->first, [&] { out += field->second.dump(-1, ' ', false, json::error_handler_t::replace); });
        if (field != fields.end() && field->first == member.first) ++field;
        put(member.first, [&] { out += member.second; });
    }
    for (; field != fields.end(); ++field)
        put(field->first, [&] { out += field->second.dump(-1, ' ', false, json::error_handler_t::replace); });
    out += '}';
    return out;
}

}  // namespace

// What a player sees: active, not shrunk to nothing, not fully transparent (a graphic of its own
// that is switched off or clear, or a fade over it that hides it), on the screen and not under
// another widget that takes presses.
bool Visible(const engine::GameObject& object) { return Visible(object, LazyCovers()); }

bool Visible(const engine::GameObject& object, const LazyCovers& covers) {
    if (!object.activeInHierarchy()) return false;
    engine::Vec3 scale = object.transform().lossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    const auto* graphic = object.GetComponent<engine::Graphic>();
    if (graphic ? !graphic->enabled() || graphic->EffectiveColor().a <= 0
                : engine::CanvasGroup::EffectiveAlpha(object) <= 0)
        return false;
    std::optional<WidgetReach> reach = ReachOf(object, covers);
    return !reach || (reach->onScreen && !reach->coveredBy);
}

// Text from the save or the game may hold bytes that are not UTF-8; the dump shows them replaced.
// Written straight as text, the interface's name maps and the store never become a tree.
std::string DumpState(engine::Engine& engine) {
    std::vector<TextMember> members;
    AddInterface(members, engine.world());
    members.emplace_back("store", StoreText(engine.prefs()));
    return MergedText(DumpSections(engine), std::move(members));
}

json DumpJson(engine::Engine& engine) { return json::parse(DumpState(engine)); }

}  // namespace lapmon::session
