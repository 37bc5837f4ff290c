#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace lapmon {

class Monster;
class BoardHost;

// One board slot. It belongs to at most one monster and is the one writer of that monster's saved
// record; while the monster runs it shows a card with the runner's picture and level.
class Tile : public engine::ComponentOf<Tile> {
public:
    engine::Ref<BoardHost> host;
    bool isFilled = false;
    int tileID = 0;
    // How tall a monster stands on the tile, in its size: a layout of small tiles presses the
    // heights together, keeping their order, so that the tallest stands at `share` of its own.
    struct MonsterFit {
        float share = 1, power = 1, tallest = 1;
        float Shown(float height) const;
    };
    MonsterFit monsterFit;
    engine::Ref<engine::Transform> monsterParent;
    engine::Ref<engine::GameObject> monsterReturnPart;
    engine::Ref<engine::GameObject> monsterMergePart;
    engine::Ref<engine::Text> monsterLevelText;
    engine::Ref<engine::Image> monsterImg;

    void Update() override;

    // Every way a monster comes onto a tile: a copy of `from` (or `monster` itself) takes the tile
    // with the given level and shiny charges (within its species' limit), and the record is stored
    // once, with those values. None when the tile is taken.
    Monster* PlaceNewMonster(const Monster& from, int level, int shinyLeft);
    bool PlaceMonster(Monster& monster, int level, int shinyLeft);
    // Stores the record again after the tile's monster changed.
    void UpdateRecord() const;

    void FillMonsterData(Monster& myNewMonster);
    void DeleteMyMonsterData();
    void DeleteAndDestroyMonster();
    void MyMonsterToRunArea(const std::string& monsterSprite, int monsterLevel);
    void MyMonsterLevelUp(int mLevel);
    void CallMonsterBack();
    void CallBackSetting(bool can);
    void PositionUpdate();
    Monster* GetMonsterData() const;

private:
    bool Taken() const;
    void ShowParts(bool mergePart, bool card);
    void SetCardLevel(int level);

    engine::Ref<Monster> myMonster;
};

}  // namespace lapmon
