#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace lapmon {

class Monster;

// One board slot. It belongs to at most one monster and keeps that monster's saved record in step
// with it; while the monster runs it shows a card with the runner's picture and level.
class Tile : public engine::ComponentOf<Tile> {
public:
    bool isFilled = false;
    int tileID = 0;
    engine::Ref<engine::Transform> monsterParent;
    engine::Ref<engine::GameObject> monsterReturnPart;
    engine::Ref<engine::GameObject> monsterMergePart;
    engine::Ref<engine::Text> monsterLevelText;
    engine::Ref<engine::Image> monsterImg;

    void Update() override;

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
    void SaveRecord() const;
    void ShowParts(bool mergePart, bool card);
    void SetCardLevel(int level);

    engine::Ref<Monster> myMonster;
};

}  // namespace lapmon
