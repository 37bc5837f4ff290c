#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/battle/battle_manager.h"
#include "game/core/m_data.h"
#include "game/launch/load_scene_ab.h"
#include "game/launch/starter_picker.h"
#include "game/manager/kelm_manager.h"
#include "game/scenes/scenes.h"
#include "game/services/qn_data_manager.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace lapmon {
namespace {

using engine::SimulatedAdNetwork;

// The launch, the picker and the game scenes over the services root, from build index 0 or any
// scene by name, on simulated frames.
class LaunchFlow : public ::testing::Test {
protected:
    LaunchFlow() { engine::Random::Seed(7); }

    void Start(const std::string& scene = "launch", SimulatedAdNetwork::Mode ads = SimulatedAdNetwork::Mode::Ready,
               QnConfig config = testing::TestConfig()) {
        config.testA = data_.services.testA;
        config.testB = data_.services.testB;
        run_.emplace(config, ads);
        for (auto& [key, value] : stored_) run_->engine.prefs().SetInt(key, value);
        RegisterScenes(world(), data_);
        world().LoadSceneNow(*world().SceneIndex(scene));
    }
    engine::World& world() { return run_->world(); }
    engine::Prefs& prefs() { return run_->engine.prefs(); }
    void RunFor(float seconds) { run_->RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, float seconds) { return run_->RunUntil(condition, seconds); }
    const std::string& scene() { return world().sceneName(); }
    bool Shown(const char* name) {
        engine::GameObject* object = world().Find(name);
        return object && object->activeInHierarchy();
    }
    // A press on a button the player can see and press.
    void Press(const char* name) {
        engine::GameObject* object = world().Find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown";
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_TRUE(button->IsInteractable()) << name;
        button->Click();
    }
    static bool Near(engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-4f;
    }
    StarterPicker& picker() { return *world().FindFirstObjectOfType<StarterPicker>(); }
    engine::RigidBody& diceBody() { return *picker().diceRB; }
    // The dice face whose picture looks most squarely at the camera.
    const engine::Transform* FaceTurnedToCamera() {
        const engine::Transform* best = nullptr;
        float bestDot = 0.8f;
        for (const engine::Ref<engine::Transform>& face : picker().facePictures) {
            engine::Vec3 toCamera = (picker().kamera->position() - face->position()).Normalized();
            float dot = engine::Vec3::Dot(face->rotation() * engine::Vec3{0, 0, -1}, toCamera);
            if (dot > bestDot) bestDot = dot, best = face.get();
        }
        return best;
    }
    bool DiceStopped() { return picker().DiceVel() == 0 && diceBody().isKinematic && picker().theStarter; }
    // From the throw until the starter shows.
    bool ThrownAndAtRest() {
        return RunUntil([this] { return !diceBody().isKinematic; }, 1) &&
               RunUntil([this] { return DiceStopped(); }, 10);
    }
    // From the press of the start button until the starter shows; the seconds it took, if it did.
    std::optional<float> RollToRest() {
        Press("startButton");
        double from = world().time().time;
        if (!ThrownAndAtRest()) return std::nullopt;
        return static_cast<float>(world().time().time - from);
    }
    int Stored(kword key) { return prefs().GetInt(MData::KeyOf(key)); }
    // From build index 0 to the picker, as a player starts.
    bool LaunchToPicker() {
        Start();
        return RunUntil([this] { return scene() == "picker"; }, LaunchSeconds() + 0.1f);
    }
    // The start-of-game battle is on: the battle interface up and, once its bar has grown, the
    // gauge swinging for the opening species; not a quick battle.
    bool OpeningBattleRuns() {
        auto* battle = world().FindFirstObjectOfType<BattleManager>();
        if (!battle || !Shown("battleUI") || Shown("levelUI")) return false;
        nlohmann::json state;
        battle->AddToDump(state);
        return state["battle"]["running"] == true && state["battle"]["quick"] == false &&
               state["battle"]["player"]["species"] == "inferizard" && state["battle"]["gaugeSwinging"] == true;
    }
    // From the rest to a pick button that takes presses.
    float PanelSeconds() const { return tuning().picker.panelDelay + tuning().picker.pickDelay + 0.1f; }
    const Tuning& tuning() const { return data_.content.tuning; }
    // From the launch to the picker.
    float LaunchSeconds() const { return tuning().launch.abStuffDelay + tuning().launch.loadSceneDelay; }

    GameData data_ = LoadGameData(DefaultContentFolder());
    std::map<std::string, int> stored_;
    std::optional<testing::ServicesRun> run_;
};

TEST_F(LaunchFlow, AFreshStoreLaunchesMarksTheOpeningBattleAndOpensThePickerOneAndAHalfSecondsLater) {
    Start();
    EXPECT_EQ(scene(), "launch");
    EXPECT_EQ(Stored(kword::fightOnStart), 1);
    RunFor(LaunchSeconds() - 0.05f);
    EXPECT_EQ(scene(), "launch");
    RunFor(0.1f);
    EXPECT_EQ(scene(), "picker");
    EXPECT_TRUE(Shown("startUI"));
    EXPECT_FALSE(Shown("selectionUI"));
}

// Every seed's dice comes to rest, at exactly zero speed, within a few seconds and on a face; each
// face comes up, the face turned to the player shows the face read, upright, and the starter shown
// is the one of that face.
TEST_F(LaunchFlow, TwoHundredThrowsAllComeToRestOnAFaceAndShowItsStarter) {
    constexpr std::array<const char*, 3> kModels = {"spark", "wolpupy", "cheeck"};
    std::map<MonsterName, int> faces;
    float slowest = 0;
    for (int seed = 0; seed < 200; ++seed) {
        engine::Random::Seed(seed);
        Start("picker");
        std::optional<float> seconds = RollToRest();
        ASSERT_TRUE(seconds) << "seed " << seed << " never came to rest";
        slowest = std::max(slowest, *seconds);
        ASSERT_EQ(diceBody().velocity, engine::Vec3{}) << "seed " << seed;
        const MonsterName face = picker().starterName;
        ++faces[face];
        const engine::Transform* shown = FaceTurnedToCamera();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->gameObject().GetComponent<engine::Image>()->sprite(),
                  "monster/" + std::string(ToString(face)) + "/head")
            << "seed " << seed;
        engine::Vec3 up = shown->rotation() * engine::Vec3{0, 1, 0};
        EXPECT_GT(up.y, 0.5f) << "seed " << seed << ": the picture is not upright";
        // Off the middle, it turns a little sideways to face the camera.
        EXPECT_NEAR(up.x, 0, 0.15f) << "seed " << seed << ": the picture leans";
        EXPECT_EQ(picker().theStarter->gameObject().name(), kModels[static_cast<int>(face) / 3]) << "seed " << seed;
    }
    EXPECT_LT(slowest, 6.0f + tuning().picker.resultSeconds) << "the slowest throw took " << slowest << " s";
    for (MonsterName face : {MonsterName::spark, MonsterName::wolpupy, MonsterName::cheeck})
        EXPECT_GT(faces[face], 0) << ToString(face) << " never came up";
    std::cout << "faces over 200 seeds: spark " << faces[MonsterName::spark] << ", wolpupy "
              << faces[MonsterName::wolpupy] << ", cheeck " << faces[MonsterName::cheeck] << "; slowest rest "
              << slowest << " s\n";
}

// A dice resting with its "1" bar upright shows the wolf and picking it stores 2 at once; about
// 5.5 s later its game scene loads and the start-of-game battle the launch asked for begins.
TEST_F(LaunchFlow, PickingStoresTheFaceAtOnceAndLoadsItsSceneWithTheOpeningBattleAfterTheFight) {
    for (int seed = 0;; ++seed) {
        ASSERT_LT(seed, 30) << "no seed rolled the wolf";
        engine::Random::Seed(seed);
        ASSERT_TRUE(LaunchToPicker());
        ASSERT_TRUE(RollToRest());
        if (picker().starterName == MonsterName::wolpupy) break;
    }
    EXPECT_EQ(picker().theStarter->gameObject().name(), "wolpupy");
    RunFor(tuning().picker.panelDelay + 0.05f);
    EXPECT_TRUE(Shown("selectionUI"));
    EXPECT_FALSE(world().Find("pickBtn")->GetComponent<engine::Button>()->IsInteractable()) << "taken too early";
    RunFor(tuning().picker.pickDelay);
    Press("pickBtn");
    EXPECT_EQ(Stored(kword::starterPicked), 2);
    EXPECT_FALSE(Shown("selectionUI"));
    double pressed = world().time().time;
    bool pictureFaded = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (scene() != "picker") return true;
            const engine::Image* picture = picker().beeSprite.get();
            pictureFaded = picture && Near(picture->color(), picker().fadedColor);
            return false;
        },
        8));
    EXPECT_TRUE(pictureFaded) << "the bee's picture had not faded before the scene changed";
    EXPECT_EQ(scene(), "starter2");
    // The bee's flight, the starter's drop and the camera's last turn take 2.95 s between the two waits.
    EXPECT_NEAR(world().time().time - pressed, tuning().picker.actionDelay + 2.95 + tuning().picker.sceneLoadDelay,
                0.1);
    RunFor(1);
    EXPECT_TRUE(OpeningBattleRuns());
    EXPECT_EQ(Stored(kword::hasFought), 0);
}

TEST_F(LaunchFlow, AStoredStarterLoadsItsSceneAsSoonAsThePickerStartsShowingNothing) {
    stored_ = {{"starterPicked", 2}};
    Start("picker");
    EXPECT_FALSE(Shown("startUI"));
    RunFor(1.0f / 60);
    EXPECT_EQ(scene(), "starter2");
}

TEST_F(LaunchFlow, ALaterStartPassesThroughTheLaunchSceneAndThePickerToTheGame) {
    stored_ = {{"starterPicked", 3}, {"fightOnStart", 0}};
    Start();
    EXPECT_EQ(Stored(kword::fightOnStart), 1);
    RunFor(LaunchSeconds() - 0.05f);
    EXPECT_EQ(scene(), "launch");
    ASSERT_TRUE(RunUntil([this] { return scene() == "starter3"; }, 0.2f));
}

// A player who won the opening battle empties the store from the game: the launch, the picker
// from its start, and after the pick the opening battle once more.
TEST_F(LaunchFlow, AFullResetFromTheGameLeadsBackThroughTheLaunchAndThePickerToTheOpeningBattle) {
    stored_ = {{"starterPicked", 1}, {"hasFought", 1}, {"evolutionLine", 1}};
    Start("starter1");
    RunFor(0.5f);
    ASSERT_FALSE(OpeningBattleRuns());
    prefs().SetInt(MData::KeyOf(kword::fightOnStart), 0);
    KelmManager::live->DeleteAllDataAndStartOver();
    RunFor(1.0f / 60);
    EXPECT_EQ(scene(), "launch");
    EXPECT_EQ(Stored(kword::fightOnStart), 1);
    EXPECT_FALSE(prefs().HasKey(MData::KeyOf(kword::starterPicked)));
    EXPECT_FALSE(prefs().HasKey(MData::KeyOf(kword::hasFought)));
    ASSERT_TRUE(RunUntil([this] { return scene() == "picker"; }, LaunchSeconds() + 0.1f));
    RunFor(0.5f);
    EXPECT_EQ(scene(), "picker");
    EXPECT_TRUE(Shown("startUI"));
    ASSERT_TRUE(RollToRest());
    RunFor(PanelSeconds());
    Press("pickBtn");
    const int picked = Stored(kword::starterPicked);
    ASSERT_TRUE(RunUntil([this] { return scene() != "picker"; }, 8));
    EXPECT_EQ(scene(), "starter" + std::to_string(picked));
    RunFor(1);
    EXPECT_TRUE(OpeningBattleRuns());
    EXPECT_EQ(Stored(kword::evolutionLine), 0);
}

// One closed advert changes nothing; two presses while the next one loads start one wait and
// show one advert, and its reward rolls again.
TEST_F(LaunchFlow, ReRollNeedsARewardedAdvertAndTwoPressesShowOnlyOne) {
    Start("picker");
    ASSERT_TRUE(RollToRest());
    RunFor(PanelSeconds());
    run_->network.SetNextOutcome(SimulatedAdNetwork::Outcome::Close);
    Press("reRollButton");
    RunFor(0.1f);
    EXPECT_EQ(run_->network.ShownCount(), 1);
    EXPECT_TRUE(Shown("selectionUI")) << "a closed advert rolled again";
    EXPECT_FALSE(run_->ads().IsRewardedAdReady());

    Press("reRollButton");
    Press("reRollButton");
    EXPECT_TRUE(picker().adCalled);
    EXPECT_EQ(world().RoutineCount(picker()), 1u) << "one wait for the advert";
    run_->network.SetNextOutcome(SimulatedAdNetwork::Outcome::Reward);
    ASSERT_TRUE(RunUntil([this] { return run_->network.ShownCount() == 2; }, 3));
    RunFor(0.2f);
    EXPECT_EQ(run_->network.ShownCount(), 2);
    EXPECT_FALSE(picker().adCalled);
    EXPECT_FALSE(Shown("selectionUI"));
    EXPECT_EQ(picker().starterName, MonsterName::spark);
    EXPECT_TRUE(RunUntil([this] { return !diceBody().isKinematic; }, 1)) << "the dice was not thrown again";
}

// The model of a repeated face grows again from nothing; after another face the old model stays
// active at zero scale.
TEST_F(LaunchFlow, AReRollGrowsTheSameModelAgainOrLeavesTheOldOneActiveAtZeroScale) {
    bool sameSeen = false, otherSeen = false;
    for (int seed = 0; seed < 20 && !(sameSeen && otherSeen); ++seed) {
        engine::Random::Seed(seed);
        Start("picker");
        ASSERT_TRUE(RollToRest());
        RunFor(PanelSeconds());
        engine::Ref<engine::Transform> first = picker().theStarter;
        run_->network.SetNextOutcome(SimulatedAdNetwork::Outcome::Reward);
        Press("reRollButton");
        ASSERT_TRUE(RunUntil([this] { return !Shown("selectionUI"); }, 1));
        ASSERT_TRUE(ThrownAndAtRest());
        // The previous starter counts as shown at once: the new one comes after the face is shown.
        RunFor(tuning().picker.resultSeconds + 1.0f);
        engine::Transform* second = picker().theStarter.get();
        EXPECT_NEAR(second->localScale().x, 1, 1e-4);
        if (second == first.get()) {
            sameSeen = true;
        } else {
            otherSeen = true;
            EXPECT_TRUE(first->gameObject().activeSelf());
            EXPECT_EQ(first->localScale(), engine::Vec3{});
        }
    }
    EXPECT_TRUE(sameSeen && otherSeen) << "same face seen: " << sameSeen << ", other face seen: " << otherSeen;
}

// A re-roll still waiting for its advert when the starter is taken must not roll the dice
// during the fight.
// A "Roll again" still waiting for its advert when "Take it!" is pressed waits no more: the advert
// that loads during the fight never shows over it, nor throws the dice.
TEST_F(LaunchFlow, PickingEndsTheReRollsAdvertWait) {
    Start("picker");
    ASSERT_TRUE(RollToRest());
    RunFor(PanelSeconds());
    run_->network.SetNextOutcome(SimulatedAdNetwork::Outcome::Close);
    Press("reRollButton");
    RunFor(0.1f);
    ASSERT_EQ(run_->network.ShownCount(), 1);
    ASSERT_FALSE(run_->ads().IsRewardedAdReady());
    const std::string shown = picker().theStarter->gameObject().name();
    Press("reRollButton");
    ASSERT_TRUE(picker().adCalled);
    Press("pickBtn");
    EXPECT_FALSE(picker().adCalled);
    ASSERT_TRUE(RunUntil([this] { return run_->ads().IsRewardedAdReady(); }, 3)) << "the next advert loads";
    RunFor(1);
    EXPECT_EQ(run_->network.ShownCount(), 1) << "an advert showed during the fight";
    EXPECT_TRUE(diceBody().isKinematic) << "the dice was thrown during the fight";
    EXPECT_EQ(picker().theStarter->gameObject().name(), shown);
    ASSERT_TRUE(RunUntil([this] { return scene() != "picker"; }, 4));
}

TEST_F(LaunchFlow, APlayerInNeitherSampleGoesToTheFirstSamplesScene) {
    QnConfig config = testing::TestConfig();
    config.ABSamples = {"otherTest"};
    stored_ = {};
    Start("loading", SimulatedAdNetwork::Mode::Ready, config);
    prefs().SetString(QnDataManager::kPlayerSampleKey, "3-otherTest");
    ASSERT_TRUE(RunUntil([this] { return scene() != "loading"; }, tuning().launch.abLoadDelay + 0.1f));
    EXPECT_EQ(scene(), data_.services.testA);
}

TEST_F(LaunchFlow, APlayerInTheSecondSampleGoesToItsScene) {
    QnConfig config = testing::TestConfig();
    config.ABSamples = {data_.services.testB};
    Start("loading", SimulatedAdNetwork::Mode::Ready, config);
    prefs().SetString(QnDataManager::kPlayerSampleKey, "3-" + data_.services.testB);
    RunFor(tuning().launch.abLoadDelay - 0.05f);
    EXPECT_EQ(scene(), "loading");
    ASSERT_TRUE(RunUntil([this] { return scene() != "loading"; }, 0.2f));
    EXPECT_EQ(scene(), data_.services.testB);
}

// The label turns one way while the whole seconds since the start are even and back while odd.
TEST_F(LaunchFlow, TheLoadingLabelTurnsBackExactlyWhenAWholeSecondIsCrossed) {
    Start("loading");
    auto& loader = *world().FindFirstObjectOfType<LoadScene_AB>();
    for (int frame = 0; frame < 80; ++frame) {
        const double before = world().time().time;
        const float yawBefore = loader.text->localEulerAngles().y;
        RunFor(1.0f / 60);
        const double now = world().time().time;
        const float turned = std::remainder(loader.text->localEulerAngles().y - yawBefore, 360.0f);
        const int expected = static_cast<long long>(std::floor(now)) % 2 == 0 ? 1 : -1;
        ASSERT_EQ(loader.SwingDirection(), expected) << "at " << now;
        EXPECT_NEAR(turned, expected * tuning().launch.labelSwingSpeed * (now - before), 1e-3) << "at " << now;
    }
}

}  // namespace
}  // namespace lapmon

namespace lapmon {
namespace {

// A script from the launch scene may name the picker's buttons, which exist only after the load.
TEST(LaunchScript, AScriptFromTheLaunchRollsTheDiceAndItsDumpShowsTheRestingDiceAndTheStarter) {
    testing::GameRun run =
        testing::RunGame("wait 1.6\ntap startButton\nwait 6\ndump\n", {"--memory", "--seed", "3", "--scene", "launch"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json& dump = run.last();
    EXPECT_EQ(dump["scene"], "picker");
    EXPECT_EQ(dump["dice"]["resting"], true);
    EXPECT_EQ(dump["dice"]["speed"], 0.0);
    const std::string face = dump["dice"]["face"];
    EXPECT_EQ(dump["picker"]["starterShown"],
              (std::array<const char*, 3>{"spark", "wolpupy", "cheeck"}[std::stoi(face)]));
    EXPECT_EQ(dump["visible"]["selectionUI"], true);
    EXPECT_EQ(dump["visible"]["startUI"], false);
}

// The board is built only when the game scene loads; a script that starts at the launch may name
// its tiles and its track all the same.
TEST(LaunchScript, AScriptFromTheLaunchPlaysOnToTheBoardOfTheStoredStarter) {
    testing::TempFolder folder;
    const std::string prefs = folder.File("prefs.json");
    std::ofstream(prefs) << R"({"starterPicked": 1, "hasFought": 1})";
    testing::GameRun run = testing::RunGame(
        "wait 1.7\ntap spawnButton\ntap spawnButton\ndrag tile:0 tile:1\n"
        "drag tile:1 track\nwait 0.5\ndump\n",
        {"--memory", "--prefs", prefs, "--scene", "launch"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json& dump = run.last();
    EXPECT_EQ(dump["scene"], "starter1");
    EXPECT_FALSE(dump["tiles"][0]["filled"]);
    EXPECT_EQ(dump["tiles"][1]["monster"]["level"], 2);
    EXPECT_EQ(dump["runners"]["count"], 1);
}

}  // namespace
}  // namespace lapmon
