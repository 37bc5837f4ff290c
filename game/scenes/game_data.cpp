#include "game/scenes/game_data.h"

#include <cstdlib>

namespace lapmon {

GameData LoadGameData(const std::string& contentFolder) {
    return {LoadContent(contentFolder), engine::LoadLayout(contentFolder + "/layouts/game_scene.json"),
            engine::LoadLayout(contentFolder + "/layouts/standalone_battle.json"),
            engine::LoadLayout(contentFolder + "/layouts/services.json")};
}

std::string DefaultContentFolder() {
    if (const char* folder = std::getenv("LAPMON_CONTENT"); folder && *folder) return folder;
    return LAPMON_CONTENT_DIR;
}

}  // namespace lapmon
