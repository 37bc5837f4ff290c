#pragma once

#include <optional>
#include <string>

#include "game/core/game_types.h"

namespace lapmon {

// The fixed store keys, listed once: the enum and the key texts are both made from this list.
// clang-format off
#define LAPMON_KWORD_KEYS(KEY) \
    KEY(level) KEY(tutorial) KEY(evolutionLine) KEY(coin) KEY(coinPerSpawnTier) KEY(lastCPS) KEY(starterLevel) \
    KEY(totalSpawnCount) KEY(starterNo) KEY(tileCount) KEY(shinyEvo) KEY(starterPicked) KEY(fightOnStart) \
    KEY(hasFought) KEY(hasDoor2) KEY(hasDoor3) KEY(haptics) KEY(sounds) KEY(afterMatchOwed)
// clang-format on

// The fixed store keys; each member's name is its key text.
enum class kword {
#define LAPMON_KWORD_MEMBER(name) name,
    LAPMON_KWORD_KEYS(LAPMON_KWORD_MEMBER)
#undef LAPMON_KWORD_MEMBER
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
    // The stored value brought into [min, max]: a value outside is clamped and written back, a
    // value that is not an integer is removed, each with a warning naming the key; an absent key
    // reads as `whenAbsent`.
    static int Load(kword k, int min, int max, int whenAbsent = 0);
    // The value within [min, max], with a warning naming the key when it was not.
    static int InRange(const std::string& key, int value, int min, int max);
    // The start balance for a store that never held coins; a stored 0 stays 0.
    static int Coin(int startCoins);

    static void Save(MonsterName monsterName);  // the evolution into it has been shown
    static bool Load(MonsterName monsterName);
    static void VictoryCame(MonsterName monsterName);
    static bool HasVictory(MonsterName monsterName);

    static void SaveTileMonsterData(MonsterName mname, int lvl, int tileID, int shinyLeft);
    // None when the tile holds no record, or when the record names no species: an unknown number,
    // or a value that is not a number (then it is deleted, with a warning, so that a damaged save
    // cannot crash the board).
    static std::optional<MonsterSave> TilesSavedMonster(int tileID);
    static void DeleteSavedMonsterData(int tileID);

    static std::string MonsterKey(int tileID) { return "monster" + std::to_string(tileID); }
    static std::string LevelKey(int tileID) { return "monsterlevel" + std::to_string(tileID); }
    static std::string ShinyKey(int tileID) { return "shiny" + std::to_string(tileID); }
};

}  // namespace lapmon
