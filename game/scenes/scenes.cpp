#include "game/scenes/scenes.h"

#include "game/scenes/game_scene.h"
#include "game/scenes/standalone_battle_scene.h"

namespace lapmon {

std::vector<std::string> SceneNames() {
    std::vector<std::string> names(kStarterSceneNames.begin(), kStarterSceneNames.end());
    names.push_back(kStandaloneBattleScene);
    return names;
}

void RegisterScenes(engine::World& world, const GameData& data) {
    for (const std::string_view name : kStarterSceneNames)
        world.AddScene(std::string(name),
                       [&data, name](engine::World& w) { BuildGameScene(w, data, std::string(name)); });
    world.AddScene(kStandaloneBattleScene, [&data](engine::World& w) { BuildStandaloneBattleScene(w, data); });
}

}  // namespace lapmon
