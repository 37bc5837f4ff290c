/*
 * Answers name lookups from a cached map of the scene's RectTransform objects, rebuilt when a
 * lookup suggests it is stale. The list size and scene load count saved at each rebuild tell
 * whether a missing name is worth another scan.
 */
#include "platform/autoplay/widget_finder.h"

#include "engine/ui/rect_transform.h"

namespace lapmon::autoplay {

const engine::GameObject* WidgetFinder::Find(const std::string& name) {
    auto found = index_.find(name);
    const engine::GameObject* object = found != index_.end() ? found->second.get() : nullptr;
    if (object && !object->destroyed() && object->name() == name) return object;
    const bool listChanged = world_.ComponentsOfType<engine::RectTransform>().size() != indexedCount_ ||
                             world_.sceneLoadCount() != indexedLoads_;
    // A cached object that was destroyed or renamed gets past this test and forces a rebuild.
    if (!object && !listChanged) return nullptr;
    Index();
    found = index_.find(name);
    return found != index_.end() ? found->second.get() : nullptr;
}

void WidgetFinder::Index() {
    const auto& rects = world_.ComponentsOfType<engine::RectTransform>();
    index_.clear();
    for (engine::Component* rect : rects)
        if (!rect->gameObject().destroyed()) index_[rect->gameObject().name()] = &rect->gameObject();
    indexedCount_ = rects.size();
    indexedLoads_ = world_.sceneLoadCount();
}

}  // namespace lapmon::autoplay
