#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace lapmon {

class Tile;

// The board: 4 to 8 active tiles placed on the prepared layout for their number.
class TileManager : public engine::ComponentOf<TileManager> {
public:
    static constexpr int kBaseTiles = 4;
    static constexpr int kMaxExtraTiles = 4;

    std::vector<engine::Ref<engine::Transform>> tilePositionsParents;
    std::vector<engine::Ref<Tile>> tiles;
    engine::Ref<engine::Transform> tilePositionsParent;
    int tileCount = kBaseTiles;

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    bool IsThereEmptySlot() const;
    Tile* FirstEmptyTile() const;
    void IncreaseTileCount();
    void ClearAllTiles();
    void OpenTilePositions();
    void DistrubuteTiles();

private:
    static int StoredExtraTiles();
    void Relayout();

    bool wasAlive = false;
};

}  // namespace lapmon
