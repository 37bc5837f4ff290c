#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "game/board/shiny_manager.h"
#include "tests/game/board_fixture.h"
#include "tests/support/edited_content.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::BoardScene;
using testing::GameRun;
using testing::RunGame;
using testing::TempFolder;

// Every species offers a shiny every fifth purchase, the price rises by 2 a purchase, and the spawn
// species moves on after `lastSpawnLevelUp` purchases.
std::string OfferEveryFifth(const TempFolder& folder, int lastSpawnLevelUp) {
    return testing::EditedContent(folder, [lastSpawnLevelUp](json& tuning) {
        tuning["shiny"]["shinyRates"] = std::vector<int>(13, 5);
        tuning["economy"].update(
            {{"priceStepMin", 2}, {"priceStepMax", 2}, {"levelUpPerTotalSpawnCount", {lastSpawnLevelUp}}});
    });
}

GameRun PlayWithOffers(const json& prefs, const std::string& script, int lastSpawnLevelUp = 40) {
    TempFolder folder;
    GameRun run = testing::RunGameOnContent(OfferEveryFifth(folder, lastSpawnLevelUp), prefs, script);
    EXPECT_EQ(run.status, 0) << run.errors;
    return run;
}

class ShinyOffer : public BoardScene {
protected:
    void SetUp() override {
        UseContent(OfferEveryFifth(folder_, 12));
        prefs().SetInt("coin", 100'000'000);
        Load();
    }
    ShinyManager& shiny() { return *manager().shinyManager; }
    bool ShinyLook(const Monster& m) { return m.monsterRendererTile->material().GetFloat("_Shiny") == 1; }

    TempFolder folder_;
};

// The count is the manager's: it restarts when the spawn species moves on after the 13th.
TEST_F(ShinyOffer, ComesWithEveryFifthPurchaseOfTheSpawnSpecies) {
    std::vector<int> offeredAt;
    for (int purchase = 1; purchase <= 18; ++purchase) {
        if (!board().IsThereEmptySlot()) tile(0).DeleteAndDestroyMonster();
        Play("tap spawnButton\n");
        json d = Dump();
        EXPECT_EQ(d["visible"]["shinyUI"], d["shinyOffer"]["open"]);
        if (d["shinyOffer"]["open"]) offeredAt.push_back(purchase);
        Play("frames 1\n");
        shiny().Close();
    }
    EXPECT_EQ(offeredAt, (std::vector<int>{5, 10, 18}));
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::inferno);
}

// Three charges last two level-up merges; the third merge ends the look unless the partner
// brings charges of its own.
TEST_F(ShinyOffer, ThreeChargesLastTwoMergesAndAPartnerCanAddMore) {
    for (int partnerCharges : {0, 2}) {
        for (int id = 0; id < 4; ++id) tile(id).DeleteAndDestroyMonster();
        Frames(1);
        for (int id = 0; id < 4; ++id) tile(id).PlaceNewMonster(*manager().fullMonsterList[0], id == 0 ? 1 : id, 0);
        monster(3)->MakeItShiny(partnerCharges);
        monster(0)->MakeItShiny(3);
        Play("drag tile:0 tile:1\nwait 0.2\n");
        EXPECT_TRUE(ShinyLook(*monster(1)));
        Play("drag tile:1 tile:2\nwait 0.2\n");
        ASSERT_NE(monster(2), nullptr);
        EXPECT_EQ(monster(2)->shinyLeft, 1);
        EXPECT_TRUE(ShinyLook(*monster(2)));
        Play("drag tile:2 tile:3\nwait 0.2\n");
        ASSERT_NE(monster(3), nullptr);
        EXPECT_EQ(monster(3)->levelno, 4);
        EXPECT_EQ(monster(3)->shinyLeft, partnerCharges);
        EXPECT_EQ(ShinyLook(*monster(3)), partnerCharges > 0) << partnerCharges;
        EXPECT_EQ(Dump()["tiles"][3]["monster"]["shiny"], partnerCharges);
    }
}

// The fifth purchase opens the offer; at 150 the price becomes 152, so 1670 coins leave exactly
// ten spawn prices and one coin less leaves the coin button hidden.
TEST(ShinyOfferRun, TheDeclineWaitsTwoSecondsAndCoinsBuyTheSpeciesMaximumAtOnce) {
    for (int coins : {1670, 1669}) {
        // The driver refuses to tap a hidden button, so the short purse only sees it hidden.
        std::string buy = coins == 1670 ? "tap buyShinyBtn" : "";
        GameRun run = PlayWithOffers({{"coin", coins}, {"lastCPS", 150}, {"totalSpawnCount", 4}},
                                     "tap spawnButton\ndump\nwait 1.9\ndump\nwait 0.2\ndump\n" + buy + "\ndump\n");
        ASSERT_EQ(run.dumps.size(), 4u);
        const json& opened = run.dumps[0];
        EXPECT_EQ(opened["shinyOffer"], (json{{"open", true}, {"tile", 0}, {"price", 1520}}));
        EXPECT_EQ(opened["texts"]["shinyBuyPriceText"], "1,520");
        EXPECT_EQ(opened["visible"]["buyShinyBtn"], coins == 1670);
        EXPECT_TRUE(opened["visible"]["watchVideoBtn"]);
        // The decline is a bare label: its button is see-through, its text shows.
        EXPECT_FALSE(opened["active"]["loseItBtn"]);
        EXPECT_FALSE(run.dumps[1]["active"]["loseItBtn"]);
        EXPECT_TRUE(run.dumps[2]["visible"]["loseItText"]);
        const json& after = run.dumps[3];
        EXPECT_EQ(after["coin"], coins == 1670 ? 0 : 1519);
        EXPECT_EQ(after["shinyOffer"]["open"], coins != 1670);
        EXPECT_EQ(after["tiles"][0]["monster"]["shiny"], coins == 1670 ? 3 : 0);
        EXPECT_EQ(after["store"]["shiny0"], coins == 1670 ? 3 : 0);
    }
}

// The purchase that opens the offer also moves the spawn species on, which replaces the offered
// spark by the teen on the same tile: the reward goes to the teen, with the teen's maximum.
TEST(ShinyOfferRun, TheAdvertRewardsTheMonsterThatTookTheOfferedOnesPlace) {
    GameRun run = PlayWithOffers({{"coin", 5000}, {"lastCPS", 150}, {"totalSpawnCount", 4}}, R"(
        wait 1.2
        tap spawnButton
        tap watchVideoBtn
        frames 2
        dump
        ad reward
        frames 2
        dump
    )",
                                 4);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_TRUE(run.dumps[0]["ads"]["visible"]);
    EXPECT_FALSE(run.dumps[0]["visible"]["shinyUI"]);
    const json& rewarded = run.dumps[1]["tiles"][0]["monster"];
    EXPECT_EQ(rewarded["species"], "inferno");
    EXPECT_EQ(rewarded["shiny"], 4);
}

// The advert is not loaded yet when the player asks for it; paying meanwhile ends the wait, so
// no advert appears once one is ready.
TEST(ShinyOfferRun, PayingWhileTheAdvertLoadsEndsItsWait) {
    GameRun run = PlayWithOffers({{"coin", 5000}, {"lastCPS", 150}, {"totalSpawnCount", 4}}, R"(
        tap spawnButton
        tap watchVideoBtn
        dump
        tap buyShinyBtn
        wait 3
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_FALSE(run.dumps[0]["ads"]["ready"]);
    EXPECT_FALSE(run.last()["shinyOffer"]["open"]);
    EXPECT_TRUE(run.last()["ads"]["ready"]);
    EXPECT_EQ(run.last()["ads"]["shown"], 0);
    EXPECT_EQ(run.last()["tiles"][0]["monster"]["shiny"], 3);
}

}  // namespace
}  // namespace lapmon
