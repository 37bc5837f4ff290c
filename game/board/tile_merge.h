#pragma once

#include "engine/core/game_object.h"

namespace lapmon {

class Monster;
class Tile;

// A tile's drop target: a monster dropped on it may merge with the tile's monster.
class TileMerge : public engine::ComponentOf<TileMerge> {
public:
    engine::Ref<Tile> myTile;

    Monster* GetMonsterData() const;
    void ResetDataBeforeMerge();
};

}  // namespace lapmon
