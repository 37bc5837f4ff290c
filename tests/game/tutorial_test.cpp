#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/board/tutorial_manager.h"
#include "tests/game/board_fixture.h"
#include "tests/support/named_cases.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::BoardScene;
using testing::PrintTo;

// A player back from the start-of-game battle, whose tutorial is not done.
class Tutorial : public BoardScene {
protected:
    void StartTutorial() {
        prefs().SetInt("hasFought", 1);
        Load();
        Play("wait 0.6\n");
    }
    // A new player's start: the start-of-game battle, and the tutorial only once it is won.
    void WinTheStartOfGameBattle() {
        prefs().SetInt("fightOnStart", 1);
        Load();
        Play("wait 1\n");
        EXPECT_TRUE(Dump()["battle"]["running"]);
        EXPECT_FALSE(Section()["running"]);
        EXPECT_FALSE(Dump()["active"]["tutorialUI"]);
        ASSERT_EQ(FightOut(true), "player");
        EXPECT_EQ(prefs().GetInt("hasFought"), 1);
        Play("wait 0.6\n");
    }
    json Section() { return Dump()["tutorial"]; }
    int Step() { return Section()["step"]; }
    bool CardShown(int id) { return tile(id).monsterReturnPart->activeInHierarchy(); }
    int StoredTutorial() { return prefs().GetInt("tutorial"); }
    float DistanceToFinish(const Monster& runner) {
        engine::Vec3 finish = TutorialManager::FlattenPos(world().Find("FinishObj")->transform().position());
        return engine::Vec3::Distance(TutorialManager::FlattenPos(runner.transform().position()), finish);
    }
    // From the start to the runner being followed: two purchases, the merge given, the survivor
    // onto the track. Returns the survivor's tile.
    int PlayToFollowing(const std::string& merge = "tile:1 tile:0", int survivor = 0) {
        StartTutorial();
        Play("tap spawnButton\nwait 1.05\ntap spawnButton\ndrag " + merge + "\nwait 0.3\n");
        EXPECT_EQ(Section()["runnerTile"], survivor);
        Play("drag tile:" + std::to_string(survivor) + " track\n");
        EXPECT_EQ(Step(), 12);
        return survivor;
    }
};

// Each step's opening, text and hand, as the player meets them.
void ExpectShows(const json& t, int step, const char* opening, int text, int hand) {
    EXPECT_EQ(t["step"], step);
    EXPECT_EQ(t["opening"], opening) << "at step " << step;
    EXPECT_EQ(t["text"], text) << "at step " << step;
    EXPECT_EQ(t["hand"], hand) << "at step " << step;
}

struct MergeCase {
    const char* name;
    const char* drag;
    int survivor;
    bool afterTheBattle;  // started by the start-of-game win rather than resumed at a start
};

class GuidedCycle : public Tutorial, public ::testing::WithParamInterface<MergeCase> {};

// The whole cycle, with the runner followed until it reaches the finish after at least 2.5 s,
// its card hidden meanwhile; the press that recalls it does not also finish the last step.
TEST_P(GuidedCycle, RunsFromTheFirstPurchaseToTheFinalTapAndIsThenDoneForGood) {
    const MergeCase& c = GetParam();
    if (c.afterTheBattle)
        WinTheStartOfGameBattle();
    else
        StartTutorial();
    EXPECT_TRUE(Dump()["visible"]["tutorialUI"]);
    ExpectShows(Section(), 3, "spawnBtnCover", 0, 0);
    Play("tap spawnButton\n");
    ExpectShows(Section(), 4, "step2", 1, -1);
    Play("wait 0.9\n");
    EXPECT_EQ(Step(), 4);
    Play("wait 0.15\n");
    ExpectShows(Section(), 6, "spawnBtnCover", 2, 0);
    Play("tap spawnButton\n");
    ExpectShows(Section(), 8, "step2", 3, 1);
    Play(std::string("drag ") + c.drag + "\nwait 0.3\n");
    ExpectShows(Section(), 10, "step3", 4, 2);
    EXPECT_EQ(Section()["runnerTile"], c.survivor);
    EXPECT_FALSE(Section()["finishLine"]);
    // Both ends of the drag show through the opening: the monster to drag and the track.
    {
        engine::Rect open = world().Find("step3")->GetComponent<engine::RectTransform>()->WorldRect();
        const json box = Dump()["tiles"][c.survivor]["monster"]["screen"];
        EXPECT_LE(open.x, box[0].get<float>());
        EXPECT_LE(open.y, box[1].get<float>());
        EXPECT_GE(open.x + open.width, box[0].get<float>() + box[2].get<float>());
        EXPECT_GE(open.y + open.height, box[1].get<float>() + box[3].get<float>());
        engine::Vec3 track = engine::Camera::main()->WorldToScreenPoint(world().Find("track")->transform().position());
        EXPECT_GE(open.y + open.height, track.y);
    }

    Play("drag tile:" + std::to_string(c.survivor) + " track\n");
    ExpectShows(Section(), 12, "spawnBtnCover", -1, -1);
    double followedFrom = world().time().time;
    EXPECT_FALSE(CardShown(c.survivor));
    EXPECT_TRUE(Section()["finishLine"]);
    while (Step() == 12 && world().time().time - followedFrom < 30) Frames(1);
    ASSERT_EQ(Step(), 14);
    EXPECT_FALSE(Section()["finishLine"]);
    EXPECT_GE(world().time().time - followedFrom, 2.5);
    EXPECT_LE(DistanceToFinish(*monster(c.survivor)), 0.5f);
    ExpectShows(Section(), 14, "spawnBtnCover", 5, 3);
    EXPECT_TRUE(CardShown(c.survivor));
    // The whole card to press shows through the opening, which is centred on it.
    {
        engine::Rect open = world().Find("spawnBtnCover")->GetComponent<engine::RectTransform>()->WorldRect();
        const json card = Dump()["rects"]["monsterCardFace" + std::to_string(c.survivor)];
        ASSERT_TRUE(card.is_array());
        EXPECT_LE(open.x, card[0].get<float>());
        EXPECT_LE(open.y, card[1].get<float>());
        EXPECT_GE(open.x + open.width, card[0].get<float>() + card[2].get<float>());
        EXPECT_GE(open.y + open.height, card[1].get<float>() + card[3].get<float>());
        EXPECT_NEAR(open.center().x, card[0].get<float>() + card[2].get<float>() / 2, 8);
    }

    Play("tap monsterReturnPart" + std::to_string(c.survivor) + "\nframes 5\n");
    ExpectShows(Section(), 16, "tutorialUI", 6, -1);
    EXPECT_EQ(monster(c.survivor)->monsterState, MonsterState::onTile);
    EXPECT_EQ(StoredTutorial(), 0) << "the recalling press finished the tutorial";
    Play("tapxy 540 1500\n");
    EXPECT_EQ(StoredTutorial(), 1);
    EXPECT_FALSE(Section()["running"]);
    EXPECT_FALSE(Dump()["active"]["tutorialUI"]);

    world().FindFirstObjectOfType<TutorialManager>()->CheckTutorial();
    Play("wait 1\n");
    EXPECT_FALSE(Section()["running"]);
    EXPECT_FALSE(Dump()["active"]["tutorialUI"]);
}

const MergeCase kMerges[] = {{"SecondOntoFirst", "tile:1 tile:0", 0, false},
                             {"FirstOntoSecond", "tile:0 tile:1", 1, false},
                             {"AfterTheStartOfGameWin", "tile:1 tile:0", 0, true}};
INSTANTIATE_TEST_SUITE_P(Tutorial, GuidedCycle, ::testing::ValuesIn(kMerges),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(Tutorial, AThirdSpawnPressEndsItAtOnceWhileTheRunnerIsFollowedAndShowsItsCardAgain) {
    int runner = PlayToFollowing();
    Play("wait 1\ntap spawnButton\n");
    EXPECT_EQ(StoredTutorial(), 1);
    EXPECT_FALSE(Section()["running"]);
    EXPECT_FALSE(Dump()["active"]["tutorialUI"]);
    EXPECT_TRUE(CardShown(runner));
    EXPECT_EQ(monster(runner)->monsterState, MonsterState::onArea);
    EXPECT_FALSE(Section()["finishLine"]);
}

// Mid-tutorial the overlay takes the presses outside its opening: the book and the speed-up do not
// answer, at the first step or while the runner is followed. The spawn button's press gets through
// and ends it; the book then opens.
TEST_F(Tutorial, TheOverlayTakesEveryPressOutsideItsOpeningButTheSpawnButtons) {
    // A finger on the widget's centre, whatever lies over it.
    auto press = [this](const char* name) {
        engine::Vec2 at = world().Find(name)->GetComponent<engine::RectTransform>()->WorldRect().center();
        Play("tapxy " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n");
    };
    StartTutorial();
    press("collectionBookButton");
    Play("wait 0.7\n");
    EXPECT_FALSE(Dump()["active"]["collectionBook"]) << "at the first purchase";
    PlayToFollowing();
    ASSERT_TRUE(Dump()["buttons"]["speedUpButton"]) << "a runner makes the speed-up live";
    press("speedUpButton");
    Play("frames 2\n");
    press("collectionBookButton");
    Play("wait 0.7\n");
    EXPECT_EQ(Dump()["timeScale"], 1);
    EXPECT_FALSE(Dump()["active"]["collectionBook"]);
    EXPECT_EQ(Step(), 12);
    press("spawnButton");
    EXPECT_EQ(StoredTutorial(), 1);
    press("collectionBookButton");
    Play("wait 0.7\n");
    EXPECT_TRUE(Dump()["active"]["collectionBook"]);
}

// The opening moves with the runner and onto the recall card; the darkened overlay around it
// stays over the whole screen all the while.
TEST_F(Tutorial, TheOverlayCoversTheScreenWhileTheOpeningFollowsTheRunner) {
    PlayToFollowing();
    auto* tutorial = world().FindFirstObjectOfType<TutorialManager>();
    engine::Rect screen = tutorial->tutorialUI->GetComponent<engine::RectTransform>()->WorldRect();
    auto expectCovered = [&](const char* when) {
        engine::Rect overlay = tutorial->blackOut->WorldRect();
        EXPECT_LE(overlay.x, screen.x) << when;
        EXPECT_LE(overlay.y, screen.y) << when;
        EXPECT_GE(overlay.x + overlay.width, screen.x + screen.width) << when;
        EXPECT_GE(overlay.y + overlay.height, screen.y + screen.height) << when;
    };
    for (int frame = 0; Step() == 12 && frame < 1800; frame += 10) {
        expectCovered("while the runner is followed");
        Frames(10);
    }
    ASSERT_EQ(Step(), 14);
    expectCovered("at the recall card");
}

// The finish line marks the followed run's end only: a battle calls the runner home and the line
// is gone from the battle's ground.
TEST_F(Tutorial, ABattleDuringTheFollowedRunHidesTheFinishLine) {
    PlayToFollowing();
    Play("wait 1\n");
    ASSERT_TRUE(Section()["finishLine"]);
    Play("battle spark quick\nframes 2\n");
    EXPECT_TRUE(Dump()["battle"]["running"]);
    EXPECT_FALSE(Section()["finishLine"]);
}

struct ResumeCase {
    const char* name;
    std::vector<int> recordedTiles;  // each a level-2 spark
    int fought, done;
    int step, spawnCount;
    json runnerTile;
};

class Resume : public Tutorial, public ::testing::WithParamInterface<ResumeCase> {};

// A later start picks the tutorial up at the first step the board does not show done, and counts
// the purchases before it as made; nothing starts before the battle is won or once it is done.
TEST_P(Resume, StartsWhereTheBoardLeftIt) {
    const ResumeCase& c = GetParam();
    for (int id : c.recordedTiles) Record(id, MonsterName::spark, 2);
    prefs().SetInt("hasFought", c.fought);
    prefs().SetInt("tutorial", c.done);
    Load();
    Play("wait 0.6\n");
    json t = Section();
    EXPECT_EQ(t["running"], c.step != 0);
    EXPECT_EQ(t["step"], c.step);
    EXPECT_EQ(t["spawnCount"], c.spawnCount);
    EXPECT_EQ(t["runnerTile"], c.runnerTile);
    EXPECT_EQ(Dump()["visible"]["tutorialUI"], c.step != 0);
}

const ResumeCase kResumes[] = {
    {"EmptyBoard", {}, 1, 0, 3, 0, nullptr},         {"OtherTilesOnly", {3}, 1, 0, 3, 0, nullptr},
    {"BothFirstTiles", {0, 1}, 1, 0, 8, 2, nullptr}, {"SecondTileOnly", {1, 2}, 1, 0, 10, 2, 1},
    {"BattleNotWon", {0}, 0, 0, 0, 0, nullptr},      {"AlreadyDone", {0}, 1, 1, 0, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Tutorial, Resume, ::testing::ValuesIn(kResumes),
                         [](const auto& testCase) { return testCase.param.name; });

struct GoneCase {
    const char* name;
    const char* drag;  // none: the monster is dismissed from its tile
    int step;
    json runnerTile;
};

class RunnerGone : public Tutorial, public ::testing::WithParamInterface<GoneCase> {};

// The runner-to-be on tile 0 moves on or goes while the tutorial waits for it on the track: merged
// onto tile 2 it is still the one; the monster merged onto it takes its place; dismissed, it
// leaves both first tiles empty and the merge step comes back. The step goes on from there.
TEST_P(RunnerGone, SendsTheTutorialBackToPickingItsMonster) {
    const GoneCase& c = GetParam();
    Record(0, MonsterName::spark, 2);
    Record(2, MonsterName::spark, 2);
    StartTutorial();
    EXPECT_EQ(Section()["runnerTile"], 0);
    if (c.drag)
        Play(std::string("drag ") + c.drag + "\nwait 0.3\n");
    else
        tile(0).DeleteAndDestroyMonster();
    Play("wait 0.3\n");
    EXPECT_EQ(Step(), c.step);
    EXPECT_EQ(Section()["runnerTile"], c.runnerTile);
    if (c.step != 10) return;
    Play("drag tile:" + std::to_string(static_cast<int>(c.runnerTile)) + " track\n");
    EXPECT_EQ(Step(), 12);
}

const GoneCase kGone[] = {{"MergedOntoAnotherTile", "tile:0 tile:2", 10, 2},
                          {"MergedInto", "tile:2 tile:0", 10, 0},
                          {"Dismissed", nullptr, 8, nullptr}};
INSTANTIATE_TEST_SUITE_P(Tutorial, RunnerGone, ::testing::ValuesIn(kGone),
                         [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace lapmon
