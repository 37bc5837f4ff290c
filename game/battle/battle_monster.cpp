/*
 * Turns the battle's orders into what is seen: each reaction fires an animator trigger, and Attack
 * also launches a copy of an effect at the opponent. Nothing here decides health or turns.
 * SetOtherOne has to run before Attack, or the effect is created without being given a target.
 */
#include "game/battle/battle_monster.h"

#include "engine/core/world.h"
#include "game/battle/attack.h"

namespace lapmon {
namespace {
constexpr float kSelfAttackSeconds = 1.5f;
}  // namespace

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
