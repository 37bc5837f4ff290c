/*
 * Tests automatic play from its parts up to the whole program. A fixture runs a real session in
 * process and holds the invariant checker and the typed snapshot against it, frame by frame. The
 * bot and the balance report are fed hand-written states in the shape of the dump, so each choice
 * or time can be traced to a few fields. The last tests run the program itself and judge it by its
 * exit status, its output and the report it writes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/core/ref.h"
#include "game/board/run_area.h"
#include "game/board/tile.h"
#include "game/manager/kelm_manager.h"
#include "platform/autoplay/balance_report.h"
#include "platform/autoplay/bot.h"
#include "platform/autoplay/invariant_checker.h"
#include "platform/autoplay/snapshot.h"
#include "platform/session/dump.h"
#include "platform/session/session.h"
#include "tests/support/lapmon_binary.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using autoplay::Bot;
using autoplay::InvariantChecker;
using autoplay::Move;

// A started starter1 scene with nothing played, and a checker over it.
class CheckedGame : public ::testing::Test {
protected:
    CheckedGame() : inputs_(Inputs()), session_(options_, inputs_, out_), checker_(session_.engine()) {
        session_.driver().Frame();
    }
    static Options GameOptions() {
        Options options;
        options.memory = true;
        options.scene = "starter1";
        return options;
    }
    session::SessionInputs Inputs() {
        // The script stream is empty, so the session's commands come from Play alone.
        std::istringstream none;
        return session::ReadSessionInputs(options_, none);
    }
    // Runs the commands in order. A ScriptError from one of them passes to the caller and leaves
    // the rest of the script unplayed.
    void Play(const std::string& script) {
        for (const auto& command : session::ParseScript(script)) session_.driver().Execute(command);
    }
    Tile& TileWithId(int id) {
        for (Tile* tile : session_.engine().world().FindObjectsOfType<Tile>(true))
            if (tile->tileID == id) return *tile;
        // A reference cannot stand for a missing tile, so an unknown id ends the test with an
        // exception.
        throw std::runtime_error("no tile");
    }

    // The order of these members matters, as they are built from top to bottom: the inputs are
    // read with the options, the session takes the options, the inputs and the output stream, and
    // the checker takes the session's engine.
    Options options_ = GameOptions();
    session::SessionInputs inputs_;
    std::ostringstream out_;
    session::Session session_;
    InvariantChecker checker_;
};

TEST_F(CheckedGame, PlayedFramesKeepEveryInvariant) {
    // The hook goes in before Play, so the frames that the script's waits run are checked as well,
    // not just the state at the end.
    session_.SetAfterFrame([this] { checker_.Check(); });
    Play(
        "tap spawnButton\ntap spawnButton\ntap spawnButton\ndrag tile:0 tile:1\ndrag tile:1 track\nwait 20\n"
        "tap monsterCard1\nwait 1\n");
    // At 60 frames a second the wait of 20 seconds alone makes 1200 frames; the other commands
    // must carry the count past that. It proves that the hook ran at all, since no breaks would
    // also be the result of no checks.
    EXPECT_GT(checker_.framesChecked(), 1200);
    EXPECT_EQ(checker_.breaks(), 0) << (checker_.messages().empty() ? "" : checker_.messages()[0]);
}

// The bot reads the game typed, not through the dump; what it reads must be what the dump says,
// on each screen a short game passes through: purchases and a merge, a run on the track and its
// recall, then a quick battle to the end.
TEST_F(CheckedGame, TheSnapshotReadsWhatTheDumpSays) {
    engine::Engine& engine = session_.engine();
    bool sawRunner = false, sawSwingingGauge = false, sawWinner = false;
    // The callback refers to locals of this body, so frames may be run only while the body is
    // running.
    session_.SetAfterFrame([&] {
        autoplay::Snapshot live = autoplay::Snapshot::Of(engine.world());
        // Two frames in three are left out of the comparison and of the three flags below, so a
        // thing has to stay for three frames to be sure of being seen.
        if (live.frame % 3 != 0) return;
        // A failed assertion here returns from the callback, not from the test: play goes on, but
        // this frame sets no flags.
        ASSERT_TRUE(live == autoplay::Snapshot::FromDump(session::DumpJson(engine))) << "frame " << live.frame;
        sawRunner |= live.runners && !live.runners->list.empty();
        sawSwingingGauge |= live.battle && live.battle->gaugeSwinging;
        sawWinner |= live.battle && !live.battle->winner.empty();
    });
    Play(
        "tap spawnButton\ntap spawnButton\ntap spawnButton\ndrag tile:0 tile:1\ndrag tile:1 track\nwait 20\n"
        "tap monsterCard1\nwait 3\n");
    // The quick battle, as the fight button asks for it once charged.
    KelmManager::live->TimeForAQuickBattle();
    // At most 7200 turns, two minutes at one frame each. The callback sets sawWinner and so ends
    // the loop; a battle that does not finish fails the expectation below instead of hanging the
    // test.
    for (int frame = 0; frame < 60 * 120 && !sawWinner; ++frame) {
        autoplay::Snapshot::Battle battle = autoplay::Or(autoplay::Snapshot::Of(engine.world()).battle);
        try {
            // The needle's place does not matter here. Either side may win, as the test needs a
            // finished battle and not a victory.
            Play(battle.turn == "player" && battle.gaugeSwinging ? "tap hitBtn\n" : "frames 1\n");
        } catch (const session::ScriptError&) {
            // A refused tap still has to let time pass, or the loop could ask for the same tap in
            // the same state until it runs out.
            session_.driver().Frame();
        }
    }
    EXPECT_TRUE(sawRunner);
    EXPECT_TRUE(sawSwingingGauge);
    EXPECT_TRUE(sawWinner);
}

// Each fault, made by hand on a played board, is reported by what it breaks.
TEST_F(CheckedGame, EachBrokenInvariantIsReported) {
    // Two purchases fill tiles 0 and 1, and the second monster goes to the track. That leaves
    // tiles 2 and 3 empty and one runner out, which the cases below count on.
    Play("tap spawnButton\ntap spawnButton\ndrag tile:1 track\nwait 0.5\n");
    engine::Prefs& prefs = session_.engine().prefs();
    engine::GameObject* doomed = session_.engine().world().CreateObject("doomed");
    // The handle is taken while the object lives, and a frame runs after the destruction, so the
    // later read goes through a handle whose object has already gone.
    engine::Ref<engine::GameObject> gone(doomed);
    session_.engine().world().Destroy(doomed);
    session_.driver().Frame();
    // The message is a fragment to look for, not the whole report. mendIt has to undo breakIt
    // completely, because a fault left in place would be counted again in the next case.
    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
        const char* message;
    } cases[] = {
        {"a record on an empty tile", [&] { prefs.SetInt("monster3", 0); }, [&] { prefs.DeleteKey("monster3"); },
         "tile 3 is empty but the save has a monster"},
        {"a record at another level", [&] { prefs.SetInt("monsterlevel0", 7); },
         [&] { prefs.SetInt("monsterlevel0", 1); }, "tile 0 saved as species 0 level 7"},
        {"a filled tile without a monster", [&] { TileWithId(2).isFilled = true; },
         [&] { TileWithId(2).isFilled = false; }, "tile 2 is filled without a monster"},
        {"negative coins", [&] { KelmManager::live->coin = -1; }, [&] { KelmManager::live->coin = 0; },
         "coins are negative: -1"},
        {"a read through a stale handle", [&] { EXPECT_EQ(gone.operator->(), nullptr); }, [] {},
         "1 reads through a handle whose object was gone"},
        // Last: nothing mends the count once it is off.
        {"a runner count off the track", [&] { KelmManager::live->runArea->Nullify(); }, [] {},
         "the runner count is 0 with 1 monsters"},
    };
    checker_.Check();
    // The streamed text is worked out only when the assertion fails, so the first message is not
    // touched while there are no breaks.
    ASSERT_EQ(checker_.breaks(), 0) << checker_.messages()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count of breaks adds up over the checker's life, so each case is measured from where
        // the one before it ended.
        long before = checker_.breaks();
        // No frame runs between the fault and the check, so the game has no chance to overwrite
        // the value first.
        c.breakIt();
        checker_.Check();
        // Exactly one more: a fault that upset two rules, or one that went unnoticed, would fail
        // here.
        ASSERT_EQ(checker_.breaks(), before + 1);
        EXPECT_NE(checker_.messages().back().find(c.message), std::string::npos) << checker_.messages().back();
        c.mendIt();
    }
}

// A state with the board's widgets as the dump gives them.
nlohmann::json BoardState() {
    // With no coins against a price of 150, and no tiles, this state offers no move on the board;
    // each case adds just what it is about. Adverts are ready unless a case takes them away.
    return nlohmann::json::parse(R"({
        "coin": 0, "coinPerSpawn": 150, "timeScale": 1.0,
        "ads": {"ready": true, "visible": false, "shown": 0},
        "runners": {"count": 0, "max": 2, "list": []},
        "tiles": [],
        "visible": {"spawnButton": true}, "buttons": {"spawnButton": true}, "texts": {}
    })");
}

// The defaults make a rested monster at home. The cases pass state 2 for one out on the track, and
// no exhaust left together with asleep for a sleeper.
nlohmann::json Monster(int tile, const char* species, int level, int state = 0, int exhaust = 5, bool asleep = false) {
    return {{"id", tile},
            {"active", true},
            {"filled", true},
            {"monster",
             {{"species", species},
              {"level", level},
              {"shiny", 0},
              {"state", state},
              {"exhaustRemaining", exhaust},
              {"asleep", asleep}}}};
}

// The bot's choice on a few boards and screens: what it taps or drags, and which screen it saw.
TEST(Bot, ChoosesByTheScreenThatShows) {
    // The edit changes a fresh board state. Target, onto and screen are compared even when empty,
    // so a wait must name no target and a tap no place to drop.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        Move::Kind kind;
        std::string target, onto, screen;
    } cases[] = {
        {"an equal pair merges, the higher pair first",
         [](auto& s) {
             // Levels 1 and 2 both have a pair. The level 2 pair is expected, and since its
             // monster on tile 3 sleeps, the drag must start at tile 1: a sleeper can be merged
             // onto but not picked up.
             s["tiles"] = {Monster(0, "spark", 1), Monster(1, "spark", 2), Monster(2, "spark", 1),
                           Monster(3, "spark", 2, 0, 0, true)};
         },
         Move::Kind::Drag, "tile:1", "tile:3", "board"},
        {"a sleeper is never dragged, and is woken by an advert",
         [](auto& s) {
             // The two are equal, but the one on tile 1 is out on the track, so there is no pair
             // at home and waking the sleeper is what remains.
             s["tiles"] = {Monster(0, "spark", 2, 0, 0, true), Monster(1, "spark", 2, 2, 3)};
         },
         Move::Kind::Tap, "tile:0", "", "board"},
        {"a runner with an equal monster at home comes back",
         [](auto& s) {
             // Bringing the runner home makes a pair with the sleeper on tile 1. The card to tap
             // carries the number of the runner's tile, here 0.
             s["tiles"] = {Monster(0, "spark", 3, 2, 4), Monster(1, "spark", 3, 0, 0, true)};
             s["runners"]["count"] = 1;
             s["visible"]["monsterCard0"] = true;
         },
         Move::Kind::Tap, "monsterCard0", "", "board"},
        {"the strongest rested monster runs",
         [](auto& s) {
             // Different levels rule out a merge, and the track has room for two, so level 4 goes
             // before level 1.
             s["tiles"] = {Monster(0, "spark", 1), Monster(1, "spark", 4)};
         },
         Move::Kind::Drag, "tile:1", "track", "board"},
        {"coins buy on a free tile",
         [](auto& s) {
             // 200 coins cover the price of 150, and the free tile gives the purchase a place.
             s["coin"] = 200;
             s["tiles"] = {{{"id", 0}, {"active", true}, {"filled", false}, {"monster", nullptr}}};
         },
         Move::Kind::Tap, "spawnButton", "", "board"},
        {"the sleepy panel takes the advert",
         [](auto& s) {
             s["visible"]["sleepyUI"] = true;
             s["visible"]["sleepyAdButton"] = true;
         },
         Move::Kind::Tap, "sleepyAdButton", "", "sleepy"},
        {"without an advert the tile offer is declined",
         [](auto& s) {
             // The advert's button still shows; it is the missing advert that must turn the bot to
             // the refusal.
             s["ads"]["ready"] = false;
             s["visible"]["lackOfSpacePanel"] = true;
             s["visible"]["tileByAdButton"] = true;
             s["visible"]["noThanksText"] = true;  // the button itself is clear
         },
         Move::Kind::Tap, "noThanksToNewTile", "", "tileOffer"},
        {"the picker rolls the dice",
         [](auto& s) {
             // The whole state is replaced, so reading it must also work without coins, tiles or
             // runners.
             s = nlohmann::json{{"scene", "picker"}, {"visible", {{"startButton", true}}}};
         },
         Move::Kind::Tap, "startButton", "", "picker"},
        {"the evolution screen is tapped once it asks",
         [](auto& s) {
             s["evolution"] = {{"shown", true}, {"text", "TAP TO CONTINUE"}};
         },
         Move::Kind::Tap, "evolutionUI", "", "evolution"},
        {"the evolution screen is watched until then",
         [](auto& s) {
             // The same screen as in the case before with another text: the text alone decides
             // between a tap and a wait.
             s["evolution"] = {{"shown", true}, {"text", "WHAT??"}};
         },
         Move::Kind::Wait, "", "", "evolution"},
        {"without an advert the after-match reward is taken plain",
         [](auto& s) {
             s["ads"]["ready"] = false;
             s["afterMatch"] = {{"shown", true}, {"offersDouble", true}, {"noThanksReady", true}};
             s["visible"]["get2x"] = true;
             s["visible"]["noThxText"] = true;
         },
         Move::Kind::Tap, "noThxB", "", "afterMatch"},
        {"without an advert the rain stays",
         [](auto& s) {
             s["ads"]["ready"] = false;
             s["rainOffer"] = {{"visible", true}, {"sliding", false}};
             s["visible"]["rainWatchBtn"] = true;
             s["visible"]["rainCloseText"] = true;
         },
         Move::Kind::Tap, "rainCloseBtn", "", "rainOffer"},
        {"without an advert the first line is played",
         [](auto& s) {
             s["ads"]["ready"] = false;
             s["skipOffer"] = {{"visible", true}, {"sliding", false}};
             s["visible"]["skipWatchBtn"] = true;
             s["visible"]["skipCloseText"] = true;
         },
         Move::Kind::Tap, "skipCloseBtn", "", "skipOffer"},
        {"the tutorial's runner goes where it says",
         [](auto& s) {
             // By the board's own rule the level 3 on tile 0 would run. The tutorial names tile 1,
             // and that has to win.
             s["tutorial"] = {{"running", true}, {"runnerTile", 1}};
             s["tiles"] = {Monster(0, "spark", 3), Monster(1, "spark", 2)};
             s["visible"]["tutorialText4"] = true;
         },
         Move::Kind::Drag, "tile:1", "track", "tutorial"},
        {"the tutorial's runner is called back by its card",
         [](auto& s) {
             s["tutorial"] = {{"running", true}, {"runnerTile", 1}};
             s["tiles"] = {Monster(1, "spark", 2, 2, 4)};
             s["visible"]["tutorialText5"] = true;
             s["visible"]["monsterCard1"] = true;
         },
         Move::Kind::Tap, "monsterCard1", "", "tutorial"},
        {"while the tutorial follows the runner nothing else is done",
         [](auto& s) {
             // On a plain board the rested monster on tile 0 could be sent running. Here the
             // tutorial is running without any of its texts showing, so the bot must hold still.
             s["coin"] = 500;
             s["tutorial"] = {{"running", true}, {"runnerTile", 1}};
             s["tiles"] = {Monster(0, "spark", 1), Monster(1, "spark", 1, 2, 4)};
         },
         Move::Kind::Wait, "", "", "tutorial"},
        {"a completed line's card is tapped away",
         [](auto& s) {
             s["lineComplete"] = {{"shown", true}, {"line", 1}};
             s["visible"]["lineCompleteUI"] = true;
         },
         Move::Kind::Tap, "lineCompleteUI", "", "lineComplete"},
        {"an introduction's page is turned once it says so",
         [](auto& s) {
             s["intro"] = {{"shown", true}, {"page", 1}};
             // The prompt sits inside the page's text, after a line break and a size tag, so it
             // has to be found within the text rather than matched whole.
             s["texts"]["infoText"] = "A spark of fire.<br><size=30>tap to continue";
         },
         Move::Kind::Tap, "starterUI", "", "intro"},
        {"an offered door is unlocked by an advert",
         [](auto& s) {
             s["doors"] = {{"door2", {{"offered", true}}}, {"door3", {{"offered", false}}}};
             s["visible"]["d2bLabel"] = true;
         },
         Move::Kind::Tap, "d2b", "", "board"},
        {"an advert on screen is waited out",
         [](auto& s) {
             // The panel under the advert would normally be answered; the advert comes first.
             s["ads"]["visible"] = true;
             s["visible"]["sleepyUI"] = true;
         },
         Move::Kind::Wait, "", "", "advert"},
        {"the end-of-content panel ends the play", [](auto& s) { s["visible"]["waitForUpdatesUI"] = true; },
         Move::Kind::Stop, "", "", "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json state = BoardState();
        c.edit(state);
        // A bot remembers what it tried, so each case gets a new one, and the screen is asked for
        // after Next because that call decides it.
        Bot bot(1);
        Move move = bot.Next(autoplay::SeenState(state));
        EXPECT_EQ(move.kind, c.kind);
        EXPECT_EQ(move.target, c.target);
        EXPECT_EQ(move.onto, c.onto);
        EXPECT_EQ(bot.screen(), c.screen);
    }
}

// The gauge stops where the press finds it, so the bot presses only once the needle is inside
// its aim, and waits frame by frame until then: the green zone, or the yellow one for a monster
// whose green attack was seen to heal it.
TEST(Bot, TapsTheGaugeInsideTheZoneThatHurts) {
    // The bounds apply to the size of the angle, so a press on either side of the middle counts.
    struct Case {
        const char* what;
        nlohmann::json lastHit;
        float least, most;
    } cases[] = {
        {"a plain monster", nullptr, 0, 19.6f},
        {"a rival's heal changes nothing", {{"by", "rival"}, {"kind", "green heal"}}, 0, 19.6f},
        {"a monster whose green heals", {{"by", "player"}, {"kind", "green heal"}}, 21, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json state = BoardState();
        state["visible"]["battleUI"] = true;
        state["visible"]["hitBtn"] = true;
        state["battle"] = {{"running", true},    {"turn", "player"},     {"gaugeSwinging", true},
                           {"gaugeAngle", 44.0}, {"lastHit", c.lastHit}, {"player", {{"species", "cheefly"}}}};
        Bot bot(3);
        int waited = 0;
        bool pressed = false;
        // The needle falls from 44 in steps of 1.5. The first angle inside the plain band is 18.5,
        // after 17 steps; the yellow band is entered at exactly 32, after 8 steps, and left after
        // 21.5.
        for (float angle = 44; angle > -44 && !pressed; angle -= 1.5f) {
            state["battle"]["gaugeAngle"] = angle;
            Move move = bot.Next(autoplay::SeenState(state));
            if (move.kind == Move::Kind::Tap) {
                EXPECT_EQ(move.target, "hitBtn");
                EXPECT_GE(std::fabs(angle), c.least);
                EXPECT_LE(std::fabs(angle), c.most);
                pressed = true;
            } else {
                // A longer wait could carry the needle across the zone unseen.
                EXPECT_EQ(move.frames, 1);
                ++waited;
            }
        }
        EXPECT_TRUE(pressed) << "the bot never pressed";
        // The sweep starts outside both bands, so a bot that presses at first sight is caught here
        // too.
        EXPECT_GT(waited, 0);
    }
}

// A door button that the settings gear covers opens the settings instead: the bot closes them and
// gives that door up; it retries refused merges only after a while, and spaces out its adverts
// for wakes.
TEST(Bot, LearnsFromTapsThatMissed) {
    nlohmann::json state = BoardState();
    state["doors"] = {{"door2", {{"offered", false}}}, {"door3", {{"offered", true}}}};
    state["visible"]["d3bLabel"] = true;
    // One bot is kept for the whole test, since what it remembers between calls is what is tested.
    Bot bot(1);
    EXPECT_EQ(bot.Next(autoplay::SeenState(state)).target, "d3b");
    nlohmann::json settings = state;
    settings["visible"]["settingsPanel"] = true;
    settings["visible"]["bClose"] = true;
    EXPECT_EQ(bot.Next(autoplay::SeenState(settings)).target, "bClose");
    // This is the very state that drew a tap on the door at first. What changed is that the
    // settings opened after that tap, so the door is now left alone.
    EXPECT_EQ(bot.Next(autoplay::SeenState(state)).kind, Move::Kind::Wait);

    // A pair the game would not merge is given up after a second try, and tried again later.
    nlohmann::json pair = BoardState();
    pair["tiles"] = {Monster(0, "traking", 30), Monster(1, "traking", 30)};
    // The pair is still there after the tries at 0 and 1 seconds, so both count as refused. At 100
    // seconds, 99 after the last try, it is still set aside; at 125 it is tried again.
    for (auto [at, merges] : {std::pair{0.0, true}, {1.0, true}, {2.0, false}, {100.0, false}, {125.0, true}}) {
        pair["realtime"] = at;
        EXPECT_EQ(bot.Next(autoplay::SeenState(pair)).onto == "tile:1", merges) << "at " << at << " s";
    }

    nlohmann::json sleepy = BoardState();
    sleepy["visible"]["sleepyUI"] = true;
    sleepy["visible"]["sleepyAdButton"] = true;
    sleepy["visible"]["sleepyCloseText"] = true;
    // The advert taken at 0 seconds blocks another at 30, when the panel is closed instead, and by
    // 61 the next one is allowed.
    for (auto [at, pressed] :
         {std::pair{0.0, "sleepyAdButton"}, {30.0, "sleepyCloseButton"}, {61.0, "sleepyAdButton"}}) {
        sleepy["realtime"] = at;
        EXPECT_EQ(bot.Next(autoplay::SeenState(sleepy)).target, pressed) << "at " << at << " s";
    }
}

// Lines end when the line monster's index passes an adult; each line's time runs from the end of
// the one before, and each stage's from the stage before.
TEST(BalanceReport, TimesLinesAndStagesFromWhatTheBoardShows) {
    autoplay::BalanceReport report("starter1", 1, {});
    // Feeds the report one moment of play: the time, the line index and the monsters on the board.
    // Calls must come in order of time, as the report works from the differences.
    auto at = [&report](double seconds, int line, std::vector<nlohmann::json> tiles) {
        nlohmann::json state = BoardState();
        state["realtime"] = seconds;
        state["evolutionLine"] = line;
        state["starterMonster"] = "spark";
        state["tiles"] = tiles;
        state["store"] = nlohmann::json::object();
        report.Observe(autoplay::SeenState(state));
    };
    at(0, 0, {Monster(0, "spark", 1)});
    at(300, 1, {Monster(0, "inferno", 1)});
    at(900, 2, {Monster(0, "inferizard", 1)});
    // The index goes from 2, the adult inferizard, to 3, which closes the first line at 1200
    // seconds.
    at(1200, 3, {Monster(0, "wolpupy", 1)});
    at(1500, 3, {Monster(0, "wolph", 1)});
    EXPECT_EQ(report.linesCompleted(), 1);
    // The whole part is the finished line; the third is for the second line, which has got as far
    // as wolph.
    EXPECT_NEAR(report.lineProgress(), 1 + 1.0 / 3, 1e-9);
    nlohmann::json json = report.ToJson(0);
    ASSERT_EQ(json["lines"].size(), 1u);
    EXPECT_EQ(json["lines"][0]["seconds"], 1200);
    EXPECT_EQ(json["lines"][0]["evolutions"][1]["species"], "inferizard");
    // Inferizard appears at 900 and inferno at 300, so the stage took 600 seconds, not 900.
    EXPECT_EQ(json["lines"][0]["evolutions"][1]["seconds"], 600);
    // Inferno, inferizard and wolph. Wolpupy begins a new line and is not counted as an evolution.
    EXPECT_EQ(json["evolutions"], 3);
}

// A few simulated minutes of the bot mixed with random taps and drags, every frame checked.
TEST(Autoplay, ShortSoakKeepsEveryInvariant) {
    testing::BinaryOutcome run =
        testing::RunLapmon("--autoplay --soak --memory --seed 11 --scene starter1 --hours 0.05");
    ASSERT_EQ(run.status, 0) << run.out;
    // The matches point into run.out, so the outcome has to outlive them.
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(run.out, figures, std::regex("soak: (\\d+) frames checked, (\\d+) invariant breaks")))
        << run.out;
    // 0.05 hours are three minutes, and at 60 frames a second that is 10800 frames.
    EXPECT_GE(std::stol(figures[1]), 3 * 60 * 60);
    EXPECT_EQ(figures[2], "0");
    // A purchase in the output shows that the bot really played, since an idle board would break
    // no invariant either.
    EXPECT_NE(run.out.find("bought spark"), std::string::npos) << run.out;
}

// A soak outlasts a game: each one played to the end panel is followed by a fresh one, while a
// store that starts at the end is played once.
TEST(Autoplay, SoakStartsOverAfterTheEnd) {
    testing::TempFolder folder;
    struct Case {
        const char* what;
        int line;
        bool again;
    } cases[] = {{"the last adult's battle to win", 11, true}, {"every line done", 12, false}};
    // Index 11 leaves one battle before the end, so a second game can begin within the 144
    // simulated seconds. Index 12 is the end already.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string prefs = folder.File("prefs.json");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the program reads it. The second case writes over the first one's file.
        std::ofstream(prefs) << nlohmann::json{{"evolutionLine", c.line}, {"starterNo", c.line}}.dump();
        testing::BinaryOutcome run =
            testing::RunLapmon("--autoplay --soak --memory --seed 4 --scene starter1 --hours 0.04 --prefs " + prefs);
        ASSERT_EQ(run.status, 0) << run.out;
        std::smatch figures;
        ASSERT_TRUE(std::regex_search(run.out, figures, std::regex("(\\d+) invariant breaks \\((\\d+) games?\\)")))
            << run.out;
        EXPECT_EQ(figures[1], "0");
        if (c.again)
            EXPECT_GE(std::stoi(figures[2]), 2) << run.out;
        else
            EXPECT_EQ(figures[2], "1") << run.out;
    }
}

// From a fresh store the bot rolls the dice, takes a starter and wins the start-of-game battle.
TEST(Autoplay, StartsWhereAPlayerStarts) {
    testing::TempFolder folder;
    std::string path = folder.File("balance.json");
    // No scene is named, which makes the run begin at the launch scene. 0.02 hours are 72 seconds,
    // enough for the first battle and some purchases.
    testing::BinaryOutcome run = testing::RunLapmon("--autoplay --memory --seed 2 --hours 0.02 --report " + path);
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json report = nlohmann::json::parse(std::ifstream(path));
    EXPECT_EQ(report["scene"], "launch");
    EXPECT_EQ(report["battles"]["startWon"], 1) << run.out;
    EXPECT_GT(report["purchases"].get<int>(), 0) << run.out;
}

// Plays six simulated minutes and checks that the figures in the report agree with the options and
// with one another. The lower bounds are loose, so that tuning the game need not change them.
TEST(Autoplay, ReportHoldsTheRunsFiguresAndASummary) {
    testing::TempFolder folder;
    std::string path = folder.File("balance.json");
    testing::BinaryOutcome run =
        testing::RunLapmon("--autoplay --memory --seed 5 --scene starter2 --hours 0.1 --report " + path);
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json report = nlohmann::json::parse(std::ifstream(path));
    EXPECT_EQ(report["scene"], "starter2");
    EXPECT_EQ(report["seed"], 5);
    EXPECT_NEAR(report["simulatedSeconds"].get<double>(), 360, 1);
    EXPECT_GT(report["purchases"].get<int>(), 5);
    EXPECT_GT(report["merges"].get<int>(), 3);
    EXPECT_GT(report["coinsBySource"]["laps"].get<long>(), 0);
    // Every coin is accounted for: the start plus earnings, less spending and what a line left, is the end.
    long earned = 0;
    // Adds up whatever sources the report names, so a new source of coins is included without a
    // change here.
    for (const auto& [source, coins] : report["coinsBySource"].items()) earned += coins.get<long>();
    EXPECT_EQ(report["coinsAtStart"].get<long>() + earned - report["coinsSpent"].get<long>() -
                  report["coinsLeftAtLineEnd"].get<long>(),
              report["coinsAtEnd"].get<long>());
    const auto& rows = report["samples"]["rows"];
    // More than 30 rows in 360 seconds means a sample at least about every 12 seconds.
    ASSERT_GT(rows.size(), 30u);
    // The command names just the JSON file; the text summary is written beside it under the same
    // name with another ending.
    std::ifstream summary(folder.File("balance.txt"));
    // The extra brackets around the first iterator keep this from being read as the declaration of
    // a function.
    std::string text((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Balance report: starter2, seed 5"), std::string::npos) << text;
    EXPECT_NE(text.find("Coins earned:"), std::string::npos) << text;
}

}  // namespace
}  // namespace lapmon
