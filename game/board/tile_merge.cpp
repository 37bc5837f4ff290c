/*
 * Looks up a tile's monster and, ahead of a merge, destroys it, plays the board's sound and clears
 * the tile's data.
 */
#include "game/board/tile_merge.h"

#include "engine/core/world.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/tile.h"

namespace lapmon {

Monster* TileMerge::GetMonsterData() const {
    Tile* tile = myTile.get();
    return tile ? tile->GetMonsterData() : nullptr;
}

void TileMerge::ResetDataBeforeMerge() {
    Tile* tile = myTile.get();
    if (!tile) return;
    if (Monster* monster = tile->GetMonsterData()) world().Destroy(&monster->gameObject());
    if (BoardHost* board = tile->host.get()) board->PlayMergeSound();
    // Comes last, because the monster above is looked up through the tile.
    tile->DeleteMyMonsterData();
}

}  // namespace lapmon
