#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/edited_content.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::GameRun;
using testing::TempFolder;

constexpr const char* kInSample = "1-multiDoor";

// A run where the doors may be offered 2 s after the scene start or the last offer; a spark on
// tile 0, and the spawn price at 150.
GameRun PlayDoors(json prefs, const std::string& script) {
    TempFolder folder;
    std::string content = testing::EditedContent(folder, [](json& tuning) { tuning["doors"]["showInterval"] = 2; });
    prefs.update({{"lastCPS", 150}, {"monster0", 0}, {"monsterlevel0", 1}, {"shiny0", 0}});
    GameRun run = testing::RunGameOnContent(content, prefs, script);
    EXPECT_EQ(run.status, 0) << run.errors;
    return run;
}

bool Offered(const json& d, const char* door) { return d["doors"][door]["offered"]; }
bool Owned(const json& d, const char* door) { return d["doors"][door]["owned"]; }

TEST(Doors, APlayerOutsideTheSampleHasNoneAndTheKeysStayUntouched) {
    GameRun run = PlayDoors({{"qn_playerSample", "1-control"}, {"coin", 10}}, "wait 5\ndump\n");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_FALSE(run.last().contains("doors"));
    EXPECT_FALSE(run.last()["store"].contains("hasDoor2"));
    EXPECT_FALSE(run.last()["store"].contains("hasDoor3"));
}

// Coins above the price hold the offer back past the interval; the purchase that brings them to
// the price or below brings door 2 within a second. Its advert unlocks it, and door 3 follows
// 3 s later, and a press on its button and its advert unlock it too.
TEST(Doors, ShortCoinsOfferDoorTwoThenItsAdvertUnlocksItAndDoorThreeFollows) {
    GameRun run = PlayDoors({{"qn_playerSample", kInSample}, {"coin", 151}}, R"(
        wait 4
        dump
        tap spawnButton
        wait 1.05
        dump
        tap d2b
        frames 2
        ad reward
        frames 2
        dump
        wait 2.7
        dump
        wait 0.4
        dump
        tap d3b
        frames 2
        ad reward
        frames 2
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 6u);
    EXPECT_FALSE(Offered(run.dumps[0], "door2"));
    EXPECT_EQ(run.dumps[1]["coin"], 1);
    EXPECT_TRUE(Offered(run.dumps[1], "door2"));
    EXPECT_FALSE(Offered(run.dumps[1], "door3"));
    const json& unlocked = run.dumps[2];
    EXPECT_TRUE(Owned(unlocked, "door2"));
    EXPECT_FALSE(Offered(unlocked, "door2"));
    EXPECT_TRUE(unlocked["doors"]["door2"]["gate"]);
    EXPECT_FALSE(run.dumps[1]["doors"]["door2"]["gate"]);
    EXPECT_EQ(unlocked["store"]["hasDoor2"], 1);
    EXPECT_FALSE(unlocked["store"].contains("hasDoor3"));
    EXPECT_FALSE(Offered(run.dumps[3], "door3"));
    EXPECT_TRUE(Offered(run.dumps[4], "door3"));
    EXPECT_TRUE(Owned(run.dumps[5], "door3"));
    EXPECT_FALSE(run.dumps[5]["settings"]["open"].get<bool>()) << run.dumps[5]["settings"];
}

// Both doors owned: nothing is offered, and one lap of a fresh runner passes door 3, door 2 and
// the lap's end, each paying once and costing one of its five steps; the second lap's door 2 is
// its last step, so it goes home asleep without finishing that lap.
TEST(Doors, OwnedGatesPayOncePerPassAndTheLastStepSendsTheRunnerHome) {
    std::string script = "drag tile:0 track\n";
    for (int i = 0; i < 60; ++i) script += "wait 0.25\ndump\n";
    GameRun run = PlayDoors({{"qn_playerSample", kInSample}, {"coin", 10}, {"hasDoor2", 1}, {"hasDoor3", 1}}, script);
    ASSERT_EQ(run.dumps.size(), 60u);
    std::vector<int> steps;
    int coins = 10;
    for (const json& d : run.dumps) {
        EXPECT_FALSE(Offered(d, "door2") || Offered(d, "door3"));
        EXPECT_TRUE(d["doors"]["door2"]["gate"] && d["doors"]["door3"]["gate"]);
        const json& runners = d["runners"]["list"];
        int left = runners.empty() ? d["tiles"][0]["monster"]["exhaustRemaining"].get<int>()
                                   : runners[0]["exhaustRemaining"].get<int>();
        if (steps.empty() || steps.back() != left) {
            steps.push_back(left);
            // A spark pays 50 + 2^level, its level counted after the payout's experience.
            int level = d["tiles"][0]["monster"]["level"];
            EXPECT_EQ(d["coin"].get<int>() - coins, steps.size() == 1 ? 0 : 50 + (1 << level)) << "step " << left;
            coins = d["coin"];
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(run.last()["runners"]["count"], 0);
    EXPECT_TRUE(run.last()["tiles"][0]["monster"]["asleep"]);
    EXPECT_EQ(run.last()["coin"], 10 + 3 * 52 + 2 * 54);  // level 2 from the fourth payout on
}

}  // namespace
}  // namespace lapmon
