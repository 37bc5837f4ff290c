// The four attack sequences of the stand-alone battle, each one routine in the order it plays.
#include "game/battle/cpi_battle.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace lapmon {
namespace {

using engine::Ease;
using engine::Transform;
using engine::Tween;
using engine::TweenEnd;
using engine::Vec3;

constexpr Vec3 kUp{0, 1, 0};
constexpr int kDigSpinFrames = 60;
constexpr int kSpitBlobs = 3;
constexpr float kFireShakeSeconds = 0.2f;
constexpr float kFireLeavesAfterShake = 0.15f;
// The fire's approach looks at the player this share of the way to its target: both stay whole with
// the lens stepped back far less, the pair large and about the middle.
constexpr float kFireShotTowardTarget = 0.35f;

float DeltaTime() { return engine::World::Current().time().deltaTime; }

// Turns `t` about each of its own three axes.
void Spin(Transform& t, float degrees) {
    t.SetLocalRotation(t.localRotation() * engine::Quat::Euler({degrees, degrees, degrees}));
}

}  // namespace

engine::Routine CPIBattle::GroundAttackSequence() {
    // Kept before ThrowRock moves the rock, as the place it must rise to again.
    const Vec3 rockHome = rock->position();
    co_await engine::Wait(toPlayerSpeed * 1.1f);

    playerAnim->SetTrigger("rock_throw");
    StartRoutine(ThrowRock(engine::DOMove(*playerObj, playerAtBase->position(), 0.25f).SetOwner(*this)));
    // ThrowRock hits about 1.45 s into this wait: 0.25 for the step, 0.2 for the lift and 1 for
    // the throw with its delay. The enemy therefore stays white for some 0.15 s before its texture
    // is restored.
    co_await engine::Wait(1.6f);

    Restore(enemyMat, enemyOrjTexture);
    co_await engine::Wait(2);

    playerAnim->SetTrigger("toIdle");
    engine::DOMove(*playerObj, playerAtFly->position(), 0.25f).SetDelay(0.15f).SetOwner(*this);
    co_await engine::Wait(0.25f);

    // The rock comes back up out of the ground.
    rock->SetPosition(rockHome - kUp * 2);
    // The throw left the rock spun and shrunk to nothing, so both are undone before it rises.
    rock->SetRotation({});
    rock->SetLocalScale({1, 1, 1});
    engine::DOMoveY(*rock, rockHome.y, 0.5f).SetEase(Ease::Linear).SetOwner(*this);
    RestEnd();
    // RestEnd has already reopened idle, which EnemyAttackTurn needs, and twice toIdleSpeed lets
    // the camera finish its way back. After a lost battle the state is still ended, so the enemy's
    // attack is refused.
    co_await engine::Wait(2 * toIdleSpeed);

    EnemyAttackTurn();
}

engine::Routine CPIBattle::ThrowRock(Tween arrival) {
    TweenEnd arrived = co_await arrival;
    // A tween cut short ends the branch here, so the later steps, the damage among them, follow
    // only completed moves.
    if (arrived != TweenEnd::Completed) co_return;
    Shake(0.05f, 0.5f, 5);
    const Vec3 enemy = enemyObj->position();
    // Over the enemy's shoulder and to its side, so that it does not hide the player.
    const Vec3 aim = enemy - 4 * enemyObj->forward() + 1.5f * kUp - 2.6f * enemyObj->right();
    Tween closeUp = engine::DOMove(*cam, aim, 0.2f).SetDelay(0.5f);
    OfCamera(closeUp);
    TweenEnd raised = co_await engine::DOMoveY(*rock, rock->position().y + 3, 0.1f)
                          .SetDelay(0.1f)
                          .SetEase(Ease::Linear)
                          .SetOwner(*this);
    if (raised != TweenEnd::Completed) co_return;

    // Sinks 1.5 of the 3 units just gained during the 0.5 s delay of the throw, so this move ends
    // as the next one takes over the rock's position.
    engine::DOMoveY(*rock, rock->position().y - 1.5f, 0.5f).SetOwner(*this).OnUpdate([this] {
        if (rock) Spin(*rock, 300 * DeltaTime());
    });
    Tween thrown =
        engine::DOMove(*rock, enemy + 0.5f * kUp, 0.5f)
            .SetDelay(0.5f)
            .SetEase(Ease::InExpo)
            .SetOwner(*this)
            .OnStart([this] {
                // A named local, because Flash takes a non-const reference, which cannot bind to
                // the returned temporary.
                engine::Material material = RockMaterial();
                Flash(material);
                engine::DOPunchScale(*rock, {0.75f, 0.75f, 0.75f}, 0.075f, 10, 1).SetOwner(*this).OnComplete([this] {
                    engine::Material original = RockMaterial();
                    Restore(original, rockOriginalTexture);
                });
            })
            .OnUpdate([this] {
                if (rock) Spin(*rock, 1200 * DeltaTime());
            });
    TweenEnd hit = co_await thrown;
    if (hit != TweenEnd::Completed) co_return;

    SpawnFx(rockSmashFx, enemyObj->position() + 0.5f * enemyObj->forward() + 0.5f * kUp);
    Shake(0.05f, 0.5f, 5);
    engine::DOScale(*rock, 0, 0.05f).SetOwner(*this);
    Flash(enemyMat);
    Squash(*enemyObj, 0.1f, 0.05f);
    enemyAnim->SetTrigger("got_hit");
    UpdateUI(true);
}

engine::Routine CPIBattle::FireAttackSequence() {
    // Not the midpoint: two thirds of the sum is the midpoint pushed a third further from the
    // world origin. Viewpoints (6, 3, 0) and (0, 3, 0) give (4, 4, 0) rather than (3, 3, 0).
    const Vec3 point = (camEnemy->position() + camPlayer->position()) * 2.0f / 3.0f;
    Tween approach = engine::DOMove(*cam, point, toPlayerSpeed).OnUpdate([this] {
        if (cam && playerObj && enemyObj)
            cam->LookAt(playerObj->position() + (enemyObj->position() - playerObj->position()) * kFireShotTowardTarget);
    });
    OfCamera(approach);
    co_await engine::Wait(toPlayerSpeed * 1.1f);

    playerAnim->SetTrigger("fire_attack");
    Tween step = engine::DOMove(*playerObj, playerAtBase->position(), 0.25f).SetOwner(*this).OnUpdate([this] {
        if (playerObj && enemyObj) playerObj->LookAt(enemyObj->position());
    });
    StartRoutine(BreatheFire(step));
    // The burn starts toEnemySpeed + 1 s into this wait: with a toEnemySpeed of 1 it starts at 2 s
    // and has 1.5 s left. Above 2.5 it would start only after the next line had cleared it.
    co_await engine::Wait(3.5f);

    enemyAnim->SetBool("burning", false);
    fireAttackFx->SetActive(false);
    co_await engine::Wait(0.75f);

    TweenEnemyColor("_BaseColor", blossomRegularColor, 0.25f);
    TweenEnemyColor("_HColor", blossomRegularHighlightColor, 0.25f);
    co_await engine::Wait(0.25f);

    fireAttackBurntFx->SetActive(false);
    playerAnim->SetTrigger("toIdle");
    engine::DOMove(*playerObj, playerAtFly->position(), 0.25f).SetDelay(0.15f).SetOwner(*this);
    RestEnd();
    co_await engine::Wait(2 * toIdleSpeed);

    EnemyAttackTurn();
}

engine::Routine CPIBattle::BreatheFire(Tween arrival) {
    TweenEnd arrived = co_await arrival;
    if (arrived != TweenEnd::Completed) co_return;
    Tween shake = Shake(kFireShakeSeconds, 0.7f, 9);
    Tween turn = TurnFlat(*playerObj, enemyObj->position(), 0.1f);
    const float burnDelay = toEnemySpeed + 0.75f;
    // The hit hangs on just one of the two colour tweens, so that it counts once. The effect goes
    // on before UpdateUI, which puts it out again if the enemy has lost.
    TweenEnemyColor("_BaseColor", blossomBurnedColor, 0.1f).SetDelay(burnDelay).OnStart([this] {
        fireAttackBurntFx->SetActive(true);
        enemyAnim->SetBool("burning", true);
        UpdateUI(true);
    });
    TweenEnemyColor("_HColor", blossomBurnedHighlightColor, 0.1f).SetDelay(burnDelay);
    // Turn and shake were started together, so awaiting them one after the other takes the longer
    // 0.2 s, not the sum.
    TweenEnd turned = co_await turn;
    if (turned == TweenEnd::Completed) CameraToEnemy(true, true, 0.75f);
    TweenEnd shaken = co_await shake;
    if (shaken != TweenEnd::Completed) co_return;
    co_await engine::Wait(kFireLeavesAfterShake);
    if (!fireAttackFx) co_return;
    fireAttackFx->SetActive(true);
    // The flame leaves the mouth and flies at the enemy, landing where it burns as the burn starts.
    if (!fireAttackBurntFx) co_return;
    Transform& flame = fireAttackFx->transform();
    // An earlier flight left the effect at the enemy. With a toEnemySpeed of 1 the new one takes
    // 1.75 - 0.2 - 0.15 = 1.4 s.
    flame.SetPosition(fireMouth_);
    engine::DOMove(flame, fireAttackBurntFx->transform().position(),
                   burnDelay - kFireShakeSeconds - kFireLeavesAfterShake)
        .SetOwner(*this);
}

engine::Routine CPIBattle::DigAttackSequence() {
    const Vec3 home = enemyObj->position();
    co_await engine::Wait(toEnemySpeed * 1.1f);

    float m = 1;
    enemyAnim->SetTrigger("dig");
    engine::DOMoveY(*enemyObj, enemyObj->position().y - 2.5f, 0.15f).SetDelay(0.75f).SetOwner(*this);
    GrowHole(dugHoleStart, 0.5f, 0.5f);

    // Counted in frames: a faster frame rate spins for a shorter time.
    for (int i = 0; i < kDigSpinFrames; ++i) {
        const float dt = DeltaTime();
        enemyObj->SetLocalRotation(enemyObj->localRotation() * engine::Quat::AngleAxis(500 * m * dt, kUp));
        // At 60 frames a second m gains 0.05 a frame, so the spin goes from 500 to nearly 2000
        // degrees a second over the loop.
        m += 3 * dt;
        co_await engine::NextFrame();
    }

    digTrail->gameObject().SetActive(false);
    digTrail->SetPosition(digTStart->position());
    digTrail->gameObject().SetActive(true);
    // The view is steered from the trail's own tween, which lacks the camera identifier, so
    // NextCameraState does not stop it.
    Tween trail = engine::DOMove(*digTrail, digTEnd->position(), digTime).SetOwner(*this).OnUpdate([this] {
        if (cam && digTrail) cam->LookAt(digTrail->position());
    });
    StartRoutine(ComeUp(trail));
    // ComeUp leaps for 0.35 s once the trail ends, which leaves 0.2 s before RunHome takes over
    // the enemy's position.
    co_await engine::Wait(digTime + 0.55f);

    StartRoutine(RunHome(engine::DOMoveY(*enemyObj, home.y, 0.1f).SetOwner(*this), home));
    // RunHome needs 0.1 + 0.15 + 0.75 = 1 s, so the enemy is home before RestEnd.
    co_await engine::Wait(1.5f);

    const bool ended = gameState == GameState::ended;
    RestEnd();
    if (!ended) ShowButtons(0.25f, 0.2f);
    co_await engine::Wait(1.5f);

    for (const auto& hole : {dugHoleStart, dugHoleEnd})
        if (hole) engine::DOScale(hole->transform(), 0, 0.1f).SetOwner(*this);
}

engine::Routine CPIBattle::ComeUp(Tween trail) {
    TweenEnd arrived = co_await trail;
    if (arrived != TweenEnd::Completed) co_return;
    GrowHole(dugHoleEnd, 0.1f, 0.1f);
    enemyAnim->SetTrigger("digup");
    // Starts below the exit hole by the same 2.5 units it sank, so that it comes up from
    // underground.
    enemyObj->SetPosition(dugHoleEnd->transform().position() - 2.5f * kUp);
    TweenEnd reached =
        co_await engine::DOMove(*enemyObj, playerObj->position(), 0.35f).SetEase(Ease::InBounce).SetOwner(*this);
    if (reached != TweenEnd::Completed) co_return;

    Shake(0.05f, 0.5f, 5);
    CameraToPlayer(true, true, 0);
    Flash(playerMat);
    Squash(*playerObj, 0.1f, 0.05f);
    UpdateUI(false);
    playerAnim->SetTrigger("got_hit");
}

engine::Routine CPIBattle::RunHome(Tween drop, Vec3 home) {
    TweenEnd dropped = co_await drop;
    if (dropped != TweenEnd::Completed) co_return;
    TurnFlat(*enemyObj, home, 0.2f);
    Tween run = engine::DOMove(*enemyObj, home, 0.75f).SetDelay(0.15f).SetOwner(*this).OnStart([this, home] {
        Tween follow = engine::DOMove(*cam, home + Vec3{1.5f, 0.75f, 2.5f}, 0.2f);
        OfCamera(follow);
        enemyAnim->SetTrigger("run");
        Restore(playerMat, playerOrjTexture);
    });
    // The follow shot keeps its eye on the runner all the way home.
    run.OnUpdate([this] {
        // ComeUp's CameraToPlayer set this state; once the space key or RestEnd changes it, the
        // runner no longer steers the view.
        if (cam && enemyObj && camState == CameraState::player) cam->LookAt(enemyObj->position());
    });
    TweenEnd arrived = co_await run;
    if (arrived != TweenEnd::Completed) co_return;
    enemyAnim->SetTrigger("toIdle");
    TurnFlat(*enemyObj, playerObj->position(), 0.1f);
}

engine::Routine CPIBattle::SpitAttackSequence() {
    co_await engine::Wait(toEnemySpeed * 1.1f);

    enemyAnim->SetTrigger("spit");
    co_await engine::Wait(0.1f);

    engine::Ref<Transform> followed;
    Tween last;
    for (int k = 0; k < kSpitBlobs; ++k) {
        // The list of mouths needs at least kSpitBlobs entries, as at() throws on a shorter one.
        engine::GameObject* blob = world().Instantiate(*spitFx, mouths.at(k)->position(), {});
        blob->transform().SetLocalScale({0, 0, 0});
        blob->SetActive(true);
        engine::DOScale(blob->transform(), k == 1 ? 2.0f : 1.0f, 0.2f);
        // The blobs share one delay and duration, so the last tween stands for all three in the
        // loop below.
        last = engine::DOMove(blob->transform(), fireAttackFx->transform().position(), 0.5f).SetDelay(0.1f);
        if (k == 1) followed = &blob->transform();
    }
    CameraToPlayer(true, false, 0.25f);

    // Polled rather than awaited, so that the camera can turn each frame. The loop also ends if
    // the tween is cut short, and the hit then still counts.
    while (last.IsActive()) {
        if (cam && followed) cam->LookAt(followed->position());
        co_await engine::NextFrame();
    }

    UpdateUI(false);
    Shake(0.1f, 1, 10, 0.05f);
    playerAnim->SetTrigger("got_hit");
    Flash(playerMat);
    Squash(*playerObj, 0.15f, 0.05f);
    co_await engine::Wait(0.15f);

    Restore(playerMat, playerOrjTexture);
    co_await engine::Wait(1);

    const bool ended = gameState == GameState::ended;
    RestEnd();
    // The buttons stay hidden once the battle has ended.
    if (!ended) ShowButtons(0.25f, 0.2f);
}

}  // namespace lapmon
