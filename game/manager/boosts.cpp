#include <string>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/run_area.h"
#include "game/core/saturating.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {
constexpr float kIconScaleSeconds = 0.1f;
constexpr float kCounterPunchSeconds = 1;

void ScaleIcon(engine::Transform* icon, float scale) {
    if (icon) engine::DOScale(*icon, scale, kIconScaleSeconds);
}
}  // namespace

RunArea* KelmManager::Track() const { return runArea.get(); }

// The speed-up button carries the label; its second child is the advert mark.
engine::Button* KelmManager::SpeedUpButton() const {
    engine::GameObject* label = boosts.speedUpText.get();
    engine::Transform* button = label ? label->transform().parent() : nullptr;
    return button ? button->gameObject().GetComponent<engine::Button>() : nullptr;
}

void KelmManager::SpeedUpButtonHandler(int rc, int rcmax) {
    if (auto* label = boosts.runnerCountText.get()) label->SetText(std::to_string(rc) + "/" + std::to_string(rcmax));
    engine::Button* button = SpeedUpButton();
    if (button && button->IsInteractable() != (rc != 0)) button->SetInteractable(rc != 0);
    HandleSpeedUpIcons();
}

// The price tag while the coins pay for it, the advert mark while they do not, neither while
// nothing runs or a speed-up is on.
void KelmManager::HandleSpeedUpIcons() {
    engine::Button* button = SpeedUpButton();
    bool offered = button && button->IsInteractable() && world().time().timeScale == 1;
    bool canPay = coin >= SaturatingMul(boostTuning.speedUpPriceFactor, coinPerSpawn);
    engine::Text* price = boosts.coinForSpeedUpText.get();
    ScaleIcon(price ? price->transform().parent() : nullptr, offered && canPay ? 1 : 0);
    engine::Transform* mark =
        button && button->transform().childCount() > 1 ? button->transform().GetChild(1) : nullptr;
    ScaleIcon(mark, offered && !canPay ? 1 : 0);
}

void KelmManager::PointOutThereIsNoRunnerSpaceLeft() {
    if (auto* label = boosts.runnerCountText.get())
        engine::DOPunchScale(label->transform(), {-0.2f, 0.2f, 0.2f}, kCounterPunchSeconds, 10, 1);
}

}  // namespace lapmon
