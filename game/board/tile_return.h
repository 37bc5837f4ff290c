#pragma once

#include "engine/core/game_object.h"

namespace lapmon {

class Tile;

// The recall control on a runner's card: a press calls the tile's monster home.
class TileReturn : public engine::ComponentOf<TileReturn> {
public:
    explicit TileReturn(Tile* tile = nullptr) : myTile(tile) {}

    void OnPress() override;

private:
    engine::Ref<Tile> myTile;
};

}  // namespace lapmon
