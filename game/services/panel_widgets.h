#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"

// Small steps the services' panels share: showing an object that may be gone, binding a button
// that may be gone, and naming a copied entry.
namespace lapmon::panel {

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->SetActive(active);
}

inline void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.get()) b->onClick.AddListener(std::move(action));
}

// Every object of a copy whose name starts with the template's takes the copy's name instead, so
// that "langEN" and "langENFlag" become "langFR" and "langFRFlag".
inline void RenameTree(engine::GameObject& object, const std::string& from, const std::string& to) {
    if (object.name().rfind(from, 0) == 0) object.SetName(to + object.name().substr(from.size()));
    for (engine::Transform* child : object.transform().children()) RenameTree(child->gameObject(), from, to);
}

}  // namespace lapmon::panel
