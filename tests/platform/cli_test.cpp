/*
 * Runs the lapmon program as a user would, with an argument string, text for its input and
 * sometimes an environment setting, and judges it by its exit status and what it printed. Refused
 * arguments, scripts, prefs and content files must end with status 2 and a message naming the
 * culprit, while good runs must end with 0. The tests share a fixture that gives each one an empty
 * scratch directory for its inputs and its store. The seeded runs keep their store in memory, so
 * nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/store/prefs.h"
#include "engine/store/sqlite_backend.h"
#include "tests/support/lapmon_binary.h"

namespace {

using Outcome = lapmon::testing::BinaryOutcome;
using lapmon::testing::RunLapmon;

// The process id in the directory name keeps test processes running at the same time apart. Tests
// within one process reuse the same path, which works because TearDown removes the whole tree
// before the next SetUp.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("lapmon-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        auto path = dir_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the program finds the whole text when it opens the returned path.
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(CommandLine, RefusesBadInputInOneLineWithStatus2AndWritesNoStore) {
    std::string save = (dir_ / "save.db").string();
    std::string badJson = Write("bad.json", "{\"coin\": ");
    std::string notObject = Write("list.json", "[1, 2]");
    struct Case {
        std::string arguments, input, mentions;
    } cases[] = {
        {"--bogus", "", "--bogus"},
        {"--seed x", "", "--seed"},
        {"--ads sometimes", "", "--ads"},
        {"--prefs " + badJson, "", "bad.json"},
        {"--prefs " + notObject, "", "list.json"},
        {"--scene nowhere", "", "nowhere"},
        {"--script -", "dump\nfly away\n", "line 2"},
        {"--script -", "wait soon\n", "line 1"},
        {"--script -", "wait 1e39\n", "line 1"},
        {"--prefs " + dir_.string(), "", "not a regular file"},
        {"--script " + dir_.string(), "", "not a regular file"},
        {"--script /dev/zero", "", "not a regular file"},
        {"--prefs /dev/zero", "", "not a regular file"},
        {"--prefs " + (dir_ / "missing.json").string(), "", "missing.json"},
        {"--screenshot shot.png", "", "--headless"},
        {"--soak", "", "--autoplay"},
        {"--report r.json", "", "--autoplay"},
        {"--autoplay --hours 0", "", "--hours"},
        {"--autoplay --hours soon", "", "--hours"},
        {"--autoplay --script -", "dump\n", "without a script"},
        {"--size 540", "", "--size"},
        {"--size 540 wide", "", "wide"},
        {"--size 540 9601", "", "9601"},
        {"--size 159 960", "", "159"},
        {"--size -540 960", "", "-540"},
        {"--size 540.5 960", "", "540.5"},
        {"'--bo\x01gus'", "", "--bo\\x01gus"},
        {"--script -", "\x1b[2Jaway\n", "'\\x1b[2Jaway'"},
        {"--" + std::string(100000, 'x'), "", "--xxxxxxxxxx"},
    };
    for (const auto& c : cases) {
        // All cases name the same save path, so the single check after the loop covers them all:
        // one case that created the store would fail it.
        Outcome outcome = RunLapmon("--headless --save " + save + " " + c.arguments, c.input);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.out.find(c.mentions), std::string::npos) << outcome.out;
        EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
        EXPECT_LT(outcome.out.size(), 500u);
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there and
        // be counted as a control byte.
        EXPECT_EQ(std::count_if(outcome.out.begin(), outcome.out.end(),
                                [](char byte) { return byte != '\n' && static_cast<unsigned char>(byte) < 0x20; }),
                  0)
            << "control bytes are escaped";
    }
    EXPECT_FALSE(std::filesystem::exists(save));
}

TEST_F(CommandLine, AScriptLineThatNamesNothingStopsTheRunBeforeAnyWrite) {
    std::string save = (dir_ / "save.db").string();
    Outcome outcome = RunLapmon("--headless --scene starter1 --save " + save + " --script -", "tap nothingAtAll\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.out.find("line 1"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("nothingAtAll"), std::string::npos) << outcome.out;
    // Looks for entries rather than for the file, so a store that was created but left empty
    // passes here.
    EXPECT_TRUE(engine::OpenStoreFile(save)->Entries().empty());
}

TEST_F(CommandLine, ABrokenContentFileStopsTheProgramNamingTheFileAndField) {
    auto content = dir_ / "content";
    std::filesystem::copy(LAPMON_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::string tuning;
    {
        // The inner scope closes the reader before the same file is opened for writing below.
        std::ifstream in(content / "tuning.json");
        tuning.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto at = tuning.find("\"levelUpPerTotalSpawnCount\"");
    // Must stop the test here: with the key absent, the insertion below would land at the start of
    // the file and break its syntax instead of this one field.
    ASSERT_NE(at, std::string::npos);
    // Puts 99 first in the key's array, so a list starting [10, 20 would become [99, 10, 20. The
    // file still parses, and only the field's values can be at fault.
    tuning.insert(tuning.find('[', at) + 1, "99, ");
    std::ofstream(content / "tuning.json") << tuning;
    Outcome outcome = RunLapmon("--headless --memory", "dump\n", "LAPMON_CONTENT=" + content.string());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.out.find("tuning.json"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("levelUpPerTotalSpawnCount"), std::string::npos) << outcome.out;
}

// The script dumps without asking for any frames, so the values must already be stored by then.
// The zero coin checks that a zero is kept as an entry. The input has a space after each colon and
// the expected text has none, so echoing the file would not pass.
TEST_F(CommandLine, PrefsAreWrittenBeforeTheFirstFrame) {
    std::string prefs = Write("prefs.json", R"({"coin": 0, "name": "x", "ratio": 0.5})");
    Outcome outcome = RunLapmon("--headless --memory --scene starter1 --prefs " + prefs + " --script -", "dump\n");
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_NE(outcome.out.find(R"("coin":0)"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find(R"("name":"x")"), std::string::npos) << outcome.out;
}

// Scripts and tests compare the dumps of seeded runs whole, the new install's device key and all.
TEST_F(CommandLine, TwoRunsWithTheSameSeedDumpAlikeToTheLastByte) {
    // Uses EXPECT throughout because gtest's ASSERT macros return void and cannot be used in a
    // lambda that returns a string.
    auto play = [](const char* seed) {
        Outcome outcome = RunLapmon(std::string("--headless --memory --scene starter1 --seed ") + seed + " --script -",
                                    "frames 120\ndump\n");
        EXPECT_EQ(outcome.status, 0) << outcome.out;
        EXPECT_NE(outcome.out.find("\"qn_deviceKey\":"), std::string::npos) << outcome.out;
        return outcome.out;
    };
    const std::string first = play("6");
    EXPECT_EQ(play("6"), first);
    // Without a differing seed the equality above would also hold for a program that ignored
    // --seed.
    EXPECT_NE(play("7"), first);
}

TEST_F(CommandLine, HelpListsTheOptions) {
    Outcome outcome = RunLapmon("--help");
    EXPECT_EQ(outcome.status, 0);
    for (const char* option : {"--headless", "--memory", "--script", "--dump-at-exit"})
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
}

}  // namespace
