#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/scenes/game_data.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon::testing {

// A copy of the shipped content in `folder`, with its file `file` changed by `edit`.
inline std::string EditedContentFile(const TempFolder& folder, const std::string& file,
                                     const std::function<void(nlohmann::json&)>& edit) {
    const std::string content = folder.File("content");
    std::filesystem::copy(DefaultContentFolder(), content, std::filesystem::copy_options::recursive);
    nlohmann::json data = nlohmann::json::parse(std::ifstream(content + "/" + file));
    edit(data);
    std::ofstream(content + "/" + file) << data.dump();
    return content;
}

// A copy of the shipped content in `folder`, with its tuning changed by `edit`.
inline std::string EditedContent(const TempFolder& folder, const std::function<void(nlohmann::json&)>& edit) {
    return EditedContentFile(folder, "tuning.json", edit);
}

// Battles decided by the first hit, so that a script reaches a battle's end at a known moment.
inline std::string OneHitBattles(const TempFolder& folder) {
    return EditedContent(folder, [](nlohmann::json& tuning) {
        for (const char* zone : {"yellow", "green", "red"})
            tuning["battle"].update({{std::string(zone) + "DamageMin", 1}, {std::string(zone) + "DamageMax", 1}});
    });
}

// A headless run of the first game scene over `content` and a store holding `prefs`.
inline GameRun RunGameOnContent(const std::string& content, const nlohmann::json& prefs, const std::string& script) {
    TempFolder folder;
    std::ofstream(folder.File("prefs.json")) << prefs.dump();
    setenv("LAPMON_CONTENT", content.c_str(), 1);
    GameRun run = RunGame(script, {"--memory", "--scene", "starter1", "--prefs", folder.File("prefs.json")});
    unsetenv("LAPMON_CONTENT");
    return run;
}

}  // namespace lapmon::testing
