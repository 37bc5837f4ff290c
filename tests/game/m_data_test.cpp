#include <gtest/gtest.h>

#include <memory>

#include "engine/store/prefs.h"
#include "game/core/m_data.h"

namespace lapmon {
namespace {

class MDataTest : public ::testing::Test {
protected:
    MDataTest() : store_(engine::Prefs::InMemory()) { engine::Prefs::SetCurrent(store_.get()); }
    ~MDataTest() override { engine::Prefs::SetCurrent(nullptr); }
    engine::Prefs& store() { return *store_; }

private:
    std::unique_ptr<engine::Prefs> store_;
};

TEST_F(MDataTest, KeysAreTheMemberNames) {
    MData::Save(kword::coinPerSpawnTier, 3);
    MData::Save(kword::sounds, 1);
    EXPECT_EQ(store().GetInt("coinPerSpawnTier"), 3);
    EXPECT_EQ(store().GetInt("sounds"), 1);
    EXPECT_EQ(MData::KeyOf(kword::level), "level");
    EXPECT_EQ(MData::KeyOf(kword::haptics), "haptics");
}

TEST_F(MDataTest, CoinDefaultsTo1000OnlyWhenAbsent) {
    EXPECT_EQ(MData::Coin(), 1000);
    EXPECT_EQ(MData::Load(kword::coin), 0);
    MData::Save(kword::coin, 0);
    EXPECT_EQ(MData::Coin(), 0);
}

TEST_F(MDataTest, SpeciesFlagsCountOnlyWhenExactlyOne) {
    EXPECT_FALSE(MData::Load(MonsterName::inferno));
    MData::Save(MonsterName::inferno);
    EXPECT_EQ(store().GetInt("inferno_happened"), 1);
    EXPECT_TRUE(MData::Load(MonsterName::inferno));
    store().SetInt("wolphvictory", 2);
    EXPECT_FALSE(MData::HasVictory(MonsterName::wolph));
    MData::VictoryCame(MonsterName::wolph);
    EXPECT_TRUE(MData::HasVictory(MonsterName::wolph));
}

TEST_F(MDataTest, TileRecordsRoundTripAndExistByTheirMonsterKey) {
    MData::SaveTileMonsterData(MonsterName::fleeck, 4, 3, 2);
    EXPECT_EQ(store().GetInt("monster3"), 7);
    EXPECT_EQ(store().GetInt("monsterlevel3"), 4);
    EXPECT_EQ(store().GetInt("shiny3"), 2);
    auto saved = MData::TilesSavedMonster(3);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->monsterName, MonsterName::fleeck);
    EXPECT_EQ(saved->level, 4);
    EXPECT_EQ(saved->shinyLeft, 2);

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
    for (int species : {-1, 13, 9999}) {
        store().SetInt("monster5", species);
        store().SetInt("monsterlevel5", 3);
        EXPECT_FALSE(MData::TilesSavedMonster(5)) << species;
        EXPECT_FALSE(store().HasKey("monster5")) << species;
        EXPECT_FALSE(store().HasKey("monsterlevel5")) << species;
    }
}

}  // namespace
}  // namespace lapmon
