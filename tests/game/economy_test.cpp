#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/tween/tweens.h"
#include "game/board/shiny_manager.h"
#include "game/core/texts.h"
#include "tests/game/board_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/shipped_tuning.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using testing::BoardScene;
using testing::RunGame;
using testing::ShippedTuning;

TEST(Spawning, AFreshGamesFirstPurchase) {
    const EconomyTuning& economy = ShippedTuning().economy;
    const int afterFirst = economy.startCoins - economy.startPrice;
    std::set<int> firstSteps, secondSteps, steps, doubledSteps;
    for (int step = economy.priceStepMin; step <= economy.priceStepMax; ++step) {
        steps.insert(step);
        doubledSteps.insert(2 * step);
    }
    for (int seed = 1; seed <= 30; ++seed) {
        auto run =
            RunGame("tap spawnButton\nwait 1\ndump\ntap spawnButton\ndump\n", {"--memory", "--seed", std::to_string(seed)});
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto& first = run.dumps[0];
        EXPECT_EQ(first["coin"], afterFirst);
        EXPECT_EQ(first["texts"]["coinMainText"], std::to_string(afterFirst));
        int price = first["coinPerSpawn"];
        firstSteps.insert(price - economy.startPrice);
        EXPECT_EQ(first["texts"]["coinPerSpawnText"], std::to_string(price));
        EXPECT_EQ(first["store"]["lastCPS"], price);
        EXPECT_EQ(first["store"]["coinPerSpawnTier"], 1);
        const auto& tile = first["tiles"][0];
        EXPECT_TRUE(tile["filled"]);
        EXPECT_EQ(tile["monster"]["species"], "spark");
        EXPECT_EQ(tile["monster"]["level"], 1);  // spawn level 1 plus the template's own 0
        EXPECT_EQ(first["store"]["monster0"], 0);
        EXPECT_EQ(first["store"]["monsterlevel0"], 1);
        EXPECT_EQ(first["store"]["shiny0"], 0);
        EXPECT_FALSE(first["store"].contains("monster1"));

        const auto& second = run.dumps[1];
        EXPECT_EQ(second["coin"], afterFirst - price);
        secondSteps.insert(second["coinPerSpawn"].get<int>() - price);
        EXPECT_EQ(second["tiles"][1]["monster"]["species"], "spark");
    }
    EXPECT_EQ(firstSteps, steps);
    EXPECT_EQ(secondSteps, doubledSteps);
}

class Economy : public BoardScene {};

TEST_F(Economy, PayingExactlyThePriceLeavesNothing) {
    prefs().SetInt("coin", tuning().economy.startPrice);
    Load();
    Play("tap spawnButton\n");
    EXPECT_EQ(manager().coin, 0);
    EXPECT_EQ(prefs().GetInt("coin", -1), 0);
    EXPECT_NE(monster(0), nullptr);
    EXPECT_EQ(ClipsPlayed("spawn"), 1);
    EXPECT_EQ(ClipsPlayed("coin"), 0);  // a purchase is not a coin change through AddCoin
}

TEST_F(Economy, TheBuyButtonLooksUsableExactlyWhileTheCoinsCoverThePrice) {
    const int price = tuning().economy.startPrice;
    prefs().SetInt("coin", price);
    Load();
    Play("wait 0.1\n");
    EXPECT_TRUE(Dump()["usable"]["spawnButton"]);
    Play("tap spawnButton\nwait 0.1\n");
    EXPECT_EQ(manager().coin, 0);
    EXPECT_FALSE(Dump()["usable"]["spawnButton"]) << "the purchase spent the coins";
}

TEST_F(Economy, TooFewCoinsShowNoMoneyAndChangeNothing) {
    const int price = tuning().economy.startPrice;
    prefs().SetInt("coin", price - 1);
    Load();
    EXPECT_FALSE(Dump()["active"]["nomoney"]);
    auto before = prefs().Entries();
    Play("tap spawnButton\n");
    auto after = Dump();
    EXPECT_TRUE(after["active"]["nomoney"]);
    EXPECT_FALSE(after["active"]["nospace"]);
    // Short of coins it looks as a button that cannot be used, yet takes the press to say why.
    EXPECT_TRUE(after["buttons"]["spawnButton"]);
    EXPECT_FALSE(after["usable"]["spawnButton"]);
    EXPECT_EQ(prefs().Entries(), before);
    EXPECT_EQ(manager().coin, price - 1);
    EXPECT_EQ(manager().coinPerSpawn, price);
    EXPECT_FALSE(tile(0).isFilled);
    EXPECT_EQ(ClipsPlayed("spawn"), 0);

    // It pops up, waits 1.5 s and shrinks away, staying active.
    engine::Transform& popup = world().Find("nomoney")->transform();
    Frames(10);
    EXPECT_FLOAT_EQ(popup.localScale().x, 1);
    Play("wait 1.8\n");
    EXPECT_FLOAT_EQ(popup.localScale().x, 0);
    EXPECT_TRUE(popup.gameObject().activeSelf());
}

// A second press while the popup stays starts it over: the first sequence cannot shrink it early.
TEST_F(Economy, ARepeatedRefusalStartsThePopupOver) {
    prefs().SetInt("coin", 0);
    Load();
    Play("tap spawnButton\nwait 1\n");
    engine::Transform& popup = world().Find("nomoney")->transform();
    ASSERT_FLOAT_EQ(popup.localScale().x, 1);
    Play("tap spawnButton\n");
    EXPECT_LT(std::abs(popup.localScale().x), 0.5f) << "grows in anew";
    Play("wait 0.8\n");  // past the first press's shrink
    EXPECT_FLOAT_EQ(popup.localScale().x, 1);
    Play("wait 1\n");
    EXPECT_FLOAT_EQ(popup.localScale().x, 0);

    // Pressed twice while it grows, it carries one tween, under the hide's identifier.
    Play("tap spawnButton\ntap spawnButton\n");
    EXPECT_EQ(engine::DOKill(popup, "noMoneyDisseppear"), 1);
}

TEST_F(Economy, AFullBoardOfEightTilesShowsNoSpace) {
    const BoardTuning& tiles = tuning().board;
    prefs().SetInt("tileCount", tiles.maxTiles - tiles.baseTiles);
    prefs().SetInt("coin", 5000);
    for (int id = 0; id < tiles.maxTiles; ++id) Record(id, MonsterName::spark, id + 1);
    Load();
    auto before = prefs().Entries();
    Play("tap spawnButton\n");
    auto d = Dump();
    EXPECT_TRUE(d["active"]["nospace"]);
    EXPECT_FALSE(d["active"]["lackOfSpacePanel"]);
    EXPECT_EQ(prefs().Entries(), before);
}

TEST_F(Economy, AFullBoardBelowEightTilesOffersATile) {
    const int tilePrice = tuning().boosts.extraTilePriceFactor * 3000;
    ASSERT_GE(tilePrice, 10'000);  // so that the label shows whether it is written short
    for (auto [coins, canBuy] : {std::pair{tilePrice, true}, {tilePrice - 1, false}}) {
        prefs().SetInt("coin", coins);
        prefs().SetInt("lastCPS", 3000);
        for (int id = 0; id < tuning().board.baseTiles; ++id) Record(id, MonsterName::spark, id + 1);
        Load();
        Play("tap spawnButton\n");
        auto d = Dump();
        EXPECT_TRUE(d["active"]["lackOfSpacePanel"]);
        EXPECT_FALSE(d["active"]["noThanksToNewTile"]);
        EXPECT_FALSE(d["active"]["nospace"]);
        EXPECT_EQ(d["texts"]["coinForTileText"], Texts::Current().Number(tilePrice));  // in full, not the short form
        EXPECT_EQ(d["active"]["tileByCoinButton"], canBuy) << coins;
        EXPECT_EQ(manager().coin, coins);
        Play("wait 0.8\n");
        EXPECT_TRUE(Dump()["active"]["noThanksToNewTile"]);
        Play("tap noThanksToNewTile\n");
        EXPECT_FALSE(Dump()["active"]["lackOfSpacePanel"]);
    }
}

TEST_F(Economy, AddCoinStoresShowsAndSounds) {
    const EconomyTuning& economy = tuning().economy;
    Load();
    manager().AddCoin(-50);
    EXPECT_EQ(manager().coin, economy.startCoins - 50);
    EXPECT_EQ(prefs().GetInt("coin"), economy.startCoins - 50);
    Play("wait 1\n");
    EXPECT_EQ(Dump()["texts"]["coinMainText"], std::to_string(economy.startCoins - 50));
    EXPECT_EQ(ClipsPlayed("coin"), 1);

    for (int i = 0; i < 20; ++i) {
        manager().DescraseCoin();
        EXPECT_GE(manager().coin, economy.newLinePurseMin);
        EXPECT_LE(manager().coin, economy.newLinePurseMax);
        EXPECT_EQ(prefs().GetInt("coin"), manager().coin);
    }
    EXPECT_EQ(ClipsPlayed("coin"), 1);
}

TEST_F(Economy, PriceLabelsUseTheShortForm) {
    prefs().SetInt("lastCPS", 12345);
    Load();
    auto d = Dump();
    EXPECT_EQ(d["texts"]["coinPerSpawnText"], "12.3K");
    EXPECT_EQ(d["texts"]["coinForSpeedUpText"], KelmManager::MoneyToText(tuning().boosts.speedUpPriceFactor * 12345));
}

// The game plays by the content it is given: an edited copy of the tuning changes the start, the
// prices, the quick-battle charge, the board and the boosts' prices.
TEST_F(Economy, AnEditedTuningIsWhatTheGamePlaysBy) {
    testing::TempFolder folder;
    const std::string content = folder.File("content");
    std::filesystem::copy(DefaultContentFolder(), content, std::filesystem::copy_options::recursive);
    nlohmann::json tuningFile = nlohmann::json::parse(std::ifstream(content + "/tuning.json"));
    tuningFile["economy"].update({{"startCoins", 5000},
                                  {"startPrice", 400},
                                  {"priceStepMin", 9},
                                  {"priceStepMax", 9},
                                  {"newLinePurseMin", 1234},
                                  {"newLinePurseMax", 1234},
                                  {"levelUpPerTotalSpawnCount", {2, 40}},
                                  {"quickBattleChargeEvery", 3}});
    tuningFile["board"].update({{"baseTiles", 3}, {"maxTiles", 5}});
    tuningFile["boosts"].update({{"speedUpPriceFactor", 4}, {"extraTilePriceFactor", 7}});
    std::ofstream(content + "/tuning.json") << tuningFile.dump();
    UseContent(content);
    Load();

    auto d = Dump();
    EXPECT_EQ(d["coin"], 5000);
    EXPECT_EQ(d["coinPerSpawn"], 400);
    EXPECT_EQ(d["texts"]["coinForSpeedUpText"], "1,600");
    ASSERT_EQ(d["tiles"].size(), 5u);
    EXPECT_EQ(board().tileCount, 3);
    EXPECT_FALSE(d["buttons"]["fightButton"]);

    Play("tap spawnButton\n");
    EXPECT_EQ(manager().coin, 4600);
    EXPECT_EQ(manager().coinPerSpawn, 409);  // the first step is 1 x 9
    Play("tap spawnButton\n");
    EXPECT_EQ(manager().coin, 4191);
    EXPECT_EQ(manager().coinPerSpawn, 427);  // the second is 2 x 9
    EXPECT_EQ(board().tileCount, 4);         // the second purchase raised the spawn level and added a tile
    EXPECT_EQ(manager().starterSpawnLevel, 2);
    EXPECT_TRUE(Dump()["buttons"]["fightButton"]);  // charged after the second of every three
    Play("tap spawnButton\ntap spawnButton\n");
    EXPECT_FALSE(board().IsThereEmptySlot());
    Play("tap spawnButton\n");
    EXPECT_EQ(Dump()["texts"]["coinForTileText"], Texts::Current().Number(7 * manager().coinPerSpawn));
    manager().DescraseCoin();
    EXPECT_EQ(manager().coin, 1234);
}

// Buys one monster, first emptying tile 0 when the board is full.
class SpawnTable : public BoardScene {
protected:
    void SetUp() override {
        prefs().SetInt("coin", 100'000'000);
        Load();
    }
    // A shiny offer that came with a purchase is declined, so that the panel leaves the button free.
    void Buy() {
        if (!board().IsThereEmptySlot()) tile(0).DeleteAndDestroyMonster();
        if (ShinyManager* shiny = manager().shinyManager.get()) shiny->Close();
        Play("tap spawnButton\n");
    }
    bool QuickBattleReady() { return manager().spawn.fightButton->GetComponent<engine::Button>()->IsInteractable(); }
    // The purchase counts that fill the quick-battle button: one before each multiple of the charge.
    bool ChargedAfter(int purchase) {
        int every = tuning().economy.quickBattleChargeEvery;
        return purchase % every == every - 1;
    }
};

TEST_F(SpawnTable, RaisesTheSpawnLevelAddsTilesAndMovesOnToTheNextSpecies) {
    manager().levelUpPerTotalSpawnCount = {5, 10, 20};
    struct Expected {
        int purchase, spawnLevel, tiles;
    };
    int bought = 0;
    for (Expected e : {Expected{4, 1, 4}, {5, 2, 5}, {9, 2, 5}, {10, 3, 6}, {19, 3, 6}, {20, 4, 7}}) {
        while (bought < e.purchase) Buy(), ++bought;
        EXPECT_EQ(manager().starterSpawnLevel, e.spawnLevel) << e.purchase;
        EXPECT_EQ(prefs().GetInt("starterLevel"), e.spawnLevel - 1);
        EXPECT_EQ(board().tileCount, e.tiles);
        EXPECT_EQ(Dump()["texts"]["starterLevelText"], "lvl " + std::to_string(e.spawnLevel));
        // Monsters below the purchase level are raised to it.
        for (int id = 0; id < board().tileCount; ++id) {
            Monster* m = monster(id);
            if (!m) continue;  // a tile added by this purchase
            EXPECT_EQ(m->levelno, e.spawnLevel) << "tile " << id;
        }
        EXPECT_EQ(QuickBattleReady(), ChargedAfter(e.purchase)) << e.purchase;
    }
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::spark);

    Buy();  // the 21st, past the table's last entry
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::inferno);
    EXPECT_EQ(manager().starterSpawnLevel, 1);
    EXPECT_EQ(manager().totalSpawnCount, 0);
    EXPECT_EQ(prefs().GetInt("starterNo"), 1);
    EXPECT_EQ(prefs().GetInt("totalSpawnCount", -1), 0);
    EXPECT_EQ(prefs().GetInt("starterLevel", -1), 0);
    auto d = Dump();
    EXPECT_EQ(d["texts"]["starterLevelText"], "lvl 11");  // spawn level 1 plus the teen's own 10
    EXPECT_EQ(manager().spawn.starterImg->sprite(), "monster/inferno/head");
    // Every older-stage monster, the one just bought included, is now the teen at the purchase level.
    for (const auto& t : d["tiles"]) {
        if (!t["active"]) continue;
        EXPECT_EQ(t["monster"]["species"], "inferno") << t;
        EXPECT_EQ(t["monster"]["level"], 11) << t;
        std::string id = std::to_string(t["id"].get<int>());
        EXPECT_EQ(d["store"]["monster" + id], 1);
        EXPECT_EQ(d["store"]["monsterlevel" + id], 11);
    }
}

TEST_F(SpawnTable, TheQuickBattleChargesOnEveryTenthPurchase) {
    const int every = tuning().economy.quickBattleChargeEvery;
    for (int purchase = 1; purchase <= 3 * every; ++purchase) {
        Buy();
        EXPECT_EQ(QuickBattleReady(), ChargedAfter(purchase)) << purchase;
        EXPECT_FLOAT_EQ(manager().spawn.fightFill->fillAmount(), static_cast<float>(purchase % every) / (every - 1))
            << purchase;
    }
}

// At start-up too the button answers exactly when its fill is full, and the fill shows the
// stored purchase count.
// Only purchases charge the button: a start shows it empty whatever the stored count, and the
// next purchase shows the count's charge, answering exactly when it is full.
TEST_F(Economy, TheQuickBattleButtonIsChargedByPurchasesOnly) {
    const int every = tuning().economy.quickBattleChargeEvery;
    for (int stored : {0, every - 2, every - 1}) {
        prefs().SetInt("totalSpawnCount", stored);
        prefs().SetInt("coin", 100'000);
        Load();
        auto d = Dump();
        EXPECT_FLOAT_EQ(d["fills"]["fightFill"].get<float>(), 0) << stored;
        EXPECT_FALSE(d["buttons"]["fightButton"]) << stored;
        Play("tap spawnButton\n");
        d = Dump();
        const float fill = static_cast<float>((stored + 1) % every) / (every - 1);
        EXPECT_FLOAT_EQ(d["fills"]["fightFill"].get<float>(), fill) << stored;
        EXPECT_EQ(d["buttons"]["fightButton"], fill == 1) << stored;
    }
}

TEST_F(SpawnTable, TheQuickBattleButtonSlidesInAndOut) {
    engine::Transform& button = manager().spawn.fightButton->transform();
    for (int purchase = 1; purchase < tuning().economy.quickBattleChargeEvery; ++purchase) Buy();
    ASSERT_TRUE(QuickBattleReady());
    Play("wait 0.3\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 300);
    Play("wait 4.5\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 300);  // a full button stays 5 s
    Play("wait 1\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 1400);
    Buy();
    Play("wait 0.3\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 300);
    Play("wait 1.4\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 1400);  // one that is not full leaves after 1 s
}

// A purchase while the button waits to leave starts its stay over, as long as the new charge says.
TEST_F(SpawnTable, APurchaseDuringTheButtonsStayStartsItOver) {
    engine::Transform& button = manager().spawn.fightButton->transform();
    for (int purchase = 2; purchase < tuning().economy.quickBattleChargeEvery; ++purchase) Buy();
    Play("wait 0.5\n");  // in, and staying 1 s
    ASSERT_FLOAT_EQ(button.localPosition().x, 300);
    Buy();
    ASSERT_TRUE(QuickBattleReady());
    Play("wait 2\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 300) << "the short stay before the purchase is over, not the new one";
    Play("wait 3.6\n");
    EXPECT_FLOAT_EQ(button.localPosition().x, 1400);

    // Two purchases while it slides in leave one tween on it, under the slide-out's identifier.
    Buy();
    Buy();
    EXPECT_EQ(engine::DOKill(button, "fightButtonDissappear"), 1);
}

TEST_F(SpawnTable, ASpawnLevelAtTheTopMovesOnWithTheNextPurchase) {
    manager().levelUpPerTotalSpawnCount = {1, 2, 3, 4, 5, 6, 7, 8, 9, 50};
    for (int purchase = 1; purchase <= 9; ++purchase) Buy();
    EXPECT_EQ(manager().starterSpawnLevel, 10);  // spark's top level
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::spark);
    Buy();
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::inferno);
    EXPECT_EQ(manager().starterSpawnLevel, 1);
}

// The placeholder after the last line is never for sale: the spawn button stops at the last adult.
TEST_F(SpawnTable, ThePlaceholderAfterTheLastLineIsNeverSold) {
    prefs().SetInt("starterNo", 11);  // traking
    prefs().SetInt("evolutionLine", 11);
    manager().FetchData();
    manager().levelUpPerTotalSpawnCount = {1};
    Buy();
    Buy();  // past the table: an adult stays on sale, its line ends only with its battle
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::traking);
    EXPECT_EQ(prefs().GetInt("starterNo"), 11);
    EXPECT_EQ(monster(1)->monsterName, MonsterName::traking);
    EXPECT_FALSE(manager().screens.waitForUpdatesUI->activeSelf());

    // A store that already names the placeholder sells nothing.
    prefs().SetInt("starterNo", 12);
    manager().FetchData();
    auto before = prefs().Entries();
    Play("tap spawnButton\n");
    EXPECT_TRUE(manager().screens.waitForUpdatesUI->activeSelf());
    EXPECT_EQ(prefs().Entries(), before);
    EXPECT_EQ(ClipsPlayed("spawn"), 2);
    for (Monster* m : world().FindObjectsOfType<Monster>()) EXPECT_NE(m->monsterName, MonsterName::lastDumb);
}

}  // namespace
}  // namespace lapmon
