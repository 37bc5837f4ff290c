#pragma once

#include <optional>
#include <string>

#include "game/core/game_types.h"

namespace lapmon {

// The fixed store keys; each member's name is its key text.
enum class kword {
    level, tutorial, evolutionLine, coin, coinPerSpawnTier, lastCPS, starterLevel, totalSpawnCount,
    starterNo, tileCount, shinyEvo, starterPicked, fightOnStart, hasFought, hasDoor2, hasDoor3,
    haptics, sounds,
};

// The record of a saved tile monster.
struct MonsterSave {
    MonsterSave(MonsterName name, int lvl, int shiny) : monsterName(name), level(lvl), shinyLeft(shiny) {}
    MonsterName monsterName;
    int level;
    int shinyLeft;
};

// All game reads and writes of the store go through here, at once; there is no save step.
class MData {
public:
    static std::string KeyOf(kword k);

    static void Save(kword k, int d);
    static int Load(kword k);
    static void Save(kword k, float d, bool isFloat);
    static float Load(kword k, bool isFloat);
    // 1000 for a store that never held coins; a stored 0 stays 0.
    static int Coin();

    static void Save(MonsterName monsterName);  // the evolution into it has been shown
    static bool Load(MonsterName monsterName);
    static void VictoryCame(MonsterName monsterName);
    static bool HasVictory(MonsterName monsterName);

    static void SaveTileMonsterData(MonsterName mname, int lvl, int tileID, int shinyLeft);
    // None when the tile holds no record, or when the record names no species (then it is
    // deleted, with a warning, so that a damaged save cannot crash the board).
    static std::optional<MonsterSave> TilesSavedMonster(int tileID);
    static void DeleteSavedMonsterData(int tileID);

    static std::string MonsterKey(int tileID) { return "monster" + std::to_string(tileID); }
    static std::string LevelKey(int tileID) { return "monsterlevel" + std::to_string(tileID); }
    static std::string ShinyKey(int tileID) { return "shiny" + std::to_string(tileID); }
};

}  // namespace lapmon
