/*
 * Starts a game scene on simulated frames over an in-memory store and checks what its manager
 * reads from that store, looks up, and does with the camera and the panels. The fixture's tests
 * write their stored values first where the start should read them, then load, then step frames
 * and look at the manager. Time passes only through those steps, so a wait or a camera move is
 * measured by counting frames. The fresh-start test instead runs a one-line script through the
 * whole game and reads its dump.
 */
#include "game/manager/kelm_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/physics/camera.h"
#include "engine/runtime/engine.h"
#include "game/board/monster.h"
#include "game/scenes/scenes.h"
#include "tests/support/run_game.h"
#include "tests/support/shipped_tuning.h"

namespace lapmon {
namespace {

// At this step 15 frames are 0.25 s, 30 are half a second and 60 a second; the tests add a frame
// or so beyond a limit to absorb rounding.
constexpr float kFrame = 1.0f / 60;

// A started game scene over a memory store, driven frame by frame.
class GameScene : public ::testing::Test {
protected:
    // The name must be a registered scene, because the index is dereferenced unchecked. The one
    // frame at the end lets the loaded scene run before a test looks at it.
    void Load(const std::string& scene = "starter1") {
        RegisterScenes(engine_.world(), data_);
        engine_.world().LoadSceneNow(*engine_.world().SceneIndex(scene));
        Frames(1);
    }
    void Frames(int n, engine::RawInput input = {}) {
        for (int i = 0; i < n; ++i) engine_.Step(kFrame, input);
    }
    // Needs a loaded scene first, since the live pointer is dereferenced as it stands.
    KelmManager& manager() { return *KelmManager::live; }

    // Declared before the engine, so it is built first and destroyed last, outliving the world
    // whose scenes are registered with it.
    GameData data_ = LoadGameData(DefaultContentFolder());
    engine::Engine engine_{engine::Prefs::InMemory()};
};

TEST(GameStart, AFreshGameStartsWithTheScenesStarterLine) {
    const EconomyTuning& economy = testing::ShippedTuning().economy;
    for (auto [scene, starter] : {std::pair{"starter1", "spark"}, {"starter2", "wolpupy"}, {"starter3", "cheeck"}}) {
        auto run = testing::RunGame("dump\n", {"--memory", "--scene", scene});
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto& d = run.last();
        EXPECT_EQ(d["starterMonster"], starter) << scene;
        EXPECT_EQ(d["coin"], economy.startCoins);
        EXPECT_EQ(d["coinPerSpawn"], economy.startPrice);
        EXPECT_EQ(d["starterSpawnLevel"], 1);
        EXPECT_EQ(d["evolutionLine"], 0);
        // The starting price is already in the store after the start, so a fresh game writes it as
        // well as showing it.
        EXPECT_EQ(d["store"]["lastCPS"], economy.startPrice);
        EXPECT_EQ(d["texts"]["coinMainText"], KelmManager::MoneyToText(economy.startCoins));
        EXPECT_EQ(d["texts"]["coinPerSpawnText"], KelmManager::MoneyToText(economy.startPrice));
    }
}

TEST_F(GameScene, StoredProgressIsReadAndDamagedIndicesAreClamped) {
    // A stored zero is real progress and must not be taken for a missing key, which would give the
    // starting coins.
    engine_.prefs().SetInt("coin", 0);
    engine_.prefs().SetInt("starterNo", 99);
    engine_.prefs().SetInt("starterLevel", 2);
    Load();
    EXPECT_EQ(manager().coin, 0);
    // The store counts from zero and the spawn level from one: a stored 2 gives 3, as a fresh
    // store gives 1.
    EXPECT_EQ(manager().starterSpawnLevel, 3);
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::lastDumb);

    // A change in the store reaches a running manager only when it fetches again. Too high an
    // index, 99, landed on the last entry; a negative one lands on the first.
    engine_.prefs().SetInt("starterNo", -4);
    manager().FetchData();
    EXPECT_EQ(manager().starterMonster->monsterName, MonsterName::spark);
}

TEST_F(GameScene, APastTheEndLineShowsTheEndOfContentPanel) {
    engine_.prefs().SetInt("evolutionLine", 12);
    Load();
    EXPECT_TRUE(manager().screens.waitForUpdatesUI->activeInHierarchy());
}

TEST_F(GameScene, CatalogueLookups) {
    Load("starter2");
    KelmManager& m = manager();
    EXPECT_EQ(m.FindIndexOfName(MonsterName::wolpupy), 0);
    // The catalogue's order depends on the scene: here the wolf's line comes first, which puts
    // spark at 3.
    EXPECT_EQ(m.FindIndexOfName(MonsterName::spark), 3);
    EXPECT_EQ(m.FindNextMonster(MonsterName::wolph)->monsterName, MonsterName::werewolph);
    EXPECT_EQ(m.FindNextMonster(MonsterName::lastDumb), nullptr);
    EXPECT_EQ(m.GetLastMonster(), MonsterName::traking);
    EXPECT_EQ(m.FindHighestLevelMonster(), 0);  // templates are inactive, so they do not count
    EXPECT_TRUE(m.IsItCoinFirst());
}

TEST_F(GameScene, FingerPositionProjectsThePointerOntoTheGround) {
    Load();
    engine::Camera* camera = engine::Camera::main();
    engine::Vec3 target{0.7f, 0, -1.2f};
    engine::Vec3 screen = camera->WorldToScreenPoint(target);
    Frames(1, {false, {screen.x, screen.y}, false});
    engine::Vec3 p = manager().FingerPosition();
    EXPECT_NEAR(p.x, target.x, 1e-2);
    EXPECT_NEAR(p.z, target.z, 1e-2);
    // The height is a fixed 0.5 above the target's 0; only x and z come from the pointer.
    EXPECT_EQ(p.y, 0.5f);
    ASSERT_NE(manager().hit.collider, nullptr);
    EXPECT_EQ(manager().hit.collider->gameObject().name(), "ground");
    std::optional<engine::RaycastHit> ground = manager().PointerGroundHit();
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->collider, manager().hit.collider);
    EXPECT_NEAR(ground->point.x, target.x, 1e-2);

    manager().kameraObject->SetEulerAngles({-30, 0, 0});  // looking at the sky
    engine::Vec3 miss = manager().FingerPosition();
    // A miss gives this fixed point and also clears the hit, so the ground found by the earlier
    // call does not linger.
    EXPECT_EQ(miss, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(manager().hit.collider, nullptr);
    EXPECT_FALSE(manager().PointerGroundHit());
}

// Into a battle the rig slides; back to the board it cuts, so that the board's interface never
// stands over the empty field between them.
TEST_F(GameScene, SwitchKameraModeMovesTheRigAndLensInHalfASecondAndCutsBackToTheBoard) {
    Load();
    KelmManager& m = manager();
    m.SwitchKameraMode(true);
    // Halfway through the move, at 0.25 s, the lens must lie strictly between its two ends, which
    // a cut would fail.
    Frames(15);
    EXPECT_GT(engine::Camera::main()->fieldOfView(), 5.5f);
    EXPECT_LT(engine::Camera::main()->fieldOfView(), 20);
    Frames(16);
    EXPECT_NEAR(engine::Vec3::Distance(m.kameraObject->position(), m.battleCamPoint->position()), 0, 1e-3);
    EXPECT_LT(engine::Quat::Angle(m.kameraObject->rotation(), m.battleCamPoint->rotation()), 0.1f);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView(), 20);
    m.SwitchKameraMode(false);
    Frames(1);
    EXPECT_NEAR(engine::Vec3::Distance(m.kameraObject->position(), m.areaCamPoint->position()), 0, 1e-3);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView(), 5.5f);
}

TEST_F(GameScene, DeleteAllDataAndStartOverEmptiesTheStoreAndLoadsTheFirstScene) {
    Load("starter3");
    engine_.prefs().SetInt("coin", 5);
    engine_.prefs().SetString("services.deviceKey", "abc");
    manager().DeleteAllDataAndStartOver();
    EXPECT_TRUE(engine_.prefs().Entries().empty());
    // The store is emptied at once, but the scene changes only on the next frame.
    EXPECT_TRUE(engine_.world().sceneLoadPending());
    Frames(1);
    EXPECT_EQ(engine_.world().sceneIndex(), 0);
}

TEST_F(GameScene, CameraFocusToVictorWaitsASecondThenHidesTheBattleInterface) {
    Load();
    KelmManager& m = manager();
    m.screens.battleUI->SetActive(true);
    engine::Transform& look = m.battleCamPoint->gameObject().transform();
    m.CameraFocusToVictor({3, 4, 5}, look);
    // At 59 frames, about 0.98 s, the wait still holds; two more pass the second. The 31 after
    // that cover the half-second move.
    Frames(59);
    EXPECT_TRUE(m.screens.battleUI->activeSelf());
    Frames(2);
    EXPECT_FALSE(m.screens.battleUI->activeSelf());
    Frames(31);
    EXPECT_NEAR(engine::Vec3::Distance(m.kameraObject->position(), {3, 4, 5}), 0, 1e-3);
}

// A camera request takes over from the one before: a focus on the victor that is still waiting
// never sets off once the camera was sent elsewhere.
TEST_F(GameScene, ALaterCameraRequestTakesOverFromAnEarlierOne) {
    Load();
    KelmManager& m = manager();
    m.screens.battleUI->SetActive(true);
    m.CameraFocusToVictor({3, 4, 5}, m.battleCamPoint->gameObject().transform());
    Frames(30);
    m.SwitchKameraMode(true);
    // This reaches frame 120, past the 92 the focus would have needed, so a battle interface still
    // up shows that the earlier request was dropped, not just outrun.
    Frames(90);
    EXPECT_NEAR(engine::Vec3::Distance(m.kameraObject->position(), m.battleCamPoint->position()), 0, 1e-3);
    EXPECT_TRUE(m.screens.battleUI->activeSelf());

    m.SwitchKameraMode(false);
    Frames(15);
    m.CameraFocusToVictor({3, 4, 5}, m.battleCamPoint->gameObject().transform());
    Frames(92);
    EXPECT_NEAR(engine::Vec3::Distance(m.kameraObject->position(), {3, 4, 5}), 0, 1e-3);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView(), 5.5f) << "the focus leaves the lens alone";
}

}  // namespace
}  // namespace lapmon
