/*
 * Plays whole battles through script lines such as "battle spark quick" and "wait 1", then checks
 * the JSON dump, the live battle objects and the saved store. Most tests call Begin to load a
 * scene and fix the rival's delay, bend the battle's numbers, set the gauge and tap, and wait
 * until a known moment on the battle's clock. That clock runs from the tap: the rival strikes
 * kRivalDelay seconds later, and about 2.5 seconds after the strike the player's turn returns. The
 * last two tests work without the scene fixture, one on a complete run of the game and one on the
 * loading of battle content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/battle/attack.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "game/core/m_data.h"
#include "game/core/texts.h"
#include "platform/gles/creature_mesh.h"
#include "platform/gles/creature_motion.h"
#include "tests/game/board_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using nlohmann::json;

constexpr float kRivalDelay = 2;  // fixed, so that a test knows when the rival strikes

// A game scene in battle: the battle started through the script driver, the rival's delay fixed,
// the gauge aimed by setting its angle just before a tap.
class Battle : public testing::BoardScene {
protected:
    // The delay is set between Load and the battle command, so it already holds when the first
    // turn is played. The closing 0.2 s wait hands the test a battle that is open on the player's
    // turn. Tests that need other numbers change them after this returns.
    void Begin(const std::string& species, const std::string& kind = "evolution",
               const std::string& scene = "starter1") {
        // The store carries over between battles of one test; the reward of the one before is
        // not owed again in front of this one.
        prefs().SetInt("afterMatchOwed", 0);
        Load(scene);
        numbers().rivalDelayMin = numbers().rivalDelayMax = kRivalDelay;
        Play("battle " + species + " " + kind + "\nwait 0.2\n");
    }
    // Handed out by reference: a test's writes reach the battle in progress, and a hit that is
    // still to come uses them.
    BattleTuning& numbers() { return battle().numbers; }
    // Looked up again on each call through the first child of the gauge bar. It dereferences
    // without a check, so a scene with a battle must be loaded first.
    GaugeBarController& gauge() {
        return *battle().gaugeBar->GetChild(0)->gameObject().GetComponent<GaugeBarController>();
    }
    // The rival's draw always lands on d.
    void RivalDraws(float d) { numbers().needleMin = numbers().needleMax = d; }
    // The tap is judged at the angle set here: 10 gives 77.27, with no swing added in between. The
    // gauge has to be moving on the player's turn, otherwise the tap changes nothing.
    void TapAt(float angle) {
        gauge().currentAngle = angle;
        Play("tap hitBtn\n");
    }
    // Game time, not real time: the script steps frames at 60 a second, so 0.45 s is 27 frames.
    void Wait(float seconds) { Play("wait " + std::to_string(seconds) + "\n"); }
    // A copy taken at the moment of the call. Later play does not alter it, which lets tests
    // compare a state before with a state after.
    json State() { return Dump()["battle"]; }
    // The player hits, and the rival's answer in its turn knocks the weakened player out.
    void LoseInTheRivalsTurn() {
        // A draw at greenMin is inside the green band, since a band excludes only its upper end.
        // The tap at 30 degrees is worth 31.8, yellow, so the green damage fixed here applies to
        // the rival's strike alone: 0.2 against a bar of 0.1.
        RivalDraws(numbers().greenMin);
        numbers().greenDamageMin = numbers().greenDamageMax = 0.2f;
        battle().playerFill->SetValue(0.1f);
        TapAt(30);
        Wait(kRivalDelay);
    }
    // The battle has handed the scene back to the merge game.
    bool BackOnBoard() {
        // One dump answers both questions, so they describe the same frame.
        json d = Dump();
        return d["active"]["levelUI"] && !d["battle"]["running"];
    }
    // Taps until the battle is decided. Aimed to win: at the zone that hurts the rival (a monster
    // whose high attack heals takes the low one); aimed to lose: at the red edge; careless: at a
    // random moment.
    json PlayOut(bool toWin, bool careless = false) {
        // A healAttackNo of 2 marks the high attack, the one the green zone triggers, as the heal.
        const bool highHeals = battle().playerMonster->healAttackNo == 2;
        playerTurns_ = 0;
        // Gives up after 10800 frames, three minutes of play. The state returned is then
        // undecided, so callers check the winner or the ended flag.
        for (int frame = 0; frame < 60 * 180 && !battle().battleEnded; ++frame) {
            // The zones mirror each other around the centre, so the side the handle is on does not
            // matter.
            float angle = std::fabs(gauge().currentAngle);
            // In gauge values, losing waits for less than 13.6 (red), a high healer for 25 to 54.5
            // (yellow), and a plain attacker for more than 88.6 (green). Careless is tested first
            // and overrides toWin. It draws a random number on each frame, the rival's turn
            // included, and a 3% chance means about 33 frames between taps on average.
            bool aimed = careless    ? engine::Random::Value() < 0.03f
                         : !toWin    ? angle > 38
                         : highHeals ? angle > 20 && angle < 33
                                     : angle < 5;
            // Both conditions are needed: a tap on a stopped gauge is ignored by the battle and
            // would still be counted as a turn here. After a tap the gauge stands still, so the
            // next pass takes the other branch and time moves on.
            if (battle().playersTurn && gauge().isMoving && aimed) {
                ++playerTurns_;
                Play("tap hitBtn\n");
            } else {
                Frames(1);
            }
        }
        return State();
    }
    // Taps made by the latest PlayOut, which resets it on entry; read it before the next call.
    int playerTurns_ = 0;
};

// How far a fighter's body reaches past the picture on the battle camera, in canvas pixels (0 when
// all of it is in view), over a whole breath of its idle pose.
float PixelsOutOfView(const BattleMonster& fighter, const Content& content) {
    // The renderer may be absent; the search below then matches no species and looks stays null.
    const auto* body = fighter.GetComponentInChildren<engine::MeshRenderer>();
    const SpeciesData* looks = nullptr;
    for (const SpeciesData& s : content.species)
        if (body && s.name == body->creatureArt()) looks = &s;
    // A huge distance instead of 0, so a fighter whose body cannot be identified fails the check
    // and does not pass as fully in view.
    if (!looks) return 1e9f;
    const engine::Camera& camera = *engine::Camera::main();
    const engine::Vec2 canvas = engine::Input::kReferenceScreenSize;
    gles::MeshData mesh = gles::CreatureMesh(looks->art, gles::CreatureFace::awake).body;
    // Starting from 0 keeps a body that is wholly inside at exactly 0, because its four overshoots
    // below are zero or negative.
    float worst = 0;
    for (double t = 0; t < 1.8; t += 0.15) {
        // The pose moves the vertex within the model first; the fighter's transform then places
        // the result in the world.
        engine::Mat4 model = body->transform().LocalToWorld() * gles::MotionFor(nullptr, t, 0).Matrix();
        for (const gles::MeshVertex& v : mesh.vertices) {
            engine::Vec3 p = camera.WorldToScreenPoint(model.MultiplyPoint(v.position));
            // One overshoot for each edge of the canvas. A point at x = -3 counts 3 through the
            // left edge, and one 5 pixels past the right edge counts 5.
            worst = std::max({worst, -p.x, p.x - canvas.x, -p.y, p.y - canvas.y});
        }
    }
    return worst;
}

// Loads the scene once and starts battle upon battle in it without Begin, so the rival's delay
// keeps its own tuning. That does not matter here, as no one strikes before the check.
TEST_F(Battle, BothFightersOfEverySpeciesStandFullyInViewOfTheBattleCamera) {
    Load("starter1");
    const Content& content = data_.content;
    // The catalogue holds indexes into content.species, not names.
    for (int index : content.FindScene("starter1")->catalogue) {
        const std::string& species = content.species[index].name;
        Play("battle " + species + " evolution\nwait 1\n");  // the camera has arrived
        // Stops the test before the null fighters would be dereferenced below.
        ASSERT_TRUE(battle().playerMonster && battle().rivalMonster) << species;
        EXPECT_EQ(PixelsOutOfView(*battle().playerMonster, content), 0) << species << ": the player's monster";
        EXPECT_EQ(PixelsOutOfView(*battle().rivalMonster, content), 0) << species << ": the rival";
    }
}

// Through the close-up on the winner, won or lost, both fighters' boxes in the dump stay on the
// canvas, whatever the species' size.
TEST_F(Battle, BothFightersStayWholeInTheCloseUpOnTheWinner) {
    // A baby, a teen and an adult, so that three body sizes are framed, each as winner and as
    // loser.
    for (const char* species : {"spark", "inferno", "inferizard"})
        for (bool toWin : {true, false}) {
            SCOPED_TRACE(std::string(species) + (toWin ? " won" : " lost"));
            Begin(species);
            ASSERT_TRUE(PlayOut(toWin)["ended"]);
            int looked = 0;
            // Up to three seconds in quarter-second steps. A victory leaves early, when the board
            // returns; a lost evolution battle goes on into its rematch, whose frames the distance
            // check below filters out.
            for (int step = 0; step < 12 && !BackOnBoard(); ++step) {
                Wait(0.25f);
                // The close-up itself: the rig at the winner's look point, before it heads home.
                const engine::Transform& look = *(State()["winner"] == "player" ? battle().playerLookPoint
                                                                                : battle().rivalLookPoint);
                // Frames in which the camera is still travelling are not judged; only a rig within
                // 0.05 of the look point counts as the close-up.
                if ((manager().kameraObject->position() - look.position()).Length() > 0.05f) continue;
                ++looked;
                json b = State();
                for (const char* side : {"player", "rival"}) {
                    // A side can be null in the dump, and then it has no box to read.
                    if (b[side].is_null()) continue;
                    const json& box = b[side]["screen"];
                    // The box is x, y, width and height. The size has to be right before the four
                    // elements are indexed.
                    ASSERT_EQ(box.size(), 4u) << side;
                    float x = box[0], y = box[1], w = box[2], h = box[3];
                    EXPECT_GE(x, 0) << side << " at step " << step;
                    EXPECT_GE(y, 0) << side << " at step " << step;
                    EXPECT_LE(x + w, engine::Input::kReferenceScreenSize.x) << side << " at step " << step;
                    EXPECT_LE(y + h, engine::Input::kReferenceScreenSize.y) << side << " at step " << step;
                }
            }
            // Without this count the test would pass on a close-up that never held still, having
            // checked no box at all.
            EXPECT_GT(looked, 2) << "the close-up ended before it was looked at";
        }
}

TEST_F(Battle, TheGaugesZonesDecideTheHit) {
    struct Case {
        float angle;
        float value;
        const char* kind;
    };
    // The angles sit in pairs on both sides of a border, and some are negative to show that the
    // side makes no difference.
    for (Case c : {Case{0, 100, "green"},
                   {17.6f, 60, "green"},
                   {-17.6f, 60, "green"},
                   {17.7f, 59.7727f, "yellow"},
                   {35.2f, 20, "yellow"},
                   {-35.3f, 19.7727f, "red"},
                   {44.8f, -1.8182f, "red"}}) {
        EXPECT_NEAR(GaugeBarController::ValueAt(c.angle), c.value, 1e-3) << c.angle;
        // A new battle for each angle: the tap before has stopped the gauge and left its own last
        // hit behind.
        Begin("spark");
        TapAt(c.angle);
        json b = State();
        EXPECT_EQ(b["lastHit"]["kind"], c.kind) << c.angle;
        EXPECT_EQ(b["lastHit"]["by"], "player") << c.angle;
        EXPECT_FALSE(b["gaugeSwinging"]) << c.angle;
        // While the hit plays out, the turn belongs to neither side.
        EXPECT_EQ(b["turn"], "hit") << c.angle;
    }
}

// Stops the gauge by hand while the turn is still the player's, so that it is the stopped gauge
// that turns the tap away. The second half follows a real tap through the rival's answer to see
// where the handle starts again.
TEST_F(Battle, ATapOnAStoppedGaugeDoesNothingAndTheHandleResumesWhereItStopped) {
    Begin("spark");
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
    const engine::LogLevel threshold = engine::Log::Threshold();
    engine::Log::SetThreshold(engine::LogLevel::Debug);
    // The sink writes into a local vector, so it has to be put back before this test returns. Up
    // to that point there are only EXPECTs; an ASSERT that returned early would leave the log
    // writing into a destroyed vector.
    auto previous = engine::Log::SetSink(
        [&](engine::LogLevel level, std::string_view text) { logged.emplace_back(level, std::string(text)); });
    gauge().isMoving = false;
    TapAt(3);
    EXPECT_TRUE(logged.empty());
    json b = State();
    EXPECT_TRUE(b["lastHit"].is_null());
    EXPECT_EQ(b["turn"], "player");
    EXPECT_EQ(b["player"]["health"], 1.0);
    EXPECT_EQ(b["rival"]["health"], 1.0);

    gauge().isMoving = true;
    // 100 - 10 * 100/44 = 77.27, the one line expected in the log.
    TapAt(10);
    engine::Log::SetSink(previous);
    engine::Log::SetThreshold(threshold);
    // The gauge's value is a developer's figure, not something a player is told.
    EXPECT_EQ(logged, (std::vector<std::pair<engine::LogLevel, std::string>>{{engine::LogLevel::Debug, "77.27%"}}));
    RivalDraws(numbers().greenMin);
    // 4.4 s after the tap, a tenth of a second before the turn comes back, the handle must still
    // be at 10.
    Wait(kRivalDelay + 2.4f);
    EXPECT_FALSE(State()["gaugeSwinging"]);
    EXPECT_FLOAT_EQ(gauge().currentAngle, 10);
    Wait(0.3f);  // the turn came back and the gauge grew
    json resumed = State();
    ASSERT_TRUE(resumed["gaugeSwinging"]);
    float angle = resumed["gaugeAngle"];
    EXPECT_LT(angle, 10);  // it was sweeping down when it stopped
    // The furthest the handle can have come if it had been swinging for the whole 0.3 s.
    EXPECT_GT(angle, 10 - numbers().gaugeSpeed * 0.3f);
}

TEST_F(Battle, TheHandleReversesAgainOnlyHalfASecondAfterTheLastReversal) {
    Begin("spark");
    GaugeBarController& g = gauge();
    // Half a degree short of the end and heading outwards, the handle crosses the end in a single
    // frame.
    g.currentAngle = GaugeBarController::kEndAngle - 0.5f;
    g.targetDirection = 1;
    Frames(1);
    EXPECT_EQ(g.targetDirection, -1);
    EXPECT_FALSE(g.reverseUnlocked);
    // Pushed past the end again at once, it keeps going until the lock lifts.
    g.currentAngle = GaugeBarController::kEndAngle + 1;
    g.targetDirection = 1;
    // Still inside the half second, so the handle runs on past its end and is not clamped there.
    // The five frames that follow bring the total to 32, or 0.53 s, and the lock has lifted.
    Frames(27);  // 0.45 s
    EXPECT_EQ(g.targetDirection, 1);
    EXPECT_GT(g.currentAngle, GaugeBarController::kEndAngle);
    Frames(5);
    EXPECT_EQ(g.targetDirection, -1);
}

// Each draw is tested against bands that include their lower end and exclude their upper end, and
// the first match in the order of the title wins. A draw of 5 lies in all three bands and is
// green; a draw of 10 is the end of green, so it falls through to yellow.
TEST_F(Battle, TheRivalsBandsResolveGreenThenRedThenYellow) {
    struct Case {
        const char* name;
        float draw;
        float green[2], red[2], yellow[2];
        const char* kind;
    };
    for (Case c : {Case{"no band", 50, {-10, 10}, {40, 45}, {-30, 30}, "none"},
                   {"green over red and yellow", 5, {-10, 10}, {0, 20}, {-30, 30}, "green"},
                   {"red over yellow", 15, {-10, 10}, {12, 20}, {-30, 30}, "red"},
                   {"yellow", 25, {-10, 10}, {40, 45}, {-30, 30}, "yellow"},
                   {"a band's upper end is outside it", 10, {-10, 10}, {40, 45}, {-30, 30}, "yellow"}}) {
        SCOPED_TRACE(c.name);
        Begin("spark");
        BattleTuning& n = numbers();
        n.greenMin = c.green[0], n.greenMax = c.green[1];
        n.redMin = c.red[0], n.redMax = c.red[1];
        n.yellowMin = c.yellow[0], n.yellowMax = c.yellow[1];
        RivalDraws(c.draw);
        TapAt(30);  // yellow for the player
        // Lets the player's own hit finish, so that any change from the readings below comes from
        // the rival. The next wait ends a second after the strike, with the rival's turn still
        // showing.
        Wait(1);
        float playerBefore = State()["player"]["health"], rivalBefore = State()["rival"]["health"];
        Wait(kRivalDelay);
        json b = State();
        EXPECT_EQ(b["lastHit"]["by"], "rival");
        EXPECT_EQ(b["lastHit"]["kind"], c.kind);
        EXPECT_EQ(b["turn"], "rival");
        std::string kind = c.kind;
        const BattleMonster& rival = *battle().rivalMonster;
        if (kind == "none") {
            EXPECT_EQ(b["info"], "Rival's Turn");
            EXPECT_EQ(b["lastHit"]["amount"], 0.0);
            EXPECT_EQ(b["player"]["health"], playerBefore);
        } else if (kind == "red") {
            // Red turns the rival's strike on itself: its own bar falls and the player's stays as
            // it was.
            EXPECT_EQ(b["info"], "Rival hit itself accidentally");
            EXPECT_LT(b["rival"]["health"].get<float>(), rivalBefore);
            EXPECT_EQ(b["player"]["health"], playerBefore);
        } else {
            // The fighter holds a text key for each attack, not the words on screen. Green
            // announces the high attack, yellow the low one.
            EXPECT_EQ(b["info"], Texts::Current().Get(kind == "green" ? rival.highAttackStr : rival.lowAttackStr));
            EXPECT_LT(b["player"]["health"].get<float>(), playerBefore);
        }
        if (kind != "red") {
            // The player's monster reacts as hit, even to an attack that takes nothing.
            bool reacted = false;
            for (const auto& fired : battle().playerMonster->anim->firedTriggers()) reacted |= fired.name == "got_hit";
            EXPECT_TRUE(reacted);
        }
    }
}

// The rival is made to hit itself for exactly 0.05. A bar of 0.05 ends at 0 and is beaten, one of
// 0.0500001 keeps a sliver and fights on, and one of 0.04 would go below zero.
TEST_F(Battle, ABarExactlyAtZeroIsBeatenAndAnyPositiveValueSurvives) {
    struct Case {
        float rivalBar;
        bool beaten;
    };
    for (Case c : {Case{0.05f, true}, {0.0500001f, false}, {0.04f, true}}) {
        SCOPED_TRACE(c.rivalBar);
        Begin("spark");
        numbers().redDamageMin = numbers().redDamageMax = 0.05f;
        // Red covers the draw of 0, but green is tested first; hence the green band below is
        // squeezed to nothing at 99.
        numbers().redMin = -100, numbers().redMax = 100;
        RivalDraws(0);
        numbers().greenMin = numbers().greenMax = 99;  // no green band
        TapAt(30);
        Wait(1);
        // Set after the player's hit has played out and before the strike is due; any earlier, and
        // the player's own damage would come off this exact value.
        battle().rivalFill->SetValue(c.rivalBar);
        // Ends 2.05 s after the tap, just past the strike, when the outcome is known but its
        // celebration has barely begun.
        Wait(kRivalDelay - 1 + 0.05f);
        json b = State();
        EXPECT_EQ(b["lastHit"]["kind"], "red");
        EXPECT_EQ(b["ended"], c.beaten);
        if (!c.beaten) continue;
        // The rival's self-hit is the player's victory: confetti and close-up on the player's side.
        EXPECT_EQ(b["winner"], "player");
        engine::Vec3 confetti = battle().confettiFX->position(), point = battle().playerPoint->position();
        EXPECT_FLOAT_EQ(confetti.x, point.x);
        EXPECT_FLOAT_EQ(confetti.z, point.z);
        // By now the camera has arrived at the look point and the board has not yet come back; one
        // second more and it has.
        Wait(1.6f);
        EXPECT_TRUE(battle().confettiFX->gameObject().activeSelf());
        engine::Vec3 camera = manager().kameraObject->position(), look = battle().playerLookPoint->position();
        EXPECT_NEAR(camera.x, look.x, 1e-3);
        EXPECT_NEAR(camera.z, look.z, 1e-3);
        EXPECT_FALSE(Dump()["active"]["battleUI"]);
        Wait(1);
        ASSERT_TRUE(BackOnBoard());
        // Not quick: the reward and the badge of the book's new entry.
        EXPECT_TRUE(Dump()["active"]["afterMatchUI"]);
        EXPECT_TRUE(Dump()["active"]["newMonsterNotification"]);
    }
}

// The swinging needle is the rival's: it shows under the rival's banner and nowhere else.
TEST_F(Battle, TheNeedleShowsOnlyInTheRivalsTurnAndSwingsInsideItsDial) {
    Begin("spark");
    auto needleShown = [this] { return Dump()["visible"]["needle"].get<bool>(); };
    EXPECT_FALSE(needleShown()) << "the player's turn";
    TapAt(0);
    // 1.9 s after the tap, just short of the rival's turn; the next wait steps over the border to
    // 2.1 s.
    Wait(kRivalDelay - 0.1f);
    EXPECT_FALSE(needleShown()) << "the player's hit playing out";
    Wait(0.2f);
    ASSERT_TRUE(Dump()["visible"]["rivalsTurnUI"]);
    EXPECT_TRUE(needleShown()) << "the rival's turn";
    const auto* needle = world().Find("needle")->GetComponent<engine::RectTransform>();
    const auto* dial = world().Find("needleBack")->GetComponent<engine::RectTransform>();
    // Looks at the needle every tenth frame for two seconds of its swing, which stays within the
    // rival's turn of about 2.5 s. The half second after the loop crosses into the player's turn.
    for (int frame = 0; frame < 120; frame += 10) {
        // Testing the four corners, and not just the centre, also catches a tip that pokes out of
        // the dial.
        for (engine::Vec2 corner : needle->WorldCorners()) EXPECT_TRUE(dial->Contains(corner)) << "frame " << frame;
        Frames(10);
    }
    Wait(0.5f);
    ASSERT_TRUE(Dump()["visible"]["playersTurnUI"]);
    EXPECT_FALSE(needleShown()) << "the player's turn again";
}

// Makes the green zone a heal and leaves it only 0.03 of room. The bar has to stop at exactly 1.0,
// and the rival must lose nothing to a heal.
TEST_F(Battle, AHealThatAimsAboveFullLeavesTheBarFull) {
    Begin("spark");
    battle().playerMonster->healAttackNo = 2;
    battle().playerFill->SetValue(0.97f);
    TapAt(0);
    Wait(1);
    json b = State();
    EXPECT_EQ(b["lastHit"]["kind"], "green heal");
    EXPECT_EQ(b["player"]["health"], 1.0);
    EXPECT_EQ(b["rival"]["health"], 1.0);
}

// Tries the three closed moments in turn. Each time it taps a point on the screen and also calls
// Hit directly, which bypasses the button, so Hit itself has to refuse.
TEST_F(Battle, TapsDuringAHitTheRivalsTurnOrAfterTheEndChangeNothing) {
    Begin("spark");
    RivalDraws(numbers().greenMin);
    TapAt(0);
    json afterHit = State();
    Play("tapxy 540 300\n");
    battle().Hit(HitVal::green);
    Wait(1);
    EXPECT_EQ(State()["lastHit"], afterHit["lastHit"]);
    // 2.5 s after the tap, half a second into the rival's turn.
    Wait(kRivalDelay - 0.5f);
    json rivalsTurn = State();
    ASSERT_EQ(rivalsTurn["turn"], "rival");
    Play("tapxy 540 300\n");
    battle().Hit(HitVal::green);
    EXPECT_EQ(State()["lastHit"], rivalsTurn["lastHit"]);
    EXPECT_EQ(State()["rival"]["health"], rivalsTurn["rival"]["health"]);

    // Low enough for the next green hit to decide the battle, once the wait has brought the
    // player's turn back.
    battle().rivalFill->SetValue(0.1f);
    Wait(2.5f);
    TapAt(0);
    ASSERT_TRUE(State()["ended"]);
    json ended = State();
    Wait(0.5f);
    battle().Hit(HitVal::green);
    Play("tapxy 540 300\n");
    EXPECT_EQ(State()["lastHit"], ended["lastHit"]);
    EXPECT_EQ(State()["player"]["health"], ended["player"]["health"]);
}

// Each side shows a level its body's stage can have, as the board counts levels: the board's
// highest, or the tuning's level for an empty board, kept to the stage; the rival's drawn beside it.
TEST_F(Battle, TheShownLevelsFollowTheBoardWithinEachFightersStage) {
    const BattleTuning& numbers = tuning().battle;
    ASSERT_GT(numbers.levelWithoutBoard, 20);  // an adult's level: a baby or a teen cannot show it
    struct Case {
        const char* species;
        int boardLevel;  // of a spark on the board; 0 for an empty board
        int player, rivalMin, rivalMax;
    };
    // The rival's range is the player's level minus 3 to plus 1, cut to the stage of its own body:
    // 1 to 10 for a baby, 11 to 20 for a teen. A player at 10 gives 7 to 11, cut to 7 to 10; a
    // player at 11 gives 8 to 12, cut to 11 to 12.
    const Case cases[] = {
        {"spark", 0, 10, 7, 10},  // the rival is a baby too
        {"inferno", 0, 20, 17, 20},
        {"inferizard", 0, numbers.levelWithoutBoard, 20, 20},  // its rival wears a teen's body
        {"spark", 1, 1, 1, 2},
        {"inferno", 11, 11, 11, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.species) + " with the board at " + std::to_string(c.boardLevel));
        // Clears the first tile, or the monster recorded for the case before would still set the
        // level in this one.
        for (const char* key : {"monster0", "monsterlevel0", "shiny0"}) prefs().DeleteKey(key);
        if (c.boardLevel > 0) Record(0, c.boardLevel > 10 ? MonsterName::inferno : MonsterName::spark, c.boardLevel);
        std::set<int> rivals;
        for (int seed = 1; seed <= 30; ++seed) {
            // Seeded before the battle starts, because the rival's level is drawn at the start.
            // Fixed seeds make the same levels come up on each run.
            engine::Random::Seed(seed);
            Begin(c.species);
            Wait(0.5f);
            json b = State();
            EXPECT_EQ(b["player"]["level"], c.player);
            EXPECT_EQ(Dump()["texts"]["playerLvlText"], std::to_string(c.player));
            int rival = b["rival"]["level"];
            rivals.insert(rival);
            EXPECT_EQ(Dump()["texts"]["rivalLvlText"], std::to_string(rival));
        }
        // A std::set is sorted, so its first and last elements are the lowest and highest level
        // drawn. Both ends must actually turn up, not merely hold as limits.
        EXPECT_EQ(*rivals.begin(), c.rivalMin);
        EXPECT_EQ(*rivals.rbegin(), c.rivalMax);
    }
}

// The rival is shown three levels below the player to one above, every one of them drawn.
TEST_F(Battle, TheRivalsShownLevelIsThePlayersMinusThreeToPlusOne) {
    // From level 5 the rival's 2 to 6 lies well inside a baby's 1 to 10, so no offset is hidden by
    // the cut to the stage.
    Record(0, MonsterName::spark, 5);
    std::set<int> offsets;
    for (int seed = 1; seed <= 80; ++seed) {
        engine::Random::Seed(seed);
        Begin("spark");
        Wait(0.5f);
        json b = State();
        offsets.insert(b["rival"]["level"].get<int>() - b["player"]["level"].get<int>());
    }
    EXPECT_EQ(offsets, (std::set<int>{-3, -2, -1, 0, 1}));
}

// Follows a lost evolution battle over the moment when its next turn would have opened. First the
// rematch notice must stand alone, with no hit button and no swinging gauge; a second later a new
// battle of the same kind runs with full health.
TEST_F(Battle, ADefeatInTheRivalsTurnLeadsToARematchAndNothingOfTheOldBattleActs) {
    Begin("spark");
    LoseInTheRivalsTurn();
    ASSERT_EQ(State()["winner"], "rival");
    EXPECT_FALSE(Dump()["visible"]["rivalsTurnUI"]);
    EXPECT_FALSE(Dump()["visible"]["playersTurnUI"]);
    Wait(2.5f + 0.2f);  // past the moment the old battle's next turn was due
    json b = State();
    EXPECT_EQ(b["info"], "Rematch!");
    EXPECT_FALSE(Dump()["active"]["hitBtn"]);
    EXPECT_FALSE(b["gaugeSwinging"]);
    EXPECT_TRUE(Dump()["active"]["battleUI"]);
    Wait(1);
    json rematch = State();
    EXPECT_FALSE(rematch["ended"]);
    EXPECT_FALSE(rematch["quick"]);
    EXPECT_EQ(rematch["player"]["species"], "spark");
    EXPECT_EQ(rematch["player"]["health"], 1.0);
    EXPECT_EQ(rematch["turn"], "player");
    EXPECT_FALSE(Dump()["active"]["levelUI"]);
}

// A battle lost in the rival's turn leaves the next one, a quick battle started from the board or
// the evolution battle's rematch, opening on the player's turn with the gauge swinging and a tap
// landing.
TEST_F(Battle, TheBattleAfterOneEndedInTheRivalsTurnOpensOnThePlayersArmedTurn) {
    for (const char* kind : {"quick", "evolution"}) {
        SCOPED_TRACE(kind);
        Begin("spark", kind);
        LoseInTheRivalsTurn();
        ASSERT_EQ(State()["winner"], "rival");
        // Long enough for either kind: the quick battle is back on the board, and the evolution
        // battle is already in its rematch.
        Wait(5);
        if (std::string(kind) == "quick") {
            ASSERT_TRUE(BackOnBoard());
            // The lost quick battle leaves this screen open; it is closed by hand before the next
            // battle starts.
            manager().screens.afterMatchUI->SetActive(false);
            Play("battle spark quick\nwait 0.3\n");
        }
        json b = State();
        EXPECT_TRUE(b["running"]);
        EXPECT_EQ(b["turn"], "player");
        EXPECT_TRUE(b["gaugeSwinging"]);
        TapAt(0);
        Wait(1);
        EXPECT_LT(State()["rival"]["health"].get<float>(), 1.0f) << "the tap lands";
    }
}

TEST_F(Battle, ALateRivalsTurnNeverLandsInTheNextBattle) {
    Begin("spark");
    // The old battle's rival strikes in the very frame the rematch begins.
    numbers().rivalDelayMin = numbers().rivalDelayMax = 3.5f;
    // The player's own red hit takes 0.5 from a bar of 0.3, so the battle ends on the tap, with
    // the rival's strike still 3.5 s away.
    numbers().redDamageMin = numbers().redDamageMax = 0.5f;
    battle().playerFill->SetValue(0.3f);
    TapAt(GaugeBarController::kEndAngle);
    ASSERT_EQ(State()["winner"], "rival");
    // Runs 0.3 s past that strike. An empty last hit and a full bar show that it reached neither
    // the old battle nor the new one.
    Wait(3.5f + 0.3f);
    json b = State();
    EXPECT_FALSE(b["ended"]);
    EXPECT_TRUE(b["lastHit"].is_null());
    EXPECT_EQ(b["turn"], "player");
    EXPECT_EQ(b["player"]["health"], 1.0);
}

TEST_F(Battle, AQuickBattleLostReturnsToTheBoardLikeAVictory) {
    Begin("spark", "quick");
    // Red damage of 1 empties even a full bar, so a single tap at the end of the gauge loses the
    // battle.
    numbers().redDamageMin = numbers().redDamageMax = 1;
    TapAt(GaugeBarController::kEndAngle);
    ASSERT_EQ(State()["winner"], "rival");
    Wait(2.6f);
    ASSERT_TRUE(BackOnBoard());
    EXPECT_TRUE(Dump()["active"]["afterMatchUI"]);
    EXPECT_FALSE(Dump()["active"]["newMonsterNotification"]);
    EXPECT_FALSE(Dump()["active"]["battleUI"]);
}

// The battle is fought on the track; the runners must find it empty afterwards.
TEST_F(Battle, TheFightersAndTheConfettiLeaveTheTrackWhenTheBoardComesBack) {
    Begin("spark");
    // One green hit now takes a whole bar, which decides the battle on the first tap.
    numbers().greenDamageMin = numbers().greenDamageMax = 1;
    ASSERT_TRUE(Dump()["visible"]["playersTurnUI"]);
    TapAt(0);
    Play("frames 2\n");
    EXPECT_FALSE(Dump()["visible"]["playersTurnUI"]) << "the decided battle still says whose turn it is";
    Wait(1.5f);
    ASSERT_EQ(State()["winner"], "player");
    EXPECT_TRUE(battle().confettiFX->gameObject().activeSelf());
    // Together with the waits above about 2.6 s have passed since the deciding hit, the time a
    // finished battle needs to return to the board.
    Wait(1.1f);
    ASSERT_TRUE(BackOnBoard());
    EXPECT_FALSE(battle().playerMonster->gameObject().activeSelf());
    EXPECT_FALSE(battle().rivalMonster->gameObject().activeSelf());
    EXPECT_FALSE(battle().confettiFX->gameObject().activeSelf());
}

// The flag comes from the species' own template: in starter2 the position of a species' number
// holds another species.
TEST_F(Battle, TheReturnReportsTheSpeciesOwnFinality) {
    for (auto [species, final] : {std::pair{"wolph", false}, {"werewolph", true}}) {
        SCOPED_TRACE(species);
        Begin(species, "evolution", "starter2");
        int number = static_cast<int>(*MonsterNameFromText(species));
        // If the species' number and its position in the scene were equal, the test could not tell
        // a lookup by one from a lookup by the other.
        ASSERT_NE(manager().FindIndexOfName(*MonsterNameFromText(species)), number);
        // Plants the opposite flag on the other species found at that position, so reading the
        // wrong entry would give the wrong ending.
        battle().playerMonsterObjects[number]->isFinalEvolution = !final;
        numbers().greenDamageMin = numbers().greenDamageMax = 1;
        TapAt(0);
        Wait(2.6f);
        ASSERT_TRUE(BackOnBoard());
        // A final evolution's victory ends the line and introduces the next; a teen's pays a reward.
        EXPECT_EQ(Dump()["lineComplete"]["shown"], final);
        // The completed line has to be tapped away before the next one is introduced.
        if (final) Play("tap lineCompleteUI\n");
        EXPECT_EQ(Dump()["intro"]["shown"], final);
        EXPECT_EQ(Dump()["active"]["afterMatchUI"], !final);
        manager().screens.afterMatchUI->SetActive(false);
        EXPECT_EQ(Dump()["battle"]["player"]["species"], species);
    }
}

// Sends one of two monsters onto the track by hand and starts a battle. Both must end in state 0,
// but only the one that was out may play the return sound. The player's fighter shows level 3, the
// higher of the two on the board.
TEST_F(Battle, ABattleCallsTheRunnersHome) {
    Record(0, MonsterName::spark, 3);
    Record(1, MonsterName::spark, 2);
    Load();
    Monster& runner = *monster(0);
    tile(0).MyMonsterToRunArea(runner.myMonsterSprite, runner.levelno);
    runner.monsterState = MonsterState::onArea;
    runner.ChangeLook(false);
    // Counted after the setup, so that only sounds caused by the battle add to it.
    int getBacks = ClipsPlayed("getBack");
    Play("battle spark evolution\nwait 0.5\n");
    json d = Dump();
    EXPECT_EQ(d["tiles"][0]["monster"]["state"], 0);
    EXPECT_EQ(d["tiles"][1]["monster"]["state"], 0);
    EXPECT_EQ(ClipsPlayed("getBack"), getBacks + 1);  // only the runner's
    EXPECT_EQ(d["battle"]["player"]["level"], 3);
}

TEST_F(Battle, OnlyAnEvolutionBattleAfterTheFirstRecordsTheVictory) {
    for (auto [hasFought, kind, recorded] :
         {std::tuple{0, "evolution", false}, {1, "quick", false}, {1, "evolution", true}}) {
        SCOPED_TRACE(std::string(kind) + " " + std::to_string(hasFought));
        prefs().SetInt("hasFought", hasFought);
        // The store outlives each round, so a victory left there would make a later case look
        // recorded.
        prefs().DeleteKey("infernovictory");
        Begin("inferno", kind);
        numbers().greenDamageMin = numbers().greenDamageMax = 1;
        TapAt(0);
        ASSERT_EQ(State()["winner"], "player");
        EXPECT_EQ(MData::HasVictory(MonsterName::inferno), recorded);
    }
}

TEST_F(Battle, ThePlayersMonsterWearsItsShinyLookAfterAShinyEvolution) {
    for (auto [charges, shiny] : {std::pair{0, false}, {2, true}}) {
        // Put in the store before the battle starts, which is when the fighter gets its look. The
        // rival stays normal in both cases.
        prefs().SetInt("shinyEvo", charges);
        Begin("inferno");
        EXPECT_EQ(battle().playerMonster->monsterRenderer->materials().front().name(),
                  shiny ? "monster/inferno/shiny" : "monster/inferno/normal");
        EXPECT_EQ(battle().rivalMonster->monsterRenderer->materials().front().name(), "monster/fleeck/normal");
    }
}

// A normal attack must be near the rival after 0.55 s and gone by 0.75 s. A heal stays where the
// healer stands and only turns, until its dissolve time has run out.
TEST_F(Battle, AttackEffectsFlyToTheOpponentOrRiseFromAHealer) {
    Begin("spark");
    engine::Vec3 rival = battle().rivalMonster->transform().position();
    engine::Vec3 player = battle().playerMonster->transform().position();
    // Searches the scene anew on each call, because effects disappear from it while the test is
    // running.
    auto effects = [this] { return world().FindObjectsOfType<Attack>(); };
    TapAt(0);
    ASSERT_EQ(effects().size(), 1u);
    Wait(0.55f);
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_LT(engine::Vec3::Distance(effects().front()->transform().position(), rival), 0.5f);
    Wait(0.2f);
    EXPECT_TRUE(effects().empty());

    Begin("cheefly");  // its high attack heals it
    ASSERT_EQ(battle().playerMonster->healAttackNo, 2);
    // The second Begin puts new fighters in place, so the positions read for the first battle no
    // longer serve.
    rival = battle().rivalMonster->transform().position();
    player = battle().playerMonster->transform().position();
    TapAt(0);
    ASSERT_EQ(effects().size(), 1u);
    Attack& heal = *effects().front();
    EXPECT_LT(engine::Vec3::Distance(heal.transform().position(), player), 1e-3f);
    Wait(0.15f);
    // Turned about the vertical axis towards the rival, and still where it rose.
    engine::Vec3 forward = heal.transform().forward(), towards = rival - player;
    towards.y = 0;
    EXPECT_NEAR(forward.y, 0, 1e-3);
    // The forward vector has length 1, so this dot product is the flat distance times the cosine
    // of the angle between them. 0.99 allows about 8 degrees of error.
    EXPECT_GT(forward.x * towards.x + forward.z * towards.z, 0.99f * towards.Length());
    EXPECT_LT(engine::Vec3::Distance(heal.transform().position(), player), 1e-3f);
    // The wait takes its length from the effect while that still exists; the reference must not be
    // used after this.
    Wait(heal.dissolveTime);
    EXPECT_TRUE(effects().empty());
}

TEST_F(Battle, AFullBattleByAimedTapsInEveryScene) {
    for (auto [scene, species] : {std::pair{"starter1", "inferno"}, {"starter2", "wolpupy"}, {"starter3", "cheefly"}}) {
        SCOPED_TRACE(scene);
        Begin(species, "evolution", scene);
        json won = PlayOut(true);
        EXPECT_EQ(won["winner"], "player");
        EXPECT_EQ(won["player"]["species"], species);
        EXPECT_GT(won["player"]["health"].get<float>(), 0);
        Wait(2.6f);
        ASSERT_TRUE(BackOnBoard());

        // Lost, the evolution battle comes back until it is won.
        Begin(species, "evolution", scene);
        // No Begin between the rounds: each defeat has to lead into a rematch by itself, which the
        // next PlayOut then plays.
        for (int defeat = 0; defeat < 2; ++defeat) {
            json lost = PlayOut(false);
            EXPECT_EQ(lost["winner"], "rival");
            // Waits until the rematch is running. PlayOut stops at once while the old battle still
            // counts as ended.
            Wait(3.6f);
            EXPECT_EQ(State()["player"]["health"], 1.0);
            EXPECT_EQ(State()["player"]["species"], species);
            EXPECT_FALSE(BackOnBoard());
        }
        EXPECT_EQ(PlayOut(true)["winner"], "player");
        Wait(2.6f);
        EXPECT_TRUE(BackOnBoard());
    }
}

// The shipped numbers: an attentive player wins every evolution battle within a few turns, a
// careless one (taps at random moments) loses some.
TEST_F(Battle, TheShippedNumbersRewardAttention) {
    constexpr int kBattles = 20;
    for (const char* species : {"spark", "inferizard", "traking"}) {
        SCOPED_TRACE(species);
        int attentiveWins = 0, carelessWins = 0, mostTurns = 0;
        for (int i = 0; i < kBattles; ++i) {
            // One fixed seed for each pair of battles makes the totals repeatable. The careless
            // battle continues the random sequence where the attentive one left it.
            engine::Random::Seed(100 + i);
            Begin(species, "quick");
            attentiveWins += PlayOut(true)["winner"] == "player";
            mostTurns = std::max(mostTurns, playerTurns_);
            Begin(species, "quick");
            // The second flag overrides the aim, so these taps come at random moments.
            carelessWins += PlayOut(true, true)["winner"] == "player";
        }
        EXPECT_EQ(attentiveWins, kBattles);
        EXPECT_LE(mostTurns, 8);
        // Strictly between none and all: careless tapping must be able to lose, yet must not be
        // hopeless.
        EXPECT_LT(carelessWins, kBattles);
        EXPECT_GT(carelessWins, 0);
    }
}

// Runs the game on a script and reads its status, errors and dumps. A bad line must stop the run
// with status 2 before any of the script is played: in the first refused script a valid dump
// stands ahead of the bad line, and still no dump comes out.
TEST(BattleCommand, StartsABattleOrRefusesTheLineBeforeAnyFrame) {
    auto run = testing::RunGame("battle wolph quick\nwait 0.6\ndump\n", {"--memory", "--scene", "starter2"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const json& b = run.last()["battle"];
    EXPECT_TRUE(b["running"]);
    EXPECT_TRUE(b["quick"]);
    EXPECT_EQ(b["player"]["species"], "wolph");
    EXPECT_EQ(b["turn"], "player");
    EXPECT_TRUE(b["gaugeSwinging"]);
    EXPECT_TRUE(run.last()["active"]["battleUI"]);
    EXPECT_FALSE(run.last()["active"]["levelUI"]);
    for (auto [script, message] :
         {std::pair{"dump\nbattle dragon quick\n", "script line 2: battle: 'dragon' is no species"},
          {"battle spark fast\n", "script line 1: battle: expected quick or evolution, not 'fast'"},
          {"battle spark\n", "script line 1: battle takes 2 argument(s), got 1"}}) {
        auto refused = testing::RunGame(script, {"--memory", "--scene", "starter1"});
        EXPECT_EQ(refused.status, 2) << script;
        EXPECT_TRUE(refused.dumps.empty()) << script;
        EXPECT_NE(refused.errors.find(message), std::string::npos) << refused.errors;
    }
}

// Breaks one rule at a time in a copy of the shipped battles and expects loading to fail with a
// message that names the file and, apart from the missing species, the exact entry.
TEST(BattleTemplates, AreCheckedAtLoad) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* message;
    };
    for (const Case& c :
         {Case{"a teen that ends its line", [](json& b) { b["battles"][1]["player"]["isFinalEvolution"] = true; },
               "battles[1].player.isFinalEvolution: must be false"},
          Case{"an adult that does not", [](json& b) { b["battles"][2]["rival"]["isFinalEvolution"] = false; },
               "battles[2].rival.isFinalEvolution: must be true"},
          Case{"out of order", [](json& b) { std::swap(b["battles"][0], b["battles"][1]); },
               "battles[0].species: expected \"spark\""},
          Case{"an unknown body", [](json& b) { b["battles"][3]["rival"]["looks"] = "dragon"; },
               "battles[3].rival.looks: names no species"},
          Case{"a heal number out of range", [](json& b) { b["battles"][4]["player"]["healAttackNo"] = 3; },
               "battles[4].player.healAttackNo"},
          Case{"an empty attack name", [](json& b) { b["battles"][5]["player"]["lowAttackStr"] = ""; },
               "battles[5].player.lowAttackStr: must be 1 to 24 characters"},
          Case{"a species missing", [](json& b) { b["battles"].erase(12); }, "battles"}}) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        // The whole set of content files is copied, so the edited battles are the only thing that
        // can make the load fail.
        for (const char* file : {"tuning.json", "monsters.json", "scenes.json", "battles.json"})
            std::filesystem::copy_file(DefaultContentFolder() + "/" + file, folder.File(file));
        json battles = json::parse(std::ifstream(folder.File("battles.json")));
        c.edit(battles);
        // The temporary stream is flushed and closed at the end of this statement, so the loader
        // below reads the complete file.
        std::ofstream(folder.File("battles.json")) << battles.dump();
        try {
            LoadContent(folder.File(""));
            // Reached only if nothing was thrown. It records the failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("battles.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace lapmon
