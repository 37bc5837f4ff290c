#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/core/content.h"

namespace engine {
class RectTransform;
}

namespace lapmon {

class Monster;
class Tile;

// The first-time tutorial: a darkened overlay with one opening at a time, a text and a hand guide
// the player through two purchases, a merge, a run on the track and the runner's recall. A third
// press of the spawn button ends it at once. Once done, the stored `tutorial` is 1 for good.
class TutorialManager : public engine::ComponentOf<TutorialManager> {
public:
    std::vector<engine::Ref<engine::GameObject>> stepTexts;  // 0 to 6
    // 0 the spawn button, 1 the merge drag, 2 the drag to the track, 3 the recall card
    std::vector<engine::Ref<engine::GameObject>> hands;
    engine::Ref<engine::GameObject> tutorialUI;
    engine::Ref<engine::RectTransform> blackOut;
    engine::Ref<engine::Transform> targetTile;
    engine::Ref<engine::Transform> roadPoint;
    // The line across the lane where the followed run ends; shown only while it is followed.
    engine::Ref<engine::GameObject> finishLine;
    engine::Ref<engine::RectTransform> spawnBtn;
    engine::Ref<engine::RectTransform> spawnBtnCover;
    engine::Ref<engine::RectTransform> step2, step3;
    engine::Ref<Tile> tile1, tile2;
    int spawnCount = 0;
    bool tuton = false;
    engine::RoutineHandle myRoutine;
    TutorialTuning tuning;  // from the content, set by the scene builder

    // A player who won the start-of-game battle in an earlier run and left the tutorial unfinished
    // picks it up again here.
    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    void CheckTutorial();
    // The tile of the monster whose run the tutorial follows, while it follows one.
    std::optional<int> RunnerTile() const;
    void StepTextOpen(int n);
    void HandOpen(int n);
    static engine::Vec3 FlattenPos(engine::Vec3 actual);

private:
    // Where a tutorial starts: the first step whose work the board does not already show done.
    enum class Resume { purchases, merge, run };

    engine::Routine Tutorial(Resume from);
    engine::Routine AnimateHand1();
    engine::Routine AnimateHand2();
    engine::Routine LoopHand(int n, std::function<engine::Transform*()> from, std::function<engine::Transform*()> to,
                             float seconds);
    Resume ResumePoint() const;
    void OnSpawnPressed();
    void EndEarly();
    void Finish();
    // Shows an opening with its text and hand, the overlay drawn around it.
    void OpenStep(int step, const engine::Ref<engine::RectTransform>& opening, int text, int hand);
    void OverlayUnder(engine::RectTransform* opening);
    // The monster the run steps follow: tile1's, otherwise tile2's.
    Monster* PickRunner() const;
    bool FollowingRunner(const Monster& runner, engine::Vec3 finish, double since) const;
    engine::Vec2 CanvasPointOf(engine::Vec3 world) const;
    void FitOverCard(const Tile& tile);
    void PlaceAt(engine::RectTransform& widget, engine::Vec2 canvasPoint) const;

    int step_ = 0;  // the step the sequence waits at, for the dump
    int text_ = -1, hand_ = -1;
    engine::Ref<Monster> runner_;
    bool listening_ = false;
    engine::RoutineHandle hand1Loop_, hand2Loop_;
    engine::Vec2 coverSize_;  // the spawn button opening's own size, which the card's replaces
};

}  // namespace lapmon
