#include "game/board/tile_merge.h"

#include "engine/core/world.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"

namespace lapmon {

Monster* TileMerge::GetMonsterData() const {
    Tile* tile = myTile.get();
    return tile ? tile->GetMonsterData() : nullptr;
}

void TileMerge::ResetDataBeforeMerge() {
    Tile* tile = myTile.get();
    if (!tile) return;
    if (Monster* monster = tile->GetMonsterData()) world().Destroy(&monster->gameObject());
    KelmManager* manager = KelmManager::live.get();
    if (SoundManager* sounds = manager ? manager->sounds.get() : nullptr) SoundManager::Play(sounds->mergeAudioSource);
    tile->DeleteMyMonsterData();
}

}  // namespace lapmon
