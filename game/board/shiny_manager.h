#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace lapmon {

class Monster;

// Shiny monsters: the per-species charge limits, and the check after each purchase that may
// offer the new monster as a shiny. The offer's panel and its payment are not built yet.
class ShinyManager : public engine::ComponentOf<ShinyManager> {
public:
    std::vector<int> shinyRates;     // offer interval by species value
    std::vector<int> shinyBreedMax;  // charge limit by species value
    engine::Ref<Monster> theMonster;

    void ShinyCheck(Monster& monster, int spawnCount);
    int ShinyLeftMaximum(MonsterName monsterName) const;
};

}  // namespace lapmon
