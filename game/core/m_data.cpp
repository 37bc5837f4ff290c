#include "game/core/m_data.h"

#include <array>

#include "engine/core/log.h"
#include "engine/store/prefs.h"

namespace lapmon {
namespace {
constexpr std::array<const char*, 18> kKeyNames = {
    "level", "tutorial", "evolutionLine", "coin", "coinPerSpawnTier", "lastCPS", "starterLevel",
    "totalSpawnCount", "starterNo", "tileCount", "shinyEvo", "starterPicked", "fightOnStart",
    "hasFought", "hasDoor2", "hasDoor3", "haptics", "sounds"};

engine::Prefs& Store() { return engine::Prefs::Current(); }
std::string HappenedKey(MonsterName m) { return std::string(ToString(m)) + "_happened"; }
std::string VictoryKey(MonsterName m) { return std::string(ToString(m)) + "victory"; }
}  // namespace

std::string MData::KeyOf(kword k) { return kKeyNames.at(static_cast<size_t>(k)); }

void MData::Save(kword k, int d) { Store().SetInt(KeyOf(k), d); }
int MData::Load(kword k) { return Store().GetInt(KeyOf(k)); }
void MData::Save(kword k, float d, bool) { Store().SetFloat(KeyOf(k), d); }
float MData::Load(kword k, bool) { return Store().GetFloat(KeyOf(k)); }

int MData::Coin() { return Store().HasKey(KeyOf(kword::coin)) ? Load(kword::coin) : 1000; }

void MData::Save(MonsterName monsterName) { Store().SetInt(HappenedKey(monsterName), 1); }
bool MData::Load(MonsterName monsterName) { return Store().GetInt(HappenedKey(monsterName)) == 1; }
void MData::VictoryCame(MonsterName monsterName) { Store().SetInt(VictoryKey(monsterName), 1); }
bool MData::HasVictory(MonsterName monsterName) { return Store().GetInt(VictoryKey(monsterName)) == 1; }

void MData::SaveTileMonsterData(MonsterName mname, int lvl, int tileID, int shinyLeft) {
    Store().SetInt(MonsterKey(tileID), static_cast<int>(mname));
    Store().SetInt(LevelKey(tileID), lvl);
    Store().SetInt(ShinyKey(tileID), shinyLeft);
}

std::optional<MonsterSave> MData::TilesSavedMonster(int tileID) {
    if (!Store().HasKey(MonsterKey(tileID))) return std::nullopt;
    int species = Store().GetInt(MonsterKey(tileID));
    auto name = MonsterNameFromValue(species);
    if (!name) {
        engine::Log::Warning("tile " + std::to_string(tileID) + " held a monster of unknown species " +
                             std::to_string(species) + "; its record was removed");
        DeleteSavedMonsterData(tileID);
        return std::nullopt;
    }
    return MonsterSave(*name, Store().GetInt(LevelKey(tileID)), Store().GetInt(ShinyKey(tileID)));
}

void MData::DeleteSavedMonsterData(int tileID) {
    Store().DeleteKey(MonsterKey(tileID));
    Store().DeleteKey(LevelKey(tileID));
    Store().DeleteKey(ShinyKey(tileID));
}

}  // namespace lapmon
