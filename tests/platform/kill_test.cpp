#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/lapmon_binary.h"
#include "tests/support/temp_folder.h"

namespace lapmon::testing {
namespace {

constexpr int kRounds = 20;

// Purchases and merges, with the state dumped after each command.
std::string PlayScript() {
    std::string script = "dump\n";
    for (int i = 0; i < 4; ++i)
        script +=
            "tap spawnButton\ndump\ntap spawnButton\ndump\ndrag tile:0 tile:1\ndump\n"
            "tap spawnButton\ndump\ndrag tile:1 tile:2\ndump\n";
    return script;
}

// The save's game keys, without the services' device key (random on every fresh save).
nlohmann::json GameState(const nlohmann::json& dump) {
    nlohmann::json state = nlohmann::json::object();
    for (const auto& [key, value] : dump["store"].items())
        if (key.rfind("qn_", 0) != 0) state[key] = value;
    return state;
}

std::vector<nlohmann::json> Dumps(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

class KilledPlay : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(script_) << PlayScript();
        std::ofstream(prefs_) << R"({"coin": 20000})";
    }
    std::vector<std::string> Arguments(const std::string& save) const {
        return {"--headless", "--scene", "starter1", "--seed",   "5",    "--save",
                save,         "--prefs", prefs_,     "--script", script_};
    }

    TempFolder folder_;
    std::string script_ = folder_.File("play.txt");
    std::string prefs_ = folder_.File("prefs.json");
};

// Waits without sleeping until the first start has created the save, so that the kill lands in
// the making of the store, or until the child has ended.
void WaitForFile(LapmonChild& child, const std::string& path) {
    while (!std::filesystem::exists(path) && child.Running()) ::sched_yield();
}

// Each round plays from a fresh save and is killed after a random number of dumps; the kill lands
// wherever the child has got to by then. Every state that a restart finds must be one that an
// unbroken play passes through: a purchase is all there (coins paid, monster stored) or not at all.
TEST_F(KilledPlay, EveryKillLeavesASaveThatStartsWithNoPurchaseTorn) {
    BinaryOutcome reference = RunLapmon("--headless --scene starter1 --seed 5 --save " + folder_.File("reference.db") +
                                        " --prefs " + prefs_ + " --script " + script_);
    ASSERT_EQ(reference.status, 0) << reference.out;
    std::vector<nlohmann::json> referenceDumps = Dumps(reference.out);
    std::set<nlohmann::json> reachable;
    for (const auto& dump : referenceDumps) reachable.insert(GameState(dump));
    ASSERT_GT(reachable.size(), 10u) << "the play should pass through many states";
    // A save killed before its first commit starts as a fresh one.
    BinaryOutcome fresh =
        RunLapmon("--headless --scene starter1 --save " + folder_.File("fresh.db") + " --script -", "dump\n");
    ASSERT_EQ(fresh.status, 0) << fresh.out;
    reachable.insert(GameState(Dumps(fresh.out).at(0)));

    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<int> dumpsBeforeKill(0, static_cast<int>(referenceDumps.size()) - 1);
    int killed = 0, torn = 0, firstStarts = 0, unfinishedTables = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string save = folder_.File("round" + std::to_string(round) + "/save.db");
        // The first rounds are killed in the first start, the others anywhere in the play.
        int dumps = round < 4 ? 0 : dumpsBeforeKill(random);
        {
            LapmonChild child(Arguments(save));
            ASSERT_TRUE(child.started());
            if (dumps == 0) WaitForFile(child, save), ++firstStarts;
            for (int i = 0; i < dumps && child.ReadLine(); ++i) {
            }
            killed += child.Kill();
        }
        // A rollback journal left beside the save: the kill landed while the first start made the table.
        unfinishedTables += std::filesystem::exists(save + "-journal");
        BinaryOutcome restart = RunLapmon("--headless --scene starter1 --save " + save + " --script -", "dump\n");
        ASSERT_EQ(restart.status, 0) << "round " << round << " killed after " << dumps << " dumps:\n" << restart.out;
        std::vector<nlohmann::json> after = Dumps(restart.out);
        ASSERT_EQ(after.size(), 1u) << restart.out;
        nlohmann::json state = GameState(after[0]);
        if (!reachable.count(state)) {
            ++torn;
            ADD_FAILURE() << "round " << round << " after " << dumps << " dumps: " << state.dump();
        }
    }
    EXPECT_EQ(torn, 0);
    std::cout << "kills: " << killed << " of " << kRounds << " rounds (" << firstStarts << " in the first start, "
              << unfinishedTables << " while it made the table), torn states: " << torn << '\n';
}

// A quick battle played out by taps on the gauge's button, then the after-match screen: the game
// killed there shows the screen again at the next start, and its reward is paid then.
TEST(KilledOnTheAfterMatchScreen, KeepsTheRewardOwedAndShowsTheScreenAgain) {
    TempFolder folder;
    std::string taps = "battle spark quick\n";
    for (int i = 0; i < 120; ++i) taps += "tapxy 540 170\nwait 0.5\ndump\n";
    std::ofstream(folder.File("battle.txt")) << taps << "wait 86400\n";
    const std::string save = folder.File("save.db");
    {
        LapmonChild child({"--headless", "--scene", "starter1", "--seed", "5", "--ads", "never", "--save", save,
                           "--script", folder.File("battle.txt")});
        ASSERT_TRUE(child.started());
        bool onTheScreen = false;
        while (!onTheScreen && child.ReadLine())
            if (!child.lastLine().empty() && child.lastLine()[0] == '{')
                onTheScreen = nlohmann::json::parse(child.lastLine())["afterMatch"]["shown"];
        ASSERT_TRUE(onTheScreen) << "the battle never ended";
        ASSERT_TRUE(child.Kill());
    }
    BinaryOutcome restart =
        RunLapmon("--headless --scene starter1 --save " + save + " --script -", "dump\nwait 2.1\ntap noThxB\nwait 3\ndump\n");
    ASSERT_EQ(restart.status, 0) << restart.out;
    std::vector<nlohmann::json> after = Dumps(restart.out);
    ASSERT_EQ(after.size(), 2u) << restart.out;
    EXPECT_TRUE(after[0]["afterMatch"]["shown"]);
    EXPECT_EQ(after[0]["store"]["afterMatchOwed"], 1);
    const int earned = after[0]["afterMatch"]["earned"];
    EXPECT_GT(earned, 0);
    EXPECT_FALSE(after[1]["afterMatch"]["shown"]);
    EXPECT_EQ(after[1]["coin"].get<int>(), after[0]["coin"].get<int>() + earned);
    EXPECT_EQ(after[1]["store"]["afterMatchOwed"], 0);
}

}  // namespace
}  // namespace lapmon::testing
