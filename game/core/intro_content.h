#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/json_reader.h"
#include "game/core/game_types.h"

namespace lapmon {

// A species' introduction: the picture on the panel and its pages, in order (rich text).
struct IntroData {
    std::string mySprite;
    std::vector<std::string> infoTXT;
};

using IntroDatas = std::array<IntroData, kSpeciesCount>;  // by species value

// Reads intros.json: one entry per species in MonsterName order, each a picture (a species whose
// full picture shows) and two or three pages.
IntroDatas ReadIntroDatas(const engine::JsonValue& root);

}  // namespace lapmon
