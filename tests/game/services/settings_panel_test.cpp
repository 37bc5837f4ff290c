// The settings panel and the debug window, played through scripts on the real game.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/scenes/game_data.h"
#include "game/services/i18n_manager.h"
#include "game/services/qn_config.h"
#include "game/services/qn_data_manager.h"
#include "platform/session/headless_run.h"
#include "platform/session/options.h"
#include "tests/support/edited_content.h"
#include "tests/support/named_cases.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;
using testing::GameRun;
using testing::RunGame;
using testing::TempFolder;

// Scripts hold one command to a line. These pieces end with a line break so that they can be
// joined by plain concatenation.
const std::string kOpenPanel = "tap settingsButton\n";
// Two taps on the version text, a quarter of a second apart (a tap takes two frames).
const std::string kOpenDebug = kOpenPanel + "tap bVersion\nframes 13\ntap bVersion\n";

// Read from the shipped configuration, so the tests follow the file when the value changes.
std::string Password() { return LoadServicesConfig(DefaultContentFolder()).gameQnId; }
// Leaves the debug window open and unlocked, ready for a tool to be tapped next.
std::string Unlock() { return kOpenDebug + "type " + Password() + "\ntap bPwdOk\n"; }

// A run over the shipped content with its services configuration edited.
GameRun RunWithServices(const std::function<void(json&)>& edit, const std::string& script,
                        const std::vector<std::string>& arguments = {"--memory"}) {
    // Holds the edited copy, so it has to live until the run below is over.
    TempFolder folder;
    const std::string content = testing::EditedContentFile(folder, "services.json", edit);
    // The game takes its content folder from this variable. It is cleared after the run, or later
    // tests in this process would start on a folder that has been deleted.
    setenv("LAPMON_CONTENT", content.c_str(), 1);
    GameRun run = RunGame(script, arguments);
    unsetenv("LAPMON_CONTENT");
    return run;
}

// A name the dump does not list counts as not visible. The "visible" object itself must be there,
// since reading a missing key of a const json is undefined.
bool Visible(const json& dump, const std::string& name) { return dump["visible"].value(name, false); }

// ---- the settings panel

TEST(SettingsPanel, VersionTextNamesTheSampleOnlyWhenThereIsOne) {
    GameRun sampled = RunGame(kOpenPanel + "dump\n");
    // Checked before the dumps are read: a script that failed may have left none, and its errors
    // explain why.
    ASSERT_EQ(sampled.status, 0) << sampled.errors;
    const json& dump = sampled.last();
    // The sample is drawn by chance, so the expected text is built from the store. With
    // "1-control" it reads "v1.0.0  sdk2.6.1 (1-control)".
    const std::string sample = dump["store"][QnDataManager::kPlayerSampleKey];
    EXPECT_EQ(dump["texts"]["tVersion"], "v1.0.0  sdk2.6.1 (" + sample + ")");

    // Without samples the brackets are gone too, not just empty.
    GameRun unsampled = RunWithServices([](json& s) { s["ABSamples"] = json::array(); }, kOpenPanel + "dump\n");
    ASSERT_EQ(unsampled.status, 0) << unsampled.errors;
    EXPECT_EQ(unsampled.last()["texts"]["tVersion"], "v1.0.0  sdk2.6.1");
}

TEST(SettingsPanel, OnlyAQuickSecondTapOnTheVersionOpensTheDebugWindow) {
    // At 60 frames a second, 13 frames and the tap's 2 make 15, a quarter of a second; 28 and 2
    // make 30, half a second.
    struct Case {
        const char* name;
        int framesBetween;  // plus the two frames of a tap
        bool opens;
    } cases[] = {{"a quarter second", 13, true}, {"half a second", 28, false}};
    for (const Case& c : cases) {
        // The first dump is taken after a single tap, to show that one tap does not open the
        // window by itself.
        GameRun run = RunGame(kOpenPanel + "tap bVersion\ndump\nframes " + std::to_string(c.framesBetween) +
                              "\ntap bVersion\ndump\n");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_FALSE(run.dumps[0]["debugWindow"]["open"]) << c.name << ": one tap";
        EXPECT_EQ(run.last()["debugWindow"]["open"], c.opens) << c.name;
    }
}

TEST(SettingsPanel, ThreeLanguagesSwitchShowTheFlagAndCloseTheList) {
    // The first dump has the list open and the second follows the choice of FR. After that the
    // list is opened again and the panel closed over it, so the last dump shows whether a new
    // opening resets the list.
    GameRun run =
        RunGame(kOpenPanel + "tap bLang\ndump\ntap langFR\ndump\ntap bLang\ntap bClose\n" + kOpenPanel + "dump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const json& open = run.dumps[0];
    EXPECT_TRUE(Visible(open, "bLang") && Visible(open, "panelBts"));
    EXPECT_EQ(open["settings"]["languages"], json({"EN", "FR", "DE"}));
    for (const char* entry : {"langEN", "langFR", "langDE", "langFRFlag"}) EXPECT_TRUE(Visible(open, entry)) << entry;
    // The flag still shows EN, as nothing has been chosen yet.
    EXPECT_EQ(open["settings"]["flag"], "flag/EN");
    EXPECT_EQ(open["texts"]["settingsTitle"], "Settings");

    // One tap changes the flag, the texts and the store together, and closes the list.
    const json& chosen = run.dumps[1];
    EXPECT_EQ(chosen["language"]["current"], "FR");
    EXPECT_EQ(chosen["settings"]["flag"], "flag/FR");
    EXPECT_FALSE(chosen["settings"]["languageListOpen"]);
    EXPECT_EQ(chosen["texts"]["settingsTitle"], "Paramètres");
    EXPECT_EQ(chosen["texts"]["privacyLabel"], "Confidentialité");
    EXPECT_EQ(chosen["store"][I18nManager::kLanguageKey], "FR");

    EXPECT_TRUE(run.last()["settings"]["open"]);
    EXPECT_FALSE(run.last()["settings"]["languageListOpen"]) << "the panel opens with the list closed";
}

TEST(SettingsPanel, TheChosenLanguageIsKeptForTheNextStart) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    // The first run matters just for what it leaves in the save file, so its status is all that is
    // checked.
    ASSERT_EQ(RunGame(kOpenPanel + "tap bLang\ntap langDE\n", {"--save", save}).status, 0);
    GameRun next = RunGame(kOpenPanel + "dump\n", {"--save", save});
    ASSERT_EQ(next.status, 0) << next.errors;
    // The second run never taps a language, so the German title can come from the store alone.
    EXPECT_EQ(next.last()["texts"]["settingsTitle"], "Einstellungen");
    EXPECT_EQ(next.last()["settings"]["flag"], "flag/DE");
}

TEST(SettingsPanel, OneLanguageShowsNoLanguageButtonNorItsRow) {
    // A single language leaves nothing to choose, so the button and the row around it both have to
    // go.
    GameRun run = RunWithServices([](json& s) { s["languages"] = {"EN"}; }, kOpenPanel + "dump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(Visible(run.last(), "bLang"));
    EXPECT_FALSE(Visible(run.last(), "panelBts"));
    // Tests that the entry is absent, not that it is false: the dump does not list it at all.
    EXPECT_FALSE(run.last()["active"].contains("langFR"));
}

TEST(SettingsPanel, TheGamesSwitchesOnThePanelShowTheStoredStateAndFlip) {
    TempFolder folder;
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // game reads it. It sets "sounds" and leaves out "haptics", which covers a stored switch and
    // one that has no value yet.
    std::ofstream(folder.File("prefs.json")) << R"({"sounds": 1})";
    GameRun run = RunGame(kOpenPanel + "dump\ntap bSound\ntap bVibration\ndump\ntapxy 40 40\ndump\n",
                          {"--memory", "--prefs", folder.File("prefs.json")});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The stored 1 means sound is off, and the missing value counts as on.
    EXPECT_EQ(run.dumps[0]["switches"], json({{"sound", false}, {"vibration", true}})) << "shown as stored";
    EXPECT_EQ(run.dumps[1]["switches"], json({{"sound", true}, {"vibration", false}}));
    EXPECT_EQ(run.dumps[1]["store"]["sounds"], 0) << "stored inverted: 0 is on";
    EXPECT_EQ(run.dumps[1]["store"]["haptics"], 1);
    EXPECT_FALSE(run.last()["settings"]["open"]) << "a tap on the dimmed background closes the panel";
}

// ---- the debug window

TEST(DebugWindow, AWrongPasswordTurnsRedTypingTurnsBlackTheRightOneUnlocksForGood) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    // The dumps follow the wrong entry, the extra letter, the right entry and the second opening.
    // The wrong entry stays in the field, so five backspaces are needed to clear "nope" and the
    // "x" before the password is typed.
    GameRun run = RunGame(kOpenDebug + "type nope\ntap bPwdOk\ndump\ntap pwdInput\ntype x\ndump\nkey backspace\n" +
                              "key backspace\nkey backspace\nkey backspace\nkey backspace\ntype " + Password() +
                              "\ntap bPwdOk\ndump\ntap bCloseDebug\ntap bVersion\nframes 13\ntap bVersion\ndump\n",
                          {"--save", save});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.dumps[0]["debugWindow"]["passwordRed"]);
    EXPECT_TRUE(Visible(run.dumps[0], "pwdPopup"));
    EXPECT_FALSE(run.dumps[0]["debugWindow"]["unlocked"]);
    // One star for each of the four letters of "nope".
    EXPECT_EQ(run.dumps[0]["texts"]["pwdInputText"], "****") << "the entry is masked";
    EXPECT_FALSE(run.dumps[1]["debugWindow"]["passwordRed"]);
    EXPECT_TRUE(run.dumps[2]["debugWindow"]["unlocked"]);
    EXPECT_TRUE(Visible(run.dumps[2], "cheatsWindow"));
    EXPECT_FALSE(Visible(run.dumps[2], "pwdPopup"));
    EXPECT_TRUE(Visible(run.dumps[3], "cheatsWindow")) << "the next opening shows the tools at once";
    // The password is typed during the run, but it must appear neither in a dump nor in the error
    // output.
    for (const json& dump : run.dumps) EXPECT_EQ(dump.dump().find(Password()), std::string::npos);
    EXPECT_EQ(run.errors.find(Password()), std::string::npos);

    // A new run over the same save file types no password, so the tools can be visible just
    // because the unlocking was stored.
    GameRun next = RunGame(kOpenDebug + "dump\n", {"--save", save});
    ASSERT_EQ(next.status, 0) << next.errors;
    EXPECT_TRUE(Visible(next.last(), "cheatsWindow")) << "unlocked until the store is wiped";
}

TEST(DebugWindow, EveryOpeningClosesTheValueAndSampleWindows) {
    // The debug window is closed once with the value window open and once with the sample window
    // open. The dump after each new opening must find both closed.
    GameRun run =
        RunGame(Unlock() + "tap bChooseAB\ntap bAbCancel\ntap toolChangeTimescale\ndump\ntap bCloseDebug\n" +
                "tap bVersion\ndump\ntap bChooseAB\ntap bCloseDebug\ntap bVersion\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.dumps[0]["debugWindow"]["valueWindowOpen"]);
    EXPECT_EQ(run.dumps[0]["texts"]["customInputText"], "1") << "the tool shows the current time scale";
    // Once unlocked, one tap on the version text opens the window again.
    for (const json& dump : {run.dumps[1], run.dumps[2]}) {
        EXPECT_TRUE(dump["debugWindow"]["open"]);
        EXPECT_FALSE(dump["debugWindow"]["valueWindowOpen"]);
        EXPECT_FALSE(dump["debugWindow"]["sampleWindowOpen"]);
    }
}

TEST(DebugWindow, ToolsAreListedInTheOrderTheyWereMadeTheGamesAfterTheBuiltIn) {
    GameRun run = RunGame(Unlock() + "dump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The order is part of the check: the built-in time scale tool first, then the game's own.
    EXPECT_EQ(run.last()["debugWindow"]["tools"],
              json({"Change Timescale", "Add Coins", "Skip To Line", "Stand-alone Battle", "Show FPS", "Save Replay"}));
    // The built-in tools and the window's title say what they are, as the game's own do.
    for (const char* label : {"cheatsTitle", "bMediationDebuggerText", "bChooseABText"})
        EXPECT_NE(run.last()["texts"][label], "") << label;
    // A tool's widget is called "tool" plus the letters of its title, so "Show FPS" gives
    // toolShowFPS. Scripts tap tools by these names, so a new title changes them.
    EXPECT_TRUE(Visible(run.last(), "toolShowFPS"));
    EXPECT_EQ(run.last()["texts"]["toolAddCoinsLabel"], "Add Coins");
}

// Buys a monster first, so that there is something in the store before the choice. The second run
// then reads what the choice left behind.
TEST(DebugWindow, ChoosingASampleWipesTheStoreStoresTheSampleAndQuits) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    // Used for both runs: with the shipped samples the second start might not accept "slow" as one
    // of its own and would draw another.
    auto twoSamples = [](json& s) { s["ABSamples"] = {" fast ", "slow"}; };
    GameRun run = RunWithServices(
        twoSamples,
        "tap spawnButton\n" + Unlock() + "tap bChooseAB\ndump\nchoose abDropdown slow\n" + "tap bAbOk\ndump\n",
        {"--save", save});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The script asks for a second dump after bAbOk, but the game has quit by then and it is never
    // written.
    ASSERT_EQ(run.dumps.size(), 1u) << "the game quits at the choice";
    EXPECT_EQ(run.last()["debugWindow"]["samples"], json({"control", "fast", "slow"}));
    EXPECT_EQ(run.last()["debugWindow"]["sample"], "control");
    EXPECT_TRUE(run.last()["store"].contains("monster0"));

    GameRun next = RunWithServices(twoSamples, "dump\n", {"--save", save});
    ASSERT_EQ(next.status, 0) << next.errors;
    // The stored name has the shipped ABVersion in front, so "slow" is kept as "1-slow".
    EXPECT_EQ(next.last()["store"][QnDataManager::kPlayerSampleKey], "1-slow");
    EXPECT_NE(next.last()["texts"]["tVersion"].get<std::string>().find("(1-slow)"), std::string::npos);
}

// The program as a player starts it, at build index 0.
GameRun StartAsAPlayer(const std::string& script, const std::string& save) {
    std::istringstream in(script);
    std::ostringstream out, err;
    GameRun run;
    // The script "-" is read from the input stream, and no start scene is given, so the run begins
    // where a player would.
    run.status = session::RunHeadless(ParseOptions({"--headless", "--save", save, "--script", "-"}), in, out, err);
    run.errors = err.str();
    std::istringstream lines(out.str());
    // The output has one JSON object on each line, with one for each dump; empty lines are
    // skipped.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.dumps.push_back(json::parse(line));
    return run;
}

TEST(DebugWindow, AfterASampleIsChosenTheNextStartBeginsAtTheLaunchWithOnlyTheSample) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    // The first run makes progress and unlocks the tools before the choice, which gives the wipe
    // both kinds of data to remove.
    GameRun chosen = RunGame("tap spawnButton\n" + Unlock() + "tap bChooseAB\nchoose abDropdown control\ntap bAbOk\n",
                             {"--save", save});
    ASSERT_EQ(chosen.status, 0) << chosen.errors;
    GameRun next = StartAsAPlayer("dump\n", save);
    ASSERT_EQ(next.status, 0) << next.errors;
    EXPECT_EQ(next.last()["scene"], "launch");
    // The sample must be there while the rest is gone, which holds just if it is written after the
    // wipe.
    const json& store = next.last()["store"];
    EXPECT_EQ(store[QnDataManager::kPlayerSampleKey], "1-control");
    EXPECT_FALSE(store.contains(QnDataManager::kDebugWindowKey)) << "the unlocked flag goes with the rest";
    EXPECT_FALSE(store.contains("starterPicked"));
    EXPECT_FALSE(store.contains("monster0")) << "the bought monster is gone";
    EXPECT_FALSE(store.contains("coin"));
}

TEST(DebugWindow, WithoutSamplesTheSampleChooserCannotBeOpened) {
    // The script taps the button all the same, so the check covers what the tap does and not just
    // how the button is shown.
    GameRun run = RunWithServices([](json& s) { s["ABSamples"] = json::array(); }, Unlock() + "tap bChooseAB\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(run.last()["buttons"]["bChooseAB"]);
    EXPECT_FALSE(run.last()["debugWindow"]["sampleWindowOpen"]);
}

TEST(DebugWindow, ChangeTimescaleZeroFreezesGameTimeAndOneRestoresIt) {
    // The field opens with the current time scale, one character in both uses here ("1", then
    // "0"), so a single backspace clears it.
    const std::string setTo = "tap toolChangeTimescale\nkey backspace\ntype ";
    GameRun run = RunGame(Unlock() + setTo + "0\ntap bInputOk\ndump\nwait 1\ndump\n" + setTo + "1\ntap bInputOk\n" +
                          "wait 1\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dumps[0]["timeScale"], 0);
    EXPECT_FALSE(run.dumps[0]["debugWindow"]["valueWindowOpen"]);
    // "wait 1" still ends at scale 0, so the script's waiting does not depend on the game time
    // that is frozen.
    EXPECT_EQ(run.dumps[1]["time"], run.dumps[0]["time"]) << "scaled time stands still";
    EXPECT_EQ(run.dumps[2]["timeScale"], 1);
    // One second of waiting should add about one second of game time; the margin of 0.1 allows for
    // rounding and frame steps.
    EXPECT_GT(run.dumps[2]["time"].get<double>(), run.dumps[1]["time"].get<double>() + 0.9);
}

// `name` becomes part of the test's name, so it may hold letters and digits alone; `text` is what
// is typed.
struct RefusedValue {
    const char* name;
    const char* text;
};

// The window says the range it takes, and its top is taken; another tool's window says nothing of it.
TEST(DebugWindow, ChangeTimescaleShowsItsRangeAndTakesItsTop) {
    // The same window serves both tools. Opening it for the coins afterwards shows whether the
    // range is taken out of the title again.
    GameRun run = RunGame(Unlock() + "tap toolChangeTimescale\ndump\nkey backspace\ntype 100\ntap bInputOk\ndump\n" +
                          "tap toolAddCoins\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dumps[0]["texts"]["customTitle"], "Value: 0 to 100");
    // The upper end belongs to the range; 100.01 is among the refused values below.
    EXPECT_EQ(run.dumps[1]["timeScale"], 100);
    EXPECT_EQ(run.dumps[2]["texts"]["customTitle"], "Value");
}

class RefusedTimescale : public ::testing::TestWithParam<RefusedValue> {};

TEST_P(RefusedTimescale, ChangesNothingAndKeepsTheWindowOpen) {
    GameRun run = RunGame(Unlock() + "tap toolChangeTimescale\nkey backspace\ntype " + GetParam().text +
                          "\ntap bInputOk\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.last()["timeScale"], 1);
    // The open window is the sign of a refusal, since an accepted value closes it.
    EXPECT_TRUE(run.last()["debugWindow"]["valueWindowOpen"]);
}

// "0.5x" begins as a valid number, so the whole text has to be read. "inf" and "nan" are forms
// that number parsers commonly accept, and nan compares false with both ends of a range, so a
// plain comparison would not catch it.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedTimescale,
                         ::testing::Values(RefusedValue{"Negative", "-1"}, RefusedValue{"Word", "fast"},
                                           RefusedValue{"PartlyANumber", "0.5x"}, RefusedValue{"Infinite", "inf"},
                                           RefusedValue{"NotANumber", "nan"}, RefusedValue{"Huge", "1e30"},
                                           RefusedValue{"JustAboveTheRange", "100.01"}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- the game's tools

TEST(GameDebugTools, AddCoinsSaturatesAndRefusesWhatIsNoAmount) {
    // No backspace here, unlike the time scale and line scripts, whose fields open with the
    // current value.
    const std::string add = "tap toolAddCoins\ntype ";
    const std::string most = std::to_string(std::numeric_limits<int>::max());
    // The refused -5 leaves the window open, so it is cancelled before the tool is tapped again.
    // Then the largest int is added twice: on top of the 1000 coins the first addition already
    // passes the limit, and the second starts at it.
    GameRun run = RunGame(Unlock() + add + "-5\ntap bInputOk\ndump\ntap bInputCancel\n" + add + most +
                          "\ntap bInputOk\n" + add + most + "\ntap bInputOk\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dumps[0]["coin"], 1000);
    EXPECT_TRUE(run.dumps[0]["debugWindow"]["valueWindowOpen"]);
    EXPECT_EQ(run.last()["coin"], std::numeric_limits<int>::max());
    // The stored amount is checked too, since a sum that wrapped there would come back at the next
    // start.
    EXPECT_EQ(run.last()["store"]["coin"], std::numeric_limits<int>::max());
}

// The line starts as after a completed line, in the scene as it is: the runner goes with the
// cleared board, the book colours up to the line, and its first monster is introduced. A line
// past the last is refused and changes nothing.
TEST(GameDebugTools, SkipToLineStartsThatLineAsACompletedLineWould) {
    // The field opens with the current line, "1", which the backspace removes.
    const std::string skipTo = "tap toolSkipToLine\nkey backspace\ntype ";
    // A monster is bought and dragged to the track first, so that there is a runner and a filled
    // tile to lose. The dumps follow the tool's opening, the refused 5 and the accepted 2, the
    // last after two frames for the new line to start.
    GameRun run = RunGame("tap spawnButton\ndrag tile:0 track\nwait 0.5\n" + Unlock() + "tap toolSkipToLine\ndump\n" +
                          "tap bInputCancel\n" + skipTo + "5\ntap bInputOk\ndump\ntap bInputCancel\n" + skipTo +
                          "2\ntap bInputOk\nframes 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dumps[0]["texts"]["customInputText"], "1");
    EXPECT_EQ(run.dumps[0]["runners"]["count"], 1);
    const json& refused = run.dumps[1];
    EXPECT_TRUE(refused["debugWindow"]["valueWindowOpen"]);
    // The refusal must leave the game as it was: still the first line, with its runner on the
    // track.
    EXPECT_EQ(refused["evolutionLine"], 0);
    EXPECT_EQ(refused["runners"]["count"], 1);

    const json& skipped = run.last();
    EXPECT_EQ(skipped["scene"], "starter1");
    EXPECT_FALSE(skipped["debugWindow"]["open"]);
    EXPECT_FALSE(skipped["settings"]["open"]);
    EXPECT_EQ(skipped["store"]["evolutionLine"], 3);
    EXPECT_EQ(skipped["store"]["starterNo"], 3);
    EXPECT_EQ(skipped["starterMonster"], "wolpupy");
    EXPECT_EQ(skipped["coinPerSpawn"], 150);
    // The old line's monster has to leave the store as well as the board, or it would be back at
    // the next start.
    EXPECT_FALSE(skipped["store"].contains("monster0"));
    EXPECT_FALSE(skipped["tiles"][0]["filled"]);
    EXPECT_EQ(skipped["runners"]["count"], 0);
    EXPECT_TRUE(skipped["intro"]["shown"]);
    EXPECT_EQ(skipped["intro"]["species"], "wolpupy");
    // Slots 0 to 2 belong to the line before and slot 3 is the new line's first monster, so these
    // four are in colour. Slots 4 to 11 stay dark, with a first colour component of 0.
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ(skipped["colors"]["slotPicture" + std::to_string(slot)][0], slot <= 3 ? 1.0 : 0.0) << slot;
}

TEST(GameDebugTools, TheStandAloneBattleAndTheFrameRateLabel) {
    // The label is read after a whole second so that the rate has frames to count. The battle is a
    // change of scene and gets two frames before its dump.
    GameRun run = RunGame(Unlock() + "tap toolShowFPS\nwait 1\ndump\ntap toolStandaloneBattle\nframes 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.dumps[0]["fps"]["shown"]);
    // The run steps 60 frames a second, so the label can be compared exactly.
    EXPECT_EQ(run.dumps[0]["texts"]["fpsLabel"], "FPS :60");
    EXPECT_EQ(run.last()["scene"], "battle");
    // The panel the tool was reached through must not stay open over the battle.
    EXPECT_FALSE(run.last()["settings"]["open"]);
}

}  // namespace
}  // namespace lapmon
