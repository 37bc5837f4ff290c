/*
 * Builds two start-up scenes from the one launch layout, each with its own loader component on a
 * fresh object that takes its delays from the content's launch tuning.
 */
#include "game/scenes/launch_scene.h"

#include "game/launch/load_scene_ab.h"
#include "game/launch/soft_launch_loader.h"
#include "game/scenes/widget_index.h"

namespace lapmon {

void BuildLaunchScene(engine::World& world, const GameData& data) {
    engine::BuildLayout(world, data.launchLayout);
    auto* loader = world.CreateObject("SoftLaunchLoader")->AddComponent<SoftLaunchLoader>();
    loader->abStuffDelay = data.content.tuning.launch.abStuffDelay;
    loader->loadSceneDelay = data.content.tuning.launch.loadSceneDelay;
}

void BuildLoadingScene(engine::World& world, const GameData& data) {
    WidgetIndex ui(*engine::BuildLayout(world, data.launchLayout), data.launchLayout, LaunchWidgets());
    auto* loader = world.CreateObject("LoadScene_AB")->AddComponent<LoadScene_AB>();
    // The loader gets the label's transform, not a text component, so LaunchWidgets lists the name
    // as a widget of any kind.
    loader->text = &ui.Object("loadingText")->transform();
    loader->testA = data.services.testA;
    loader->testB = data.services.testB;
    loader->loadDelay = data.content.tuning.launch.abLoadDelay;
    loader->swingSpeed = data.content.tuning.launch.labelSwingSpeed;
}

const NeededWidgets& LaunchWidgets() {
    static const NeededWidgets needed{NeededWidgets::Any({"loadingText"})};
    return needed;
}

}  // namespace lapmon
