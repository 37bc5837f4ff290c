#include "game/battle/cpi_battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/input/input.h"
#include "tests/game/board_fixture.h"

namespace lapmon {
namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60;
// Degrees below which a rotation reads as unchanged (float noise of the angle between two).
constexpr float kStill = 0.5f;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The stand-alone battle scene, played through the script driver; the start's camera move is over.
class StandaloneBattle : public testing::BoardScene {
protected:
    void SetUp() override {
        Load("battle");
        Frames(60);
    }
    CPIBattle& battle() { return *world().FindFirstObjectOfType<CPIBattle>(); }
    nlohmann::json State() { return Dump()["standaloneBattle"]; }
    double Now() { return world().time().time; }
    // Plays frames of `dt` until `done` holds; returns the seconds it took.
    double FramesUntil(const std::function<bool()>& done, float dt = kFrame, int limit = 60 * 60) {
        double start = Now();
        bool happened = done();
        for (int i = 0; i < limit && !happened; ++i) {
            engine_.Step(dt);
            happened = done();
        }
        EXPECT_TRUE(happened) << "never happened";
        return Now() - start;
    }
    void UntilIdle() {
        FramesUntil([this] { return battle().gameState == GameState::idle; });
    }
    float ButtonsHeight() { return battle().buttons->position().y; }
};

// Through the fire attack and the spit that answers it, then the rock throw and the dig that
// answers it, sampled every tenth of a second: each fighter above the ground stands whole on the
// canvas, in every shot and in every camera move between shots, and the lens never turns fish-eyed.
TEST_F(StandaloneBattle, BothFightersStayWholeThroughEveryShotOfTheAttacks) {
    const float ownLens = Dump()["fightersInView"]["fieldOfView"];
    auto lookUntil = [this, ownLens](const std::function<bool()>& done, const char* attack) {
        int looked = 0;
        for (int step = 0; step < 300 && !done(); ++step) {
            Play("wait 0.1\n");
            nlohmann::json view = Dump()["fightersInView"];
            EXPECT_LE(view["fieldOfView"].get<float>(), 1.3f * ownLens) << attack << " at " << Now() << " s";
            for (const auto& [name, fighter] : view["fighters"].items()) {
                if (!fighter["aboveGround"]) continue;
                ++looked;
                const nlohmann::json& box = fighter["screen"];
                float x = box[0], y = box[1], w = box[2], h = box[3];
                const engine::Vec2 canvas = engine::Input::kReferenceScreenSize;
                EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= canvas.x && y + h <= canvas.y)
                    << attack << ": " << name << " at " << Now() << " s is [" << x << ", " << y << ", " << w << ", "
                    << h << "] with the lens at " << view["fieldOfView"];
            }
        }
        EXPECT_GT(looked, 20) << attack;
    };
    auto is = [this](GameState state) { return [this, state] { return battle().gameState == state; }; };
    Play("tap fireBtn\n");
    lookUntil(is(GameState::enemyAttacks), "fire");
    lookUntil(is(GameState::idle), "spit");
    Play("wait 1\ntap groundBtn\n");
    lookUntil(is(GameState::enemyAttacks), "rock throw");
    lookUntil(is(GameState::idle), "dig");
}

TEST_F(StandaloneBattle, ButtonTapsPlayABattleToItsEndAndAZeroFillEndsItForGood) {
    // Amounts that reach exactly zero: two player hits empty the enemy's bar.
    battle().playerDamageAmount = 0.5f;
    battle().enemyDamageAmount = 0.25f;
    const float shownHeight = ButtonsHeight();
    EXPECT_EQ(State()["gameState"], "idle");
    EXPECT_EQ(State()["nextEnemyAttack"], "spit");

    Play("tap fireBtn\n");
    EXPECT_EQ(State()["gameState"], "playerAttacks");
    // The enemy's turn follows by itself; then the buttons come back.
    FramesUntil([this] { return battle().gameState == GameState::enemyAttacks; });
    EXPECT_FLOAT_EQ(battle().enemyHealthFill->fillAmount(), 0.5f);
    UntilIdle();
    Play("wait 1\n");
    EXPECT_FLOAT_EQ(battle().playerHealthFill->fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(ButtonsHeight(), shownHeight);
    EXPECT_EQ(State()["nextEnemyAttack"], "digGround");

    Play("tap groundBtn\nwait 10\n");
    nlohmann::json state = State();
    EXPECT_EQ(state["gameState"], "ended");
    EXPECT_EQ(state["enemyHealth"], 0.0);
    EXPECT_EQ(state["playerHealth"], 0.75);
    EXPECT_EQ(state["turn"], "none");
    // The enemy's turn was called and did nothing, but its alternation went on.
    EXPECT_EQ(state["nextEnemyAttack"], "spit");
    EXPECT_LT(ButtonsHeight(), 0);
    EXPECT_EQ(battle().enemyObj->localScale(), (Vec3{0, 0, 0}));

    // Nothing restarts it: the parked button cannot be tapped, and its handler does nothing.
    EXPECT_FALSE(Dump()["visible"]["fireBtn"]);
    battle().PlayerFireAttack();
    Play("wait 10\n");
    EXPECT_EQ(State()["gameState"], "ended");
    EXPECT_EQ(State()["playerHealth"], 0.75);
    EXPECT_LT(ButtonsHeight(), 0);
}

TEST_F(StandaloneBattle, APressWhileAnAttackPlaysDoesNothing) {
    Play("tap fireBtn\nwait 0.5\n");
    size_t routines = world().RoutineCount(battle());
    battle().PlayerGroundAttack();
    battle().PlayerFireAttack();
    battle().EnemyDigGroundAttack();
    EXPECT_EQ(world().RoutineCount(battle()), routines);
    FramesUntil([this] { return battle().gameState == GameState::enemyAttacks; });
    battle().PlayerFireAttack();
    UntilIdle();
    EXPECT_FLOAT_EQ(battle().enemyHealthFill->fillAmount(), 1 - battle().playerDamageAmount);
    EXPECT_FLOAT_EQ(battle().playerHealthFill->fillAmount(), 1 - battle().enemyDamageAmount);
}

TEST_F(StandaloneBattle, SpaceCutsACameraMoveShortAndGoesToTheNextViewpoint) {
    CPIBattle& b = battle();
    ExpectNear(b.cam->position(), b.camIdle->position());
    Play("key space\nframes 5\n");
    EXPECT_EQ(State()["camera"]["state"], "player");
    Vec3 midway = b.cam->position();
    EXPECT_GT(Vec3::Distance(midway, b.camPlayer->position()), 0.5f);

    // The move to the player stops where it stands; only the move to the enemy goes on.
    Play("key space\n");
    EXPECT_EQ(State()["camera"]["state"], "enemy");
    Play("wait " + std::to_string(b.toEnemySpeed) + "\n");
    ExpectNear(b.cam->position(), b.camEnemy->position());

    Play("key space\nframes 3\nkey space\n");
    EXPECT_EQ(State()["camera"]["state"], "player");
    Play("wait " + std::to_string(b.toPlayerSpeed) + "\n");
    ExpectNear(b.cam->position(), b.camPlayer->position());
    Play("key space\nkey space\nwait " + std::to_string(b.toIdleSpeed) + "\n");
    EXPECT_EQ(State()["camera"]["state"], "idle");
    ExpectNear(b.cam->position(), b.camIdle->position());
}

TEST_F(StandaloneBattle, TheFireAttacksCameraPointIsTwoThirdsOfTheViewpointsSum) {
    CPIBattle& b = battle();
    const Vec3 expected = (b.camEnemy->position() + b.camPlayer->position()) * (2.0f / 3);
    b.PlayerFireAttack();
    Play("wait " + std::to_string(b.toPlayerSpeed) + "\n");
    ExpectNear(b.cam->position(), expected);
    // Not the midpoint.
    EXPECT_GT(Vec3::Distance(expected, (b.camEnemy->position() + b.camPlayer->position()) * 0.5f), 1);
}

// The fire leaves the player's mouth and reaches the enemy as the enemy starts to burn, the second
// attack's from the mouth again.
TEST_F(StandaloneBattle, TheFireFliesFromTheMouthToTheEnemyAndLandsAsTheBurnStarts) {
    CPIBattle& b = battle();
    const Vec3 mouth = b.fireAttackFx->transform().position();
    const Vec3 burn = b.fireAttackBurntFx->transform().position();
    ASSERT_GT(Vec3::Distance(mouth, burn), 2);
    for (int attack = 0; attack < 2; ++attack) {
        SCOPED_TRACE(attack);
        b.PlayerFireAttack();
        FramesUntil([&] { return b.fireAttackFx->activeSelf(); });
        EXPECT_LT(Vec3::Distance(b.fireAttackFx->transform().position(), mouth), 0.1f);
        Vec3 was = b.fireAttackFx->transform().position();
        Play("frames 10\n");
        EXPECT_LT(Vec3::Distance(b.fireAttackFx->transform().position(), burn), Vec3::Distance(was, burn));
        FramesUntil([&] { return b.fireAttackBurntFx->activeSelf(); });
        EXPECT_LT(Vec3::Distance(b.fireAttackFx->transform().position(), burn), 0.1f);
        UntilIdle();
    }
}

// The fire's approach frames the player with its target: the two together are large and about the
// middle of the canvas, not a small pair in a corner.
TEST_F(StandaloneBattle, TheFireApproachFramesThePlayerAndItsTargetLargeAndCentred) {
    CPIBattle& b = battle();
    b.PlayerFireAttack();
    Play("wait " + std::to_string(b.toPlayerSpeed * 1.05f) + "\n");
    const nlohmann::json fighters = Dump()["fightersInView"]["fighters"];
    ASSERT_EQ(fighters.size(), 2u);
    float x0 = 1e9f, x1 = -1e9f;
    for (const auto& [name, fighter] : fighters.items()) {
        const nlohmann::json& box = fighter["screen"];
        x0 = std::min(x0, box[0].get<float>());
        x1 = std::max(x1, box[0].get<float>() + box[2].get<float>());
    }
    const float width = engine::Input::kReferenceScreenSize.x;
    EXPECT_GT(x1 - x0, 0.6f * width);
    EXPECT_LT(std::fabs((x0 + x1) / 2 - width / 2), 0.15f * width);
}

TEST_F(StandaloneBattle, TheRockComesBackHomeFromTwoUnitsBelowAfterEachGroundAttack) {
    CPIBattle& b = battle();
    const Vec3 home = b.rock->position();
    for (int attack = 0; attack < 2; ++attack) {
        b.PlayerGroundAttack();
        // After the hit the rock is gone to nothing; then it rises from below its home.
        FramesUntil([&] { return b.rock->localScale().x == 0; });
        FramesUntil([&] { return b.rock->localScale().x == 1; });
        Vec3 risen = b.rock->position();
        EXPECT_NEAR(risen.x, home.x, 1e-4f);
        EXPECT_NEAR(risen.z, home.z, 1e-4f);
        EXPECT_NEAR(risen.y, home.y - 2, 2 * kFrame / 0.5f + 1e-4f);
        Play("wait 0.6\n");
        ExpectNear(b.rock->position(), home, 1e-4f);
        UntilIdle();
        FramesUntil([&] { return b.gameState == GameState::idle && ButtonsHeight() > 0; });
        Play("wait 1\n");
    }
}

TEST_F(StandaloneBattle, TheDigSpinIsCountedInFramesAndSpeedsUpByThreePerSecond) {
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(dt);
        CPIBattle& b = battle();
        ASSERT_EQ(b.gameState, GameState::idle);
        b.EnemyDigGroundAttack();
        engine::Quat before = b.enemyObj->rotation();
        auto turnedSince = [&] {
            engine::Quat now = b.enemyObj->rotation();
            float turned = engine::Quat::Angle(before, now);
            before = now;
            return turned;
        };
        float turned = 0;
        FramesUntil([&] { return (turned = turnedSince()) > kStill; }, dt);
        const double start = Now();
        // Each frame turns by 500 x m x frame time, and m grows by 3 x frame time after each turn.
        float m = 1;
        int turning = 0;
        while (turned > kStill) {
            ++turning;
            EXPECT_NEAR(turned, 500 * m * dt, 0.05f) << "frame " << turning;
            m += 3 * dt;
            engine_.Step(dt);
            turned = turnedSince();
        }
        EXPECT_EQ(turning, 60);
        EXPECT_NEAR(Now() - start, 60 * dt, dt / 2);  // its length follows the frame rate
        UntilIdle();
        Play("wait 3\n");
        engine_.Step(kFrame);
    }
}

// Each sequence's length, from its entry point to its hand-over, at 60 frames a second.
TEST_F(StandaloneBattle, EachSequenceLastsItsLengthWithinOneFrame) {
    CPIBattle& b = battle();
    const float t = b.toPlayerSpeed, u = b.toEnemySpeed, i = b.toIdleSpeed;
    auto enemyTurns = [&] { return b.gameState == GameState::enemyAttacks; };
    auto idle = [&] { return b.gameState == GameState::idle; };
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<bool()> handedOver;
        double length;
    };
    for (const Case& c :
         {Case{"ground", [&] { b.PlayerGroundAttack(); }, enemyTurns, 1.1 * t + 3.85 + 2 * i},
          Case{"fire", [&] { b.PlayerFireAttack(); }, enemyTurns, 1.1 * t + 4.5 + 2 * i},
          Case{"dig", [&] { b.EnemyDigGroundAttack(); }, idle, 1.1 * u + 60 * kFrame + b.digTime + 2.05},
          Case{"spit", [&] { b.EnemySpitAttack(); }, idle, 1.1 * u + 1.85}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(b.gameState, GameState::idle);
        c.start();
        EXPECT_NEAR(FramesUntil(c.handedOver), c.length, kFrame);
        // Let the enemy's answer, if any, play out and the panels settle.
        UntilIdle();
        Play("wait 3\n");
    }
}

}  // namespace
}  // namespace lapmon
