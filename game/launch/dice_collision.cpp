/*
 * Keeps a trigger above the thrown dice and, once the dice is at rest, turns the marker it
 * overlaps into a starter. Update supplies the position, the physics callback does the reading,
 * and the result goes straight into the picker's starterName.
 */
#include "game/launch/dice_collision.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/launch/starter_picker.h"

namespace lapmon {
namespace {

struct Face {
    const char* marker;
    MonsterName starter;
};
constexpr Face kFaces[] = {{"0", MonsterName::spark}, {"1", MonsterName::wolpupy}, {"2", MonsterName::cheeck}};

}  // namespace

void DiceCollision::Update() {
    const StarterPicker* picker = dataRef.get();
    const engine::RigidBody* body = picker ? picker->diceRB.get() : nullptr;
    const engine::Transform* dice = picker ? picker->dice.get() : nullptr;
    // The offset is along world up, so the trigger stays above the dice however it tumbles.
    if (body && dice && !body->isKinematic) transform().SetPosition(dice->position() + engine::Vec3{0, height, 0});
}

void DiceCollision::OnTriggerStay(engine::Collider& other) {
    StarterPicker* picker = dataRef.get();
    if (!picker || picker->DiceVel() != 0) return;
    // A collider with any other name matches no row and leaves the last reading alone.
    for (const Face& face : kFaces)
        if (other.gameObject().name() == face.marker) {
            picker->starterName = face.starter;
            face_ = face.marker;
        }
}

void DiceCollision::AddToDump(nlohmann::json& state) const {
    state["dice"]["face"] = face_.empty() ? nlohmann::json(nullptr) : nlohmann::json(face_);
}

}  // namespace lapmon
