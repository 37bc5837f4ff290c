#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/board_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::BoardScene;
using testing::GameRun;
using testing::RunGame;
using testing::TempFolder;

// A headless run of the first game scene over a store holding `prefs`, at a spawn price of 150.
GameRun Play(json prefs, const std::string& script, const std::string& ads = "ready") {
    TempFolder folder;
    prefs["lastCPS"] = 150;
    std::ofstream(folder.File("prefs.json")) << prefs.dump();
    GameRun run =
        RunGame(script, {"--memory", "--scene", "starter1", "--ads", ads, "--prefs", folder.File("prefs.json")});
    EXPECT_EQ(run.status, 0) << run.errors;
    return run;
}

// Sparks of these levels on tiles 0, 1, ...
json Board(std::initializer_list<int> levels, int coins) {
    json prefs = {{"coin", coins}};
    int id = 0;
    for (int level : levels) {
        std::string n = std::to_string(id++);
        prefs["monster" + n] = 0;
        prefs["monsterlevel" + n] = level;
        prefs["shiny" + n] = 0;
    }
    return prefs;
}

bool SpeedUpShown(const json& d, bool running) {
    return d["timeScale"] == (running ? 3 : 1) && d["active"]["speedUpText"] == !running &&
           d["active"]["speedUpBar"] == running;
}

// ---------------------------------------------------------------- speed-up

// Bought with three spawn prices; a second press meanwhile asks for nothing, not even an advert.
TEST(SpeedUp, CoinsBuyFifteenSecondsOfRealTimeAtTripleSpeed) {
    GameRun run = Play(Board({1}, 450), R"(
        drag tile:0 track
        tap speedUpButton
        dump
        tap speedUpButton
        wait 7.5
        dump
        wait 7.35
        dump
        wait 0.2
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_EQ(run.dumps[0]["coin"], 0);
    EXPECT_TRUE(SpeedUpShown(run.dumps[0], true));
    EXPECT_NEAR(run.dumps[1]["fills"]["fasterBarFill"].get<float>(), 0.5f, 0.02f);
    EXPECT_EQ(run.dumps[1]["ads"]["shown"], 0);
    EXPECT_TRUE(SpeedUpShown(run.dumps[2], true));
    EXPECT_TRUE(SpeedUpShown(run.dumps[3], false));
    // Laps of 8 s of game time paid out within the 15 s.
    EXPECT_GT(run.dumps[3]["coin"], 4 * 50);
}

TEST(SpeedUp, ShortOfCoinsItAsksForAnAdvert) {
    GameRun rewarded = Play(Board({1}, 449), R"(
        drag tile:0 track
        wait 1.5
        tap speedUpButton
        frames 2
        dump
        ad reward
        frames 3
        dump
        wait 15.2
        dump
    )");
    ASSERT_EQ(rewarded.dumps.size(), 3u);
    EXPECT_EQ(rewarded.dumps[0]["ads"]["visible"], true);
    EXPECT_EQ(rewarded.dumps[0]["timeScale"], 0);
    EXPECT_TRUE(SpeedUpShown(rewarded.dumps[1], true));
    EXPECT_EQ(rewarded.dumps[1]["coin"], 449);
    EXPECT_TRUE(SpeedUpShown(rewarded.dumps[2], false));

    // Closed early: no reward, and the request is over, so the next press asks again.
    GameRun closed = Play(Board({1}, 449), R"(
        drag tile:0 track
        wait 1.5
        tap speedUpButton
        ad close
        frames 3
        dump
        wait 3
        tap speedUpButton
        frames 2
        dump
    )");
    ASSERT_EQ(closed.dumps.size(), 2u);
    EXPECT_TRUE(SpeedUpShown(closed.dumps[0], false));
    EXPECT_EQ(closed.dumps[0]["coin"], 449);
    EXPECT_EQ(closed.dumps[1]["ads"]["shown"], 2);
}

TEST(SpeedUp, AnEvolutionEndsItEarly) {
    GameRun run = Play(Board({1, 10, 10}, 450), R"(
        drag tile:0 track
        tap speedUpButton
        wait 1
        drag tile:1 tile:2
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["tiles"][2]["monster"]["species"], "inferno");
    EXPECT_TRUE(SpeedUpShown(run.dumps[0], false));
}

// The button answers only while something runs; then it shows the price or the advert mark. While
// it cannot be used it keeps its word and its price.
TEST(SpeedUp, TheButtonFollowsTheRunnersAndTheCoins) {
    struct Case {
        int coins;
        bool running;
        bool price, advert;
    };
    for (Case c : {Case{450, false, true, false}, Case{449, false, true, false}, Case{450, true, true, false},
                   Case{449, true, false, true}}) {
        GameRun run =
            Play(Board({1}, c.coins), std::string(c.running ? "drag tile:0 track\n" : "") + "wait 0.3\ndump\n");
        const json& d = run.last();
        EXPECT_EQ(d["buttons"]["speedUpButton"], c.running) << c.coins << c.running;
        EXPECT_EQ(d["usable"]["speedUpButton"], c.running) << c.coins << c.running;
        EXPECT_EQ(d["visible"]["speedUpText"], true) << c.coins << c.running;
        EXPECT_EQ(d["visible"]["speedUpPriceTag"], c.price) << c.coins << c.running;
        EXPECT_EQ(d["visible"]["speedUpAdMark"], c.advert) << c.coins << c.running;
        EXPECT_EQ(d["texts"]["runnerCountText"], c.running ? "1/2" : "0/2");
    }
}

// The speed-up runs out under an advert: the game stays still until the advert closes, then
// goes on at normal speed.
TEST(SpeedUp, RunningOutUnderAnAdvertLeavesTheGameStillUntilItCloses) {
    GameRun run = Play(Board({1, 1, 2, 2}, 1200), R"(
        drag tile:0 track
        tap speedUpButton
        wait 12
        tap spawnButton
        tap tileByAdButton
        wait 4
        dump
        ad close
        frames 3
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["ads"]["visible"], true);
    EXPECT_EQ(run.dumps[0]["timeScale"], 0);
    EXPECT_EQ(run.dumps[1]["ads"]["visible"], false);
    EXPECT_TRUE(SpeedUpShown(run.dumps[1], false));
}

// ---------------------------------------------------------------- extra tile

int ActiveTiles(const json& d) {
    int active = 0;
    for (const auto& tile : d["tiles"]) active += tile["active"].get<bool>();
    return active;
}

TEST(ExtraTile, CoinsOrAnAdvertAddTheTileAQuarterSecondLater) {
    GameRun byCoins = Play(Board({1, 1, 2, 2}, 800), R"(
        tap spawnButton
        tap tileByCoinButton
        dump
        wait 0.2
        dump
        wait 0.1
        dump
    )");
    ASSERT_EQ(byCoins.dumps.size(), 3u);
    EXPECT_EQ(byCoins.dumps[0]["coin"], 50);
    EXPECT_FALSE(byCoins.dumps[0]["visible"]["lackOfSpacePanel"]);
    EXPECT_EQ(ActiveTiles(byCoins.dumps[1]), 4);
    EXPECT_EQ(ActiveTiles(byCoins.dumps[2]), 5);
    EXPECT_EQ(byCoins.dumps[2]["store"]["tileCount"], 1);

    GameRun byAdvert = Play(Board({1, 1, 2, 2}, 0), R"(
        wait 1.5
        tap spawnButton
        ad reward
        tap tileByAdButton
        frames 3
        dump
        wait 0.3
        dump
    )");
    ASSERT_EQ(byAdvert.dumps.size(), 2u);
    EXPECT_FALSE(byAdvert.dumps[0]["visible"]["lackOfSpacePanel"]);
    EXPECT_EQ(ActiveTiles(byAdvert.dumps[1]), 5);
    EXPECT_EQ(byAdvert.dumps[1]["coin"], 0);
}

// With no advert to be had, closing the offer withdraws the request and coins buy the tile again.
TEST(ExtraTile, ARequestWithoutAdvertEndsWhenItsPanelCloses) {
    GameRun run = Play(Board({1, 1, 2, 2}, 800), R"(
        tap spawnButton
        tap tileByAdButton
        wait 1
        tap noThanksToNewTile
        wait 2
        tap spawnButton
        tap tileByCoinButton
        wait 0.3
        dump
    )",
                       "never");
    EXPECT_EQ(ActiveTiles(run.last()), 5);
    EXPECT_EQ(run.last()["coin"], 50);
}

class Boosts : public BoardScene {};

// The board is hidden behind the start-of-game battle while the track first counts its runners;
// back on the board with nobody running, the button still does not answer.
TEST_F(Boosts, AfterTheStartOfGameBattleTheSpeedUpWaitsForARunner) {
    prefs().SetInt("fightOnStart", 1);
    prefs().SetInt("tutorial", 1);
    Load();
    ASSERT_EQ(FightOut(true), "player");
    json d = Dump();
    EXPECT_EQ(d["buttons"]["speedUpButton"], false);
    Play("tap spawnButton\nwait 0.3\n");
    EXPECT_EQ(Dump()["buttons"]["speedUpButton"], false) << "a purchase offered the speed-up";
    Play("drag tile:0 track\nwait 0.3\n");
    EXPECT_EQ(Dump()["buttons"]["speedUpButton"], true);
    EXPECT_EQ(Dump()["visible"]["speedUpPriceTag"], true);
}

TEST_F(Boosts, ATileButtonDoesNothingWhileATileIsFree) {
    Record(0, MonsterName::spark, 1);
    prefs().SetInt("coin", 5000);
    Load();
    for (bool byMoney : {true, false}) {
        manager().TileUp(byMoney);
        Play("wait 0.3\n");
        EXPECT_FALSE(manager().adCalled) << byMoney;
        EXPECT_EQ(manager().coin, 5000) << byMoney;
        EXPECT_EQ(board().tileCount, 4) << byMoney;
    }
}

// ---------------------------------------------------------------- wake-up

TEST(WakeUp, AWatchedAdvertWakesTheMonsterAndAClosedOneDoesNot) {
    GameRun run = Play(Board({10}, 0), R"(
        drag tile:0 track
        wait 14
        tap tile:0
        dump
        ad close
        tap sleepyAdButton
        frames 3
        dump
        ad reward
        tap sleepyAdButton
        wait 3
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["tiles"][0]["monster"]["asleep"], true);
    EXPECT_TRUE(run.dumps[0]["visible"]["sleepyUI"]);
    EXPECT_EQ(run.dumps[1]["tiles"][0]["monster"]["asleep"], true);
    EXPECT_TRUE(run.dumps[1]["visible"]["sleepyUI"]);
    EXPECT_EQ(run.dumps[1]["ads"]["shown"], 1);
    EXPECT_EQ(run.dumps[2]["tiles"][0]["monster"]["asleep"], false);
    EXPECT_EQ(run.dumps[2]["tiles"][0]["monster"]["exhaustRemaining"], 5);
    EXPECT_FALSE(run.dumps[2]["visible"]["sleepyUI"]);
}

// The monster merged away while the offer is open: the offer closes and a late reward finds nobody.
TEST_F(Boosts, AWakeUpForAMonsterThatIsGoneEnds) {
    Record(0, MonsterName::spark, 1);
    Load();
    manager().TheyWannaWakeThisUp(*monster(0));
    EXPECT_TRUE(Dump()["visible"]["sleepyUI"]);
    world().Destroy(&monster(0)->gameObject());
    Play("frames 2\n");
    EXPECT_FALSE(Dump()["visible"]["sleepyUI"]);
    manager().gotSleep = true;
    Play("frames 2\n");
    EXPECT_TRUE(manager().gotSleep);  // no session is left to take it
}

}  // namespace
}  // namespace lapmon
