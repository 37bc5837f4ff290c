#pragma once

#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/json_reader.h"
#include "engine/core/transform.h"
#include "engine/ui/layout.h"
#include "game/scenes/needed_widgets.h"

namespace lapmon {

// Every object of the interface built from a layout by name, inactive ones included; layout names
// are unique. A widget the code needs that the layout lacks, or has of another kind, is the
// layout file's fault. Only the widgets `needed` lists may be looked up, as the content check
// reads that list.
class WidgetIndex {
public:
    WidgetIndex(engine::GameObject& root, const engine::Layout& layout, const NeededWidgets& needed)
        : source_(layout.source), needed_(needed) {
        Add(root);
    }

    engine::GameObject* Object(const std::string& name) const {
        needed_.Allow(name);
        return Find(name);
    }
    template <class T>
    T* Get(const std::string& name) const {
        needed_.Allow<T>(name);
        T* component = Find(name)->GetComponent<T>();
        if (!component) throw Missing(name, "a widget of another kind than the game needs");
        return component;
    }

private:
    engine::GameObject* Find(const std::string& name) const {
        auto found = objects_.find(name);
        if (found == objects_.end()) throw Missing(name, "no widget of that name");
        return found->second;
    }
    engine::DataError Missing(const std::string& name, const std::string& what) const {
        return engine::DataError(source_ + ": widgets: " + engine::Quoted(name) + ": " + what);
    }
    void Add(engine::GameObject& object) {
        objects_.emplace(object.name(), &object);
        for (engine::Transform* child : object.transform().children()) Add(child->gameObject());
    }
    std::string source_;
    const NeededWidgets& needed_;
    std::map<std::string, engine::GameObject*> objects_;
};

}  // namespace lapmon
