#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "game/core/game_types.h"

namespace engine {
class Slider;
class Text;
class CanvasGroup;
class Renderer;
}  // namespace engine

namespace lapmon {

class Tile;
class TileMerge;
class BoardHost;

// One monster on the merge board. A catalogue entry is a template of this component; copies start
// with the template's values and their creator sets level, shiny charges and tile before Start.
class Monster : public engine::ComponentOf<Monster> {
public:
    engine::Ref<BoardHost> host;  // the game above the board; copies keep their template's
    bool finalMonster = false;
    engine::Ref<Tile> myTile;
    std::string monsterNameText;
    engine::Ref<Monster> nextEvolution;
    MonsterName monsterName = MonsterName::spark;
    MonsterState monsterState = MonsterState::onTile;
    int levelno = 1;
    int evolutionLevel = 15;
    int earningPerRound = 0;
    int earningPerLevel = 0;
    int startingLevel = 1;
    int stageNo = 1;
    int exhaustRemaining = 5;
    std::string myMonsterSprite;  // full picture
    std::string myHeadSprite;     // head picture
    engine::Ref<engine::Slider> levelUpFill;
    engine::Ref<engine::GameObject> monsterForTile;
    engine::Ref<engine::GameObject> monsterForArea;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::CanvasGroup> sleepCanvas;
    engine::Ref<engine::Slider> sleepFill;
    engine::Ref<engine::GameObject> sleepVfx;
    float expMultiplier = 0.3f;
    float initialScale = 0.1f;
    float scalePerLevel = 0.001f;
    float levelUpFillAmount = 0;
    int shinyLeft = 0;
    engine::Material normalMat, shinyMat;
    engine::Ref<engine::Renderer> monsterRendererTile, monsterRendererRun;
    bool hasTrail = false;

    void Start() override;
    void Update() override;
    void OnPress() override;

    void SetExplMultiplier(float newVal) { expMultiplier = newVal; }
    void MakeItShiny(int shinyBreedMax);
    void ShinyCheck(int change);
    // Sets the charges within the species' limit and shows the matching look; stores nothing.
    void SetShinyCharges(int charges);
    void AdjustScale();
    const std::string& MonstersSprite() const { return myMonsterSprite; }
    const std::string& MonstersHead() const { return myHeadSprite; }
    void StoppedDragging();
    void SetLevel(int l);
    void DismissThisMonster();
    Monster* FetchNextMonster() const;
    void ControlMerge(TileMerge& othersMergeTile);
    void ChangeLook(bool isTileLook);
    engine::Transform* AreaMonster() const;
    void GoBackToTile();
    void TileRepositioned();

    // Laps, payouts and sleep (monster_run.cpp) join here with the run area.

private:
    void FindSleepParts();
    void DropIn();
    void FollowFinger(const BoardHost& board);
    void ShowLevel();
    void DropOnMergeTarget(TileMerge& target);
    void DropOnTrack();
    // Stops the lap and shows the level label again; the run area counts its runners here.
    void LeaveTrack();
    bool CannotEvolve() const;
    void ShowEndOfContent();
    void Evolve(Tile& target);
    void LevelUpOn(Tile& target);
    void ReplaceByNextSpecies(int level);
    void GlideTo(engine::Vec3 point);
    engine::Routine PunchThenResize(engine::Ref<engine::Transform> look, float size);
};

}  // namespace lapmon
