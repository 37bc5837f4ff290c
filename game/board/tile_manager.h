#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "game/board/tile.h"

namespace lapmon {

class Tile;
class BoardHost;
class RunArea;

// The board: baseTiles to maxTiles active tiles placed on the prepared layout for their number.
class TileManager : public engine::ComponentOf<TileManager> {
public:
    engine::Ref<BoardHost> host;
    int baseTiles = 0;  // from the content, set by the scene builder
    int maxTiles = 0;
    int tilesPerRunner = 1;
    engine::Ref<RunArea> runArea;
    std::vector<engine::Ref<engine::Transform>> tilePositionsParents;
    std::vector<Tile::MonsterFit> layoutFits;  // for each layout, how tall its monsters stand
    std::vector<engine::Ref<Tile>> tiles;
    engine::Ref<engine::Transform> tilePositionsParent;
    int tileCount = 0;

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    bool IsThereEmptySlot() const;
    Tile* FirstEmptyTile() const;
    void IncreaseTileCount();
    void ClearAllTiles();
    void OpenTilePositions();
    void DistrubuteTiles();

private:
    int StoredExtraTiles() const;
    void Relayout();

    bool wasAlive = false;
};

}  // namespace lapmon
