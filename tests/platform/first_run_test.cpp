/*
 * Plays the real program against an empty home folder and checks what it leaves on disk and what a
 * later run finds there. Play starts one run; runs within a test share the home, so the purchase
 * made by a tap on spawnButton can be read back from the store in a later dump. The failure tests
 * block a file or folder first, expect a one-line message, and most then check that the earlier
 * purchase survived.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/sqlite_backend.h"
#include "tests/support/immutable.h"
#include "tests/support/lapmon_binary.h"
#include "tests/support/temp_folder.h"

namespace lapmon::testing {
namespace {

// A new player's machine: a home with nothing in it, no XDG variables, no display.
class FirstRun : public ::testing::Test {
protected:
    // The -u entries unset variables that would lead the program to the real user's folders or
    // display, and HOME then points at the temporary folder. Unless the arguments name a save, the
    // default location is used.
    BinaryOutcome Play(const std::string& script, const std::string& arguments = "") {
        return RunLapmon("--scene starter1 " + arguments, script,
                         "-u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR "
                         "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" +
                             home_.File(""));
    }
    // This is the XDG default for data when XDG_DATA_HOME is unset.
    std::string DataFolder() const { return home_.File(".local/share/lapmon"); }

    TempFolder home_;
};

// Works from the end of the output: it finds the last "}\n", then the nearest line before it that
// opens with a brace. A dump on the very first line has no newline before it, hence the start at
// 0. With no dump at all, end + 1 wraps to 0 and the parser throws on the empty text, which fails
// the test.
nlohmann::json LastDump(const std::string& out) {
    auto end = out.rfind("}\n");
    auto start = out.rfind("\n{", end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

unsigned Mode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type and leaves the permission bits. If stat fails, the zeroed
    // struct gives 0, so a caller's comparison with 0700 fails as well.
    return status.st_mode & 0777;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(FirstRun, AnEmptyHomeGetsAPrivateDataFolderAndTheNextRunFindsThePurchase) {
    BinaryOutcome first = Play("tap spawnButton\ndump\n");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(LastDump(first.out)["tiles"][0]["filled"], true) << first.out;
    EXPECT_EQ(Mode(DataFolder()), 0700u);
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "/analytics.jsonl"));

    // A new process has to find the purchase, so it must have reached the disk and not just the
    // first run's memory.
    BinaryOutcome second = Play("dump\n");
    ASSERT_EQ(second.status, 0) << second.out;
    nlohmann::json store = LastDump(second.out)["store"];
    EXPECT_EQ(store["totalSpawnCount"], 1) << second.out;
    EXPECT_LT(store["coin"].get<int>(), 1000);
}

TEST_F(FirstRun, ASaveInNewFoldersIsMadeWithThem) {
    // Neither new nor new/dir exists yet, so both have to be created before the save.
    std::string save = home_.File("new/dir/s.db");
    BinaryOutcome run = Play("tap spawnButton\n", "--headless --save " + save);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(save));
    EXPECT_EQ(Mode(home_.File("new/dir")), 0700u);
}

TEST_F(FirstRun, AnalyticsThatCannotBeWrittenLeaveTheGamePlaying) {
    // A folder in the file's place makes opening it for writing fail even for root, whom
    // permission bits would not stop.
    std::filesystem::create_directories(DataFolder() + "/analytics.jsonl");
    BinaryOutcome run = Play("tap spawnButton\n", "--headless");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("analytics.jsonl"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("without analytics"), std::string::npos) << run.out;
    // The script dumps nothing, so the warning is the only line allowed.
    EXPECT_EQ(Lines(run.out), 1) << run.out;
    EXPECT_EQ(LastDump(Play("dump\n", "--headless").out)["store"]["totalSpawnCount"], 1);
}

TEST_F(FirstRun, AReadOnlySaveIsRefusedAtStartAndKeepsWhatItHeld) {
    ASSERT_EQ(Play("tap spawnButton\n", "--headless").status, 0);
    std::string save = DataFolder() + "/save.db";
    {
        // The inner block ends the lock before the last run, which has to open the save again.
        ReadOnly locked(save);
        if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
        BinaryOutcome run = Play("tap spawnButton\ntap spawnButton\n", "--headless");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find("is read-only"), std::string::npos) << run.out;
        EXPECT_EQ(Lines(run.out), 1) << run.out;
    }
    // The refused run tried two more taps, so a count of 1 shows that neither got through.
    EXPECT_EQ(LastDump(Play("dump\n", "--headless").out)["store"]["totalSpawnCount"], 1);
}

TEST_F(FirstRun, AFolderThatCannotBeWrittenInSaysSoWithOrWithoutASave) {
    std::filesystem::create_directories(DataFolder());
    // The order matters: the save made in the second pass stays in the folder, so the pass without
    // one has to come first.
    for (bool withSave : {false, true}) {
        SCOPED_TRACE(withSave ? "with a save" : "without a save");
        if (withSave) {
            ASSERT_EQ(Play("tap spawnButton\n", "--headless").status, 0);
        }
        // Declared inside the loop, the lock is gone at the end of each pass, before the next one
        // has to write a save into the folder.
        ReadOnly locked(DataFolder());
        if (!locked.ok()) {
            GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        }
        BinaryOutcome run = Play("dump\n", "--headless");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find("is not writable"), std::string::npos) << run.out;
        EXPECT_EQ(Lines(run.out), 1) << run.out;
    }
}

TEST_F(FirstRun, ASaveInUseByAnotherGameIsRefused) {
    ASSERT_EQ(Play("tap spawnButton\n", "--headless").status, 0);
    std::string save = DataFolder() + "/save.db";
    {
        // The test itself holds the store open here, in the role of the other running game.
        auto running = engine::OpenStoreFile(save);
        BinaryOutcome run = Play("tap spawnButton\n", "--headless");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find("is in use by another running lapmon"), std::string::npos) << run.out;
        EXPECT_EQ(Lines(run.out), 1) << run.out;
    }
    EXPECT_EQ(Play("tap spawnButton\n", "--headless").status, 0) << "the lock goes with the game that held it";
    // One tap came before the lock and one after it. The refused run adds nothing, so the total is
    // 2.
    EXPECT_EQ(LastDump(Play("dump\n", "--headless").out)["store"]["totalSpawnCount"], 2);
}

}  // namespace
}  // namespace lapmon::testing
