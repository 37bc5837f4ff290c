#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace lapmon {

class Tile;

// One monster on the merge board. A catalogue entry is a template of this component; copies start
// with the template's values and their creator sets level, shiny charges and tile before Start.
class Monster : public engine::ComponentOf<Monster> {
public:
    bool finalMonster = false;
    engine::Ref<Tile> myTile;
    std::string monsterNameText;
    engine::Ref<Monster> nextEvolution;
    MonsterName monsterName = MonsterName::spark;
    MonsterState monsterState = MonsterState::onTile;
    int levelno = 1;
    int evolutionLevel = 15;
    int earningPerRound = 0;
    int earningPerLevel = 0;
    int startingLevel = 1;
    int stageNo = 1;
    int exhaustRemaining = 5;
    std::string myMonsterSprite;  // full picture
    std::string myHeadSprite;     // head picture
    float expMultiplier = 0.3f;
    float initialScale = 0.1f;
    float scalePerLevel = 0.001f;
    float levelUpFillAmount = 0;
    int shinyLeft = 0;
    bool hasTrail = false;
};

}  // namespace lapmon
