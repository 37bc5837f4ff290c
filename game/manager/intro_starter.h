#pragma once

#include "engine/core/component.h"
#include "game/core/game_types.h"

namespace lapmon {

// What the game manager asks of the introduction of a new line, which sits above it: the
// introduction implements it and the scene builder hands it over.
class IntroStarter : public engine::Component {
public:
    virtual void IntroTime(MonsterName monsterName) = 0;
    // True while the introduction covers the board.
    virtual bool IntroOnShow() const = 0;
};

}  // namespace lapmon
