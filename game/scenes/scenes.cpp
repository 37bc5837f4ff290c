#include "game/scenes/scenes.h"

#include "game/scenes/game_scene.h"

namespace lapmon {

std::vector<std::string> SceneNames() { return {kStarterSceneNames.begin(), kStarterSceneNames.end()}; }

void RegisterScenes(engine::World& world, const GameData& data) {
    for (const std::string& name : SceneNames())
        world.AddScene(name, [&data, name](engine::World& w) { BuildGameScene(w, data, name); });
}

}  // namespace lapmon
