#include "game/board/run_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/animator.h"
#include "tests/game/board_fixture.h"

namespace lapmon {
namespace {

using testing::BoardScene;

std::string ScreenPoint(engine::Vec3 world) {
    engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
    return std::to_string(screen.x) + " " + std::to_string(screen.y);
}

// The track and its runners, played through the script driver on the shipped content.
class Track : public BoardScene {
protected:
    RunArea& track() { return *manager().runArea; }
    double Now() { return world().time().time; }

    // Plays frame by frame until the coins change or `seconds` of game time pass; the coins gained.
    int NextPayout(double seconds = 30) {
        int before = manager().coin;
        for (double end = Now() + seconds; Now() < end && manager().coin == before;) Frames(1);
        return manager().coin - before;
    }
    std::vector<int> Payouts(int n) {
        std::vector<int> paid;
        for (int i = 0; i < n; ++i) paid.push_back(NextPayout());
        return paid;
    }
    void CallHome(int id) {
        Play("tapxy " + ScreenPoint(tile(id).monsterReturnPart->transform().position() + engine::Vec3{0, 0.4f, 0}) +
             "\n");
    }
    int Trails(Monster& m) {
        int trails = 0;
        for (engine::Transform* child : m.AreaMonster()->children())
            if (child->gameObject().name() == "stinkyTrail") ++trails;
        return trails;
    }
    const SpeciesData& Species(MonsterName name) const { return data_.content.species[static_cast<int>(name)]; }
    int Pays(MonsterName name, int exponent) const {
        const SpeciesData& s = Species(name);
        return s.earningPerRound + static_cast<int>(std::pow(s.earningPerLevel, exponent));
    }
};

// The first payout comes one glide to the start and one lap after the drop.
TEST_F(Track, ALapTakesLessTimeTheHigherTheLevel) {
    struct Case {
        MonsterName species;
        int level;
        double lapSeconds;
    };
    for (Case c :
         {Case{MonsterName::spark, 1, 8}, Case{MonsterName::spark, 10, 2.667}, Case{MonsterName::inferno, 20, 2}}) {
        Record(0, c.species, c.level);
        Load();
        Play("drag tile:0 track\n");
        double dropped = Now();
        EXPECT_GT(NextPayout(), 0) << c.level;
        EXPECT_NEAR(Now() - dropped, 0.1 + c.lapSeconds, 2.0 / 60) << c.level;
        EXPECT_EQ(Dump()["runners"]["list"][0]["tile"], 0) << c.level;
    }
}

// Four payouts leave level 1; the fifth is paid at the new level and sends the monster home to sleep.
TEST_F(Track, FivePayoutsThenTheRunnerSleepsAtHome) {
    Record(0, MonsterName::spark, 1);
    Load();
    Play("drag tile:0 track\n");
    auto d = Dump();
    EXPECT_EQ(d["runners"]["count"], 1);
    EXPECT_EQ(d["texts"]["runnerCountText"], "1/2");
    int one = Pays(MonsterName::spark, 1), two = Pays(MonsterName::spark, 2);
    EXPECT_EQ(Payouts(5), (std::vector<int>{one, one, one, two, two}));
    Monster& m = *monster(0);
    EXPECT_EQ(m.levelno, 2);
    EXPECT_EQ(m.levelUpFill->value(), 0);
    EXPECT_EQ(prefs().GetInt("monsterlevel0"), 2);
    d = Dump();
    EXPECT_EQ(d["tiles"][0]["monster"]["state"], static_cast<int>(MonsterState::onTile));
    EXPECT_EQ(d["tiles"][0]["monster"]["exhaustRemaining"], 0);
    EXPECT_EQ(d["tiles"][0]["monster"]["asleep"], true);
    EXPECT_EQ(d["runners"]["count"], 0);
    EXPECT_EQ(d["texts"]["runnerCountText"], "0/2");
    EXPECT_TRUE(m.sleepVfx->activeSelf());
    EXPECT_EQ(m.monsterForTile->GetComponent<engine::Animator>()->currentState(), "Sleep");
    EXPECT_EQ(NextPayout(10), 0);  // asleep at home, it earns nothing
}

// Levels past the payout cap pay like the cap; at its evolution level the bar stands still.
TEST_F(Track, PayoutsFollowTheLevelUpToTheCap) {
    struct Case {
        int level;
        int exponent;
    };
    for (Case c : {Case{2, 2}, Case{7, 7}, Case{9, 7}, Case{10, 7}}) {
        Record(0, MonsterName::spark, c.level);
        Load();
        Play("drag tile:0 track\n");
        EXPECT_EQ(NextPayout(), Pays(MonsterName::spark, c.exponent)) << c.level;
        Play("wait 0.2\n");
        Monster& m = *monster(0);
        if (c.level == Species(MonsterName::spark).evolutionLevel) {
            EXPECT_EQ(m.levelUpFill->value(), 0) << c.level;
            EXPECT_EQ(m.levelno, c.level);
        } else {
            EXPECT_GT(m.levelUpFill->value(), 0) << c.level;
        }
        EXPECT_EQ(Dump()["runners"]["list"][0]["exhaustRemaining"], 4) << c.level;
    }
}

TEST_F(Track, ASleeperWakesByItselfAfterTenSecondsALevel) {
    Record(0, MonsterName::spark, 4);
    Load();
    monster(0)->exhaustRemaining = 1;
    Play("drag tile:0 track\n");
    NextPayout();
    Monster& m = *monster(0);
    ASSERT_TRUE(m.Asleep());
    Play("wait 39.9\n");
    EXPECT_TRUE(m.Asleep());
    Play("wait 0.2\n");
    EXPECT_FALSE(m.Asleep());
    EXPECT_EQ(m.exhaustRemaining, 5);
    EXPECT_FALSE(m.sleepVfx->activeSelf());
    EXPECT_EQ(m.monsterForTile->GetComponent<engine::Animator>()->currentState(), "Idle");
    Play("drag tile:0 track\n");
    EXPECT_EQ(m.monsterState, MonsterState::onArea);
}

// Called home mid-glide or mid-lap, the lap is lost; dropped again it starts from the start point and keeps
// the trail it got the first time.
TEST_F(Track, ARunnerCalledHomeLosesItsLapAndStartsAgainFromTheStart) {
    Record(0, MonsterName::spark, 10);
    Load();
    Monster& m = *monster(0);
    Play("drag tile:0 track\n");
    CallHome(0);  // still on its way to the start
    EXPECT_EQ(NextPayout(4), 0);
    EXPECT_LT(engine::Vec3::Distance(m.transform().position(), tile(0).monsterParent->position()), 1e-3f);
    EXPECT_EQ(Trails(m), 0);

    Play("drag tile:0 track\nwait 1\n");
    EXPECT_EQ(Trails(m), 1);
    float progress = Dump()["runners"]["list"][0]["lapProgress"];
    EXPECT_GT(progress, 0.2f);
    CallHome(0);
    EXPECT_EQ(m.monsterState, MonsterState::onTile);
    EXPECT_EQ(NextPayout(4), 0);
    EXPECT_EQ(Dump()["runners"]["count"], 0);

    Play("drag tile:0 track\n");
    Frames(6);  // the glide to the start
    engine::Vec3 start = track().initialPoint->position();
    EXPECT_LT(engine::Vec3::Distance(m.transform().position(), start), 0.2f);
    EXPECT_LT(Dump()["runners"]["list"][0]["lapProgress"].get<float>(), 0.05f);
    EXPECT_EQ(Trails(m), 1);
    EXPECT_GT(NextPayout(), 0);
}

TEST_F(Track, EachLapEndLeavesACoinBurstForTwoSeconds) {
    Record(0, MonsterName::spark, 10);
    Load();
    Play("drag tile:0 track\n");
    for (int lap = 0; lap < 2; ++lap) {
        NextPayout();
        EXPECT_NE(world().Find("coinBlastFX"), nullptr) << lap;
        Play("wait 1.9\n");
        EXPECT_NE(world().Find("coinBlastFX"), nullptr) << lap;
        Play("wait 0.15\n");
        EXPECT_EQ(world().Find("coinBlastFX"), nullptr) << lap;
    }
}

// Two runners fill a four-tile board's track: the third drop goes home with a buzz and a shake.
TEST_F(Track, AFullTrackRefusesTheNextRunner) {
    for (int id : {0, 1, 2}) Record(id, MonsterName::spark, id + 1);
    Load();
    EXPECT_EQ(Dump()["texts"]["runnerCountText"], "0/2");
    Play("drag tile:0 track\ndrag tile:1 track\ndrag tile:2 track\nframes 2\n");
    auto d = Dump();
    EXPECT_EQ(d["runners"]["count"], 2);
    ASSERT_EQ(d["runners"]["list"].size(), 2u);
    EXPECT_EQ(d["runners"]["list"][0]["tile"], 0);
    EXPECT_EQ(d["runners"]["list"][1]["tile"], 1);
    EXPECT_EQ(d["texts"]["runnerCountText"], "2/2");
    EXPECT_EQ(monster(2)->monsterState, MonsterState::onTile);
    EXPECT_EQ(haptics_.calls(), std::vector<engine::HapticKind>{engine::HapticKind::Failure});
    EXPECT_NE(manager().boosts.runnerCountText->transform().localScale().x, 1);
    Play("wait 1.1\n");
    EXPECT_FLOAT_EQ(manager().boosts.runnerCountText->transform().localScale().x, 1);
}

TEST_F(Track, GrowingToEightTilesRaisesTheLimitAndKeepsTheCount) {
    prefs().SetInt("tileCount", 3);
    for (int id : {0, 1}) Record(id, MonsterName::spark, 1);
    Load();
    Play("drag tile:0 track\ndrag tile:1 track\n");
    EXPECT_EQ(Dump()["texts"]["runnerCountText"], "2/3");
    board().IncreaseTileCount();
    auto d = Dump();
    EXPECT_EQ(d["runners"]["count"], 2);
    EXPECT_EQ(d["runners"]["max"], 4);
    EXPECT_EQ(d["texts"]["runnerCountText"], "2/4");
    EXPECT_EQ(monster(0)->monsterState, MonsterState::onArea);
}

// A purchase that moves the species on replaces the older stage; only the one that ran leaves the
// track's count.
TEST_F(Track, OnlyAReplacedRunnerLowersTheCount) {
    prefs().SetInt("starterNo", 1);
    prefs().SetInt("coin", 100000);
    Record(0, MonsterName::spark, 9);
    Record(1, MonsterName::spark, 9);
    Record(2, MonsterName::inferno, 12);
    Load();
    Play("drag tile:1 track\ndrag tile:2 track\n");
    ASSERT_EQ(track().RunnerCount(), 2);
    Play("tap spawnButton\nframes 2\n");
    EXPECT_EQ(monster(1)->monsterName, MonsterName::inferno);
    EXPECT_EQ(monster(1)->monsterState, MonsterState::onTile);
    auto d = Dump();
    EXPECT_EQ(d["runners"]["count"], 1);
    EXPECT_EQ(d["runners"]["list"].size(), 1u);
    EXPECT_EQ(d["texts"]["runnerCountText"], "1/2");
}

// Whatever takes a runner away mid-glide or mid-lap, the track's sequences leave it alone.
TEST_F(Track, ARunnerDestroyedMidGlideOrMidLapIsLeftAlone) {
    for (int framesOnTrack : {2, 60}) {
        Record(0, MonsterName::spark, 10);
        Load();
        Play("drag tile:0 track\n");
        Frames(framesOnTrack);
        world().Destroy(&monster(0)->gameObject());
        EXPECT_EQ(NextPayout(5), 0) << framesOnTrack;
        EXPECT_TRUE(world().FindObjectsOfType<Monster>().empty());
        EXPECT_FALSE(tile(0).isFilled);
    }
}

}  // namespace
}  // namespace lapmon
