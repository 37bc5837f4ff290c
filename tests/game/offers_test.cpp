#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/launch/starter_intro_manager.h"
#include "tests/game/board_fixture.h"
#include "tests/support/edited_content.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::BoardScene;
using testing::GameRun;
using testing::TempFolder;

// A headless run of the first game scene over a store holding `prefs`, with the simulated adverts.
GameRun PlayOffers(const json& prefs, const std::string& script) {
    TempFolder folder;
    std::ofstream(folder.File("prefs.json")) << prefs.dump();
    GameRun run = testing::RunGame(script, {"--memory", "--scene", "starter1", "--prefs", folder.File("prefs.json")});
    EXPECT_EQ(run.status, 0) << run.errors;
    return run;
}

const json& Rain(const json& dump) { return dump["rainOffer"]; }
const json& Skip(const json& dump) { return dump["skipOffer"]; }

// With the tutorial done the rain offer is up from the tenth second; closed at 190 s, it is away
// (its return is 60 s after a close) when the skip comes at 240 s and has slid in 0.5 s later.
constexpr const char* kRainClosedForTheSkip = "wait 190\ntap rainCloseBtn\nwait 50.6\n";

// Checks come 10 s after the start and every 4 s: with the tutorial done the panel slides in at
// the first one and shows 0.1 s later; with it undone it never shows.
TEST(RainOffer, ShowsOnlyOnceTheTutorialIsDoneAndATenthOfASecondAfterTheCheck) {
    GameRun done = PlayOffers({{"tutorial", 1}}, "wait 9.95\ndump\nwait 0.07\ndump\nwait 0.1\ndump\nwait 1\ndump\n");
    ASSERT_EQ(done.dumps.size(), 4u);
    EXPECT_EQ(
        Rain(done.dumps[0]),
        (json{{"visible", false}, {"interactable", false}, {"sliding", false}, {"sunny", false}, {"music", "rain"}}));
    EXPECT_TRUE(Rain(done.dumps[1])["sliding"]);
    EXPECT_FALSE(Rain(done.dumps[1])["visible"]);
    EXPECT_EQ(
        Rain(done.dumps[2]),
        (json{{"visible", true}, {"interactable", true}, {"sliding", true}, {"sunny", false}, {"music", "rain"}}));
    EXPECT_FALSE(Rain(done.dumps[3])["sliding"]);
    EXPECT_TRUE(done.dumps[3]["visible"]["rainCard"]);

    GameRun undone = PlayOffers({{"hasFought", 0}}, "wait 120\ndump\n");
    ASSERT_EQ(undone.dumps.size(), 1u);
    EXPECT_FALSE(Rain(undone.last())["visible"]);
    EXPECT_FALSE(undone.last()["visible"]["rainCard"]);
}

// The tutorial finishing (here by its third spawn press) releases the panel at the next check.
TEST(RainOffer, FollowsTheTutorialsEndToTheNextCheck) {
    GameRun run = PlayOffers({{"hasFought", 1}, {"coin", 5000}},
                             "wait 11\ntap spawnButton\ntap spawnButton\ntap spawnButton\ndump\n"
                             "wait 2.9\ndump\nwait 0.3\ndump\n");
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["store"]["tutorial"], 1);
    EXPECT_FALSE(Rain(run.dumps[1])["visible"]);
    EXPECT_TRUE(Rain(run.dumps[2])["visible"]);
}

// Closed, the panel comes back 60 s later; an advert closed early takes it off the screen as a
// close does, rather than leaving it shown and dead.
TEST(RainOffer, ComesBackSixtySecondsAfterACloseOrAnAdvertWithoutReward) {
    for (const char* leave : {"tap rainCloseBtn\n", "tap rainWatchBtn\nframes 2\nad close\nframes 3\n"}) {
        GameRun run =
            PlayOffers({{"tutorial", 1}}, std::string("wait 11\n") + leave + "dump\nwait 59.7\ndump\nwait 0.4\ndump\n");
        ASSERT_EQ(run.dumps.size(), 3u) << leave;
        EXPECT_FALSE(Rain(run.dumps[0])["visible"]) << leave;
        EXPECT_FALSE(Rain(run.dumps[1])["visible"]) << leave;
        EXPECT_TRUE(Rain(run.dumps[2])["visible"]) << leave;
        EXPECT_TRUE(Rain(run.dumps[2])["interactable"]) << leave;
    }
}

// The reward ends the rain for the rest of the scene: sunshine shows, the music changes, and the
// offer never returns.
TEST(RainOffer, TheRewardBringsSunshineForTheRestOfTheScene) {
    GameRun run = PlayOffers({{"tutorial", 1}},
                             "wait 11\ntap rainWatchBtn\ndump\nframes 2\nad reward\nwait 6\ndump\nwait 300\ndump\n");
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_TRUE(Rain(run.dumps[0])["visible"]);
    EXPECT_FALSE(Rain(run.dumps[0])["interactable"]) << "a second press could start a second wait";
    for (const json& after : {run.dumps[1], run.dumps[2]}) {
        EXPECT_TRUE(Rain(after)["sunny"]);
        EXPECT_FALSE(Rain(after)["visible"]);
        EXPECT_TRUE(after["active"]["sunshine"]);  // later offers may stand over it
        EXPECT_FALSE(after["visible"]["rainCard"]);
    }
}

// The rain and the sunny loops are silenced by the sound switch like every other sound: stored
// off, neither is heard, and the settings panel's switch brings in the one the weather calls for.
TEST(RainOffer, TheWeatherMusicFollowsTheSoundSwitch) {
    const std::string soundSwitch = "tap settingsButton\nwait 1\ntap bSound\nwait 0.5\ndump\n";
    GameRun run = PlayOffers({{"tutorial", 1}, {"sounds", 1}},
                             "dump\nwait 11\ntap rainWatchBtn\nframes 2\nad reward\nwait 6\ndump\n" + soundSwitch +
                                 "tap bSound\nwait 0.5\ndump\n");
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_EQ(Rain(run.dumps[0])["music"], nullptr);
    EXPECT_TRUE(Rain(run.dumps[1])["sunny"]);
    EXPECT_EQ(Rain(run.dumps[1])["music"], nullptr);
    EXPECT_EQ(Rain(run.dumps[2])["music"], "sunny");
    EXPECT_EQ(run.dumps[2]["store"]["sounds"], 0);
    EXPECT_EQ(Rain(run.dumps[3])["music"], nullptr);
}

// Shown 240 s after the start for a first-line player, tutorial or not, sliding in; closed once
// in, it comes back 200 s later. With the tutorial done the rain offer takes turns with it.
TEST(SkipOffer, ShowsAfterFourMinutesInTheFirstLineAndComesBackAfterAClose) {
    for (int tutorial : {0, 1}) {
        std::string rainAway = tutorial ? "wait 190\ntap rainCloseBtn\nwait 49.9\n" : "wait 239.9\n";
        std::string rainAwayAgain = tutorial ? "wait 159.9\ntap rainCloseBtn\nwait 39.9\n" : "wait 199.8\n";
        GameRun run = PlayOffers({{"tutorial", tutorial}, {"hasFought", 1}, {"evolutionLine", 1}},
                                 rainAway + "dump\nwait 0.2\ndump\nwait 0.4\ntap skipCloseBtn\ndump\n" + rainAwayAgain +
                                     "dump\nwait 0.3\ndump\n");
        ASSERT_EQ(run.dumps.size(), 5u);
        EXPECT_FALSE(Skip(run.dumps[0])["visible"]) << tutorial;
        EXPECT_EQ(Skip(run.dumps[1]), (json{{"visible", true}, {"sliding", true}})) << tutorial;
        EXPECT_TRUE(run.dumps[1]["active"]["skipCard"]);
        EXPECT_FALSE(Skip(run.dumps[2])["visible"]) << tutorial;
        EXPECT_FALSE(Skip(run.dumps[3])["visible"]) << tutorial;
        EXPECT_TRUE(Skip(run.dumps[4])["visible"]) << tutorial;
    }
    GameRun later = PlayOffers({{"tutorial", 1}, {"evolutionLine", 3}}, "wait 500\ndump\n");
    EXPECT_FALSE(Skip(later.last())["visible"]);
}

// The reward moves the player to the second line on a cleared board and introduces its first
// monster; the book shows the first four entries in colour.
TEST(SkipOffer, TheRewardMovesToTheSecondLine) {
    GameRun run = PlayOffers({{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 3}, {"shiny0", 0}},
                             std::string(kRainClosedForTheSkip) + "tap skipWatchBtn\nframes 2\nad reward\nwait 6\ndump\n");
    ASSERT_EQ(run.dumps.size(), 1u);
    const json& d = run.last();
    EXPECT_EQ(d["evolutionLine"], 3);
    EXPECT_EQ(d["store"]["starterNo"], 3);
    EXPECT_EQ(d["starterMonster"], "wolpupy");
    EXPECT_EQ(d["tiles"][0]["monster"], nullptr);
    EXPECT_TRUE(d["intro"]["shown"]);
    EXPECT_EQ(d["intro"]["species"], "wolpupy");
    EXPECT_FALSE(Skip(d)["visible"]);
    for (int i = 0; i < 12; ++i) {
        float shade = i <= 3 ? 1.0f : 0.0f;
        EXPECT_EQ(d["colors"]["slotPicture" + std::to_string(i)], (std::vector<float>{shade, shade, shade, 1})) << i;
    }
}

// A reward that arrives over a battle does not wipe the board; the panel waits for the board.
TEST(SkipOffer, ALateRewardOverABattleLeavesTheLineAlone) {
    GameRun run = PlayOffers({{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 3}, {"shiny0", 0}},
                             std::string(kRainClosedForTheSkip) +
                                 "tap skipWatchBtn\nbattle spark quick\nframes 2\nad reward\nwait 6\ndump\n");
    ASSERT_EQ(run.dumps.size(), 1u);
    const json& d = run.last();
    EXPECT_EQ(d["evolutionLine"], 0);
    EXPECT_EQ(d["tiles"][0]["monster"]["species"], "spark");
    EXPECT_FALSE(Skip(d)["visible"]);
    EXPECT_EQ(d["offers"]["queue"], json::array({"skip"}));
}

class SkipOfferScene : public BoardScene {};

// Where the skip's reward may act: on the bare board, and never under a battle, the evolution
// screen, the reward screen after a battle or an introduction.
TEST_F(SkipOfferScene, TheBoardIsInPlayOnlyWithNoScreenOverIt) {
    struct Cover {
        const char* name;
        std::function<void()> open;
    };
    const Cover covers[] = {
        {"battle", [this] { Play("battle spark quick\n"); }},
        {"evolution screen", [this] { Play("drag tile:0 tile:1\nwait 1\n"); }},
        {"after-match screen",
         [this] {
             Play("battle spark quick\n");
             FightOut(true);
         }},
        {"introduction", [this] { intro().IntroTime(MonsterName::wolpupy); }},
    };
    for (const Cover& cover : covers) {
        prefs().DeleteAll();
        prefs().SetInt("hasFought", 1);
        Record(0, MonsterName::spark, 10);
        Record(1, MonsterName::spark, 10);
        Load();
        EXPECT_TRUE(manager().BoardInPlay()) << cover.name;
        cover.open();
        EXPECT_FALSE(manager().BoardInPlay()) << cover.name;
    }
}

// A check that finds a battle, or the reward screen after it, over the board waits for the next
// one: the panel never covers those screens and slides in once the board is back.
class RainOfferScene : public BoardScene {};

TEST_F(RainOfferScene, WaitsForTheBoardToBeBack) {
    prefs().SetInt("tutorial", 1);
    prefs().SetInt("hasFought", 1);
    Record(0, MonsterName::spark, 3);
    Load();
    Play("wait 9\nbattle spark quick\nwait 1.3\n");
    EXPECT_FALSE(Rain(Dump())["visible"]) << "over the battle";
    ASSERT_EQ(FightOut(true), "player");
    ASSERT_TRUE(Dump()["afterMatch"]["shown"]);
    Play("wait 4.1\n");
    EXPECT_FALSE(Rain(Dump())["visible"]) << "under the reward screen";
    Play("wait 2.5\ntap noThxB\nwait 0.5\n");
    ASSERT_TRUE(manager().BoardInPlay());
    Play("wait 4.2\n");
    EXPECT_TRUE(Rain(Dump())["visible"]) << "back on the board";
}

// Shown on the board, the panel leaves as a battle opens and comes back once the board is.
TEST_F(RainOfferScene, LeavesForABattleAndComesBackAfterIt) {
    prefs().SetInt("tutorial", 1);
    prefs().SetInt("hasFought", 1);
    Record(0, MonsterName::spark, 3);
    Load();
    Play("wait 10.2\n");
    ASSERT_TRUE(Rain(Dump())["visible"]);
    Play("battle spark quick\nframes 1\n");
    EXPECT_FALSE(Rain(Dump())["visible"]) << "over the battle";
    EXPECT_FALSE(Rain(Dump())["interactable"]);
    ASSERT_EQ(FightOut(true), "player");
    Play("wait 2.5\ntap noThxB\nwait 4.2\n");
    EXPECT_TRUE(Rain(Dump())["visible"]) << "back on the board";
}

// Closed in the first line, the offer's next check finds the player in the second: it shows
// nothing and schedules nothing, even were the player back in the first line later.
TEST_F(SkipOfferScene, ACheckInTheSecondLineShowsNothingAndEndsTheChecks) {
    prefs().SetInt("tutorial", 1);
    Load();
    Play(std::string(kRainClosedForTheSkip) + "tap skipCloseBtn\n");
    prefs().SetInt("evolutionLine", 3);
    Play("wait 200.2\n");
    EXPECT_FALSE(Skip(Dump())["visible"]);
    prefs().SetInt("evolutionLine", 0);
    Play("wait 450\n");
    EXPECT_FALSE(Skip(Dump())["visible"]);
}

}  // namespace
}  // namespace lapmon
