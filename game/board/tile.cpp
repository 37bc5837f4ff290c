/*
 * Ties a monster to its board slot and keeps the saved record and the slot's two displays in step
 * with it. A monster comes in through FillMonsterData, which stores the record, and leaves through
 * DeleteMyMonsterData, which erases it. The merge part shows while the monster is at home, the
 * return card while it runs. isFilled set with myMonster gone means that the monster was destroyed
 * elsewhere.
 */
#include "game/board/tile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/monster_look.h"
#include "game/core/m_data.h"
#include "game/core/texts.h"

namespace lapmon {

// With tallest 4, share 0.5 and power 0.5, height 4 becomes 2 and height 1 becomes 1, so a ratio
// of four to one shrinks to two to one. The small floor keeps zero or negative heights out of pow,
// and tallest must not be zero.
float Tile::MonsterFit::Shown(float height) const {
    if (share == 1 && power == 1) return height;
    return tallest * share * std::pow(std::max(height, 1e-4f) / tallest, power);
}


// A monster removed behind the tile's back leaves the tile free again, so that the board and the
// store never keep a place for a monster that no longer exists.
void Tile::Update() {
    if (isFilled && !myMonster) DeleteMyMonsterData();
}

Monster* Tile::PlaceNewMonster(const Monster& from, int level, int shinyLeft) {
    // Tested before the copy is made, so that a refusal leaves no stray monster in the world.
    if (Taken()) return nullptr;
    engine::Vec3 at = monsterParent ? monsterParent->position() : transform().position();
    auto* monster = world().Instantiate(from.gameObject(), at, engine::Quat::Identity())->GetComponent<Monster>();
    PlaceMonster(*monster, level, shinyLeft);
    return monster;
}

bool Tile::PlaceMonster(Monster& monster, int level, int shinyLeft) {
    if (Taken()) return false;
    monster.myTile = this;
    if (auto* look = monster.GetComponent<MonsterLook>()) look->NameAfter(*this);
    monster.levelno = level;
    monster.SetShinyCharges(shinyLeft);
    // Comes last, because it saves the level and charges from the monster at once.
    FillMonsterData(monster);
    return true;
}

void Tile::FillMonsterData(Monster& myNewMonster) {
    if (Taken()) return;
    myMonster = &myNewMonster;
    isFilled = true;
    ShowParts(true, false);
    UpdateRecord();
}

void Tile::DeleteMyMonsterData() {
    if (!isFilled) return;
    isFilled = false;
    MData::DeleteSavedMonsterData(tileID);
    ShowParts(false, false);
    myMonster = nullptr;
}

void Tile::DeleteAndDestroyMonster() {
    if (!isFilled) return;
    // Must come before the delete below, which empties myMonster.
    if (Monster* monster = myMonster.get()) world().Destroy(&monster->gameObject());
    DeleteMyMonsterData();
}

void Tile::MyMonsterToRunArea(const std::string& monsterSprite, int monsterLevel) {
    if (!isFilled) return;
    SetCardLevel(monsterLevel);
    if (auto* picture = monsterImg.get()) picture->SetSprite(monsterSprite);
    ShowParts(false, true);
}

// The argument only labels the card. The record takes the monster's own levelno, so the caller
// must raise that first.
void Tile::MyMonsterLevelUp(int mLevel) {
    SetCardLevel(mLevel);
    UpdateRecord();
}

void Tile::CallMonsterBack() {
    if (!isFilled) return;
    if (BoardHost* board = host.get()) board->PlayGetBackSound();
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

// A slot whose monster was destroyed counts as free, so a new one can move in even before Update
// has cleared it.
bool Tile::Taken() const { return isFilled && myMonster; }

void Tile::UpdateRecord() const {
    if (const Monster* m = myMonster.get())
        MData::SaveTileMonsterData(m->monsterName, m->levelno, tileID, m->shinyLeft);
}

void Tile::ShowParts(bool mergePart, bool card) {
    if (auto* part = monsterMergePart.get()) part->SetActive(mergePart);
    if (auto* part = monsterReturnPart.get()) part->SetActive(card);
}

void Tile::SetCardLevel(int level) {
    Monster* monster = myMonster.get();
    auto* label = monsterLevelText.get();
    if (!monster || !label) return;
    // With an evolutionLevel of 10, level 9 shows its number and level 10 the text for the highest
    // level.
    if (level == monster->evolutionLevel)
        Texts::Show(label, "board.maxLevel");
    else
        Texts::Show(label, "common.level", {Texts::Current().Number(level)});
}

}  // namespace lapmon
