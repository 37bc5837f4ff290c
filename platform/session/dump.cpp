#include "platform/session/dump.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace lapmon::session {
namespace {

using nlohmann::json;

// Each component that describes itself adds its section, in creation order.
void AddComponentSections(json& state, const engine::World& world) {
    for (const engine::Component* component : world.dumpingComponents())
        if (!component->gameObject().destroyed()) component->AddToDump(state);
}

// The interface objects' widgets of type T, each the first of its kind on its object, by the
// object's name.
template <class T, class Entry>
void AddWidgets(json& map, const engine::World& world, Entry entry) {
    for (engine::Component* component : world.ComponentsOfType<T>()) {
        const engine::GameObject& object = component->gameObject();
        if (object.destroyed() || object.GetComponent<T>() != component ||
            !object.GetComponent<engine::RectTransform>())
            continue;
        if (std::optional<json> value = entry(static_cast<const T&>(*component))) map[object.name()] = *value;
    }
}

// Every interface object by name: whether it shows, and what its widgets hold. Read from the
// world's lists of each widget type, not by asking every object for each.
void AddInterface(json& state, const engine::World& world) {
    json active = json::object(), visible = json::object(), texts = json::object(), buttons = json::object(),
         fills = json::object();
    for (engine::Component* rect : world.ComponentsOfType<engine::RectTransform>()) {
        const engine::GameObject& object = rect->gameObject();
        if (object.destroyed()) continue;
        active[object.name()] = object.activeInHierarchy();
        visible[object.name()] = Visible(object);
    }
    AddWidgets<engine::Text>(texts, world, [](const engine::Text& text) { return json(text.text()); });
    AddWidgets<engine::Button>(buttons, world,
                               [](const engine::Button& button) { return json(button.IsInteractable()); });
    AddWidgets<engine::Slider>(fills, world, [](const engine::Slider& slider) { return json(slider.value()); });
    AddWidgets<engine::Image>(fills, world, [](const engine::Image& image) -> std::optional<json> {
        if (image.type() != engine::ImageType::Filled || image.gameObject().GetComponent<engine::Slider>())
            return std::nullopt;
        return json(image.fillAmount());
    });
    state["active"] = std::move(active);
    state["visible"] = std::move(visible);
    state["texts"] = std::move(texts);
    state["buttons"] = std::move(buttons);
    state["fills"] = std::move(fills);
}

json DumpStore(const engine::Prefs& prefs) {
    json store = json::object();
    for (const auto& [key, value] : prefs.Entries())
        std::visit([&store, &key = key](const auto& v) { store[key] = v; }, value);
    return store;
}

}  // namespace

// What a player sees: active, not shrunk to nothing, and not fully transparent (a graphic of its
// own that is switched off or clear, or a fade over it that hides it).
bool Visible(const engine::GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    engine::Vec3 scale = object.transform().lossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    if (const auto* graphic = object.GetComponent<engine::Graphic>())
        return graphic->enabled() && graphic->EffectiveColor().a > 0;
    return engine::CanvasGroup::EffectiveAlpha(object) > 0;
}

json DumpSections(engine::Engine& engine) {
    const engine::Time& time = engine.world().time();
    json state = {
        {"scene", engine.world().sceneName()},   {"frame", time.frameCount},    {"time", time.time},
        {"realtime", time.realtimeSinceStartup}, {"timeScale", time.timeScale},
    };
    AddComponentSections(state, engine.world());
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
