/*
 * Reads a content folder into one GameData: the content, the style sheet, the layouts, the service
 * settings and the texts drawn from those settings.
 */
#include "game/scenes/game_data.h"

#include <cstdlib>

namespace lapmon {

GameData LoadGameData(const std::string& contentFolder) {
    const std::string layouts = contentFolder + "/layouts/";
    // Loaded first, because each layout below is read with these styles.
    engine::StyleSheet styles = engine::StyleSheet::Load(contentFolder + "/style.json");
    GameData data{LoadContent(contentFolder),
                  styles,
                  engine::LoadLayout(layouts + "game_scene.json", styles),
                  engine::LoadLayout(layouts + "standalone_battle.json", styles),
                  engine::LoadLayout(layouts + "launch_scene.json", styles),
                  engine::LoadLayout(layouts + "picker_scene.json", styles),
                  engine::LoadLayout(layouts + "services.json", styles),
                  LoadServicesConfig(contentFolder),
                  {}};
    // Filled last, as it needs the languages in data.services.
    data.texts = Texts(data.services.languages, data.services.i18ns);
    return data;
}

std::string DefaultContentFolder() {
    // A variable set to nothing counts as unset.
    if (const char* folder = std::getenv("LAPMON_CONTENT"); folder && *folder) return folder;
    return LAPMON_CONTENT_DIR;
}

}  // namespace lapmon
