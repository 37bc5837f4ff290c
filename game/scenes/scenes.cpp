#include "game/scenes/scenes.h"

#include <string>

#include "game/scenes/game_scene.h"

namespace lapmon {

namespace {
struct SceneEntry {
    const char* name;
    engine::World::SceneBuilder build;
};

const std::vector<SceneEntry>& Scenes() {
    static const std::vector<SceneEntry> scenes = {
        {"starter1", [](engine::World& w) { BuildGameScene(w); }},
        {"starter2", [](engine::World& w) { BuildGameScene(w); }},
        {"starter3", [](engine::World& w) { BuildGameScene(w); }},
    };
    return scenes;
}
}  // namespace

void RegisterScenes(engine::World& world) {
    for (const auto& scene : Scenes()) world.AddScene(scene.name, scene.build);
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const auto& scene : Scenes()) names.push_back(scene.name);
    return names;
}

}  // namespace lapmon
