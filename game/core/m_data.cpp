/*
 * Maps typed game values onto string keys in the current preference store. Fixed keys take their
 * text from the kword list, while per-species and per-tile keys are built from a name or tile
 * number. The ranged Load and TilesSavedMonster also repair the store as they read, so a read can
 * write or delete.
 */
#include "game/core/m_data.h"

#include <array>
#include <limits>

#include "engine/core/log.h"
#include "engine/store/prefs.h"

namespace lapmon {
namespace {
#define LAPMON_KWORD_TEXT(name) #name,
// Expanded from the same list as kword, so an enumerator's value is its index here.
constexpr std::array kKeyNames = {LAPMON_KWORD_KEYS(LAPMON_KWORD_TEXT)};
#undef LAPMON_KWORD_TEXT

engine::Prefs& Store() { return engine::Prefs::Current(); }
// An integer reads the same whatever the fallback; any other value reads as the fallback.
bool HoldsInt(const std::string& key) { return Store().GetInt(key, 0) == Store().GetInt(key, 1); }
std::string HappenedKey(MonsterName m) { return std::string(ToString(m)) + "_happened"; }
std::string VictoryKey(MonsterName m) { return std::string(ToString(m)) + "victory"; }
}  // namespace

std::string MData::KeyOf(kword k) { return kKeyNames.at(static_cast<size_t>(k)); }

void MData::Save(kword k, int d) { Store().SetInt(KeyOf(k), d); }
int MData::Load(kword k) { return Store().GetInt(KeyOf(k)); }
void MData::Save(kword k, float d, bool) { Store().SetFloat(KeyOf(k), d); }
// The bool's value is ignored; it only selects the float overload, since return type alone cannot.
float MData::Load(kword k, bool) { return Store().GetFloat(KeyOf(k)); }

// The type test must precede the range test, or unreadable data would pass as GetInt's fallback.
// With a range of 0 to 3, a stored 7 returns 3 and is rewritten as 3. whenAbsent is returned
// unclamped and is not stored.
int MData::Load(kword k, int min, int max, int whenAbsent) {
    const std::string key = KeyOf(k);
    if (!Store().HasKey(key)) return whenAbsent;
    if (!HoldsInt(key)) {
        engine::Log::Warning("the stored " + key + " is not a whole number; it was removed");
        Store().DeleteKey(key);
        return whenAbsent;
    }
    int stored = Store().GetInt(key);
    int value = InRange(key, stored, min, max);
    if (value != stored) Store().SetInt(key, value);
    return value;
}

int MData::InRange(const std::string& key, int value, int min, int max) {
    if (value >= min && value <= max) return value;
    int clamped = value < min ? min : max;
    engine::Log::Warning("the stored " + key + " " + std::to_string(value) + " is outside " + std::to_string(min) +
                         " to " + std::to_string(max) + "; it reads as " + std::to_string(clamped));
    return clamped;
}

// A stored negative balance becomes 0.
int MData::Coin(int startCoins) { return Load(kword::coin, 0, std::numeric_limits<int>::max(), startCoins); }

void MData::Save(MonsterName monsterName) { Store().SetInt(HappenedKey(monsterName), 1); }
bool MData::Load(MonsterName monsterName) { return Store().GetInt(HappenedKey(monsterName)) == 1; }
void MData::VictoryCame(MonsterName monsterName) { Store().SetInt(VictoryKey(monsterName), 1); }
bool MData::HasVictory(MonsterName monsterName) { return Store().GetInt(VictoryKey(monsterName)) == 1; }

// Tile 4 uses "monster4", "monsterlevel4" and "shiny4". The first alone decides whether a record
// exists.
void MData::SaveTileMonsterData(MonsterName mname, int lvl, int tileID, int shinyLeft) {
    Store().SetInt(MonsterKey(tileID), static_cast<int>(mname));
    Store().SetInt(LevelKey(tileID), lvl);
    Store().SetInt(ShinyKey(tileID), shinyLeft);
}

std::optional<MonsterSave> MData::TilesSavedMonster(int tileID) {
    const std::string key = MonsterKey(tileID);
    if (!Store().HasKey(key)) return std::nullopt;
    // HoldsInt comes first because a non-integer would read as a fallback number that might name a
    // species.
    auto name = HoldsInt(key) ? MonsterNameFromValue(Store().GetInt(key)) : std::nullopt;
    if (!name) {
        engine::Log::Warning("the stored " + key + " names no species; the record of tile " + std::to_string(tileID) +
                             " was removed");
        DeleteSavedMonsterData(tileID);
        return std::nullopt;
    }
    // Level and shiny count are passed on as read; only the species is validated here.
    return MonsterSave(*name, Store().GetInt(LevelKey(tileID)), Store().GetInt(ShinyKey(tileID)));
}

void MData::DeleteSavedMonsterData(int tileID) {
    Store().DeleteKey(MonsterKey(tileID));
    Store().DeleteKey(LevelKey(tileID));
    Store().DeleteKey(ShinyKey(tileID));
}

}  // namespace lapmon
