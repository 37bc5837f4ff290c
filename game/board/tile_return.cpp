/*
 * Turns a press into the tile's recall; without a tile, nothing happens.
 */
#include "game/board/tile_return.h"

#include "game/board/tile.h"

namespace lapmon {

void TileReturn::OnPress() {
    if (Tile* tile = myTile.get()) tile->CallMonsterBack();
}

}  // namespace lapmon
