#include "platform/session/dump.h"

#include <nlohmann/json.hpp>
#include <array>
#include <cmath>
#include <optional>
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

json StoreSection(const engine::Prefs& prefs) {
    json store = json::object();
    for (const auto& [key, value] : prefs.Entries())
        std::visit([&store, &key = key](const auto& v) { store[key] = v; }, value);
    return store;
}

// Each component adds the section that describes it, in creation order.
void AddComponentSections(json& state, const engine::World& world) {
    for (const auto& object : world.objects()) {
        if (object->destroyed()) continue;
        for (const auto& component : object->components()) component->AddToDump(state);
    }
}

// What a player sees: active, not shrunk to nothing, not fully transparent (a graphic of its own
// that is switched off or clear, or a fade over it that hides it), on the screen and not under
// another widget that takes presses.
bool Visible(const engine::GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    engine::Vec3 scale = object.transform().lossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    const auto* graphic = object.GetComponent<engine::Graphic>();
    if (graphic ? !graphic->enabled() || graphic->EffectiveColor().a <= 0
                : engine::CanvasGroup::EffectiveAlpha(object) <= 0)
        return false;
    std::optional<WidgetReach> reach = ReachOf(object);
    return !reach || (reach->onScreen && !reach->coveredBy);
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

// Every interface object by name: whether it shows, and what its widgets hold.
void AddInterface(json& state, const engine::World& world) {
    json active = json::object(), visible = json::object(), texts = json::object(), buttons = json::object(),
         fills = json::object(), rects = json::object();
    for (const auto& object : world.objects()) {
        if (object->destroyed() || !object->GetComponent<engine::RectTransform>()) continue;
        const std::string& name = object->name();
        active[name] = object->activeInHierarchy();
        visible[name] = Visible(*object);
        if (visible[name])
            if (std::optional<engine::Rect> box = ScreenBox(*object->GetComponent<engine::RectTransform>()))
                rects[name] = Whole(*box);
        if (auto* text = object->GetComponent<engine::Text>()) texts[name] = text->text();
        if (auto* button = object->GetComponent<engine::Button>()) buttons[name] = button->IsInteractable();
        if (auto* slider = object->GetComponent<engine::Slider>())
            fills[name] = slider->value();
        else if (auto* image = object->GetComponent<engine::Image>();
                 image && image->type() == engine::ImageType::Filled)
            fills[name] = image->fillAmount();
    }
    state["active"] = std::move(active);
    state["visible"] = std::move(visible);
    state["texts"] = std::move(texts);
    state["buttons"] = std::move(buttons);
    state["fills"] = std::move(fills);
    state["rects"] = std::move(rects);
}

}  // namespace

json DumpJson(engine::Engine& engine) {
    const engine::Time& time = engine.world().time();
    json state = {
        {"scene", engine.world().sceneName()},   {"frame", time.frameCount},    {"time", time.time},
        {"realtime", time.realtimeSinceStartup}, {"timeScale", time.timeScale},
    };
    engine::Vec2 canvas = engine::Canvas::SizeInUse();
    state["canvas"] = json::array({std::lround(canvas.x), std::lround(canvas.y)});
    AddComponentSections(state, engine.world());
    AddInterface(state, engine.world());
    state["store"] = StoreSection(engine.prefs());
    return state;
}

std::string DumpState(engine::Engine& engine) {
    // Text from the save or the game may hold bytes that are not UTF-8; the dump shows them replaced.
    return DumpJson(engine).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace lapmon::session
