#include "game/scenes/game_scene.h"

#include "engine/physics/camera.h"
#include "engine/physics/collider.h"

namespace lapmon {
namespace {

engine::GameObject* Viewpoint(engine::World& world, const char* name, engine::Vec3 position, engine::Vec3 euler) {
    engine::GameObject* point = world.CreateObject(name);
    point->transform().SetPosition(position);
    point->transform().SetEulerAngles(euler);
    return point;
}

}  // namespace

void BuildGameScene(engine::World& world) {
    // The board is seen from far away through a narrow lens, which flattens it like a board game.
    engine::GameObject* areaCamPoint = Viewpoint(world, "areaCamPoint", {0, 95, -95}, {45, 0, 0});
    Viewpoint(world, "battleCamPoint", {0, 12, -30}, {20, 0, 0});

    engine::GameObject* rig = world.CreateObject("kameraObject");
    rig->transform().SetPosition(areaCamPoint->transform().position());
    rig->transform().SetRotation(areaCamPoint->transform().rotation());
    engine::GameObject* cameraObject = world.CreateObject("Main Camera", &rig->transform());
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->SetFieldOfView(5.5f);

    engine::GameObject* ground = world.CreateObject("ground");
    ground->SetLayer(kGroundLayer);
    ground->AddComponent<engine::PlaneCollider>();
}

}  // namespace lapmon
