/*
 * Compares the game's own records with one another once a frame and counts each disagreement as a
 * break. Check runs four comparisons in turn; they read the live world or the preferences and pass
 * what they find to Break, which stamps it with the frame count. A mismatch that persists is
 * counted again on each check. Only the stale access comparison carries a value from one check to
 * the next, the total it measures growth against.
 */
#include "platform/autoplay/invariant_checker.h"

#include "engine/core/ref.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"
#include "game/core/m_data.h"
#include "game/manager/kelm_manager.h"

namespace lapmon::autoplay {

// Starting from the registry's present count keeps stale reads made before this checker existed
// out of its breaks.
InvariantChecker::InvariantChecker(engine::Engine& engine)
    : engine_(engine), staleAccessesSeen_(engine::ObjectRegistry::StaleAccessCount()) {}

void InvariantChecker::Check() {
    ++framesChecked_;
    CheckTiles();
    CheckRunners();
    CheckCoins();
    CheckStaleAccesses();
}

// The count goes on after the message list is full, so a long run keeps its first 20 messages and
// still a full total.
void InvariantChecker::Break(const std::string& what) {
    ++breaks_;
    if (messages_.size() < kKeptMessages)
        messages_.push_back("frame " + std::to_string(engine_.world().time().frameCount) + ": " + what);
}

// A filled tile holds a live monster and an empty one none; the save holds the record of exactly
// the monsters on the board.
void InvariantChecker::CheckTiles() {
    const engine::Prefs& prefs = engine_.prefs();
    for (const Tile* tile : engine_.world().FindObjectsOfType<Tile>(true)) {
        std::string id = "tile " + std::to_string(tile->tileID);
        const Monster* monster = tile->GetMonsterData();
        // A tile can still point at a monster whose game object is destroyed; that counts as no
        // monster, so a tile still marked filled breaks below.
        if (monster && monster->gameObject().destroyed()) monster = nullptr;
        if (tile->isFilled != (monster != nullptr))
            Break(id + (tile->isFilled ? " is filled without a monster" : " holds a monster but is not filled"));
        bool recorded = prefs.HasKey(MData::MonsterKey(tile->tileID));
        if (!monster) {
            if (recorded) Break(id + " is empty but the save has a monster on it");
            continue;
        }
        if (!recorded) {
            Break(id + " has a monster the save does not know");
            continue;
        }
        // Reached only with both a monster and a record: a level 3 monster saved as level 2 breaks
        // here.
        int species = prefs.GetInt(MData::MonsterKey(tile->tileID));
        int level = prefs.GetInt(MData::LevelKey(tile->tileID));
        int shiny = prefs.GetInt(MData::ShinyKey(tile->tileID));
        if (species != static_cast<int>(monster->monsterName) || level != monster->levelno ||
            shiny != monster->shinyLeft)
            Break(id + " saved as species " + std::to_string(species) + " level " + std::to_string(level) + " shiny " +
                  std::to_string(shiny) + ", holds " + std::string(ToString(monster->monsterName)) + " level " +
                  std::to_string(monster->levelno) + " shiny " + std::to_string(monster->shinyLeft));
    }
}

void InvariantChecker::CheckRunners() {
    const RunArea* track = engine_.world().FindFirstObjectOfType<RunArea>(true);
    if (!track) return;
    int onTrack = 0;
    for (const Monster* monster : engine_.world().FindObjectsOfType<Monster>(true))
        if (monster->monsterState == MonsterState::onArea && monster->myTile) ++onTrack;
    if (track->RunnerCount() != onTrack)
        Break("the runner count is " + std::to_string(track->RunnerCount()) + " with " + std::to_string(onTrack) +
              " monsters on the track");
}

void InvariantChecker::CheckCoins() {
    const KelmManager* manager = KelmManager::live.get();
    if (manager && manager->coin < 0) Break("coins are negative: " + std::to_string(manager->coin));
    int saved = engine_.prefs().GetInt(MData::KeyOf(kword::coin));
    if (saved < 0) Break("the saved coins are negative: " + std::to_string(saved));
}

void InvariantChecker::CheckStaleAccesses() {
    uint64_t count = engine::ObjectRegistry::StaleAccessCount();
    // Growth since the last look makes one break, however many reads it covers: from 4 to 7 gives
    // one message naming 3.
    if (count == staleAccessesSeen_) return;
    Break(std::to_string(count - staleAccessesSeen_) + " reads through a handle whose object was gone");
    staleAccessesSeen_ = count;
}

}  // namespace lapmon::autoplay
