#include "game/scenes/scenes.h"

#include <algorithm>
#include <utility>

#include "game/scenes/game_scene.h"
#include "game/scenes/launch_scene.h"
#include "game/scenes/picker_scene.h"
#include "game/scenes/services_panel.h"
#include "game/scenes/standalone_battle_scene.h"

namespace lapmon {
namespace {

using Builder = std::function<void(engine::World&, const GameData&)>;

// The one scene list: build index 0 is the launch scene and index 1 the picker. The A/B loader's
// samples name scenes of their own, which lead on to the picker; a sample that names a scene
// already listed loads that one.
std::vector<std::pair<std::string, Builder>> SceneList(const GameData& data) {
    std::vector<std::pair<std::string, Builder>> scenes = {{kLaunchScene, BuildLaunchScene},
                                                           {kPickerScene, BuildPickerScene}};
    for (const std::string_view name : kStarterSceneNames)
        scenes.emplace_back(name,
                            [name](engine::World& w, const GameData& d) { BuildGameScene(w, d, std::string(name)); });
    scenes.emplace_back(kStandaloneBattleScene, BuildStandaloneBattleScene);
    scenes.emplace_back(kLoadingScene, BuildLoadingScene);
    for (const std::string& sample : {data.services.testA, data.services.testB})
        if (std::none_of(scenes.begin(), scenes.end(), [&](const auto& scene) { return scene.first == sample; }))
            scenes.emplace_back(sample, BuildPickerScene);
    return scenes;
}

}  // namespace

std::vector<std::string> SceneNames(const GameData& data) {
    std::vector<std::string> names;
    for (const auto& scene : SceneList(data)) names.push_back(scene.first);
    return names;
}

// A scene shows the current language from its first frame.
void RegisterScenes(engine::World& world, const GameData& data) {
    Texts::SetCurrent(data.texts);
    for (auto& [name, build] : SceneList(data))
        world.AddScene(name, [&data, build = std::move(build)](engine::World& w) {
            build(w, data);
            Texts::Refresh(w);
        });
}

void CheckNeededWidgets(const GameData& data) {
    LaunchWidgets().Check(data.launchLayout);
    PickerWidgets().Check(data.pickerLayout);
    GameSceneWidgets().Check(data.gameLayout);
    StandaloneBattleWidgets().Check(data.standaloneBattleLayout);
    ServicesPanelWidgets().Check(data.servicesLayout);
}

}  // namespace lapmon
