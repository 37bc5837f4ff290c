#pragma once

#include "engine/core/component.h"
#include "game/core/game_types.h"

namespace lapmon {

// What the game manager asks of the battle above it: the battle component implements it and the
// scene builder hands it over, so the manager never reaches up into the battle.
class BattleStarter : public engine::Component {
public:
    // A battle of the line's `species`: a quick one (from the fight button) or an evolution's.
    virtual void BattleTime(MonsterName species, bool quick) = 0;
};

}  // namespace lapmon
