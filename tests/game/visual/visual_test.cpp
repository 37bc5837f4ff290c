/*
 * Checks the small visual components one at a time: a theme material put on after a short delay, a
 * tint of its own for each child mesh, the frame rate label and the requested frame rate. The
 * tests that depend on time step a bare world in frames of fixed length, so delays and rates come
 * out the same on each run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/application.h"
#include "engine/ui/text.h"
#include "game/visual/fps.h"
#include "game/visual/frame_rate.h"
#include "game/visual/material_swapper.h"
#include "game/visual/random_color.h"
#include "tests/game/services/services_fixture.h"

namespace lapmon {
namespace {

using testing::LogCapture;

constexpr float kFrame = 1.0f / 60;

void RunFor(engine::World& world, float seconds, float frame = kFrame) {
    for (int i = static_cast<int>(seconds / frame + 0.5f); i > 0; --i) world.Step(frame);
}

// ---- MaterialSwapper

TEST(MaterialSwapper, EverySlotTakesTheThemeAMomentAfterEnabling) {
    engine::World world;
    const engine::Material theme("autumn");
    for (int slots : {1, 3}) {
        engine::GameObject* object = world.CreateObject("slots" + std::to_string(slots));
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetMaterials(std::vector<engine::Material>(slots, engine::Material("own")));
        // The object is switched off while it is put together, so the swapper's delay starts at
        // SetActive(true) and not when it is added.
        object->SetActive(false);
        auto* swapper = object->AddComponent<MaterialSwapper>(theme);
        swapper->FetchIt();
        object->SetActive(true);
        // Six frames reach 0.1 s, short of the delay; the next six reach 0.2 s, past it.
        RunFor(world, 0.1f);
        EXPECT_FALSE(renderer->material() == theme) << slots << ": not before 0.15 s";
        RunFor(world, 0.1f);
        ASSERT_EQ(renderer->materialCount(), slots);
        for (const engine::Material& material : renderer->materials()) EXPECT_TRUE(material == theme) << slots;
    }
}

TEST(MaterialSwapper, WithoutARendererItLogsAndGoesOn) {
    LogCapture log;
    engine::World world;
    auto* swapper = world.CreateObject("bare")->AddComponent<MaterialSwapper>(engine::Material("autumn"));
    swapper->FetchIt();
    RunFor(world, 0.3f);
    EXPECT_TRUE(log.Contains("MaterialSwapper on bare: no renderer"));
}

// ---- RandomColor

TEST(RandomColor, EachChildMeshGetsItsOwnColourAndTheSharedMaterialStays) {
    LogCapture log;
    engine::World world;
    const engine::Material shared("pebble");
    engine::GameObject* parent = world.CreateObject("pebbles");
    std::vector<engine::MeshRenderer*> meshes;
    {
        engine::World::BuildScope scope(world);
        for (int i = 0; i < 4; ++i) {
            auto* mesh = world.CreateObject("pebble" + std::to_string(i), &parent->transform())
                             ->AddComponent<engine::MeshRenderer>();
            mesh->SetMaterial(shared);
            meshes.push_back(mesh);
        }
        // The label has no mesh on purpose: it brings out the log line checked at the end.
        world.CreateObject("label", &parent->transform());
        parent->AddComponent<RandomColor>();
    }
    std::set<float> reds;
    for (const engine::MeshRenderer* mesh : meshes) {
        const engine::MaterialPropertyBlock& block = mesh->propertyBlock();
        ASSERT_TRUE(block.HasColor(RandomColor::kMainColor));
        const engine::Color tint = block.GetColor(RandomColor::kMainColor);
        EXPECT_EQ(block.GetColor(RandomColor::kAmbientColor), tint);
        for (float channel : {tint.r, tint.g, tint.b}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 1);
        }
        EXPECT_EQ(tint.a, 1);
        reds.insert(tint.r);
    }
    // Separate draws may coincide, so the test asks for two different reds, not four.
    EXPECT_GT(reds.size(), 1u) << "each child draws its own colour";
    // The tint sits in each renderer's property block, so the material they share must hold no
    // colour.
    EXPECT_FALSE(shared.HasColor(RandomColor::kMainColor));
    EXPECT_TRUE(log.Contains("label has no mesh to tint"));
}

// ---- Fps and FrameRate

class FpsLabel : public ::testing::Test {
protected:
    FpsLabel() {
        label = world.CreateObject("fpsLabel")->AddComponent<engine::Text>();
        fps = world.CreateObject("fps")->AddComponent<Fps>();
        fps->target = label;
    }

    engine::World world;
    engine::Text* label;
    Fps* fps;
};

TEST_F(FpsLabel, ShowsTheRoundedRate) {
    RunFor(world, 0.2f, 1.0f / 30);
    EXPECT_EQ(label->text(), "FPS :30");
    EXPECT_EQ(label->color(), fps->textColor);
}

// At half speed the half second of game time between refreshes is a second of real time.
TEST_F(FpsLabel, ShowsPauseAtAnyOtherSpeedRefreshedOnGameTime) {
    // 0.6 s at half speed is 0.3 s of game time, so 0.15 s at full speed makes 0.45 s, and 0.2 s
    // more makes 0.65 s, past the refresh.
    world.SetTimeScale(0.5f);
    RunFor(world, 0.6f);
    EXPECT_EQ(label->text(), "Pause");
    world.SetTimeScale(1);
    RunFor(world, 0.15f);
    EXPECT_EQ(label->text(), "Pause") << "0.45 s of game time: still inside the pause's half second";
    RunFor(world, 0.2f);
    EXPECT_EQ(label->text(), "FPS :60");
}

TEST_F(FpsLabel, AtTimeScaleZeroTheLabelKeepsItsLastText) {
    RunFor(world, 0.2f);
    ASSERT_EQ(label->text(), "FPS :60");
    world.SetTimeScale(0);
    // 300 frames go by but add no game time, so the next refresh never falls due.
    RunFor(world, 5);
    EXPECT_EQ(label->text(), "FPS :60");
}

TEST_F(FpsLabel, AFrameThatTookNoTimeIsLoggedAndKeepsTheRate) {
    LogCapture log;
    // 1 / 0.025 gives 40; the sample of 0 has no rate to give, so label and count stay at 40.
    fps->TakeSample(0.025f);
    fps->TakeSample(0);
    EXPECT_TRUE(log.Contains("the last frame took no time"));
    EXPECT_EQ(label->text(), "FPS :40");
    EXPECT_EQ(fps->count(), 40);
}

TEST(Fps, HalvesRoundToTheEvenNeighbour) {
    // Both halves are exact in a float, so these are true ties: 59.5 goes up to the even 60, 58.5
    // down to the even 58.
    EXPECT_EQ(Fps::LabelFor(59.5f), "FPS :60");
    EXPECT_EQ(Fps::LabelFor(58.5f), "FPS :58");
    EXPECT_EQ(Fps::LabelFor(58.51f), "FPS :59");
}

TEST(FrameRate, AsksForSixtyFramesASecond) {
    engine::Application application;
    engine::Application::Scope scope(application);
    engine::World world;
    world.CreateObject("rate")->AddComponent<FrameRate>();
    EXPECT_EQ(application.targetFrameRate(), 60);
}

}  // namespace
}  // namespace lapmon
