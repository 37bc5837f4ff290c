#include "game/board/tile.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/manager/kelm_manager.h"
#include "game/core/m_data.h"
#include "game/manager/sound_manager.h"

namespace lapmon {
namespace {
SoundManager* Sounds() {
    KelmManager* manager = KelmManager::live.get();
    return manager ? manager->sounds.get() : nullptr;
}
}  // namespace

// A monster removed behind the tile's back leaves the tile free again, so that the board and the
// store never keep a place for a monster that no longer exists.
void Tile::Update() {
    if (isFilled && !myMonster) DeleteMyMonsterData();
}

void Tile::FillMonsterData(Monster& myNewMonster) {
    if (isFilled && myMonster) return;
    myMonster = &myNewMonster;
    isFilled = true;
    ShowParts(true, false);
    SaveRecord();
}

void Tile::DeleteMyMonsterData() {
    if (!isFilled) return;
    isFilled = false;
    if (KelmManager* manager = KelmManager::live.get()) manager->CleanUpSavedMonsterData(*this);
    else MData::DeleteSavedMonsterData(tileID);
    ShowParts(false, false);
    myMonster = nullptr;
}

void Tile::DeleteAndDestroyMonster() {
    if (!isFilled) return;
    if (Monster* monster = myMonster.get()) world().Destroy(&monster->gameObject());
    DeleteMyMonsterData();
}

void Tile::MyMonsterToRunArea(const std::string& monsterSprite, int monsterLevel) {
    if (!isFilled) return;
    SetCardLevel(monsterLevel);
    if (auto* picture = monsterImg.get()) picture->SetSprite(monsterSprite);
    ShowParts(false, true);
}

void Tile::MyMonsterLevelUp(int mLevel) {
    SetCardLevel(mLevel);
    SaveRecord();
}

void Tile::CallMonsterBack() {
    if (!isFilled) return;
    if (SoundManager* sounds = Sounds()) SoundManager::Play(sounds->getBackAudioSource);
    if (Monster* monster = myMonster.get()) monster->GoBackToTile();
    ShowParts(true, false);
}

void Tile::CallBackSetting(bool can) {
    Monster* monster = myMonster.get();
    if (!isFilled || !monster || monster->monsterState != MonsterState::onArea) return;
    if (auto* card = monsterReturnPart.get()) card->SetActive(can);
}

void Tile::PositionUpdate() {
    Monster* monster = myMonster.get();
    if (monster && monster->monsterState == MonsterState::onTile) monster->TileRepositioned();
}

Monster* Tile::GetMonsterData() const { return myMonster.get(); }

void Tile::SaveRecord() const {
    if (const Monster* m = myMonster.get()) MData::SaveTileMonsterData(m->monsterName, m->levelno, tileID, m->shinyLeft);
}

void Tile::ShowParts(bool mergePart, bool card) {
    if (auto* part = monsterMergePart.get()) part->SetActive(mergePart);
    if (auto* part = monsterReturnPart.get()) part->SetActive(card);
}

void Tile::SetCardLevel(int level) {
    Monster* monster = myMonster.get();
    auto* label = monsterLevelText.get();
    if (!monster || !label) return;
    label->SetText(level == monster->evolutionLevel ? "max lvl" : "level " + std::to_string(level));
}

}  // namespace lapmon
