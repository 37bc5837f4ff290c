#include "game/battle/after_match.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/m_data.h"
#include "game/core/saturating.h"
#include "game/core/texts.h"
#include "game/manager/game_feedback.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {
constexpr float kNoThanksDelay = 1;
constexpr float kNoThanksFadeSeconds = 1;
constexpr const char* kNoThanksFadeId = "noThanksFade";
}  // namespace

// Owed until paid: a game closed on this screen shows it again at the next start.
void AfterMatch::OnEnable() {
    paid_ = false;
    MData::Save(kword::afterMatchOwed, 1);
    if (auto* button = get2x.get()) button->SetActive(true);
    SetNoThanksAlpha(0);
    Texts::ShowNumber(earnedText.get(), BaseAmount());
    if (auto* button = noThxB.get()) button->SetInteractable(false);
    StartRoutine(ShowNoThanks());
}

// Computed in floating point and rounded down: 151 coins give 226.
int AfterMatch::BaseAmount() const {
    const KelmManager* manager = KelmManager::live.get();
    if (!manager) return 0;
    double amount = std::floor(static_cast<double>(manager->coinPerSpawn) * rewardFactor);
    // Compared before the cast, because converting a double beyond int's range is undefined.
    return amount >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(amount);
}

// The control's label fades in; a showing that starts over takes the fade over from the one before.
engine::Routine AfterMatch::ShowNoThanks() {
    engine::Ref<engine::Image> picture = noThx;
    if (!picture) co_return;
    engine::DOKill(*picture, kNoThanksFadeId);
    SetNoThanksAlpha(0);
    engine::Ref<AfterMatch> self(this);
    engine::TweenEnd faded = co_await engine::DOFloat([self] { return self ? self->noThanksAlpha_ : 1.0f; },
                                                      [self](float alpha) {
                                                          if (self) self->SetNoThanksAlpha(alpha);
                                                      },
                                                      1.0f, kNoThanksFadeSeconds, picture.get())
                                 .SetDelay(kNoThanksDelay)
                                 .SetId(kNoThanksFadeId);
    if (faded != engine::TweenEnd::Completed) co_return;
    if (auto* button = noThxB.get()) button->SetInteractable(true);
}

// The picture keeps the kit's text-only face, so only what it holds fades.
void AfterMatch::SetNoThanksAlpha(float alpha) {
    noThanksAlpha_ = alpha;
    engine::Image* picture = noThx.get();
    if (!picture) return;
    for (engine::Transform* child : picture->transform().children())
        if (auto* label = child->gameObject().GetComponent<engine::Text>()) label->SetAlpha(alpha);
}

void AfterMatch::Get2X() {
    // Hidden at once, so the button cannot ask for a second advert; OnEnable brings it back.
    if (auto* button = get2x.get()) button->SetActive(false);
    StartRoutine(WaitForAd());
}

// No advert ready keeps it waiting; a declined or failed one leaves only the no-thanks control.
engine::Routine AfterMatch::WaitForAd() {
    co_await engine::Until([] {
        const KelmManager* manager = KelmManager::live.get();
        return manager && manager->RewardedAdReady();
    });
    // Looked up afresh, since the wait may have lasted many frames; the routine ends if the
    // manager has gone.
    KelmManager* manager = KelmManager::live.get();
    if (!manager) co_return;
    bool rewarded = co_await manager->ShowRewarded();
    if (rewarded) Earnings(2);
}

// Paid at once; the coins fly from the card to the counter, doubled ones twice as many, and the
// card goes behind them.
void AfterMatch::Earnings(int m) {
    if (paid_) return;
    paid_ = true;
    KelmManager* manager = KelmManager::live.get();
    int paid = manager ? manager->AddCoin(SaturatingMul(m, BaseAmount())) : 0;
    MData::Save(kword::afterMatchOwed, 0);
    GameFeedback* answers = manager ? manager->Answers() : nullptr;
    if (!answers) return gameObject().SetActive(false);
    engine::Text* label = earnedText.get();
    answers->Reward(paid, m > 1, label ? label->rectTransform()->WorldRect().center() : engine::Vec2{});
    if (auto* button = noThxB.get()) button->SetInteractable(false);
    if (auto* button = get2x.get()) button->SetActive(false);
    StartRoutine(CloseAfterTheCoins());
}

engine::Routine AfterMatch::CloseAfterTheCoins() {
    co_await engine::Wait(closeDelaySeconds);
    gameObject().SetActive(false);
}

// The offersDouble entry reads the button's own switch, whereas noThanksReady also requires the
// control to be live.
void AfterMatch::AddToDump(nlohmann::json& state) const {
    const int base = BaseAmount();
    state["afterMatch"] = {{"shown", gameObject().activeInHierarchy()},
                           {"earned", base},
                           {"doubled", SaturatingMul(2, base)},
                           {"offersDouble", get2x && get2x->activeSelf()},
                           {"noThanksReady", noThxB && noThxB->IsInteractable()}};
}

}  // namespace lapmon
