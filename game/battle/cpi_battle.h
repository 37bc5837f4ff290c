#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace lapmon {

enum class GameState { idle, playerAttacks, enemyAttacks, ended };
enum class CameraState { idle, player, enemy };
enum class EnemyAttack { digGround, spit };

// The stand-alone battle: the player picks the fire or the rock-throw attack, the enemy answers
// with a dig or a spit, each a scripted sequence of moves, camera shots and effects; the first
// health bar at zero ends it for good.
class CPIBattle : public engine::ComponentOf<CPIBattle> {
public:
    GameState gameState = GameState::idle;
    CameraState camState = CameraState::idle;
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Transform> camIdle, camPlayer, camEnemy;
    engine::Ref<engine::Transform> playerObj, enemyObj;
    float toIdleSpeed = 0, toPlayerSpeed = 0, toEnemySpeed = 0;
    std::string hitFxString;
    engine::Material playerMat, enemyMat;
    engine::Ref<engine::Animator> playerAnim, enemyAnim;
    std::string whiteTexture;
    std::string enemyOrjTexture, playerOrjTexture;
    engine::Color blossomBurnedColor, blossomBurnedHighlightColor;
    engine::Color blossomRegularColor, blossomRegularHighlightColor;
    engine::Ref<engine::GameObject> rockSmashFx;
    engine::Ref<engine::Transform> playerAtFly, playerAtBase;
    engine::Ref<engine::Transform> rock;
    std::string rockOriginalTexture;
    engine::Ref<engine::GameObject> fireAttackFx, fireAttackBurntFx;
    EnemyAttack firstEnemyAttack = EnemyAttack::digGround;
    engine::Ref<engine::Transform> digTrail, digTStart, digTEnd;
    engine::Ref<engine::GameObject> dugHoleStart, dugHoleEnd;
    engine::Ref<engine::GameObject> groundDrillFx;
    engine::Ref<engine::GameObject> spitFx;
    float digTime = 0;
    std::vector<engine::Ref<engine::Transform>> mouths;
    bool isSecondAttack = false;
    engine::Ref<engine::Transform> buttons;
    engine::Ref<engine::Image> fireBtn, groundBtn;
    engine::Ref<engine::Image> enemyHealthFill, enemyExpFill, playerHealthFill, playerExpFill;
    engine::Color active;
    engine::Ref<engine::Text> playerLevelText, enemyLevelText;
    int playerLevel = 0, enemyLevel = 0;
    float playerDamageAmount = 0, enemyDamageAmount = 0;
    float playerStartHealth = 0, enemyStartHealth = 0;
    float playerExp = 0, enemyExp = 0;
    engine::Ref<engine::Transform> playerUI, enemyUI;
    engine::Vec3 uiScale{-0.1f, 0.1f, 0.1f};

    void Start() override;
    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    void PlayerFireAttack();
    void PlayerGroundAttack();
    void EnemyAttackTurn();
    void EnemySpitAttack();
    void EnemyDigGroundAttack();
    void UpdateUI(bool didPlayer);
    void HideButtons(float duration, float delay, bool justStatistics);
    void ShowButtons(float duration, float delay);
    void CameraToIdle();
    void CameraToPlayer(bool toPos, bool lookAt, float delay);
    void CameraToEnemy(bool toPos, bool lookAt, float delay);
    void NextCameraState();
    void InitUI();
    void ResetEveryMaterial();

    engine::Routine SpitAttackSequence();
    engine::Routine DigAttackSequence();
    engine::Routine GroundAttackSequence();
    engine::Routine FireAttackSequence();

private:
    // Sends the camera to a monster's viewpoint, or turns it towards the monster where it stands.
    void CameraTo(CameraState state, const engine::Ref<engine::Transform>& viewpoint,
                  const engine::Ref<engine::Transform>& target, float seconds, bool toPos, bool lookAt, float delay);
    // A tween of the camera: NextCameraState cuts every one of them short.
    engine::Tween& OfCamera(engine::Tween& tween);
    bool BeginPlayerAttack(const engine::Ref<engine::Image>& pressed);
    bool BeginEnemyAttack();
    void RestEnd();
    void Flash(engine::Material& material);
    void Restore(engine::Material& material, const std::string& texture);
    engine::Tween Shake(float duration, float strength, int vibrato, float delay = 0);
    void Squash(engine::Transform& target, float duration, float delay);
    // Turns about the vertical axis only.
    engine::Tween TurnFlat(engine::Transform& turned, engine::Vec3 toward, float seconds);
    engine::Tween TweenEnemyColor(const char* property, engine::Color end, float seconds);
    // An active copy of an effect template at `position`, unrotated unless `rotation` is given.
    void SpawnFx(const engine::Ref<engine::GameObject>& fx, engine::Vec3 position, engine::Quat rotation = {});
    void GrowHole(const engine::Ref<engine::GameObject>& hole, float seconds, float delay);
    engine::Material RockMaterial() const;

    // Branches that run beside a sequence from the moment `start` ends.
    engine::Routine ThrowRock(engine::Tween arrival);
    engine::Routine BreatheFire(engine::Tween arrival);
    engine::Routine ComeUp(engine::Tween trail);
    engine::Routine RunHome(engine::Tween drop, engine::Vec3 home);

    bool playersTurn_ = true;  // whose turn comes next while idle
    engine::Vec3 fireMouth_;    // where the fire leaves the player, as the scene placed it
};

}  // namespace lapmon
