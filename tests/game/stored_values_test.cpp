#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/game/board_fixture.h"
#include "tests/support/named_cases.h"

namespace lapmon {
namespace {

using lapmon::testing::PrintTo;

// The store as a damaged or edited save leaves it, written before the scene starts (as the
// --prefs option does); the game then buys one monster and merges two.
struct StoredCase {
    std::string name;
    std::vector<std::pair<std::string, int>> stored;
    std::string warnedKey;  // the key the start-up warning names
    std::function<void(const nlohmann::json& dump)> expect;
};

class StoredValues : public testing::BoardScene, public ::testing::WithParamInterface<StoredCase> {
protected:
    StoredValues() {
        previousSink_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Warning) warnings_.emplace_back(text);
        });
    }
    ~StoredValues() override { engine::Log::SetSink(previousSink_); }

    bool Warned(const std::string& key) const {
        for (const std::string& line : warnings_)
            if (line.find(" " + key + " ") != std::string::npos && line.find('\n') == std::string::npos) return true;
        return false;
    }

    std::vector<std::string> warnings_;
    engine::Log::Sink previousSink_;
};

TEST_P(StoredValues, AreBroughtIntoRangeAndThePlayStaysSane) {
    const StoredCase& c = GetParam();
    Record(2, MonsterName::spark, 1);
    Record(3, MonsterName::spark, 1);
    for (const auto& [key, value] : c.stored) prefs().SetInt(key, value);
    Load();
    EXPECT_TRUE(c.warnedKey.empty() || Warned(c.warnedKey)) << ::testing::PrintToString(warnings_);

    const int coinsBefore = manager().coin, price = manager().coinPerSpawn;
    const bool canPay = coinsBefore >= price && manager().starterMonster->monsterName != MonsterName::lastDumb;
    Play("tap spawnButton\n");
    auto bought = Dump();
    EXPECT_EQ(bought["coin"], canPay ? coinsBefore - price : coinsBefore);
    c.expect(bought);

    manager().screens.waitForUpdatesUI->SetActive(false);  // the end-of-content panel would take the drag
    Play("drag tile:2 tile:3\nwait 0.3\n");
    auto d = Dump();
    EXPECT_GE(d["coin"].get<int>(), 0);
    EXPECT_GE(d["coinPerSpawn"].get<int>(), 1);
    EXPECT_EQ(d["store"].value("coin", coinsBefore), d["coin"]);
    EXPECT_EQ(d["store"]["lastCPS"], d["coinPerSpawn"]);
    // The merge went through: tile 3 holds one monster a level up, tile 2 is free.
    EXPECT_FALSE(d["tiles"][2]["filled"]);
    EXPECT_EQ(d["tiles"][3]["monster"]["level"], bought["tiles"][3]["monster"]["level"].get<int>() + 1);
    for (const auto& tile : d["tiles"]) {
        if (!tile["filled"]) continue;
        const std::string id = std::to_string(tile["id"].get<int>());
        const Monster& m = *board().tiles[tile["id"].get<int>()]->GetMonsterData();
        EXPECT_GE(m.levelno, 1) << id;
        EXPECT_LE(m.levelno, m.evolutionLevel + 1) << id;  // an evolved monster starts one above
        EXPECT_EQ(d["store"]["monsterlevel" + id], m.levelno) << id;
        EXPECT_EQ(d["store"]["shiny" + id], m.shinyLeft) << id;
    }
}

constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

const StoredCase kStoredCases[] = {
    {"HighestPrice",
     {{"lastCPS", kMax}},
     "",
     [](const nlohmann::json& d) {
         EXPECT_EQ(d["coinPerSpawn"], kMax);  // too dear: nothing bought
         EXPECT_FALSE(d["tiles"][0]["filled"]);
     }},
    {"LowestPrice",
     {{"lastCPS", kMin}},
     "lastCPS",
     [](const nlohmann::json& d) {
         EXPECT_TRUE(d["tiles"][0]["filled"]);  // bought at the start price
     }},
    {"NegativeCoins", {{"coin", -5}}, "coin", [](const nlohmann::json& d) { EXPECT_EQ(d["coin"], 0); }},
    {"HighestCoinsAndTier",
     {{"coinPerSpawnTier", kMax}, {"coin", kMax}},
     "coinPerSpawnTier",
     [](const nlohmann::json& d) {
         EXPECT_EQ(d["coinPerSpawn"], kMax);  // the raise saturates
         EXPECT_TRUE(d["tiles"][0]["filled"]);
     }},
    {"HighestSpawnLevel",
     {{"starterLevel", kMax}},
     "starterLevel",
     [](const nlohmann::json& d) {
         // At most the top of the spawn table: spark's top level, so the purchase moves the button on.
         EXPECT_EQ(d["starterMonster"], "inferno");
         EXPECT_EQ(d["starterSpawnLevel"], 1);
         EXPECT_EQ(d["tiles"][0]["monster"]["species"], "inferno");
     }},
    {"NegativeSpawnLevel",
     {{"starterLevel", kMin}},
     "starterLevel",
     [](const nlohmann::json& d) { EXPECT_EQ(d["tiles"][0]["monster"]["level"], 1); }},
    {"HighestPurchaseCount",
     {{"totalSpawnCount", kMax}},
     "totalSpawnCount",
     [](const nlohmann::json& d) {
         EXPECT_EQ(d["starterMonster"], "inferno");  // past the table: the spawn button moved on
         EXPECT_EQ(d["store"]["totalSpawnCount"], 0);
     }},
    {"HighestSpecies",
     {{"starterNo", kMax}},
     "starterNo",
     [](const nlohmann::json& d) {
         EXPECT_FALSE(d["tiles"][0]["filled"]);  // the placeholder is never sold
         EXPECT_TRUE(d["active"]["waitForUpdatesUI"]);
     }},
    {"HighestTileCount",
     {{"tileCount", kMax}},
     "tileCount",
     [](const nlohmann::json& d) {
         for (const auto& tile : d["tiles"]) EXPECT_TRUE(tile["active"]);
         EXPECT_EQ(d["store"]["tileCount"], 4);
     }},
    {"LevelAboveTheSpecies",
     {{"monsterlevel1", 77}, {"monster1", 0}, {"shiny1", kMax}},
     "monsterlevel1",
     [](const nlohmann::json& d) {
         EXPECT_EQ(d["tiles"][1]["monster"]["level"], 10);  // spark's top: "max", and it can evolve
         EXPECT_EQ(d["tiles"][1]["monster"]["shiny"], 3);
     }},
    {"NegativeShinyCharges",
     {{"monster1", 0}, {"monsterlevel1", 1}, {"shiny1", kMin}},
     "shiny1",
     [](const nlohmann::json& d) { EXPECT_EQ(d["tiles"][1]["monster"]["shiny"], 0); }},
    {"NegativeLine",
     {{"evolutionLine", kMin}},
     "evolutionLine",
     [](const nlohmann::json& d) { EXPECT_EQ(d["evolutionLine"], 0); }},
};

INSTANTIATE_TEST_SUITE_P(Saves, StoredValues, ::testing::ValuesIn(kStoredCases),
                         [](const auto& testCase) { return testCase.param.name; });

class StoredSpecies : public testing::BoardScene {};

// A species that is not a number is a record of no species: it goes, and the tile is free.
TEST_F(StoredSpecies, ATextWhereASpeciesIsStoredRemovesTheRecord) {
    for (const char* species : {"", "spark"}) {
        prefs().DeleteAll();
        prefs().SetString("monster0", species);
        prefs().SetInt("monsterlevel0", 3);
        Load();
        EXPECT_FALSE(tile(0).isFilled) << species;
        EXPECT_FALSE(HasRecord(0)) << species;
        Play("tap spawnButton\n");
        EXPECT_EQ(monster(0)->levelno, 1) << species;
    }
}

}  // namespace
}  // namespace lapmon
