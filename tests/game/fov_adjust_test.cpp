#include "game/launch/fov_adjust.h"

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "tests/game/board_fixture.h"

namespace lapmon {
namespace {

class FovAdjust : public testing::BoardScene {
protected:
    engine::GameObject* Marker(engine::Vec3 at, bool drawn = true) {
        engine::GameObject* marker = world().CreateObject("fovMarker");
        marker->transform().SetPosition(at);
        if (drawn) marker->AddComponent<engine::MeshRenderer>();
        marker->AddComponent<FOVAdjust>();
        return marker;
    }
};

TEST_F(FovAdjust, WidensTheLensOnlyForAMarkerNoCameraShowsAndGoesEitherWay) {
    Load();
    const float board = engine::Camera::main()->fieldOfView();
    struct Case {
        engine::Vec3 at;
        bool drawn;
        float fieldOfView;
    };
    for (Case c : {Case{{0, 0, 0}, true, board}, {{0, 0, 0}, false, board}, {{0, 400, 0}, true, 70}}) {
        engine::Camera::main()->SetFieldOfView(board);
        engine::Ref<engine::GameObject> marker = Marker(c.at, c.drawn);
        marker->GetComponent<FOVAdjust>()->AdjustFOV();
        Play("wait 0.6\n");
        EXPECT_FALSE(marker) << c.at.y;
        EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView(), c.fieldOfView) << c.at.y;
    }
    // Having acted, nothing of it is left to act again.
    EXPECT_TRUE(world().FindObjectsOfType<FOVAdjust>(true).empty());
    engine::Camera::main()->SetFieldOfView(board);
    Play("wait 2\n");
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView(), board);
}

// The game scene's marker at the track's far corner goes once the first frame is drawn; the board's
// lens stays as it is at the reference's shape and at a taller one, which sees the track whole.
TEST_F(FovAdjust, TheGameScenesMarkerSeesTheTrackAtEveryShapeAndGoes) {
    Load();
    for (engine::Vec2 screen : {engine::Vec2{1080, 1920}, engine::Vec2{1080, 2340}, engine::Vec2{2560, 1920}}) {
        engine::Input::Current().SetScreenSize(screen);
        world().LoadSceneNow(*world().SceneIndex("starter1"));
        ASSERT_NE(world().Find("fovMarker"), nullptr) << screen.y;
        const float board = engine::Camera::main()->fieldOfView();
        Frames(1);
        Play("wait 0.6\n");
        EXPECT_EQ(world().Find("fovMarker"), nullptr) << screen.y;
        EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView(), board) << screen.y;
    }
}

}  // namespace
}  // namespace lapmon
