#include <string>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/board/tile_manager.h"
#include "game/core/saturating.h"
#include "game/core/texts.h"
#include "game/manager/kelm_manager.h"
#include "game/services/ab_testing_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon {
namespace {
constexpr float kIconScaleSeconds = 0.1f;
constexpr float kCounterPunchSeconds = 1;
constexpr float kTileDeclineDelay = 0.75f;
constexpr float kNewTileDelay = 0.25f;
constexpr const char* kCountdownId = "speedUpCountdown";

void ScaleIcon(engine::Transform* icon, float scale) {
    if (icon) engine::DOScale(*icon, scale, kIconScaleSeconds);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

RunArea* KelmManager::Track() const { return runArea.get(); }

AdsManager* KelmManager::Ads() const {
    QnManager* root = QnManager::instance.get();
    return root ? root->adsManager.get() : nullptr;
}

bool KelmManager::IsPlayerSample(const std::string& name) const {
    QnManager* root = QnManager::instance.get();
    ABTestingManager* ab = root ? root->abTestingManager.get() : nullptr;
    return ab && ab->IsPlayerSample(name);
}

bool KelmManager::RewardedAdReady() const {
    AdsManager* ads = Ads();
    return ads && ads->IsRewardBasedVideo();
}

engine::Pending<bool> KelmManager::ShowRewarded() {
    AdsManager* ads = Ads();
    return ads ? ads->ShowRewarded() : engine::Pending<bool>();
}

int KelmManager::SpeedUpPrice() const { return SaturatingMul(boostTuning.speedUpPriceFactor, coinPerSpawn); }
int KelmManager::ExtraTilePrice() const { return SaturatingMul(boostTuning.extraTilePriceFactor, coinPerSpawn); }

// ---------------------------------------------------------------- speed-up

void KelmManager::SpeedUp() {
    if (world().time().timeScale > 1 || adCalled) return;
    adCalled = true;
    if (coin < SpeedUpPrice()) {
        StartRoutine(WaitForAd(AdType::speedUp));
        return;
    }
    AddCoin(-SpeedUpPrice());
    speedUpRun_ = StartRoutine(SpeedUpSequence());
    adCalled = false;
}

// The countdown runs in real time, so it takes as long as the boost although the game runs faster.
engine::Routine KelmManager::SpeedUpSequence() {
    SetGameSpeed(boostTuning.speedUpTimeScale);
    ShowSpeedUpRunning(true);
    if (engine::Image* fill = boosts.fasterBarFill.get()) {
        fill->SetFillAmount(1);
        engine::DOProperty(*fill, &engine::Image::fillAmount, &engine::Image::SetFillAmount, 0.0f,
                           boostTuning.speedUpSeconds)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true)
            .SetId(kCountdownId);
    }
    co_await engine::WaitRealtime(boostTuning.speedUpSeconds);
    SetGameSpeed(1);
    ShowSpeedUpRunning(false);
}

void KelmManager::EndSpeedUp() {
    StopRoutine(speedUpRun_);
    if (engine::Image* fill = boosts.fasterBarFill.get()) engine::DOKill(*fill, kCountdownId);
    SetGameSpeed(1);
    ShowSpeedUpRunning(false);
}

bool KelmManager::SpeedUpRunning() const {
    const engine::Image* fill = boosts.fasterBarFill.get();
    return fill && fill->gameObject().activeInHierarchy();
}

// An advert on screen keeps the game still; the ad service then takes the speed for its close.
void KelmManager::SetGameSpeed(float scale) {
    if (AdsManager* ads = Ads()) return ads->SetGameTimeScale(scale);
    world().SetTimeScale(scale);
}

// The countdown bar is the fill's grandparent.
void KelmManager::ShowSpeedUpRunning(bool running) {
    SetShown(boosts.speedUpText, !running);
    engine::Image* fill = boosts.fasterBarFill.get();
    engine::Transform* back = fill ? fill->transform().parent() : nullptr;
    if (engine::Transform* bar = back ? back->parent() : nullptr) bar->gameObject().SetActive(running);
    HandleSpeedUpIcons();
}

// The speed-up button carries the label; its second child is the advert mark.
engine::Button* KelmManager::SpeedUpButton() const {
    engine::GameObject* label = boosts.speedUpText.get();
    engine::Transform* button = label ? label->transform().parent() : nullptr;
    return button ? button->gameObject().GetComponent<engine::Button>() : nullptr;
}

void KelmManager::SpeedUpButtonHandler(int rc, int rcmax) {
    if (auto* label = boosts.runnerCountText.get()) label->SetText(std::to_string(rc) + "/" + std::to_string(rcmax));
    engine::Button* button = SpeedUpButton();
    // The button's own switch: while the board is hidden (a battle at start-up) it is not live.
    if (button && button->interactable() != (rc != 0)) button->SetInteractable(rc != 0);
    HandleSpeedUpIcons();
}

// The advert mark while the button can be used and the coins do not pay for it, the price tag
// otherwise (on a button that cannot be used too, so that it still says what it costs); neither
// while a speed-up is on, whose countdown stands in their place.
void KelmManager::HandleSpeedUpIcons() {
    engine::Button* button = SpeedUpButton();
    bool running = world().time().timeScale != 1;
    bool offered = button && button->IsInteractable() && !running;
    bool byAdvert = offered && coin < SpeedUpPrice();
    engine::Text* price = boosts.coinForSpeedUpText.get();
    ScaleIcon(price ? price->transform().parent() : nullptr, !running && !byAdvert ? 1 : 0);
    engine::Transform* mark =
        button && button->transform().childCount() > 1 ? button->transform().GetChild(1) : nullptr;
    ScaleIcon(mark, byAdvert ? 1 : 0);
    if (engine::Image* face = boosts.speedUpFace.get())
        face->SetColor(byAdvert ? boosts.speedUpAdvertColor : boosts.speedUpPriceColor);
}

void KelmManager::PointOutThereIsNoRunnerSpaceLeft() {
    if (auto* label = boosts.runnerCountText.get())
        engine::DOPunchScale(label->transform(), {-0.2f, 0.2f, 0.2f}, kCounterPunchSeconds, 10, 1);
}

// ---------------------------------------------------------------- extra tile

void KelmManager::ExtraTileHandler() {
    engine::Ref<KelmManager> self(this);
    AskOffer({"extraTile",
              [self] {
                  if (self) self->ShowExtraTileOffer();
                  return static_cast<bool>(self);
              },
              [self] { return self && self->boosts.lackOfSpacePanel && self->boosts.lackOfSpacePanel->activeSelf(); },
              [self] {
                  if (self) SetShown(self->boosts.lackOfSpacePanel, false);
              }});
}

void KelmManager::ShowExtraTileOffer() {
    int price = ExtraTilePrice();
    if (auto* label = boosts.coinForTileText.get()) {
        Texts::ShowNumber(label, price);
        if (engine::Transform* buyButton = label->transform().parent())
            buyButton->gameObject().SetActive(coin >= price);
    }
    SetShown(boosts.noThanksToNewTile, false);
    SetShown(boosts.lackOfSpacePanel, true);
    StartRoutine(ShowTileDeclineLater());
}

engine::Routine KelmManager::ShowTileDeclineLater() {
    co_await engine::Wait(kTileDeclineDelay);
    SetShown(boosts.noThanksToNewTile, true);
}

void KelmManager::TileUp(bool byMoney) {
    TileManager* board = tileManager.get();
    if (!board || board->IsThereEmptySlot() || adCalled) return;
    adCalled = true;
    if (!byMoney) {
        StartRoutine(WaitForAd(AdType::extraTile));
        return;
    }
    if (coin < ExtraTilePrice()) {
        adCalled = false;
        return;
    }
    AddCoin(-ExtraTilePrice());
    StartRoutine(NewTileSequence(false));
}

engine::Routine KelmManager::NewTileSequence(bool byAd) {
    SetShown(boosts.lackOfSpacePanel, false);
    co_await engine::Wait(kNewTileDelay);
    if (TileManager* board = tileManager.get()) board->IncreaseTileCount();
    if (!byAd) adCalled = false;
}

// ---------------------------------------------------------------- wake-up

void KelmManager::TheyWannaWakeThisUp(Monster& sleepyOne) {
    engine::Ref<KelmManager> self(this);
    engine::Ref<Monster> sleepy(&sleepyOne);
    AskOffer({"tiredMonster",
              [self, sleepy] {
                  if (!self || !sleepy) return false;
                  self->StopRoutine(self->wakeUpSession_);
                  self->wakeUpSession_ = self->StartRoutine(self->WakeUpSession(sleepy));
                  return true;
              },
              [self] { return self && self->boosts.sleepyUI && self->boosts.sleepyUI->activeSelf(); },
              [self] {
                  if (self) SetShown(self->boosts.sleepyUI, false);
              }});
}

// The panel stays for one monster: closed by the player, or gone with the monster (merged away
// meanwhile), the session ends without a reward.
engine::Routine KelmManager::WakeUpSession(engine::Ref<Monster> sleepy) {
    gotSleep = false;
    SetShown(boosts.sleepyUI, true);
    co_await engine::Until([this, sleepy] {
        engine::GameObject* panel = boosts.sleepyUI.get();
        return !panel || !panel->activeSelf() || gotSleep || !sleepy;
    });
    if (!sleepy) {
        SetShown(boosts.sleepyUI, false);
        co_return;
    }
    if (!gotSleep) co_return;
    sleepy->Rested();
    SetShown(boosts.sleepyUI, false);
    gotSleep = false;
}

void KelmManager::HelpMeToRest() { StartRoutine(WaitForAd(AdType::sleepy)); }

// ---------------------------------------------------------------- adverts

// The panel that asked for a tile or a wake-up closed before an advert was ready: the request is
// withdrawn, so that it never holds up the next one. The speed-up has no panel.
bool KelmManager::Withdrawn(AdType adType) const {
    const engine::Ref<engine::GameObject>& panel =
        adType == AdType::extraTile ? boosts.lackOfSpacePanel : boosts.sleepyUI;
    return adType != AdType::speedUp && (!panel || !panel->activeSelf());
}

engine::Routine KelmManager::WaitForAd(AdType adType) {
    co_await engine::Until([this, adType] {
        AdsManager* ads = Ads();
        return (ads && ads->IsRewardBasedVideo()) || Withdrawn(adType);
    });
    AdsManager* ads = Ads();
    if (!ads || !ads->IsRewardBasedVideo()) {
        if (adType != AdType::sleepy) adCalled = false;
        co_return;
    }
    adCalled = false;
    bool rewarded = co_await ads->ShowRewarded();
    if (rewarded) Reward(adType);
}

void KelmManager::Reward(AdType adType) {
    switch (adType) {
        case AdType::speedUp: speedUpRun_ = StartRoutine(SpeedUpSequence()); break;
        case AdType::extraTile: StartRoutine(NewTileSequence(true)); break;
        case AdType::sleepy: gotSleep = true; break;
    }
}

}  // namespace lapmon
