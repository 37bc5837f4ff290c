// Recording a run and playing it again: the same state at the end, a killed recording played up to
// its last whole frame, a replay that goes another way stopped where it parts.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/lapmon_binary.h"
#include "tests/support/temp_folder.h"

namespace lapmon::testing {
namespace {

using nlohmann::json;

// Holds the files of one test. GoogleTest builds a new fixture object for each test, so a
// recording made in one is reached through that test's own dir_.
class Replays : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path goes to a child process.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_.File(name)) << text;
        return dir_.File(name);
    }
    // Binary mode returns the recording's bytes unchanged, since tests cut and splice the text by
    // offset. A file that cannot be opened gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The last line of output that is a dump.
    static json LastDump(const std::string& out) {
        // Stays null when no line qualifies, which callers can test with is_null().
        json last;
        size_t start = 0;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            // With exceptions off, a line that is not JSON parses to a discarded value, which is
            // no object, so log text between dumps is skipped. Text after the final newline is not
            // looked at.
            json line = json::parse(out.substr(start, end - start), nullptr, false);
            if (line.is_object() && line.contains("frame")) last = line;
        }
        return last;
    }
    TempFolder dir_;
};

// A session played in the window by a script: purchases, a merge, a run, a rewarded advert and a
// quick battle fought by taps (the speed-up is beyond the coins left, so it takes an advert).
constexpr const char* kPlayed =
    "wait 0.5\ntap spawnButton\nwait 0.5\ntap spawnButton\nwait 0.5\ndrag tile:0 tile:1\nwait 1\n"
    "drag tile:1 track\nwait 4\nad reward\ntap speedUpButton\nwait 7\n"
    "battle spark quick\nwait 0.7\ntap hitBtn\nwait 4\ntap hitBtn\nwait 4\ntap hitBtn\nwait 3\ndump\n";

TEST_F(Replays, AWindowedSessionPlaysAgainHeadlessToTheSameState) {
    std::string replay = dir_.File("played.jsonl"), shot = dir_.File("played.png");
    // The seed and prefs are given only to this first run. The replay below gets nothing but the
    // file, so the recording itself has to carry whatever the run depended on.
    BinaryOutcome played = RunLapmon("--memory --seed 7 --scene starter1 --prefs " +
                                         Write("prefs.json", R"({"hasFought": 1, "tutorial": 1, "coin": 400})") +
                                         " --script " + Write("played.txt", kPlayed) + " --record " + replay +
                                         " --screenshot " + shot,
                                     "", "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(played.status, 0) << played.out;
    BinaryOutcome again = RunLapmon("--replay " + replay);
    ASSERT_EQ(again.status, 0) << again.out;
    json before = LastDump(played.out), after = LastDump(again.out);
    ASSERT_FALSE(before.is_null()) << played.out;
    // These two checks keep the comparison from passing on a session in which the taps did
    // nothing.
    EXPECT_GT(before["ads"]["shown"].get<int>(), 0) << "the advert was not shown";
    EXPECT_GT(before["store"]["totalSpawnCount"].get<int>(), 1) << "nothing was bought";
    for (const auto& [section, value] : before.items()) {
        if (section == "realtime" || section == "fps") continue;  // wall-clock readings
        // A section missing from the replay's dump reads as null here, so it counts as a
        // difference too.
        EXPECT_EQ(after[section], value) << "the replay's " << section << " differs";
    }
}

TEST_F(Replays, AKilledRecordingPlaysAgainUpToItsLastWholeFrame) {
    std::string replay = dir_.File("killed.jsonl");
    std::string script = Write("long.txt", "tap spawnButton\nframes 30\ndump\ntap spawnButton\nwait 80000\n");
    LapmonChild child({"--headless", "--memory", "--seed", "4", "--scene", "starter1", "--record", replay,
                       "--script", script});
    ASSERT_TRUE(child.started());
    // Blocks until the script's dump arrives, which proves the first purchase and the 30 frames
    // are behind it before the file's growth is watched.
    ASSERT_TRUE(child.ReadLine()) << "the run printed no dump";
    // Well into the long wait, then killed with its file still mapped.
    for (int size = 0; size < (1 << 14);) size = static_cast<int>(std::filesystem::file_size(replay));
    ASSERT_TRUE(child.Kill());
    std::string recorded = Read(replay);
    ASSERT_NE(recorded.find('\n'), std::string::npos);

    BinaryOutcome again = RunLapmon("--replay " + replay);
    ASSERT_EQ(again.status, 0) << again.out;
    json state = LastDump(again.out);
    // The dump falls at about frame 33: the first frame, two for the tap, then 30. The second tap
    // ends near 35, so passing 40 takes frames from the long wait.
    EXPECT_GT(state["frame"].get<long>(), 40) << "the frames after the dump were lost";
    // The second purchase comes after the dump, so a count of 2 can only come from frames recorded
    // later.
    EXPECT_EQ(state["store"]["totalSpawnCount"], 2);

    // Cut mid-checksum, as a kill between two bytes leaves it: still whole frames up to there.
    std::string cut = recorded.substr(0, recorded.rfind("\"}") - 3);
    // The cut text ends three characters before the last record's closing quote, so that record is
    // incomplete. If the whole file played to frame 900, this one must end at 899, and still with
    // status 0: a torn tail is not an error, unlike the damaged line inside a file in the refusal
    // test.
    BinaryOutcome fromCut = RunLapmon("--replay " + Write("cut.jsonl", cut));
    ASSERT_EQ(fromCut.status, 0) << fromCut.out;
    EXPECT_EQ(LastDump(fromCut.out)["frame"].get<long>(), state["frame"].get<long>() - 1);
}

TEST_F(Replays, AReplayAgainstChangedContentStopsAtTheFirstFrameThatDiffers) {
    std::string replay = dir_.File("run.jsonl");
    ASSERT_EQ(RunLapmon("--headless --memory --seed 2 --scene starter1 --record " + replay + " --script -",
                        "frames 20\ntap spawnButton\nframes 20\n")
                  .status,
              0);
    std::filesystem::path content = std::filesystem::path(dir_.File("content"));
    // The whole folder is copied so that tuning.json is the only content that differs, and the
    // shipped folder stays untouched.
    std::filesystem::copy(LAPMON_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::string tuning = Read((content / "tuning.json").string());
    // The price's next step is drawn at a purchase: no earlier frame knows of it.
    const std::string shipped = "\"priceStepMin\": 2,\n    \"priceStepMax\": 6";
    size_t at = tuning.find(shipped);
    // The search text includes the line break and indentation, so a change to these values or
    // their layout in tuning.json stops the test here instead of letting replace() throw on npos.
    ASSERT_NE(at, std::string::npos);
    // The ranges 2 to 6 and 7 to 9 do not overlap, so the step drawn must differ whatever the
    // seed.
    tuning.replace(at, shipped.size(), "\"priceStepMin\": 7,\n    \"priceStepMax\": 9");
    std::ofstream(content / "tuning.json") << tuning;

    // The control: with the shipped content the same recording plays through, so the failure below
    // comes from the tuning alone.
    EXPECT_EQ(RunLapmon("--replay " + replay).status, 0);
    BinaryOutcome drifted = RunLapmon("--replay " + replay, "", "LAPMON_CONTENT=" + content.string());
    EXPECT_EQ(drifted.status, 1) << drifted.out;
    // The first frame, then 20, then the press and the release that buys: the purchase's frame.
    EXPECT_NE(drifted.out.find("went another way at frame 23"), std::string::npos) << drifted.out;
    // A replay that parts still has to print its state, taken at the very frame where it parted.
    EXPECT_EQ(LastDump(drifted.out)["frame"], 23);
}

TEST_F(Replays, AReplayThatCannotBePlayedIsRefusedInOneLine) {
    std::string replay = dir_.File("good.jsonl");
    ASSERT_EQ(RunLapmon("--headless --memory --scene starter1 --record " + replay + " --script -", "frames 3\n").status,
              0);
    std::string good = Read(replay);
    std::string otherBuild = good;
    // The 9 skips the key, colon and opening quote, so the first five characters of the build are
    // overwritten: 1.2.3 would become 0.0.0.
    otherBuild.replace(otherBuild.find("\"build\":\"") + 9, 5, "0.0.0");
    std::string damaged = good;
    damaged.insert(damaged.find('\n') + 1, "{not json\n");
    struct Case {
        const char* name;
        std::string arguments, said;
    } cases[] = {
        {"another build", "--replay " + Write("other.jsonl", otherBuild), "recorded by build"},
        {"a damaged line", "--replay " + Write("damaged.jsonl", damaged), "line 2 is damaged"},
        {"no replay", "--replay " + Write("plain.jsonl", "{\"a\": 1}\n"), "no lapmon replay"},
        {"no file", "--replay " + dir_.File("missing.jsonl"), "cannot read the replay"},
        {"options that would change it", "--replay " + replay + " --seed 3", "--replay plays the recorded run"},
        {"--until alone", "--headless --until 3", "--until goes with --replay"},
    };
    for (const Case& c : cases) {
        BinaryOutcome outcome = RunLapmon(c.arguments);
        // Status 2 marks a refusal before play, as against 1 for a replay that started and then
        // parted.
        EXPECT_EQ(outcome.status, 2) << c.name << ": " << outcome.out;
        EXPECT_NE(outcome.out.find(c.said), std::string::npos) << c.name << ": " << outcome.out;
        // The first newline must also be the last character. Empty output would pass this, as npos
        // equals 0 - 1, but it fails the check above.
        EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << c.name << ": not one line: " << outcome.out;
    }
}

TEST_F(Replays, UntilStopsTheReplayAfterThatFrame) {
    std::string replay = dir_.File("run.jsonl");
    ASSERT_EQ(RunLapmon("--headless --memory --scene starter1 --record " + replay + " --script -", "frames 50\n").status,
              0);
    // Frame 12 lies well inside the 50 recorded, so the stop comes from the option and not from
    // the file's end. The limit is inclusive.
    BinaryOutcome outcome = RunLapmon("--replay " + replay + " --until 12");
    ASSERT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_EQ(LastDump(outcome.out)["frame"], 12);
}

TEST_F(Replays, TheDebugWindowKeepsACopyOfTheRunSoFarBesideItsRecording) {
    std::string replay = dir_.File("run.jsonl");
    BinaryOutcome run = RunLapmon(
        "--headless --memory --scene starter1 --record " + replay + " --prefs " +
            Write("prefs.json", R"({"tutorial": 1, "qn_debugWindowOpened": 1})") + " --script -",
        "wait 1\ntap settingsButton\ntap bVersion\ntap bVersion\nwait 0.5\ntap toolSaveReplay\ndump\n");
    ASSERT_EQ(run.status, 0) << run.out;
    std::string label = LastDump(run.out)["texts"]["toolSaveReplayLabel"].get<std::string>();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(label.rfind("Saved replay-", 0), 0u) << label;
    // Drops the six characters of "Saved " and leaves the file name, looked up in the recording's
    // own folder.
    std::string copy = dir_.File(label.substr(6));
    ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
    // The copy was taken while the run was still going, so it must play without the run's later
    // frames.
    BinaryOutcome again = RunLapmon("--replay " + copy);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_GT(LastDump(again.out)["frame"].get<long>(), 60);

    // The same prefs and taps without --record: the button still answers, but with a refusal on
    // its label and a reason in the output.
    BinaryOutcome unrecorded = RunLapmon(
        "--headless --memory --scene starter1 --prefs " + dir_.File("prefs.json") + " --script -",
        "wait 1\ntap settingsButton\ntap bVersion\ntap bVersion\nwait 0.5\ntap toolSaveReplay\ndump\n");
    EXPECT_EQ(LastDump(unrecorded.out)["texts"]["toolSaveReplayLabel"], "No replay kept") << unrecorded.out;
    EXPECT_NE(unrecorded.out.find("this run is not recorded"), std::string::npos) << unrecorded.out;
}

}  // namespace
}  // namespace lapmon::testing
