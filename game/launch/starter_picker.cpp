/*
 * Runs the starter choice from the dice roll to the game scene. A roll grows the dice, throws it,
 * waits until it lies still, shows the result and puts the matching model in its place; the
 * selection panel then leads to another roll after a rewarded advert, or to the pick. The pick is
 * stored and starts the fight, where the charge and the bee's flight run as separate routines on
 * their own timers. starterName links the model to the stored number, and theStarter is the model
 * the fight moves.
 */
#include "game/launch/starter_picker.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/fx_lifetime.h"
#include "game/core/m_data.h"
#include "game/services/ads_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon {
namespace {

using engine::Ease;
using engine::TweenEnd;
using engine::Vec3;

constexpr Vec3 kRollingCameraEuler{10, 0, 0};
constexpr float kCameraLevelSeconds = 0.1f;
constexpr float kDiceGrowSeconds = 0.5f;
constexpr float kThrowDelay = 0.1f;
constexpr float kLookAtDiceSeconds = 0.5f;
// The face that came up turns this share of the way to the camera, to be read and still look a dice.
constexpr float kResultTurnShare = 0.7f;
constexpr float kResultTurnSeconds = 0.25f;
constexpr float kResultGrowth = 1.5f;  // and grows, to be read from afar
constexpr float kDiceShrinkSeconds = 0.3f;
constexpr float kStarterGrowDelay = 0.2f;
constexpr float kStarterGrowSeconds = 0.5f;
constexpr float kTextFadeSeconds = 0.3f;
constexpr float kModelShrinkDelay = 0.1f;
constexpr float kModelShrinkSeconds = 0.1f;
constexpr float kEffectSeconds = 1.5f;
// The charge at the bee.
constexpr float kQuickTurnSeconds = 0.1f;
constexpr float kCameraToFightSeconds = 0.35f;
constexpr float kPunch = 5;
constexpr float kPunchSeconds = 0.2f;
constexpr float kChargeSeconds = 0.5f;
// The hits: bursts, each with a camera shake and a few quick spins of the fighters' pivot.
constexpr float kLookAtFightSeconds = 0.25f;
constexpr int kBursts = 10;
constexpr int kSpinSteps = 10;
constexpr float kSpinDegrees = 50;
constexpr float kSpinStepSeconds = 0.01f;  // real time
constexpr float kShakeSeconds = 0.07f;
constexpr float kShakeStrength = 2;
constexpr int kShakeVibrato = 5;
constexpr float kShakeRandomness = 90;
// The bee flies into its picture and the starter lands in front of it.
constexpr float kCameraMoveDelay = 0.1f;
constexpr float kCameraMoveSeconds = 1.6f;
constexpr float kLookAtPictureSeconds = 0.1f;
constexpr float kBeeFlightSeconds = 0.5f;
constexpr float kBeeSpinDegrees = 500;  // each frame of the flight, times the time scale
constexpr float kDropSeconds = 0.1f;
constexpr float kBeeShrinkSeconds = 0.05f;
constexpr float kFadeDelay = 0.75f;
constexpr float kFadeSeconds = 0.5f;
constexpr Vec3 kLandedEuler{0, 180, 0};
constexpr float kLandTurnSeconds = 0.5f;
constexpr float kCameraBackOff = 1.5f;
constexpr float kCameraBackDelay = 1.75f;
constexpr float kCameraBackSeconds = 0.05f;
constexpr float kLookAtStarterDelay = 1.85f;
constexpr float kLookAtStarterSeconds = 0.5f;

// The numbers follow the lines of the species list: spark 1, wolpupy 2, cheeck 3. Any other
// species also gives 1, so the result is never 0, which Awake reads as no pick.
int StarterNumber(MonsterName starter) {
    if (starter == MonsterName::cheeck) return 3;
    if (starter == MonsterName::wolpupy) return 2;
    return 1;
}

engine::Color PictureColor(engine::Image& picture) { return picture.color(); }
void SetPictureColor(engine::Image& picture, engine::Color color) { picture.SetColor(color); }

}  // namespace

// A stored starter sends the player on at once; the rest of the scene is never used.
void StarterPicker::Awake() {
    if (MData::Load(kword::starterPicked, 0, 3) == 0) return;
    if (auto* ui = startUI.get()) ui->SetActive(false);
    ToGameScene();
}

void StarterPicker::ToGameScene() {
    const std::string scene = "starter" + std::to_string(MData::Load(kword::starterPicked, 0, 3));
    if (!world().LoadScene(scene)) engine::Log::Error("the picker found no scene named " + scene);
}

float StarterPicker::DiceVel() const {
    const engine::RigidBody* body = diceRB.get();
    // Without a body the speed is 0, so a wait for rest ends instead of hanging; WaitForRest then
    // stops at its own check.
    return body ? body->velocity.Length() : 0;
}

void StarterPicker::StartGame() {
    if (auto* ui = startUI.get()) ui->SetActive(false);
    RollTheDice();
}

// The dice grows at the start point, tilted at random, and is thrown once it has grown.
void StarterPicker::RollTheDice() {
    // After a roll the camera has been turned to the dice, so a re-roll brings it back to the
    // rolling angle; a camera at zero rotation is left alone.
    if (engine::Transform* camera = kamera.get(); camera && camera->eulerAngles() != Vec3{})
        engine::DORotate(*camera, kRollingCameraEuler, kCameraLevelSeconds);
    engine::Transform* d = dice.get();
    engine::RigidBody* body = diceRB.get();
    if (!d || !body) return;
    body->isKinematic = true;
    d->SetLocalScale({0, 0, 0});
    // Position and rotation start afresh for each roll; otherwise the new tilt would add to the
    // pose of the last result.
    if (const engine::Transform* start = diceStartPoint.get()) {
        d->SetPosition(start->position());
        d->SetRotation(start->rotation());
    }
    auto tilt = [this] {
        return static_cast<float>(engine::Random::RangeInclusive(tuning.tiltDrawMin, tuning.tiltDrawMax));
    };
    float a = tilt(), b = tilt(), c = tilt();
    float r = engine::Random::Range(tuning.tiltFactorMin, tuning.tiltFactorMax);
    // One factor scales all three draws: draws of 10, 20 and 30 with r = 2 add 20, 40 and 60
    // degrees.
    d->SetEulerAngles(d->eulerAngles() + Vec3{r * a, r * b, r * c});
    // The tween may end after the picker is gone; the Ref then reads as empty and no throw is
    // invoked.
    engine::Ref<StarterPicker> self(this);
    engine::DOScale(*d, 1, kDiceGrowSeconds).SetEase(Ease::OutElastic).OnComplete([self] {
        if (self) self->Invoke(&StarterPicker::Throw, kThrowDelay);
    });
}

void StarterPicker::Throw() {
    engine::RigidBody* body = diceRB.get();
    if (!body) return;
    body->isKinematic = false;
    auto spin = [this] { return static_cast<float>(engine::Random::RangeInclusive(0, tuning.torqueDrawMax)); };
    float a = spin(), b = spin(), c = spin();
    // The velocity must be set before WaitForRest starts, as a dice still at speed 0 would pass
    // for one that has landed.
    body->velocity = targetVelocity;
    body->AddTorque(Vec3{a, b, c} * tuning.torquePerDraw, engine::ForceMode::Force);
    StartRoutine(WaitForRest());
}

// The face is read in the physics step that stops the dice, before this check sees it at rest.
// The face that came up turns to the player for a moment before the starter takes its place.
engine::Routine StarterPicker::WaitForRest() {
    co_await engine::Until([this] { return DiceVel() == 0; });
    engine::Transform* d = dice.get();
    engine::RigidBody* body = diceRB.get();
    if (!d || !body) co_return;
    body->isKinematic = true;
    if (engine::Transform* camera = kamera.get()) {
        engine::DOLookAt(*camera, d->position(), kLookAtDiceSeconds);
        TurnResultTo(camera->position());
    }
    co_await engine::Wait(tuning.resultSeconds);
    d = dice.get();
    if (!d) co_return;
    engine::DOScale(*d, 0, kDiceShrinkSeconds).SetEase(Ease::InCirc);
    SpawnStarter();
}

// The upper face, the one read, tilts towards the eye with its picture upright.
void StarterPicker::TurnResultTo(Vec3 eye) {
    engine::Transform& d = *dice;
    const engine::Transform* top = nullptr;
    // Each picture looks out along its own -Z. The y of that direction lies between -1 and 1, so a
    // start of -2 lets the first picture found take the lead.
    float highest = -2;
    for (const engine::Ref<engine::Transform>& picture : facePictures)
        if (const engine::Transform* p = picture.get()) {
            float up = (p->rotation() * Vec3{0, 0, -1}).y;
            if (up > highest) highest = up, top = p;
        }
    const Vec3 up{0, 1, 0}, toEye = (eye - d.position()).Normalized();
    const Vec3 axis = Vec3::Cross(up, toEye);
    // With the eye straight above or below the dice there is no axis to turn about; the dice then
    // keeps its pose and its size.
    if (!top || axis.Length() < 1e-4f) return;
    // An eye 60 degrees off the vertical tilts the face by 60 * 0.7 = 42 degrees. The clamp keeps
    // a rounding error from taking the dot product out of the range of acos, which would give NaN.
    float degrees = std::acos(std::clamp(Vec3::Dot(up, toEye), -1.0f, 1.0f)) * engine::kRadToDeg * kResultTurnShare;
    Vec3 facing = engine::Quat::AngleAxis(degrees, axis.Normalized()) * up;
    // From the picture's frame now to the one wanted: out along `facing`, its top as high as it goes.
    engine::Quat now = top->rotation() * engine::Quat::AngleAxis(180, {0, 1, 0});
    engine::Quat wanted = engine::Quat::LookRotation(facing, up);
    // wanted * now.Inverse() is the world-space turn from the picture's present frame to the
    // wanted one; put before the dice's rotation, it turns the whole dice so that this picture
    // ends up as wanted.
    engine::DORotateQuaternion(d, wanted * now.Inverse() * d.rotation(), kResultTurnSeconds).SetEase(Ease::OutQuad);
    engine::DOScale(d, kResultGrowth, kResultTurnSeconds).SetEase(Ease::OutQuad);
}

void StarterPicker::SpawnStarter() {
    // A line has three species and begins with its baby, so spark, wolpupy and cheeck (0, 3 and 6)
    // pick models 0, 1 and 2.
    const size_t index = static_cast<size_t>(starterName) / 3;
    engine::Transform* model = index < starters.size() ? starters[index].get() : nullptr;
    const engine::Transform* d = dice.get();
    if (!model || !d) return;
    theStarter = model;
    model->SetLocalScale({0, 0, 0});
    model->SetPosition({d->position().x, model->position().y, d->position().z});
    model->gameObject().SetActive(true);
    if (engine::Transform* puff = puffFx.get()) {
        puff->SetPosition(d->position());
        // Must come before SetActive: a puff that is still inactive plays by being switched on.
        // Switched on first, it would count as played and a copy would be made on the first
        // showing too.
        PlayPuffAgain();
        puff->gameObject().SetActive(true);
    }
    engine::DOScale(*model, 1, kStarterGrowSeconds).SetDelay(kStarterGrowDelay).SetEase(Ease::OutElastic);
    StartRoutine(ShowSelection());
}

// An active puff has played already: a copy of it plays again.
void StarterPicker::PlayPuffAgain() {
    if (const engine::Transform* puff = puffFx.get(); puff && puff->gameObject().activeSelf()) Copy(*puff);
}

void StarterPicker::Copy(const engine::Transform& effect) const {
    engine::GameObject* copy = world().Instantiate(effect.gameObject(), effect.position(), effect.rotation());
    copy->SetActive(true);
    copy->AddComponent<FxLifetime>()->lifetime = kEffectSeconds;
}

engine::Routine StarterPicker::ShowSelection() {
    // The button cannot be used until panelDelay + pickDelay seconds after the starter appears,
    // and only then does the label fade in.
    if (auto* button = pickBtn.get()) button->SetInteractable(false);
    if (auto* label = continueText.get()) label->SetAlpha(0);
    co_await engine::Wait(tuning.panelDelay);
    if (auto* panel = selectionUI.get()) panel->SetActive(true);
    co_await engine::Wait(tuning.pickDelay);
    if (auto* button = pickBtn.get()) button->SetInteractable(true);
    if (auto* label = continueText.get())
        engine::DOProperty(*label, &engine::Graphic::alpha, &engine::Graphic::SetAlpha, 1.0f, kTextFadeSeconds);
}

AdsManager* StarterPicker::Ads() const {
    QnManager* root = QnManager::instance.get();
    return root ? root->adsManager.get() : nullptr;
}

void StarterPicker::ReRoll() {
    if (adCalled) return;
    adCalled = true;
    reRollWait_ = StartRoutine(WaitForReRollAd());
}

// Asks every frame, without a time limit; without a ready advert the panel simply stays.
engine::Routine StarterPicker::WaitForReRollAd() {
    co_await engine::Until([this] {
        AdsManager* ads = Ads();
        return ads && ads->IsRewardBasedVideo();
    });
    adCalled = false;
    AdsManager* ads = Ads();
    if (!ads) co_return;
    bool rewarded = co_await ads->ShowRewarded();
    // An advert that ends without the reward leaves the panel and the starter as they were, so the
    // player can still pick.
    if (rewarded) ReRollRewarded();
}

void StarterPicker::ReRollRewarded() {
    if (auto* panel = selectionUI.get()) panel->SetActive(false);
    if (const engine::Transform* puff = puffFx.get()) Copy(*puff);
    // The old model is shrunk but stays active; SpawnStarter sets its scale and position afresh if
    // it comes up again.
    for (const engine::Ref<engine::Transform>& model : starters)
        if (engine::Transform* shown = model.get(); shown && shown->gameObject().activeSelf())
            engine::DOScale(*shown, 0, kModelShrinkSeconds).SetDelay(kModelShrinkDelay);
    starterName = MonsterName::spark;
    RollTheDice();
}

// Stored at once, so that a program closed during the fight still leads to this starter. The
// re-roll's advert wait ends here: its reward must not roll the dice during the fight.
void StarterPicker::PickCurrentStarter() {
    StopRoutine(reRollWait_);
    adCalled = false;
    MData::Save(kword::starterPicked, StarterNumber(starterName));
    if (auto* panel = selectionUI.get()) panel->SetActive(false);
    Fight();
}

void StarterPicker::Fight() {
    // Scheduled before the check below, so Action comes even when a reference for the charge is
    // missing.
    Invoke(&StarterPicker::Action, tuning.actionDelay);
    engine::Transform* starter = theStarter.get();
    engine::Transform* rival = bee.get();
    if (!starter || !rival || !kamera || !beeBox || !kameraFightPoint || !fightMid) return;
    engine::DOLookAt(*beeBox, kameraFightPoint->position(), kQuickTurnSeconds);
    engine::DOLookAt(*kamera, (rival->position() + starter->position()) * 0.5f, kCameraToFightSeconds)
        .SetEase(Ease::InElastic);
    engine::DOLookAt(*starter, rival->position(), kQuickTurnSeconds).SetEase(Ease::InElastic);
    engine::DOPunchScale(*starter, starter->forward() * kPunch, kPunchSeconds, 10, 1);
    StartRoutine(ChargeAtTheBee());
}

engine::Routine StarterPicker::ChargeAtTheBee() {
    // Parented first, because the target of the move is in the local space of fightMid. It also
    // lets the pivot's spins carry the starter.
    theStarter->SetParent(fightMid.get());
    // The target is the bee's local position with the signs turned: a bee at (1, 0, 2) sends the
    // starter to (-1, 0, -2).
    TweenEnd charged =
        co_await engine::DOLocalMove(*theStarter, bee->localPosition() * -1.0f, kChargeSeconds).SetEase(Ease::InExpo);
    // A charge that was cut short brings no hits; Action has its own timer and does not wait for
    // either.
    if (charged != TweenEnd::Completed) co_return;
    co_await FightHits();
}

engine::Routine StarterPicker::FightHits() {
    if (!kamera || !fightMid) co_return;
    co_await engine::DOLookAt(*kamera, fightMid->position(), kLookAtFightSeconds);
    // Ten bursts of ten steps wait 100 * 0.01 = 1 second at the least, whatever the time scale.
    // The references are checked again inside the loops because objects may go during a wait.
    for (int burst = 0; burst < kBursts; ++burst) {
        if (!kamera || !fightMid || !fightFx) co_return;
        Copy(*fightFx);
        engine::DOShakePosition(*kamera, kShakeSeconds, Vec3{1, 1, 1} * kShakeStrength, kShakeVibrato, kShakeRandomness,
                                true);
        for (int step = 0; step < kSpinSteps; ++step) {
            if (!fightMid) co_return;
            engine::DORotate(*fightMid, fightMid->eulerAngles() + fightMid->up() * kSpinDegrees, kSpinStepSeconds);
            co_await engine::WaitRealtime(kSpinStepSeconds);
        }
    }
}

// Runs while the hits may still be going.
void StarterPicker::Action() {
    // Detached, so that a parent still spinning cannot pull the bee off its flight.
    if (engine::Transform* rival = bee.get()) rival->SetParent(nullptr);
    StartRoutine(CameraToFightPoint());
    StartRoutine(BeeIntoItsPicture());
}

engine::Routine StarterPicker::CameraToFightPoint() {
    if (!kamera || !kameraFightPoint) co_return;
    engine::Ref<engine::Transform> camera = kamera, rival = bee;
    TweenEnd moved = co_await engine::DOMove(*camera, kameraFightPoint->position(), kCameraMoveSeconds)
                         .SetEase(Ease::OutExpo)
                         .SetDelay(kCameraMoveDelay)
                         .OnUpdate([camera, rival] {
                             if (camera && rival) camera->LookAt(rival->position());
                         });
    if (moved != TweenEnd::Completed || !kamera || !beeSprite) co_return;
    engine::DOLookAt(*kamera, beeSprite->transform().position(), kLookAtPictureSeconds);
}

engine::Routine StarterPicker::BeeIntoItsPicture() {
    if (!bee || !beeSprite) co_return;
    engine::Ref<engine::Transform> rival = bee;
    TweenEnd flown =
        co_await engine::DOMove(*rival, beeSprite->transform().position(), kBeeFlightSeconds)
            .SetEase(Ease::Linear)
            .OnUpdate([rival] {
                // At time scale 0.5 a frame turns the bee by 250 degrees, and at 0 it does not
                // spin. Multiplied on the right, the turn is about the bee's own Z axis.
                float degrees = kBeeSpinDegrees * engine::World::Current().time().timeScale;
                if (rival)
                    rival->SetLocalRotation(rival->localRotation() * engine::Quat::AngleAxis(degrees, {0, 0, 1}));
            });
    if (flown != TweenEnd::Completed || !theStarter || !bee || !beeSprite) co_return;
    // The tween is kept and awaited only further down, so that the bee's shrinking and the delayed
    // fade of the picture are started along with the drop.
    engine::Tween drop = engine::DOMoveY(*theStarter, tuning.starterDropHeight, kDropSeconds);
    engine::DOScale(*bee, 0, kBeeShrinkSeconds);
    engine::DOProperty(*beeSprite, PictureColor, SetPictureColor, fadedColor, kFadeSeconds).SetDelay(kFadeDelay);
    TweenEnd dropped = co_await drop;
    if (dropped != TweenEnd::Completed || !theStarter || !beeBox || !kamera || !kameraFightPoint) co_return;
    // Released from the pivot before it is placed, so that remaining spins cannot carry it away
    // from the box.
    theStarter->SetParent(nullptr);
    theStarter->SetPosition({beeBox->position().x, tuning.starterLandHeight, beeBox->position().z});
    engine::DORotate(*theStarter, kLandedEuler, kLandTurnSeconds);
    engine::DOMoveZ(*kamera, kameraFightPoint->position().z - kCameraBackOff, kCameraBackSeconds)
        .SetDelay(kCameraBackDelay);
    TweenEnd looked =
        co_await engine::DOLookAt(*kamera, theStarter->position(), kLookAtStarterSeconds).SetDelay(kLookAtStarterDelay);
    if (looked != TweenEnd::Completed) co_return;
    // ToGameScene reads the number PickCurrentStarter stored, so the pick has to be saved before
    // the fight begins.
    Invoke(&StarterPicker::ToGameScene, tuning.sceneLoadDelay);
}

// The dice, the starter on show, every model's state and the pending re-roll.
void StarterPicker::AddToDump(nlohmann::json& state) const {
    nlohmann::json& d = state["dice"];
    const engine::RigidBody* body = diceRB.get();
    d["speed"] = DiceVel();
    d["resting"] = DiceVel() == 0;
    d["kinematic"] = body && body->isKinematic;
    if (const engine::Transform* t = dice.get()) {
        Vec3 p = t->position();
        d["position"] = {p.x, p.y, p.z};
        d["scale"] = t->localScale().x;
    }
    nlohmann::json models = nlohmann::json::array();
    for (const engine::Ref<engine::Transform>& model : starters)
        if (const engine::Transform* t = model.get())
            models.push_back({{"name", t->gameObject().name()},
                              {"active", t->gameObject().activeSelf()},
                              {"scale", t->localScale().x}});
    // During a re-roll this is still the former model, until SpawnStarter sets the next one;
    // before the first spawn the dump shows null.
    const engine::Transform* shown = theStarter.get();
    state["picker"] = {{"starterName", ToString(starterName)},
                       {"starterShown", shown ? nlohmann::json(shown->gameObject().name()) : nlohmann::json(nullptr)},
                       {"models", models},
                       {"adCalled", adCalled}};
}

}  // namespace lapmon
