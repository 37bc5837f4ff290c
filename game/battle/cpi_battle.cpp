/*
 * Drives a stand-alone battle between two monsters: it faces them at each other, moves the camera
 * between its shots, drains the health bars and lets the sides strike in turn. The state gameState
 * is the gate between these parts. An attack may begin only from idle and claims the state before
 * its routine starts. The routine calls UpdateUI when the blow lands, which may set ended, and
 * RestEnd once the attack is over, which reopens idle unless the battle has ended. Health has no
 * counter of its own: it lives in the fill of the bars.
 */
#include "game/battle/cpi_battle.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/texts.h"

namespace lapmon {
namespace {

using engine::Ease;
using engine::Transform;
using engine::Tween;
using engine::Vec3;

// Identifiers looked up on the object they animate: every camera move, and every tween of the
// status and button panels, so that a new move of either replaces the old one.
constexpr const char* kCameraTweens = "camera";
constexpr const char* kPanelTweens = "panel";
constexpr Vec3 kUp{0, 1, 0};
constexpr float kButtonsShownHeight = 500;
constexpr float kButtonsHiddenHeight = -100;

// The enumerator's value is the index, so the names must keep the order of GameState, and a new
// state needs its name here too.
const char* Name(GameState s) {
    constexpr const char* kNames[] = {"idle", "playerAttacks", "enemyAttacks", "ended"};
    return kNames[static_cast<int>(s)];
}

const char* Name(CameraState s) {
    constexpr const char* kNames[] = {"idle", "player", "enemy"};
    return kNames[static_cast<int>(s)];
}

}  // namespace

// ---- start and frame

void CPIBattle::Start() {
    // Recorded before any attack, since BreatheFire flies the effect object itself over to the
    // enemy and has to put it back at the mouth for the next one.
    if (fireAttackFx) fireMouth_ = fireAttackFx->transform().position();
    InitUI();
    ResetEveryMaterial();
    if (playerObj && enemyObj) {
        engine::DOLookAt(*playerObj, enemyObj->position(), 0.1f).SetOwner(*this);
        TurnFlat(*enemyObj, playerObj->position(), 0.1f);
    }
    CameraToIdle();
}

void CPIBattle::Update() {
    if (cam) {
        for (const auto& panel : {playerUI, enemyUI})
            if (panel) panel->LookAt(cam->position());
    }
    if (engine::Input::HasCurrent() && engine::Input::Current().spacePressedThisFrame()) NextCameraState();
}

void CPIBattle::InitUI() {
    Texts::Show(playerLevelText.get(), "standalone.level", {Texts::Current().Number(playerLevel)});
    Texts::Show(enemyLevelText.get(), "standalone.level", {Texts::Current().Number(enemyLevel)});
    if (playerHealthFill) playerHealthFill->SetFillAmount(playerStartHealth);
    if (enemyHealthFill) enemyHealthFill->SetFillAmount(enemyStartHealth);
    if (playerExpFill) playerExpFill->SetFillAmount(playerExp);
    if (enemyExpFill) enemyExpFill->SetFillAmount(enemyExp);
}

engine::Material CPIBattle::RockMaterial() const {
    const auto* renderer = rock ? rock->GetComponentInChildren<engine::Renderer>(true) : nullptr;
    return renderer ? renderer->material() : engine::Material();
}

void CPIBattle::ResetEveryMaterial() {
    enemyMat.SetColor("_BaseColor", blossomRegularColor);
    enemyMat.SetColor("_HColor", blossomRegularHighlightColor);
    playerMat.SetTexture(hitFxString, playerOrjTexture);
    RockMaterial().SetTexture(hitFxString, rockOriginalTexture);
    enemyMat.SetTexture(hitFxString, enemyOrjTexture);
}

// ---- camera

Tween& CPIBattle::OfCamera(Tween& tween) { return tween.SetId(kCameraTweens).SetOwner(*this); }

void CPIBattle::CameraToIdle() {
    camState = CameraState::idle;
    if (!cam || !camIdle) return;
    Tween move = engine::DOMove(*cam, camIdle->position(), toIdleSpeed);
    OfCamera(move);
    Tween turn = engine::DORotateQuaternion(*cam, camIdle->rotation(), toIdleSpeed);
    OfCamera(turn);
}

// Moves the camera to the viewpoint when toPos is set, and otherwise only turns it where it
// stands; lookAt counts only for a move. The state changes at once, even if the delay holds the
// move back or a missing reference prevents it.
void CPIBattle::CameraTo(CameraState state, const engine::Ref<Transform>& viewpoint,
                         const engine::Ref<Transform>& target, float seconds, bool toPos, bool lookAt, float delay) {
    camState = state;
    if (!cam || !viewpoint || !target) return;
    Tween tween;
    if (toPos) {
        tween = engine::DOMove(*cam, viewpoint->position(), seconds);
        // Without lookAt the move leaves the camera's heading alone, so that a caller can steer
        // it, as SpitAttackSequence does to follow a blob.
        if (lookAt)
            tween.OnUpdate([camera = cam, target] {
                if (camera && target) camera->LookAt(target->position());
            });
    } else {
        tween = engine::DOLookAt(*cam, target->position(), seconds);
    }
    OfCamera(tween.SetDelay(delay));
}

void CPIBattle::CameraToPlayer(bool toPos, bool lookAt, float delay) {
    CameraTo(CameraState::player, camPlayer, playerObj, toPlayerSpeed, toPos, lookAt, delay);
}

void CPIBattle::CameraToEnemy(bool toPos, bool lookAt, float delay) {
    CameraTo(CameraState::enemy, camEnemy, enemyObj, toEnemySpeed, toPos, lookAt, delay);
}

// Steps from idle to player, to enemy and back to idle. Running moves are killed first, or the old
// and the new would both write the camera's position. Attacks change camState through CameraTo as
// well, so a step goes on from the shot they set last.
void CPIBattle::NextCameraState() {
    if (cam) engine::DOKill(*cam, kCameraTweens);
    switch (camState) {
        case CameraState::idle: CameraToPlayer(true, true, 0); break;
        case CameraState::player: CameraToEnemy(true, true, 0); break;
        case CameraState::enemy: CameraToIdle(); break;
    }
}

// ---- panels

void CPIBattle::HideButtons(float duration, float delay, bool justStatistics) {
    for (const auto& panel : {playerUI, enemyUI})
        if (panel) engine::DOScale(*panel, 0, duration).SetDelay(delay).SetId(kPanelTweens);
    if (!justStatistics && buttons)
        engine::DOMoveY(*buttons, kButtonsHiddenHeight, duration)
            .SetDelay(delay)
            .SetEase(Ease::InElastic)
            .SetId(kPanelTweens);
}

void CPIBattle::ShowButtons(float duration, float delay) {
    // Drops a hide still waiting from UpdateUI. After a spit this runs about 1.15 s after the hit,
    // while that hide is due at 1.5 s and would otherwise shrink the panels just shown.
    for (const auto& panel : {playerUI, enemyUI, buttons})
        if (panel) engine::DOKill(*panel, kPanelTweens);
    for (const auto& image : {fireBtn, groundBtn})
        if (image) image->SetColor({1, 1, 1, 1});
    if (buttons)
        engine::DOMoveY(*buttons, kButtonsShownHeight, duration)
            .SetDelay(delay)
            .SetEase(Ease::Linear)
            .SetId(kPanelTweens);
    for (const auto& panel : {playerUI, enemyUI})
        if (panel) engine::DOScale(*panel, uiScale, duration).SetDelay(delay).SetId(kPanelTweens);
}

// The flag didPlayer names the striker, so the panel, bar and target are those of the other side.
void CPIBattle::UpdateUI(bool didPlayer) {
    const engine::Ref<Transform>& panel = didPlayer ? enemyUI : playerUI;
    const engine::Ref<engine::Image>& health = didPlayer ? enemyHealthFill : playerHealthFill;
    const engine::Ref<Transform>& target = didPlayer ? enemyObj : playerObj;
    if (panel) engine::DOScale(*panel, uiScale, 0.1f).SetId(kPanelTweens);
    // A bar at 0.5 with a damage of 0.2 goes to 0.3 and the battle goes on. A missing bar counts
    // as 0, so with a damage of zero or more the hit ends the battle.
    const float fill = (health ? health->fillAmount() : 0) - (didPlayer ? playerDamageAmount : enemyDamageAmount);
    if (health)
        engine::DOProperty(*health, &engine::Image::fillAmount, &engine::Image::SetFillAmount, fill, 0.5f)
            .SetDelay(0.25f)
            .SetEase(Ease::Linear);
    // The state turns to ended at once, while the bar has yet to fall, so that the running
    // sequence finds it when it reaches RestEnd.
    if (fill <= 0) {
        const engine::Ref<engine::Animator>& anim = didPlayer ? enemyAnim : playerAnim;
        if (anim) anim->SetTrigger("lost");
        if (target) engine::DOScale(*target, 0, 0.5f).SetDelay(3.5f).SetOwner(*this);
        gameState = GameState::ended;
        if (didPlayer && fireAttackBurntFx) fireAttackBurntFx->SetActive(false);
        if (!didPlayer && target) engine::DOMoveY(*target, 0, 1).SetOwner(*this);
    }
    HideButtons(0.25f, 1.5f, true);
}

// ---- turns

bool CPIBattle::BeginPlayerAttack(const engine::Ref<engine::Image>& pressed) {
    if (gameState != GameState::idle) return false;
    gameState = GameState::playerAttacks;
    if (pressed) engine::DOProperty(*pressed, &engine::Image::color, &engine::Image::SetColor, active, 0.05f);
    HideButtons(0.25f, 0.2f, false);
    return true;
}

void CPIBattle::PlayerFireAttack() {
    if (BeginPlayerAttack(fireBtn)) StartRoutine(FireAttackSequence());
}

void CPIBattle::PlayerGroundAttack() {
    if (!BeginPlayerAttack(groundBtn)) return;
    CameraToPlayer(true, true, 0);
    StartRoutine(GroundAttackSequence());
}

void CPIBattle::EnemyAttackTurn() {
    EnemyAttack attack = firstEnemyAttack;
    // With digGround first the turns go dig, spit, dig, spit. The flag flips below even when
    // BeginEnemyAttack refuses the attack.
    if (isSecondAttack) attack = attack == EnemyAttack::digGround ? EnemyAttack::spit : EnemyAttack::digGround;
    if (attack == EnemyAttack::digGround)
        EnemyDigGroundAttack();
    else
        EnemySpitAttack();
    isSecondAttack = !isSecondAttack;
}

bool CPIBattle::BeginEnemyAttack() {
    if (gameState != GameState::idle) return false;
    gameState = GameState::enemyAttacks;
    CameraToEnemy(true, true, 0);
    return true;
}

void CPIBattle::EnemySpitAttack() {
    if (BeginEnemyAttack()) StartRoutine(SpitAttackSequence());
}

void CPIBattle::EnemyDigGroundAttack() {
    if (BeginEnemyAttack()) StartRoutine(DigAttackSequence());
}

void CPIBattle::RestEnd() {
    CameraToIdle();
    // Must be read before the state is reset, since only the attack state tells who has just
    // struck: the player comes next after an enemy attack, the enemy after a player's.
    playersTurn_ = gameState == GameState::enemyAttacks;
    if (gameState != GameState::ended) gameState = GameState::idle;
}

// ---- recurring actions of the sequences

void CPIBattle::Flash(engine::Material& material) { material.SetTexture(hitFxString, whiteTexture); }

void CPIBattle::Restore(engine::Material& material, const std::string& texture) {
    material.SetTexture(hitFxString, texture);
}

Tween CPIBattle::Shake(float duration, float strength, int vibrato, float delay) {
    if (!cam) return {};
    // The rig's first child shakes, so that the rig's own moves go on undisturbed.
    Transform& lens = cam->childCount() > 0 ? *cam->GetChild(0) : *cam;
    // Has an owner but not the camera identifier, so NextCameraState does not cut it; BreatheFire
    // releases the flame only once its shake has completed.
    return engine::DOShakePosition(lens, duration, {strength, strength, strength}, vibrato, 90, true)
        .SetDelay(delay)
        .SetOwner(*this);
}

void CPIBattle::Squash(Transform& target, float duration, float delay) {
    engine::DOPunchScale(target, kUp * -0.75f, duration, 10, 1).SetDelay(delay).SetOwner(*this);
}

Tween CPIBattle::TurnFlat(Transform& turned, Vec3 toward, float seconds) {
    // The point must differ from the position horizontally, since one straight above or below
    // leaves a zero vector, which has no heading.
    Vec3 flat = toward - turned.position();
    flat.y = 0;
    return engine::DORotateQuaternion(turned, engine::Quat::LookRotation(flat), seconds).SetOwner(*this);
}

Tween CPIBattle::TweenEnemyColor(const char* property, engine::Color end, float seconds) {
    // The setter writes through a copy of the material, which reaches the enemy only as long as
    // copies share one underlying material. The property name is kept as a bare pointer, so pass a
    // literal or a string that outlives the tween.
    engine::Material material = enemyMat;
    return engine::TweenManager::Current().To<engine::Color>(
        [material, property] { return material.GetColor(property); },
        [material, property](engine::Color c) mutable { material.SetColor(property, c); }, end, seconds, this);
}

void CPIBattle::SpawnFx(const engine::Ref<engine::GameObject>& fx, Vec3 position, engine::Quat rotation) {
    if (!fx) return;
    engine::GameObject* copy = world().Instantiate(*fx, position, rotation);
    copy->SetActive(true);
}

void CPIBattle::GrowHole(const engine::Ref<engine::GameObject>& hole, float seconds, float delay) {
    if (!hole) return;
    Transform& t = hole->transform();
    // Scaled to zero before it is switched on, so that the hole does not appear at full size and
    // can open afresh on the next dig.
    t.SetLocalScale({0, 0, 0});
    hole->SetActive(true);
    engine::DOScale(t, 1, seconds).SetDelay(delay).SetOwner(*this).OnStart([this, hole] {
        if (hole && groundDrillFx)
            SpawnFx(groundDrillFx, hole->transform().position(), groundDrillFx->transform().rotation());
    });
}

// ---- dump

void CPIBattle::AddToDump(nlohmann::json& state) const {
    auto fill = [](const engine::Ref<engine::Image>& image) { return image ? image->fillAmount() : 0.0f; };
    // An attack in progress names its attacker; only in idle does playersTurn_ decide.
    const char* turn = gameState == GameState::ended           ? "none"
                       : gameState == GameState::enemyAttacks  ? "enemy"
                       : gameState == GameState::playerAttacks ? "player"
                       : playersTurn_                          ? "player"
                                                               : "enemy";
    nlohmann::json camera = {{"state", Name(camState)}};
    if (cam) {
        Vec3 p = cam->position();
        camera["position"] = {p.x, p.y, p.z};
    }
    // The next attack must follow the rule in EnemyAttackTurn: digGround first with isSecondAttack
    // set gives false != true, hence spit.
    state["standaloneBattle"] = {
        {"gameState", Name(gameState)},
        {"camera", std::move(camera)},
        {"playerHealth", fill(playerHealthFill)},
        {"enemyHealth", fill(enemyHealthFill)},
        {"turn", turn},
        {"nextEnemyAttack", (firstEnemyAttack == EnemyAttack::spit) != isSecondAttack ? "spit" : "digGround"},
    };
}

}  // namespace lapmon
