/*
 * Checks how saved data is laid out in the preference store and how it is read back when it is
 * missing, out of range or of the wrong type. The tests write through MData and look at the raw
 * key, or plant a raw key and read it through MData, so both the key names and the stored numbers
 * are pinned. MData takes no store as an argument: it works on whichever one was last made
 * current, which the fixture sets up.
 */
#include "game/core/m_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/prefs.h"
#include "game/core/content.h"
#include "game/scenes/game_data.h"

namespace lapmon {
namespace {

// GoogleTest builds a new fixture object for each test, so a test starts with an empty in-memory
// store and leaves nothing behind for the next.
class MDataTest : public ::testing::Test {
protected:
    MDataTest() : store_(engine::Prefs::InMemory()) { engine::Prefs::SetCurrent(store_.get()); }
    // The destructor body runs before store_ is destroyed, so the current pointer is cleared while
    // the store still exists and is not left dangling.
    ~MDataTest() override { engine::Prefs::SetCurrent(nullptr); }
    engine::Prefs& store() { return *store_; }

private:
    std::unique_ptr<engine::Prefs> store_;
};

// The saved-data format's keys in declaration order, written out here rather than derived.
TEST_F(MDataTest, KeysAreTheMemberNames) {
    const std::vector<std::pair<kword, std::string>> keys = {{kword::level, "level"},
                                                             {kword::tutorial, "tutorial"},
                                                             {kword::evolutionLine, "evolutionLine"},
                                                             {kword::coin, "coin"},
                                                             {kword::coinPerSpawnTier, "coinPerSpawnTier"},
                                                             {kword::lastCPS, "lastCPS"},
                                                             {kword::starterLevel, "starterLevel"},
                                                             {kword::totalSpawnCount, "totalSpawnCount"},
                                                             {kword::starterNo, "starterNo"},
                                                             {kword::tileCount, "tileCount"},
                                                             {kword::shinyEvo, "shinyEvo"},
                                                             {kword::starterPicked, "starterPicked"},
                                                             {kword::fightOnStart, "fightOnStart"},
                                                             {kword::hasFought, "hasFought"},
                                                             {kword::hasDoor2, "hasDoor2"},
                                                             {kword::hasDoor3, "hasDoor3"},
                                                             {kword::haptics, "haptics"},
                                                             {kword::sounds, "sounds"}};
    // The index serves as the expected enum value and, plus 10, as the number saved: level gets 10
    // and sounds 27. A key inserted in the middle of the enum shifts the later ones and fails
    // here.
    for (size_t i = 0; i < keys.size(); ++i) {
        auto [k, text] = keys[i];
        EXPECT_EQ(static_cast<size_t>(k), i) << text;
        EXPECT_EQ(MData::KeyOf(k), text);
        MData::Save(k, static_cast<int>(i) + 10);
        EXPECT_EQ(store().GetInt(text), static_cast<int>(i) + 10) << text;
    }
    // An equal count shows that the saves shared no key and wrote no extra one.
    EXPECT_EQ(store().Entries().size(), keys.size());
}

TEST_F(MDataTest, CoinDefaultsToTheStartBalanceOnlyWhenAbsent) {
    const int startCoins = LoadContent(DefaultContentFolder()).tuning.economy.startCoins;
    EXPECT_EQ(MData::Coin(startCoins), startCoins);
    // The plain load still gives 0, so asking for the balance with a default did not store that
    // default. A saved 0 is a real balance: a player who has spent everything does not get the
    // start coins again.
    EXPECT_EQ(MData::Load(kword::coin), 0);
    MData::Save(kword::coin, 0);
    EXPECT_EQ(MData::Coin(startCoins), 0);
}

// A stored value outside its range is clamped and written back, a value of another type is
// removed and reads as absent; each says which key.
TEST_F(MDataTest, ARangedLoadBringsTheStoredValueIntoRange) {
    // `read` is what the load must return, and `stored` what the key must hold afterwards, with
    // nullopt for a key that must be gone.
    struct Case {
        std::function<void()> store;
        int read;
        std::optional<int> stored;
    };
    // The load below takes the limits 1 and 4 and the default 7. As 7 lies outside the limits, a
    // default cannot be mistaken for a clamped value: 9 becomes 4, the smallest int becomes 1, and
    // a text gives 7.
    for (const Case& c : {Case{[] {}, 7, std::nullopt}, Case{[this] { store().SetInt("tileCount", 3); }, 3, 3},
                          Case{[this] { store().SetInt("tileCount", 9); }, 4, 4},
                          Case{[this] { store().SetInt("tileCount", -2147483647 - 1); }, 1, 1},
                          Case{[this] { store().SetString("tileCount", "two"); }, 7, std::nullopt},
                          Case{[this] { store().SetFloat("tileCount", 2.5f); }, 7, std::nullopt}}) {
        store().DeleteAll();
        c.store();
        EXPECT_EQ(MData::Load(kword::tileCount, 1, 4, 7), c.read);
        EXPECT_EQ(store().HasKey("tileCount"), c.stored.has_value());
        // With -1 as the fallback on both sides, one comparison covers a kept value and a removed
        // key.
        EXPECT_EQ(store().GetInt("tileCount", -1), c.stored.value_or(-1));
    }
}

TEST_F(MDataTest, SpeciesFlagsCountOnlyWhenExactlyOne) {
    EXPECT_FALSE(MData::Load(MonsterName::inferno));
    MData::Save(MonsterName::inferno);
    EXPECT_EQ(store().GetInt("inferno_happened"), 1);
    EXPECT_TRUE(MData::Load(MonsterName::inferno));
    // A 2 does not count as a victory, so VictoryCame has to overwrite it with 1; adding to it
    // would leave the flag false.
    store().SetInt("wolphvictory", 2);
    EXPECT_FALSE(MData::HasVictory(MonsterName::wolph));
    MData::VictoryCame(MonsterName::wolph);
    EXPECT_TRUE(MData::HasVictory(MonsterName::wolph));
}

TEST_F(MDataTest, TileRecordsRoundTripAndExistByTheirMonsterKey) {
    // The arguments after the species are level, tile and shiny count. Their values differ so that
    // a swap shows up in the keys, whose suffix is the tile number.
    MData::SaveTileMonsterData(MonsterName::fleeck, 4, 3, 2);
    EXPECT_EQ(store().GetInt("monster3"), 7);
    EXPECT_EQ(store().GetInt("monsterlevel3"), 4);
    EXPECT_EQ(store().GetInt("shiny3"), 2);
    auto saved = MData::TilesSavedMonster(3);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->monsterName, MonsterName::fleeck);
    EXPECT_EQ(saved->level, 4);
    EXPECT_EQ(saved->shinyLeft, 2);

    // The monster key alone decides whether a record exists; a missing level or shiny count reads
    // as 0.
    store().DeleteKey("monsterlevel3");
    store().DeleteKey("shiny3");
    saved = MData::TilesSavedMonster(3);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->level, 0);
    EXPECT_EQ(saved->shinyLeft, 0);

    MData::DeleteSavedMonsterData(3);
    EXPECT_FALSE(MData::TilesSavedMonster(3));
    EXPECT_FALSE(store().HasKey("monsterlevel3"));
}

TEST_F(MDataTest, ARecordOfAnUnknownSpeciesIsDroppedNotTrusted) {
    // One number lies below the species range and two above it. Both keys are written again in
    // each round because the failed read removes the whole record, level included.
    for (int species : {-1, 13, 9999}) {
        store().SetInt("monster5", species);
        store().SetInt("monsterlevel5", 3);
        EXPECT_FALSE(MData::TilesSavedMonster(5)) << species;
        EXPECT_FALSE(store().HasKey("monster5")) << species;
        EXPECT_FALSE(store().HasKey("monsterlevel5")) << species;
    }
    // A text or a fraction where the species belongs would read as 0, spark, if it were trusted.
    for (const char* text : {"", "spark", "0"}) {
        // The stored type decides, not the content: "0" spells a valid species number and is still
        // dropped, as is the whole number 1.0 stored as a float below.
        store().SetString("monster5", text);
        store().SetInt("monsterlevel5", 3);
        EXPECT_FALSE(MData::TilesSavedMonster(5)) << text;
        EXPECT_FALSE(store().HasKey("monster5")) << text;
        EXPECT_FALSE(store().HasKey("monsterlevel5")) << text;
    }
    store().SetFloat("monster5", 1.0f);
    EXPECT_FALSE(MData::TilesSavedMonster(5));
    EXPECT_FALSE(store().HasKey("monster5"));
}

}  // namespace
}  // namespace lapmon
