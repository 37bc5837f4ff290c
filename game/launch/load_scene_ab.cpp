/*
 * Waits a set delay on a loading screen, then loads one of two scenes according to the player's
 * A/B sample. Awake schedules the load once; until it fires, Update turns the label back and
 * forth. The sample names double as scene names, so each must match a scene that exists.
 */
#include "game/launch/load_scene_ab.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/services/ab_testing_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon {

void LoadScene_AB::Awake() { Invoke(&LoadScene_AB::LoadScene, loadDelay); }

int LoadScene_AB::SwingDirection() const {
    // Whole seconds decide the sign: 2.9 floors to 2 and gives 1, 3.0 gives -1.
    return static_cast<long long>(std::floor(world().time().time)) % 2 == 0 ? 1 : -1;
}

void LoadScene_AB::Update() {
    engine::Transform* label = text.get();
    if (!label) return;
    float degrees = swingSpeed * world().time().deltaTime * static_cast<float>(SwingDirection());
    label->SetLocalRotation(label->localRotation() * engine::Quat::AngleAxis(degrees, {0, 1, 0}));
}

// A player in neither sample, or a run without the A/B service, goes to sample A's scene.
void LoadScene_AB::LoadScene() {
    // Sample B's scene needs a player in B and not in A; one in both gets A.
    const std::string& scene = !IsPlayerSample(testA) && IsPlayerSample(testB) ? testB : testA;
    if (!world().LoadScene(scene)) engine::Log::Error("the A/B loader found no scene named " + scene);
}

bool LoadScene_AB::IsPlayerSample(const std::string& name) const {
    const QnManager* root = QnManager::instance.get();
    const ABTestingManager* ab = root ? root->abTestingManager.get() : nullptr;
    return ab && ab->IsPlayerSample(name);
}

void LoadScene_AB::AddToDump(nlohmann::json& state) const {
    const engine::Transform* label = text.get();
    state["loading"] = {{"direction", SwingDirection()},
                        {"labelYaw", label ? label->localEulerAngles().y : 0.0f},
                        {"testA", testA},
                        {"testB", testB}};
}

}  // namespace lapmon
