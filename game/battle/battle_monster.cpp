#include "game/battle/battle_monster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/battle/attack.h"

namespace lapmon {
namespace {
constexpr float kSelfAttackSeconds = 1.5f;

// The box swept as the body turns about its feet from upright to flat on its back (its head
// towards +z), so that every moment of the fall lies inside it.
CreatureBounds FallReach(const CreatureBounds& b) {
    CreatureBounds reach = b;
    for (float degrees = 0; degrees <= 90; degrees += 10) {
        const float c = std::cos(degrees * engine::kDegToRad), s = std::sin(degrees * engine::kDegToRad);
        for (float y : {b.min.y, b.max.y})
            for (float z : {b.min.z, b.max.z}) {
                const float turnedY = y * c - z * s, turnedZ = y * s + z * c;
                reach.min = {reach.min.x, std::min(reach.min.y, turnedY), std::min(reach.min.z, turnedZ)};
                reach.max = {reach.max.x, std::max(reach.max.y, turnedY), std::max(reach.max.z, turnedZ)};
            }
    }
    return reach;
}

}  // namespace

void BattleMonster::TimeToDie() {
    bounds = FallReach(bounds);
    SetTrigger("die");
}

void BattleMonster::SetShinyData(bool isShiny) {
    if (!isShiny) return;
    if (auto* renderer = monsterRenderer.get()) renderer->SetMaterial(shinyMat);
}

void BattleMonster::Attack(bool isGood) {
    SetTrigger(isGood ? "high_attack" : "low_attack");
    const lapmon::Attack* effect = (isGood ? highAttack : lowAttack).get();
    engine::Transform* launch = attackGeneratePoint.get();
    // The animation has been triggered already, so a monster lacking an effect or a launch point
    // still plays its attack.
    if (!effect || !launch) return;
    // A healing attack rises from the healer itself, yet still faces the opponent.
    bool heals = healAttackNo == (isGood ? 2 : 1);
    engine::Vec3 from = heals ? transform().position() : launch->position();
    engine::GameObject* copy = world().Instantiate(effect->gameObject(), from, engine::Quat::Identity(), launch);
    copy->SetActive(true);
    if (auto* target = otherOne.get()) copy->GetComponent<lapmon::Attack>()->SetTarget(*target);
}

void BattleMonster::SelfAttack() {
    if (auto* fx = selfAttackFX.get()) fx->SetActive(true);
    Invoke(&BattleMonster::TurnOffSelfAttack, kSelfAttackSeconds);
    SetTrigger("got_hit");
}

void BattleMonster::TurnOffSelfAttack() {
    if (auto* fx = selfAttackFX.get()) fx->SetActive(false);
}

void BattleMonster::SetTrigger(const char* name) {
    if (auto* animator = anim.get()) animator->SetTrigger(name);
}

}  // namespace lapmon
