/*
 * Plays scripted sessions of the game without a window and checks what they print, save, log and
 * return. Tests that need the live objects hold a SessionRun, which steps one session inside the
 * test and reads its dumps; tests of exit status and error text go through RunGame, which takes a
 * whole script and reports status, errors and dumps. Save files sit in a TempFolder, so a second
 * run over the same path shows what the first one kept. The log sink, the LAPMON_CONTENT variable
 * and the game's singletons are shared by the process, so a test that changes the sink or the
 * variable puts it back.
 */
#include "platform/session/session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/sqlite_backend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/kelm_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/qn_manager.h"
#include "platform/session/dump.h"
#include "platform/session/headless_run.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/edited_content.h"
#include "tests/support/run_game.h"

namespace lapmon::testing {
namespace {

// A headless run over a save file in a private folder, driven from the test.
class SessionRun {
public:
    // The extra arguments follow the fixed ones. One frame is played before the constructor
    // returns, so a test's first command meets a session that has already been stepped once.
    explicit SessionRun(const std::string& save, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--headless", "--scene", "starter1", "--save", save};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        options_ = ParseOptions(arguments);
        inputs_ = session::ReadSessionInputs(options_, script_);
        session_.emplace(options_, inputs_, out_);
        session_->driver().Frame();
    }

    void Play(const std::string& script) { session_->driver().Run(session::ParseScript(script)); }
    // Output piles up over the whole run and each dump is one line, so the newest state is the
    // last line that is not empty. At least one dump must have been played before: with no output
    // there is nothing to parse and the JSON library throws.
    nlohmann::json LastDump() {
        std::istringstream lines(out_.str());
        std::string line, last;
        while (std::getline(lines, line))
            if (!line.empty()) last = line;
        return nlohmann::json::parse(last);
    }
    bool Printed() const { return !out_.str().empty(); }
    // Can be called more than once on the same session; the test with the locked save relies on
    // the second call trying the kept writes again.
    int Finish(std::ostream& err) { return session_->Finish(err); }
    AdsManager& ads() { return *QnManager::instance->adsManager; }
    session::Session& session() { return *session_; }

private:
    std::istringstream script_;
    std::ostringstream out_;
    Options options_;
    session::SessionInputs inputs_;
    // Declared last so that it is destroyed first, while the output stream, options and inputs it
    // was built from still exist. It is optional because those must be filled in the constructor's
    // body before the session can be made.
    std::optional<session::Session> session_;
};

// Parsed keeping each object's key order.
std::vector<nlohmann::ordered_json> JsonLines(const std::string& path) {
    // A file that cannot be opened yields an empty list, so callers check the number of lines they
    // expect before they index.
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(Session, TheDumpShowsTheAdvertsAndTheScriptDecidesHowOneEnds) {
    TempFolder folder;
    SessionRun run(folder.File("save.db"));
    run.Play("dump\n");
    EXPECT_EQ(run.LastDump()["ads"], (nlohmann::json{{"ready", false}, {"visible", false}, {"shown", 0}}));

    run.Play("wait 1.5\ndump\n");
    EXPECT_EQ(run.LastDump()["ads"]["ready"], true);

    // The callback holds a reference to this list and runs during a later Play, so the list has to
    // stay alive until the advert has ended. Collecting the results, rather than keeping the last
    // one, also shows that the callback ran just once.
    std::vector<bool> results;
    ASSERT_TRUE(run.ads().ShowRewarded([&](bool rewarded) { results.push_back(rewarded); }));
    run.Play("frames 2\ndump\n");
    EXPECT_EQ(run.LastDump()["ads"]["visible"], true);
    EXPECT_EQ(run.LastDump()["timeScale"], 0);

    // The coins are still 1000 after the tap, so the press did not reach the button below the
    // advert.
    run.Play("tap spawnButton\ndump\n");
    EXPECT_EQ(run.LastDump()["coin"], 1000) << "the advert covers the spawn button";

    // Closing gives the callback false, yet the advert still counts as shown, and the time scale
    // goes from 0 back to 1.
    run.Play("ad close\nframes 3\ndump\n");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(run.LastDump()["ads"]["shown"], 1);
    EXPECT_EQ(run.LastDump()["timeScale"], 1);
}

TEST(Session, SmallRevenuesReachTheAnalyticsFileAsOneImpression) {
    TempFolder folder;
    {
        // The inner block ends the session before the analytics file is read.
        SessionRun run(folder.File("save.db"));
        for (int advert = 0; advert < 3; ++advert) {
            run.Play("wait 1.5\n");
            ASSERT_TRUE(run.ads().ShowRewarded([](bool) {}));
            run.Play("ad reward\nframes 3\n");
        }
    }
    std::vector<nlohmann::ordered_json> impressions;
    for (const auto& line : JsonLines(folder.File("analytics.jsonl")))
        if (line["event"] == "ad_impression") impressions.push_back(line["params"]);
    // Each advert earns 0.00004, so three make 0.00012, and they arrive as a single impression
    // carrying the sum rather than as three small ones.
    ASSERT_EQ(impressions.size(), 1u);
    std::vector<std::string> order;
    // The key order is part of what is checked, which is why the lines are parsed as ordered_json:
    // the plain json type would sort the keys and put currency before value.
    for (const auto& [name, value] : impressions[0].items()) order.push_back(name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_NEAR(impressions[0]["value"].get<double>(), 0.00012, 1e-12);
    EXPECT_EQ(impressions[0]["currency"], "USD");
}

TEST(Session, EachShownAdvertAndItsRevenueRecordReachTheAnalyticsFile) {
    TempFolder folder;
    {
        SessionRun run(folder.File("save.db"));
        for (int advert = 0; advert < 2; ++advert) {
            run.Play("wait 1.5\n");
            ASSERT_TRUE(run.ads().ShowRewarded([](bool) {}));
            run.Play("ad reward\nframes 3\n");
        }
    }
    std::vector<nlohmann::ordered_json> shown, records;
    for (const auto& line : JsonLines(folder.File("analytics.jsonl"))) {
        if (line["event"] == "rewarded_shown") shown.push_back(line["params"]);
        if (line["event"] == "rewarded_revenue") records.push_back(line["params"]);
    }
    ASSERT_EQ(shown.size(), 2u) << "too little revenue for an impression, but both adverts were counted";
    // The count is a running total within the session, so the second record says 2.
    EXPECT_EQ(shown[1]["count"], 2);
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::string> order;
    for (const auto& [name, value] : records[0].items()) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"revenue", "country_code", "currency", "network_name", "ad_unit_id",
                                               "network_placement", "placement", "creative_id"}));
    EXPECT_NEAR(records[0]["revenue"].get<double>(), 0.00004, 1e-9);
}

TEST(Session, AnAdvertNetworkThatNeverFillsIsNeverReady) {
    TempFolder folder;
    SessionRun run(folder.File("save.db"), {"--ads", "never"});
    run.Play("wait 3\ndump\n");
    EXPECT_EQ(run.LastDump()["ads"]["ready"], false);
    // The two flags start at the opposite of what is expected, so a callback that never ran, or
    // one that passed true, would be noticed. No frame is played after the request: the refusal
    // has to arrive before ShowRewarded returns.
    bool called = false, rewarded = true;
    run.ads().ShowRewarded([&](bool result) { called = true, rewarded = result; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(rewarded);
}

TEST(Session, AQuitRequestEndsTheScript) {
    TempFolder folder;
    SessionRun run(folder.File("save.db"));
    // The request is made between two scripts. The next Play must stop before its first command,
    // so the dump leaves no output at all.
    KelmManager::live->QuitTheApp();
    run.Play("dump\n");
    EXPECT_FALSE(run.Printed());
}

// Another writer holds the save's write lock for the rest of the run, so no commit gets through.
TEST(Session, ASaveThatNeverTakesTheLastWritesEndsTheRunWithStatus1AndOneLine) {
    TempFolder folder;
    std::string save = folder.File("save.db");
    SessionRun run(save);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. It comes after the session has opened the save, so opening succeeds and only later
    // commits are held up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The tap gives the session something to write; without a pending write the lock would not
    // matter to Finish.
    run.Play("tap spawnButton\n");
    std::ostringstream err;
    EXPECT_EQ(run.Finish(err), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find(save), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

    // Releasing the lock lets the same session finish a second time. The status then turns from 1
    // to 0 and nothing is written to the error stream, so the failed attempt did not throw the
    // writes away.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    std::ostringstream none;
    EXPECT_EQ(run.Finish(none), 0) << "the kept writes go through once the lock is gone";
    EXPECT_EQ(none.str(), "");
    sqlite3_close(other);
}

TEST(Session, AScriptThatFailsWhileRunningKeepsTheFramesItPlayed) {
    TempFolder folder;
    std::vector<std::string> save = {"--save", folder.File("save.db")};
    // The first line succeeds and the second fails, which ends the run with status 2. The spawn
    // from the first line must be in the save all the same, and the next run over that file reads
    // it back as a total of 1.
    GameRun failed = RunGame("tap spawnButton\ntap noThanksToNewTile\n", save);
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.errors.find("script line 2: tap: 'noThanksToNewTile' is hidden"), std::string::npos)
        << failed.errors;
    GameRun again = RunGame("dump\n", save);
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.last()["store"]["totalSpawnCount"], 1);
}

// What is typed may be a password, so a refusal never repeats it.
TEST(Session, TypingNeedsAFocusedEntryAndItsRefusalKeepsTheTextToItself) {
    GameRun unfocused = RunGame("type s3cret\n");
    EXPECT_EQ(unfocused.status, 2);
    EXPECT_NE(unfocused.errors.find("script line 1: type: no text entry has the focus"), std::string::npos)
        << unfocused.errors;
    EXPECT_EQ(unfocused.errors.find("s3cret"), std::string::npos);

    // The entry ends up holding three characters: ab loses its b to the backspace, then cé is
    // added, giving acé. The é takes two bytes in UTF-8, so three stars show that the mask counts
    // characters; counting bytes would give four.
    GameRun typed = RunGame(
        "tap settingsButton\ntap bVersion\nframes 13\ntap bVersion\ntype ab\nkey backspace\n"
        "type cé\ndump\n");
    ASSERT_EQ(typed.status, 0) << typed.errors;
    EXPECT_EQ(typed.last()["texts"]["pwdInputText"], "***");
}

TEST(Session, ChoosingNeedsADropdownAndOneOfItsOptions) {
    const std::string openChooser = "tap settingsButton\ntap bVersion\nframes 13\ntap bVersion\n";
    // Four refusals are told apart here: a widget of another kind, a name that is no list at all
    // such as a tile, a list that exists but is hidden, and a name found nowhere. The panel is
    // opened first in this case so that the refusal is about the widget's kind.
    GameRun unknown = RunGame(openChooser + "choose pwdInput control\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("choose: 'pwdInput' is no drop-down list"), std::string::npos) << unknown.errors;
    for (const char* notAList : {"tile:1", "track"}) {
        GameRun run = RunGame("choose " + std::string(notAList) + " x\n");
        EXPECT_EQ(run.status, 2) << notAList;
        EXPECT_NE(run.errors.find("choose: '" + std::string(notAList) + "' is no drop-down list"), std::string::npos)
            << run.errors;
    }
    GameRun hidden = RunGame("choose abDropdown control\n");
    EXPECT_EQ(hidden.status, 2);
    EXPECT_NE(hidden.errors.find("'abDropdown' is hidden at this line"), std::string::npos) << hidden.errors;
    GameRun never = RunGame("choose noSuchList control\n");
    EXPECT_EQ(never.status, 2);
    EXPECT_NE(never.errors.find("'noSuchList' names nothing"), std::string::npos) << never.errors;
}

// Every object a script can tap on the screen, from the game's layout, the services' and the
// copies made from their templates, answers to one name.
TEST(Session, EveryInterfaceNameIsUniqueAcrossTheScreen) {
    TempFolder folder;
    SessionRun run(folder.File("save.db"));
    std::map<std::string, int> counts;
    for (const auto& object : run.session().engine().world().objects()) {
        const auto* canvas = object->GetComponentInParent<engine::Canvas>();
        // Only live objects with a rectangle under a screen-space canvas are counted; anything
        // else may share a name without failing the test.
        if (object->destroyed() || !object->GetComponent<engine::RectTransform>() || !canvas ||
            canvas->renderMode() != engine::CanvasRenderMode::ScreenSpace)
            continue;
        ++counts[object->name()];
    }
    // Spot checks that the copies made from templates were really counted. Indexing the map adds a
    // missing name with a count of 0, so an absent copy fails here instead of passing unseen.
    for (const char* copy : {"langFR", "langDEFlag", "toolChangeTimescale", "toolAddCoinsLabel"})
        EXPECT_EQ(counts[copy], 1) << copy;
    for (const auto& [name, count] : counts) EXPECT_EQ(count, 1) << name;
}

// Each settings switch says its state three ways a player sees at a glance, whatever the colours:
// the knob's end, the word, and the track's colour.
TEST(Session, ASettingsSwitchShowsOnAndOffByItsKnobItsWordAndItsTrack) {
    TempFolder folder;
    SessionRun run(folder.File("save.db"));
    engine::World& world = run.session().engine().world();
    for (std::string name : {"sound", "vibration"}) {
        run.Play("tap settingsButton\nwait 0.5\n");
        // Plays a dump and then reads the live world, so the word visibility and the switch state
        // come from the dump while the knob position and track colour come from the objects at the
        // same moment. It is called once before the tap and once after it.
        auto look = [&] {
            run.Play("dump\n");
            nlohmann::json d = run.LastDump();
            return std::tuple{world.Find(name + "Knob")->GetComponent<engine::RectTransform>()->anchoredPosition().x,
                              d["visible"][name + "OnText"].get<bool>(), d["visible"][name + "OffText"].get<bool>(),
                              world.Find(name + "Switch")->GetComponent<engine::Image>()->color(),
                              d["switches"][name].get<bool>()};
        };
        auto [onKnob, onWord, offWordWhileOn, onTrack, on] = look();
        ASSERT_TRUE(on) << name << " starts on";
        // The sign of the knob's x tells the ends apart: above 0 is on, below 0 is off.
        EXPECT_GT(onKnob, 0) << name;
        EXPECT_TRUE(onWord) << name;
        EXPECT_FALSE(offWordWhileOn) << name;
        // Builds the button's name from the setting's: sound becomes bSound and vibration becomes
        // bVibration.
        run.Play("tap b" + std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1) + "\n");
        auto [offKnob, onWordWhileOff, offWord, offTrack, stillOn] = look();
        EXPECT_FALSE(stillOn) << name;
        EXPECT_LT(offKnob, 0) << name;
        EXPECT_FALSE(onWordWhileOff) << name;
        EXPECT_TRUE(offWord) << name;
        EXPECT_NE(onTrack, offTrack) << name;
        // Closes the settings so that the next round can begin from the same place, by tapping
        // settingsButton again.
        run.Play("tap bClose\nwait 0.5\n");
    }
}

TEST(Session, ATileNumberBeyondEveryLayoutNamesNothing) {
    // The number does not fit in 32 bits. It has to be refused as unknown, not cut down to some
    // smaller index that might be a real tile.
    GameRun run = RunGame("tap tile:99999999999\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("'tile:99999999999' names nothing"), std::string::npos) << run.errors;
}

// A new player's run starts at the launch scene: a game widget named there says where it is and
// how to get there, and the save is left as a new player's.
TEST(Session, AGameWidgetNamedBeforeItsSceneSaysWhereItIs) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    // All three runs share one save path, so the last one can show that the failed runs before it
    // left no mark of a picked starter. The script stops at its first line, so the dump after it
    // prints nothing.
    GameRun early = RunGame("tap spawnButton\ndump\n", {"--save", save, "--scene", "launch"});
    EXPECT_EQ(early.status, 2);
    EXPECT_TRUE(early.dumps.empty());
    EXPECT_NE(early.errors.find("line 1: tap: 'spawnButton' is not in the scene 'launch' at this line; it is in a "
                                "game scene (starter1 to starter3)"),
              std::string::npos)
        << early.errors;
    EXPECT_NE(early.errors.find("--scene starter1"), std::string::npos) << early.errors;
    EXPECT_EQ(std::count(early.errors.begin(), early.errors.end(), '\n'), 1) << early.errors;
    // By the end of the two seconds the run has moved on from launch, so the message has to name
    // the scene that is current when the line runs, not the one the run started in.
    GameRun picker = RunGame("wait 2\ntap hitBtn\n", {"--save", save, "--scene", "launch"});
    EXPECT_NE(picker.errors.find("'hitBtn' is not in the scene 'picker'"), std::string::npos) << picker.errors;
    GameRun after = RunGame("dump\n", {"--save", save, "--scene", "launch"});
    ASSERT_EQ(after.status, 0) << after.errors;
    EXPECT_EQ(after.last()["scene"], "launch");
    EXPECT_FALSE(after.last()["store"].contains("starterPicked")) << after.last()["store"];
}

// Standard input that hands over one line at a time and, before each further line, notes how
// many lines the game had printed by then: a console that ran lines only once input ended would
// have printed none.
class LineByLineInput : public std::streambuf {
public:
    LineByLineInput(std::vector<std::string> lines, const std::ostringstream& out)
        : lines_(std::move(lines)), out_(out) {}
    std::vector<long> printedBeforeEachLine;

private:
    // The stream calls this only when its buffer is used up. Each buffer holds one line with its
    // newline, and reading a line stops at that newline, so the next call comes when the reader
    // asks for another line. The count taken here therefore shows what the earlier lines had
    // printed. The end of input is not recorded.
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        const std::string printed = out_.str();
        printedBeforeEachLine.push_back(std::count(printed.begin(), printed.end(), '\n'));
        // The text is kept in a member because the stream's read pointers point into it until the
        // next call.
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        // The conversion keeps a byte with its high bit set from being taken for the end of input.
        return traits_type::to_int_type(current_[0]);
    }

    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::string current_;
    const std::ostringstream& out_;
};

// Commands typed at a console (headless, no --script) are not a script: each line runs as it
// arrives, and a line that cannot run, or is not a command at all, is said on one line and
// skipped while the game goes on with the next.
TEST(Session, AConsoleRunsEachLineAsItArrivesAndSkipsTheOnesThatCannotRun) {
    std::ostringstream out, err;
    LineByLineInput lines({"tap spawnButton", "dump", "frames x", "bogus 1", "tap noSuchThing", "frames 3", "dump"},
                          out);
    std::istream in(&lines);
    std::vector<std::string> warnings;
    // SetSink hands back the sink it replaces. The lambda refers to the local list, so the old
    // sink is restored as soon as the run is over.
    auto previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { warnings.emplace_back(line); });
    int status = session::RunHeadless(ParseOptions({"--headless", "--memory"}), in, out, err);
    engine::Log::SetSink(previous);
    // Unlike a script, where a line that cannot run ends with status 2, a console session with
    // skipped lines still ends with 0.
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(lines.printedBeforeEachLine, (std::vector<long>{0, 0, 1, 1, 1, 1, 1}));
    std::istringstream printed(out.str());
    std::vector<nlohmann::json> dumps;
    for (std::string line; std::getline(printed, line);) dumps.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(dumps.size(), 2u) << out.str();
    EXPECT_EQ(dumps[0]["scene"], "launch");
    // Between the dumps only frames 3 moves the game on, so the refused lines and the dump itself
    // cost no frames.
    EXPECT_EQ(dumps[1]["frame"].get<int>() - dumps[0]["frame"].get<int>(), 3);
    for (const char* said : {"line 1: tap: 'spawnButton' is not in the scene 'launch'",
                             "line 3: frames: 'x' is not a whole number", "line 4: unknown command 'bogus'",
                             "line 5: 'noSuchThing' names nothing in any scene; the line is skipped"})
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&](const std::string& w) { return w.find(said) != std::string::npos; }))
            << said;
}

// The warnings logged while `run` runs.
std::vector<std::string> WarningsOf(const std::function<void()>& run) {
    std::vector<std::string> warnings;
    auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        // Errors pass this filter too, since every level from Warning upwards is kept; lower
        // levels are dropped. Callers can then count lines without being upset by informational
        // messages.
        if (level >= engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    run();
    engine::Log::SetSink(previous);
    return warnings;
}

TEST(Session, AnAnalyticsFileThatCannotBeOpenedIsOneLineNamingItEscaped) {
    TempFolder folder;
    const std::string data = folder.File("a\nb\x9b");
    // A directory standing where the analytics file belongs makes opening it fail. The call also
    // creates the data folder, whose name holds a newline and a stray byte, to show that the
    // message escapes both and stays on one line.
    std::filesystem::create_directories(data + "/analytics.jsonl");
    std::vector<std::string> warnings =
        WarningsOf([&] { session::OpenFileStorage(ParseOptions({"--save", data + "/save.db"})); });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("a\\nb\\x9b/analytics.jsonl"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("playing without analytics"), std::string::npos) << warnings[0];
}

// A finger reaches only what is on the screen and on top: a widget parked off the canvas or under
// another that takes presses is not visible, and a script that names it stops there.
TEST(Session, AWidgetOffTheScreenOrCoveredIsNotVisibleAndCannotBeTapped) {
    struct Case {
        const char *scene, *script, *widget, *refusal;
    } cases[] = {
        {"battle", "tap fireBtn\nwait 1\n", "fireBtn", "script line 5: tap: 'fireBtn' is off screen at this line"},
        {"starter1", "tap collectionBookButton\nwait 1\n", "spawnButton",
         "script line 5: tap: 'spawnButton' is covered by 'collectionPage' at this line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        GameRun run = RunGame("dump\n" + std::string(c.script) + "dump\ntap " + c.widget + "\n",
                              {"--memory", "--scene", c.scene});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(c.refusal), std::string::npos) << run.errors;
        ASSERT_EQ(run.dumps.size(), 2u);
        EXPECT_EQ(run.dumps[0]["visible"][c.widget], true);
        EXPECT_EQ(run.dumps[1]["visible"][c.widget], false);
    }
}

// A link planted where the game writes never leads its writes elsewhere; a link the user names as
// the save is followed once, and said.
TEST(Session, TheSaveAndTheAnalyticsFollowNoPlantedLink) {
    TempFolder folder;
    const std::string elsewhere = folder.File("elsewhere.txt");
    std::ofstream(elsewhere) << "mine\n";
    std::filesystem::create_directory(folder.File("data"));
    // The link sits exactly where the analytics file would be opened, and its target already has
    // contents, so a write or a truncation through the link would show in the target.
    std::filesystem::create_symlink(elsewhere, folder.File("data/analytics.jsonl"));
    std::vector<std::string> planted =
        WarningsOf([&] { session::OpenFileStorage(ParseOptions({"--save", folder.File("data/save.db")})); });
    ASSERT_EQ(planted.size(), 1u);
    EXPECT_NE(planted[0].find("playing without analytics"), std::string::npos) << planted[0];
    std::ifstream kept(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine\n");

    std::filesystem::create_symlink(folder.File("data/save.db"), folder.File("link.db"));
    std::vector<std::string> followed = WarningsOf([&] {
        // The storage lives only inside the lambda, so it is closed before the target is opened
        // and read below.
        session::Storage storage = session::OpenFileStorage(ParseOptions({"--save", folder.File("link.db")}));
        storage.store->SetInt("coin", 5);
    });
    // Using at makes a missing warning end the test with an exception, where plain indexing of an
    // empty list would be undefined.
    EXPECT_NE(followed.at(0).find("link.db' is a link; the save is its target '" + folder.File("data/save.db")),
              std::string::npos)
        << followed.at(0);
    // Opening the target by its own path proves that the value went into the file behind the link.
    EXPECT_EQ(engine::OpenStoreFile(folder.File("data/save.db"))->GetInt("coin"), 5);

    // The link's target lies in a folder that does not exist. Opening must throw, and must not
    // create that folder on the way.
    std::filesystem::create_symlink(folder.File("nowhere/save.db"), folder.File("dangling.db"));
    EXPECT_THROW(session::OpenFileStorage(ParseOptions({"--save", folder.File("dangling.db")})), engine::StoreError);
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere")));
}

// Renames the widget `name` wherever it stands in a layout, or gives it another kind.
void EditWidget(nlohmann::json& node, const std::string& name, const char* kind) {
    // The object check comes first because asking for a value by key throws on anything that is
    // not an object; an object without a name gives the empty default and is passed over.
    if (node.is_object() && node.value("name", "") == name) {
        if (kind)
            node["kind"] = kind;
        else
            node["name"] = name + "Gone";
    }
    // Walks into arrays and objects alike, including the children of a widget just edited, so
    // every widget of that name in the tree is changed.
    if (node.is_structured())
        for (auto& child : node) EditWidget(child, name, kind);
}

// Whatever scene a run starts in, a layout that lacks a widget the code needs, or has it of a kind
// without what the code uses, is refused before the first frame, in one line naming the file and
// the widget.
TEST(Session, ALayoutWithoutAWidgetTheGameNeedsIsRefusedAtTheStart) {
    struct Case {
        const char* file;
        const char* widget;
        const char* kind;  // nothing: the widget is renamed
        const char* fault;
    };
    const Case cases[] = {{"game_scene.json", "spawnButton", nullptr, "no widget of that name"},
                          {"services.json", "customInput", nullptr, "no widget of that name"},
                          {"standalone_battle.json", "fireBtn", nullptr, "no widget of that name"},
                          {"picker_scene.json", "pickBtn", nullptr, "no widget of that name"},
                          {"launch_scene.json", "loadingText", nullptr, "no widget of that name"},
                          {"standalone_battle.json", "fireBtn", "image", "a widget of another kind"},
                          {"game_scene.json", "coinIcon", "group", "a widget of another kind"},
                          {"services.json", "abDropdown", "button", "a widget of another kind"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        TempFolder folder;
        const auto edit = [&](nlohmann::json& layout) { EditWidget(layout, c.widget, c.kind); };
        const std::string content = EditedContentFile(folder, std::string("layouts/") + c.file, edit);
        // The variable points this one run at the edited content and is removed straight after, so
        // later runs in the same process do not read a folder that the TempFolder may have
        // deleted.
        setenv("LAPMON_CONTENT", content.c_str(), 1);
        // Each case starts in launch, even where the edited layout belongs to another scene, so
        // the check must cover the layouts before their scenes are entered. The empty dumps show
        // that no command ran.
        GameRun run = RunGame("dump\n", {"--memory", "--scene", "launch"});
        unsetenv("LAPMON_CONTENT");
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.dumps.empty());
        const std::string expected = std::string(c.file) + ": widgets: \"" + c.widget + "\": " + c.fault;
        EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
}

TEST(Session, FramesWrittenWithAnExponentRunThatMany) {
    GameRun run = RunGame("dump\nframes 1e1\ndump\nwait 2.5e-1\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.dumps[1]["frame"].get<int>() - run.dumps[0]["frame"].get<int>(), 10);
    // A quarter of a second at 60 frames a second is 15 frames.
    EXPECT_EQ(run.dumps[2]["frame"].get<int>() - run.dumps[1]["frame"].get<int>(), 15);
}

TEST(Session, TextThatIsNotUtf8ReachesTheDumpReplaced) {
    TempFolder folder;
    std::string save = folder.File("save.db");
    // The store is a temporary that is destroyed at the end of this statement, so the save is
    // closed before the run opens it.
    engine::OpenStoreFile(save)->SetString("name", "bad \xff\xfe bytes");
    GameRun run = RunGame("dump\n", {"--save", save});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Each of the two bad bytes becomes its own replacement character, written in UTF-8 as EF BF
    // BD.
    EXPECT_EQ(run.last()["store"]["name"], "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
}

// The dump is written as text straight away, not through a tree: read back and written again by
// the JSON library it must give the same bytes, its keys in order and each once (the heads of
// several monsters share names), its numbers and escapes as the library writes them.
TEST(Session, TheDumpIsTheTextAJsonWriterMakesOfIt) {
    TempFolder folder;
    std::string save = folder.File("save.db");
    {
        // The block closes the store before the session opens the same file.
        std::unique_ptr<engine::Prefs> store = engine::OpenStoreFile(save);
        store->SetString("name", "caf\xC3\xA9 \"quoted\" \\ tab\t bad \xff");
        store->SetFloat("ratio", 0.1f);
        store->SetInt("tileCount", 4);
        store->SetInt("hasFought", 1);
        store->SetInt("tutorial", 1);
        for (int tile = 0; tile < 8; ++tile) {
            // The kinds repeat as 0, 1, 2, 0, 1, 2, 0, 1 while the levels run from 1 to 8, so
            // several monsters of one kind are present and the dump has to deal with names they
            // share.
            store->SetInt("monster" + std::to_string(tile), tile % 3);
            store->SetInt("monsterlevel" + std::to_string(tile), 1 + tile);
        }
    }
    SessionRun run(save);
    run.Play("frames 200\ndrag tile:0 track\nframes 120\n");
    std::string text = session::DumpState(run.session().engine());
    nlohmann::json read = nlohmann::json::parse(text);
    // The library's objects keep their keys sorted and hold each once, so keys out of order or
    // repeated in the text would not survive the round trip. The arguments ask for compact output
    // with non-ASCII characters left as they are, which the text must match byte for byte.
    EXPECT_EQ(read.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), text);
    EXPECT_EQ(read["store"]["name"], "caf\xC3\xA9 \"quoted\" \\ tab\t bad \xEF\xBF\xBD");
    // Guards against a comparison that passes on a nearly empty dump: the drag to the track must
    // have left at least one runner, and the rectangles must be there as well.
    EXPECT_GE(read["runners"]["count"], 1);
    EXPECT_TRUE(read["rects"].contains("spawnButton"));
}

}  // namespace
}  // namespace lapmon::testing
