#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace lapmon::autoplay {

// Finds the interface objects of the live scene by name, as the dump's name maps do (the last
// made of a name), without a scan of the scene for each: the index is made again only when a
// name it gave is gone or renamed, or one it lacks may have come since.
class WidgetFinder {
public:
    explicit WidgetFinder(const engine::World& world) : world_(world) {}
    const engine::GameObject* Find(const std::string& name);

private:
    void Index();

    const engine::World& world_;
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> index_;
    // What the world's interface list held at the last indexing.
    size_t indexedCount_ = 0;
    int indexedLoads_ = -1;
};

}  // namespace lapmon::autoplay
