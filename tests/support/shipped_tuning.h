#pragma once

#include "game/core/content.h"
#include "game/scenes/game_data.h"

namespace lapmon::testing {

// The numbers the shipped content plays by, for tests that run the real game.
inline const Tuning& ShippedTuning() {
    static const Tuning tuning = LoadContent(DefaultContentFolder()).tuning;
    return tuning;
}

}  // namespace lapmon::testing
