/*
 * Checks that the sound and vibration switches take effect, are stored, and hold across scene
 * loads and a fresh start. Each test prepares the store, loads a scene with a hand-built settings
 * panel beside it, flips or reads a switch, and then plays the game to see which clips and haptic
 * calls come out. The two settings are stored inverted, so 1 means off and a missing key means on.
 * Values a scene should start with must be stored before the load.
 */
#include <gtest/gtest.h>

#include "game/manager/haptic_controller.h"
#include "game/manager/qn_helper.h"
#include "game/manager/sound_manager.h"
#include "tests/game/board_fixture.h"

namespace lapmon {
namespace {

constexpr engine::Color kOn{0.2f, 1, 0.2f, 1};
constexpr engine::Color kOff{0.5f, 0.5f, 0.5f, 1};

// A game scene with the settings panel's two switch buttons beside it.
class Switches : public testing::BoardScene {
protected:
    // The scene is loaded first, since the panel's objects are added to the running world. The
    // helper gets its icons and colours by hand, so a test calls CheckData or one of the Change
    // methods before it looks at an icon's colour.
    void LoadWithPanel(const std::string& scene = "starter1") {
        Load(scene);
        engine::GameObject* panel = world().CreateObject("settingsSwitches");
        helper_ = panel->AddComponent<QnHelper>();
        helper_->vibration = world().CreateObject("vibrationIcon", &panel->transform())->AddComponent<engine::Image>();
        helper_->sound = world().CreateObject("soundIcon", &panel->transform())->AddComponent<engine::Image>();
        helper_->onColor = kOn;
        helper_->offColor = kOff;
    }
    SoundManager& sounds() { return *manager().sounds; }
    HapticController& haptics() { return *manager().haptics; }
    bool OutputActive() { return sounds().transform().GetChild(0)->gameObject().activeSelf(); }
    engine::Color SoundIcon() { return helper_->sound->color(); }
    engine::Color VibrationIcon() { return helper_->vibration->color(); }
    // The order matters to callers that compare the recorded list: Medium, Heavy, Success,
    // Failure, then Pattern.
    void AllFeedback() {
        haptics().MergeHaptic();
        haptics().FightHaptic();
        haptics().Evolve();
        haptics().Fail();
        haptics().Feel(tuning().feedback.haptics.purchase);
    }

    // Null until LoadWithPanel has run; the icon getters dereference it unchecked.
    QnHelper* helper_ = nullptr;
};

TEST_F(Switches, AFreshInstallHasSoundAndVibrationOn) {
    LoadWithPanel();
    helper_->CheckData();
    EXPECT_EQ(SoundIcon(), kOn);
    EXPECT_EQ(VibrationIcon(), kOn);
    EXPECT_TRUE(sounds().soundEnabled);
    EXPECT_TRUE(haptics().hapticEnabled);
    EXPECT_TRUE(OutputActive());
    // Showing the switches as on must not write the default into the store.
    EXPECT_FALSE(prefs().HasKey("sounds"));
    EXPECT_FALSE(prefs().HasKey("haptics"));
    Play("tap spawnButton\n");
    EXPECT_EQ(ClipsPlayed("spawn"), 1);
    AllFeedback();
    using enum engine::HapticKind;
    // The leading Pattern is the purchase's own; the other five come from AllFeedback.
    EXPECT_EQ(haptics_.calls(), (std::vector{Pattern, Medium, Heavy, Success, Failure, Pattern}));
    // Two equal patterns: one from the tap, one from the direct Feel call.
    EXPECT_EQ(haptics_.patterns(), std::vector(2, tuning().feedback.haptics.purchase));
}

TEST_F(Switches, SoundOffSilencesTheGameAndIsStoredInverted) {
    LoadWithPanel();
    helper_->ChangeSound();
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs().GetInt("sounds", -1), 1);
    EXPECT_FALSE(sounds().soundEnabled);
    EXPECT_FALSE(OutputActive());
    EXPECT_EQ(SoundIcon(), kOff);
    Play("tap spawnButton\n");
    EXPECT_EQ(ClipsPlayed("spawn"), 0);

    helper_->ChangeSound();
    EXPECT_EQ(prefs().GetInt("sounds", -1), 0);
    EXPECT_TRUE(OutputActive());
    EXPECT_EQ(SoundIcon(), kOn);
    Play("tap spawnButton\n");
    EXPECT_EQ(ClipsPlayed("spawn"), 1);
}

TEST_F(Switches, StoredSoundOffHoldsFromTheStartAndAcrossSceneLoads) {
    prefs().SetInt("sounds", 1);
    LoadWithPanel();
    SoundManager* kept = &sounds();
    EXPECT_FALSE(kept->soundEnabled);
    EXPECT_FALSE(OutputActive());
    helper_->CheckData();
    EXPECT_EQ(SoundIcon(), kOff);
    EXPECT_EQ(VibrationIcon(), kOn);
    Play("tap spawnButton\n");
    EXPECT_EQ(ClipsPlayed("spawn"), 0);

    Load("starter2");
    // The same manager object must serve the second scene, and the next line rules out a duplicate
    // beside it.
    EXPECT_EQ(manager().sounds.get(), kept);
    EXPECT_EQ(world().FindObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_FALSE(OutputActive());
    Play("tap spawnButton\n");
    EXPECT_EQ(ClipsPlayed("spawn"), 0);
    EXPECT_EQ(prefs().GetInt("sounds", -1), 1);
}

TEST_F(Switches, VibrationOffGivesNoFeedbackUntilSwitchedOnAgain) {
    // Four equal monsters give two separate merges, one with vibration off and one with it on.
    for (int id = 0; id < 4; ++id) Record(id, MonsterName::spark, 1);
    LoadWithPanel();
    helper_->ChangeVibration();
    EXPECT_EQ(prefs().GetInt("haptics", -1), 1);
    EXPECT_FALSE(haptics().hapticEnabled);
    EXPECT_EQ(VibrationIcon(), kOff);
    Play("drag tile:0 tile:1\n");
    // Proves that the merge took place, so the empty call list below is due to the switch.
    EXPECT_EQ(monster(1)->levelno, 2);
    AllFeedback();
    EXPECT_TRUE(haptics_.calls().empty());

    helper_->ChangeVibration();
    EXPECT_EQ(prefs().GetInt("haptics", -1), 0);
    EXPECT_EQ(VibrationIcon(), kOn);
    Play("drag tile:2 tile:3\n");
    // A single Medium is the second merge's; the first merge and the muted calls left nothing
    // behind.
    EXPECT_EQ(haptics_.calls(), std::vector{engine::HapticKind::Medium});
}

TEST_F(Switches, StoredVibrationOffHoldsFromTheStart) {
    prefs().SetInt("haptics", 1);
    LoadWithPanel();
    EXPECT_FALSE(haptics().hapticEnabled);
    helper_->CheckData();
    EXPECT_EQ(VibrationIcon(), kOff);
    EXPECT_EQ(SoundIcon(), kOn);
    AllFeedback();
    EXPECT_TRUE(haptics_.calls().empty());
}

// The sound manager outlives the scene; starting over empties the store, so both switches are on.
TEST_F(Switches, StartingOverTurnsBothSwitchesOnAgain) {
    prefs().SetInt("sounds", 1);
    prefs().SetInt("haptics", 1);
    LoadWithPanel();
    SoundManager* kept = &sounds();
    manager().DeleteAllDataAndStartOver();
    Frames(2);
    EXPECT_EQ(world().sceneName(), "launch");
    prefs().SetInt("hasFought", 1);  // past the start-of-game battle that the launch asks for
    Load();                          // where the next pick of a starter leads
    EXPECT_EQ(&sounds(), kept);
    EXPECT_TRUE(sounds().soundEnabled);
    EXPECT_TRUE(OutputActive());
    EXPECT_TRUE(haptics().hapticEnabled);
    // The switches are on because the key is gone, not because a 0 was written.
    EXPECT_FALSE(prefs().HasKey("sounds"));
    Play("tap spawnButton\n");
    EXPECT_EQ(ClipsPlayed("spawn"), 1);
    AllFeedback();
    EXPECT_EQ(haptics_.calls().size(), 6u) << "the purchase's and the five kinds";
}

}  // namespace
}  // namespace lapmon
