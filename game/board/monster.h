#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/physics/camera.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "game/core/content.h"
#include "game/core/game_types.h"

namespace engine {
class Slider;
class Text;
class CanvasGroup;
class Renderer;
class Animator;
}  // namespace engine

namespace lapmon {

class Tile;
class TileMerge;
class BoardHost;
class RunArea;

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
    std::string myShinySprite;    // full picture of a shiny one
    engine::Ref<engine::Slider> levelUpFill;
    engine::Ref<engine::GameObject> monsterForTile;
    engine::Ref<engine::GameObject> monsterForArea;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::CanvasGroup> sleepCanvas;
    engine::Ref<engine::Slider> sleepFill;
    engine::Ref<engine::GameObject> sleepVfx;
    float expMultiplier = 0.3f;
    // The model's size: its stage's art size, grown from growthFirst at the stage's first level to
    // growthLast at its top, times the size of the tile it stands on; details come at detailSteps.
    float artSize = 1;
    float growthFirst = 0.9f;
    float growthLast = 1.1f;
    std::vector<int> detailSteps;
    float trackScale = 1;  // a runner's size against the same monster's on a tile of scale 1
    CreatureBounds bounds;  // of the model, in its own units
    float levelUpFillAmount = 0;
    int shinyLeft = 0;
    engine::Material normalMat, shinyMat;
    engine::Ref<engine::Renderer> monsterRendererTile, monsterRendererRun;
    bool hasTrail = false;
    // From the content: payouts between rests, the level whose payout the higher ones share, and
    // the rest gained per second of game time at level 1.
    int payoutsBeforeSleep = 5;
    int payoutLevelCap = 7;
    float restPerSecond = 0.1f;

    void Start() override;
    void Update() override;
    void OnPress() override;

    void SetExplMultiplier(float newVal) { expMultiplier = newVal; }
    void MakeItShiny(int shinyBreedMax);
    void ShinyCheck(int change);
    // Sets the charges within the species' limit and shows the matching look; stores nothing.
    void SetShinyCharges(int charges);
    void AdjustScale();
    // The look's scale at the present level, on the tile (with its size) or on the track.
    float LookScale(bool onTile) const;
    // How many level details the look shows.
    int Details() const;
    // The model's world size on its tile: its art size times the tile look's scale at this level.
    float ModelScale() const;
    // The box the model covers on the screen, on the tile or on the track; none without a camera.
    std::optional<engine::ScreenExtent> ExtentOnScreen(bool onTile) const;
    // The same as [x, y, w, h].
    nlohmann::json ScreenBox(bool onTile) const;
    const std::string& MonstersSprite() const { return myMonsterSprite; }
    const std::string& MonstersHead() const { return myHeadSprite; }
    void StoppedDragging();
    void SetLevel(int l);
    void DismissThisMonster();
    Monster* FetchNextMonster() const;
    // `partnerLook`: the model of the monster merged into this one, for the answer's motion.
    void ControlMerge(TileMerge& othersMergeTile, const engine::GameObject* partnerLook = nullptr);
    void ChangeLook(bool isTileLook);
    engine::Transform* AreaMonster() const;
    void GoBackToTile();
    void TileRepositioned();
    // Every glide of the monster: a new one, or going home, replaces the one under way.
    engine::Tween GlideTo(engine::Vec3 point);
    // Let go over the track: a runner if there is room, else home with a refusal.
    void DropOnTrack();

    // Laps, payouts and sleep (monster_run.cpp).
    void StartToRun(const std::vector<engine::Vec3>& path, float runTime);
    void RunnerLookAt(int t);
    void LevelUP(bool byMonster);
    void Rested();
    bool Asleep() const;
    // How far round the present lap, 0 to 1; 0 off the track.
    float LapProgress() const;

private:
    // A fresh monster shows no sleep bar.
    void HideSleep();
    void DropIn();
    void FollowFinger(const BoardHost& board);
    void ShowLevel();
    void DropOnMergeTarget(TileMerge& target);
    // A drop the board turns down: home again, with a shake that says so.
    void RefuseDrop();
    // Stops the lap and shows the level label again; the run area counts its runners here.
    void LeaveTrack();
    bool CannotEvolve() const;
    void ShowEndOfContent();
    void Evolve(Tile& target);
    void LevelUpOn(Tile& target);
    void ReplaceByNextSpecies(int level);
    engine::Routine PunchThenResize(engine::Ref<engine::Transform> look, float size);

    // monster_run.cpp
    RunArea* Track() const;
    engine::Routine FinishLap(engine::Tween running);
    void GainExperience(int multiplier);
    int Payout() const;
    void FallAsleep();
    void RestStep();
    engine::Animator* TileAnimator() const;

    engine::Tween lap;
    // What the level label was last given, so that an unchanged level costs a frame nothing:
    // the label, and the level or -1 for the top's word.
    const engine::Text* levelShownOn_ = nullptr;
    int levelShown_ = 0;
};

}  // namespace lapmon
