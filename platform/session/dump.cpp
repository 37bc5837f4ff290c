#include "platform/session/dump.h"

#include <algorithm>
#include <array>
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

// Each component that describes itself adds its section, in creation order.
void AddComponentSections(json& state, const engine::World& world,
                          const std::function<bool(const engine::Component&)>& wanted) {
    for (const engine::Component* component : world.dumpingComponents())
        if (!component->gameObject().destroyed() && wanted(*component)) component->AddToDump(state);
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

json Whole(const engine::Rect& r) {
    return json::array({std::lround(r.x), std::lround(r.y), std::lround(r.width), std::lround(r.height)});
}

// The live objects that have a rectangle, by name; among ones of the same name the later one
// comes last, so that it is the one a name map keeps.
std::vector<const engine::RectTransform*> RectsByName(const engine::World& world) {
    std::vector<std::pair<std::string_view, const engine::RectTransform*>> named;
    for (engine::Component* rect : world.ComponentsOfType<engine::RectTransform>())
        if (!rect->gameObject().destroyed())
            named.emplace_back(rect->gameObject().name(), static_cast<const engine::RectTransform*>(rect));
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const engine::RectTransform*> rects;
    rects.reserve(named.size());
    for (const auto& entry : named) rects.push_back(entry.second);
    return rects;
}

// Entries come in name order, so each goes in at the map's end without a search.
void PutLast(json& map, const std::string& name, json value) {
    auto& entries = map.get_ref<json::object_t&>();
    entries.insert_or_assign(entries.end(), name, std::move(value));
}

// Every interface object by name: whether it shows, and what its widgets hold (each the first of
// its kind on its object). One walk of the world's rectangles in name order, each entry put at the
// end of its map.
void AddInterface(json& state, const engine::World& world) {
    json active = json::object(), visible = json::object(), texts = json::object(), buttons = json::object(),
         fills = json::object(), rects = json::object(), usable = json::object();
    const LazyCovers covers;
    for (const engine::RectTransform* rect : RectsByName(world)) {
        const engine::GameObject& object = rect->gameObject();
        const std::string& name = object.name();
        PutLast(active, name, object.activeInHierarchy());
        bool shows = Visible(object, covers);
        PutLast(visible, name, shows);
        if (shows)
            if (std::optional<engine::Rect> box = ScreenBox(*rect)) PutLast(rects, name, Whole(*box));
        if (const auto* text = object.GetComponent<engine::Text>()) PutLast(texts, name, text->text());
        if (const auto* button = object.GetComponent<engine::Button>()) {
            PutLast(buttons, name, button->IsInteractable());
            // Usable, or drawn in the kit's look of a button that cannot be used now.
            PutLast(usable, name, button->LooksUsable());
        }
        if (const auto* slider = object.GetComponent<engine::Slider>())
            PutLast(fills, name, slider->value());
        else if (const auto* image = object.GetComponent<engine::Image>();
                 image && image->type() == engine::ImageType::Filled)
            PutLast(fills, name, image->fillAmount());
    }
    state["active"] = std::move(active);
    state["visible"] = std::move(visible);
    state["texts"] = std::move(texts);
    state["buttons"] = std::move(buttons);
    state["fills"] = std::move(fills);
    state["rects"] = std::move(rects);
    state["usable"] = std::move(usable);
}

json DumpStore(const engine::Prefs& prefs) {
    json store = json::object();
    for (const auto& [key, value] : prefs.Entries())
        std::visit([&store, &key = key](const auto& v) { store[key] = v; }, value);
    return store;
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

json DumpSections(engine::Engine& engine) {
    return DumpSections(engine, [](const engine::Component&) { return true; });
}

json DumpSections(engine::Engine& engine, const std::function<bool(const engine::Component&)>& wanted) {
    const engine::Time& time = engine.world().time();
    json state = {
        {"scene", engine.world().sceneName()},   {"frame", time.frameCount},    {"time", time.time},
        {"realtime", time.realtimeSinceStartup}, {"timeScale", time.timeScale},
    };
    engine::Vec2 canvas = engine::Canvas::SizeInUse();
    state["canvas"] = json::array({std::lround(canvas.x), std::lround(canvas.y)});
    AddComponentSections(state, engine.world(), wanted);
    return state;
}

json DumpJson(engine::Engine& engine) {
    json state = DumpSections(engine);
    AddInterface(state, engine.world());
    state["store"] = DumpStore(engine.prefs());
    return state;
}

std::string DumpState(engine::Engine& engine) {
    // Text from the save or the game may hold bytes that are not UTF-8; the dump shows them replaced.
    return DumpJson(engine).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace lapmon::session
