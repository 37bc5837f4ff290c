/*
 * Decides how many board tiles are open and puts them in place. The store holds only the extra
 * tiles above baseTiles; Start, IncreaseTileCount and ClearAllTiles turn that number into
 * tileCount and then run Relayout. Relayout picks the prepared layout with as many children as
 * there are tiles, moves each open tile onto the child of the same index, and gives the track its
 * runner limit, so tileCount has to be set before it runs.
 */
#include "game/board/tile_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/ui/canvas_group.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"
#include "game/core/m_data.h"

namespace lapmon {

// A damaged store must not ask for more tiles than the board has.
int TileManager::StoredExtraTiles() const { return MData::Load(kword::tileCount, 0, maxTiles - baseTiles); }

void TileManager::Start() {
    tileCount = StoredExtraTiles() + baseTiles;
    Relayout();
}

// The track takes one runner for every tilesPerRunner tiles.
void TileManager::Relayout() {
    // The layout must be chosen first, because DistrubuteTiles reads tilePositionsParent. The
    // runner division rounds down: 7 tiles at 3 per runner allow 2 runners.
    OpenTilePositions();
    DistrubuteTiles();
    if (RunArea* track = runArea.get()) track->UpdateMaxRunnerCount(tileCount / std::max(1, tilesPerRunner));
}

// When no layout has exactly tileCount children, each one is switched off and tilePositionsParent
// keeps its earlier value.
void TileManager::OpenTilePositions() {
    for (const auto& layout : tilePositionsParents) {
        engine::Transform* positions = layout.get();
        if (!positions) continue;
        bool matches = positions->childCount() == tileCount;
        positions->gameObject().SetActive(matches);
        if (matches) tilePositionsParent = positions;
    }
}

void TileManager::DistrubuteTiles() {
    engine::Transform* layout = tilePositionsParent.get();
    Tile::MonsterFit fit;
    // layoutFits runs parallel to tilePositionsParents, so the chosen layout's index finds its
    // fit; a layout beyond the end of layoutFits leaves the default.
    for (size_t i = 0; i < tilePositionsParents.size() && i < layoutFits.size(); ++i)
        if (layout && tilePositionsParents[i].get() == layout) fit = layoutFits[i];
    BoardHost* board = host.get();
    for (int j = 0; j < static_cast<int>(tiles.size()); ++j) {
        Tile* tile = tiles[j].get();
        if (!tile) continue;
        bool active = j < tileCount && layout && j < layout->childCount();
        tile->gameObject().SetActive(active);
        if (!active) continue;
        tile->transform().SetPosition(layout->GetChild(j)->position());
        tile->transform().SetLocalScale(layout->GetChild(j)->localScale());
        tile->monsterFit = fit;
        // Saved monsters are brought back on the first pass only. Later passes just move what the
        // tiles already hold.
        if (wasAlive)
            tile->PositionUpdate();
        else if (board)
            board->SpawnSavedMonster(*tile);
    }
    wasAlive = true;
}

bool TileManager::IsThereEmptySlot() const { return FirstEmptyTile() != nullptr; }

Tile* TileManager::FirstEmptyTile() const {
    int active = std::min(tileCount, static_cast<int>(tiles.size()));
    for (int j = 0; j < active; ++j)
        if (Tile* tile = tiles[j].get(); tile && !tile->isFilled) return tile;
    return nullptr;
}

void TileManager::IncreaseTileCount() {
    // At the limit the count stays put: with 4 base and 8 maximum tiles, 4 stored extras give
    // min(5, 4) = 4, so 8 tiles again.
    int extra = std::min(StoredExtraTiles() + 1, maxTiles - baseTiles);
    MData::Save(kword::tileCount, extra);
    tileCount = extra + baseTiles;
    Relayout();
}

void TileManager::ClearAllTiles() {
    MData::Save(kword::tileCount, 0);
    tileCount = baseTiles;
    // Closed tiles are emptied too, and before Relayout deactivates the extra ones.
    for (const auto& tile : tiles)
        if (Tile* t = tile.get()) t->DeleteAndDestroyMonster();
    // The runners went with their tiles.
    if (RunArea* track = runArea.get()) track->Nullify();
    Relayout();
}

namespace {

nlohmann::json MonsterEntry(const Monster* monster) {
    if (!monster) return nullptr;
    return {{"species", ToString(monster->monsterName)},
            {"level", monster->levelno},
            {"shiny", monster->shinyLeft},
            {"state", static_cast<int>(monster->monsterState)},
            {"exhaustRemaining", monster->exhaustRemaining},
            {"asleep", monster->Asleep()},
            {"scale", monster->ModelScale()},
            {"screen", monster->ScreenBox(monster->monsterState != MonsterState::onArea)}};
}

}  // namespace

// The tiles in board order, each with its monster.
void TileManager::AddToDump(nlohmann::json& state) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : tiles)
        if (const Tile* tile = entry.get())
            list.push_back({{"id", tile->tileID},
                            {"active", tile->gameObject().activeInHierarchy()},
                            {"filled", tile->isFilled},
                            {"monster", MonsterEntry(tile->GetMonsterData())}});
    state["tiles"] = std::move(list);
}

}  // namespace lapmon
