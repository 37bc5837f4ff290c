#pragma once

#include <string>

#include "engine/ui/layout.h"
#include "game/core/content.h"
#include "game/core/texts.h"
#include "game/services/qn_config.h"

namespace lapmon {

// Everything the scenes are built from, read and checked once at start-up.
struct GameData {
    Content content;
    engine::StyleSheet styles;  // the palette and the interface kit every layout draws on
    engine::Layout gameLayout;
    engine::Layout standaloneBattleLayout;
    engine::Layout launchLayout;
    engine::Layout pickerLayout;
    engine::Layout servicesLayout;  // the services root's panels, kept across scenes
    QnConfig services;              // the A/B loader's samples name scenes
    Texts texts;                    // every text the scenes show, in each language
};

// Throws ContentError naming the file and the field.
GameData LoadGameData(const std::string& contentFolder);
std::string DefaultContentFolder();

}  // namespace lapmon
