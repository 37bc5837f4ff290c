/*
 * Walks an object tree once and keeps a name-to-object map, from which callers fetch objects or
 * their components, with an exception instead of null on a miss.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace lapmon {

// Every object of the interface by name, inactive ones included; layout names are unique.
class WidgetIndex {
public:
    explicit WidgetIndex(engine::GameObject& root) { Add(root); }

    engine::GameObject* Object(const std::string& name) const {
        auto found = objects_.find(name);
        if (found == objects_.end()) throw std::logic_error("the game layout has no widget named " + name);
        return found->second;
    }
    template <class T>
    T* Get(const std::string& name) const {
        T* component = Object(name)->GetComponent<T>();
        if (!component) throw std::logic_error("the widget " + name + " has the wrong kind");
        return component;
    }

private:
    void Add(engine::GameObject& object) {
        // emplace keeps the first entry, so of two objects with one name the one met first,
        // parents before children, is found.
        objects_.emplace(object.name(), &object);
        for (engine::Transform* child : object.transform().children()) Add(child->gameObject());
    }
    // The pointers are not owned, and objects added or destroyed after construction are not
    // tracked.
    std::map<std::string, engine::GameObject*> objects_;
};

}  // namespace lapmon
