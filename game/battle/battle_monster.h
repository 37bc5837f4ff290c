#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/core/content.h"
#include "game/core/game_types.h"

namespace lapmon {

class Attack;

// A monster on the battlefield: plays its animations, launches its attacks at its opponent and
// shows its self-hit.
class BattleMonster : public engine::ComponentOf<BattleMonster> {
public:
    bool isFinalEvolution = false;
    std::string monsterName;
    int healAttackNo = 0;
    std::string monsterSprite;
    engine::Ref<engine::GameObject> selfAttackFX;
    engine::Ref<engine::Transform> attackGeneratePoint;
    engine::Ref<engine::Animator> anim;
    engine::Ref<lapmon::Attack> lowAttack;
    engine::Ref<lapmon::Attack> highAttack;
    engine::Material shinyMat;
    engine::Ref<engine::Renderer> monsterRenderer;
    CreatureBounds bounds;  // of the body's model, in its own units
    std::string lowAttackStr;
    std::string highAttackStr;
    engine::Ref<engine::Transform> otherOne;
    MonsterName species = MonsterName::spark;  // the body it wears, shown in the dump
    // The levels the body's stage spans, as the board counts them: its shown level keeps to them.
    int firstLevel = 1, lastLevel = 1;

    void SetShinyData(bool isShiny);
    void SetOtherOne(engine::Transform& theOther) { otherOne = &theOther; }
    void Attack(bool isGood);
    void SelfAttack();
    void TurnOffSelfAttack();
    void GotHit(float t) { Invoke(&BattleMonster::GetHit, t); }
    void GetHit() { SetTrigger("got_hit"); }
    void TimeToDie() { SetTrigger("die"); }

private:
    void SetTrigger(const char* name);
};

}  // namespace lapmon
