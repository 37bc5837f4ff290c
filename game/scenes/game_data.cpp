#include "game/scenes/game_data.h"

#include <cstdlib>

namespace lapmon {

GameData LoadGameData(const std::string& contentFolder) {
    const std::string layouts = contentFolder + "/layouts/";
    GameData data{LoadContent(contentFolder),
                  engine::LoadLayout(layouts + "game_scene.json"),
                  engine::LoadLayout(layouts + "standalone_battle.json"),
                  engine::LoadLayout(layouts + "launch_scene.json"),
                  engine::LoadLayout(layouts + "picker_scene.json"),
                  engine::LoadLayout(layouts + "services.json"),
                  LoadServicesConfig(contentFolder),
                  {}};
    data.texts = Texts(data.services.languages, data.services.i18ns);
    return data;
}

std::string DefaultContentFolder() {
    if (const char* folder = std::getenv("LAPMON_CONTENT"); folder && *folder) return folder;
    return LAPMON_CONTENT_DIR;
}

}  // namespace lapmon
