#pragma once

#include <array>
#include <string>

#include "engine/core/json_reader.h"
#include "game/core/game_types.h"

namespace lapmon {

// One side of a species' battle: what the battle shows and how its attacks act.
struct BattleSide {
    MonsterName looks = MonsterName::spark;  // the species whose body it wears
    std::string monsterName;
    std::string lowAttackStr, highAttackStr;
    int healAttackNo = 0;  // 1: the low attack heals its user, 2: the high one, else neither
    bool isFinalEvolution = false;
};

// The player's monster of a species and its rival.
struct BattleTemplate {
    BattleSide player, rival;
};

using BattleTemplates = std::array<BattleTemplate, kSpeciesCount>;  // by species value

// Reads battles.json: one entry per species in MonsterName order; every adult is a final evolution.
BattleTemplates ReadBattleTemplates(const engine::JsonValue& root);

}  // namespace lapmon
