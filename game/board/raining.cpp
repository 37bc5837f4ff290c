#include "game/board/raining.h"

#include <nlohmann/json.hpp>

#include "engine/render/audio_source.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_host.h"
#include "game/core/m_data.h"

namespace lapmon {
namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void Raining::Start() {
    if (engine::RectTransform* body = popup.get()) popupHeight_ = body->anchoredPosition().y;
    HideIt();
    Invoke(&Raining::BringIt, tuning.rainFirstCheckSeconds);
}

// The offer belongs to the board: a battle or another screen opening over it sends the panel
// away until a later check finds the board back.
void Raining::Update() {
    engine::CanvasGroup* panel = Panel();
    if (!panel || panel->alpha() == 0 || !host || host->BoardInPlay()) return;
    HideIt();
    Invoke(&Raining::BringIt, tuning.rainRecheckSeconds);
}

engine::CanvasGroup* Raining::Panel() const { return GetComponent<engine::CanvasGroup>(); }

// Sunshine, once earned, keeps the offer away for the rest of the scene. A battle or another
// screen over the board puts the offer off as an unfinished tutorial does.
void Raining::BringIt() {
    if (sunny_) return;
    if (MData::Load(kword::tutorial) == 0 || (host && !host->BoardInPlay())) {
        Invoke(&Raining::BringIt, tuning.rainRecheckSeconds);
        return;
    }
    Invoke(&Raining::MakeItVisible, tuning.rainShowDelaySeconds);
    if (engine::RectTransform* body = popup.get()) {
        slide_.Kill();
        body->SetAnchoredPosition({body->anchoredPosition().x, tuning.rainSlideHeight});
        slide_ = engine::DOLocalMoveY(body->transform(), popupHeight_, tuning.rainSlideSeconds);
    }
}

void Raining::MakeItVisible() {
    if (engine::CanvasGroup* panel = Panel()) {
        panel->SetAlpha(1);
        panel->SetInteractable(true);
        panel->SetBlocksRaycasts(true);
    }
}

void Raining::ShutItDown() {
    HideIt();
    Invoke(&Raining::BringIt, tuning.rainReturnSeconds);
}

void Raining::HideIt() {
    if (engine::CanvasGroup* panel = Panel()) {
        panel->SetAlpha(0);
        panel->SetInteractable(false);
        // Out of sight, it lets presses through to the track beneath.
        panel->SetBlocksRaycasts(false);
    }
}

// Not interactive while it waits, so that a second press cannot start a second wait.
void Raining::WatchingAdNow() {
    engine::CanvasGroup* panel = Panel();
    if (!panel || !panel->interactable()) return;
    panel->SetInteractable(false);
    StartRoutine(WaitForAd());
}

// An advert closed early leaves the screen as a close does, and the offer comes back later.
engine::Routine Raining::WaitForAd() {
    co_await engine::Until([this] { return host && host->RewardedAdReady(); });
    bool rewarded = co_await host->ShowRewarded();
    if (!rewarded) {
        ShutItDown();
        co_return;
    }
    ShowSunshine();
}

void Raining::ShowSunshine() {
    sunny_ = true;
    if (engine::Component* rain = rainVfx.get()) rain->SetEnabled(false);
    SetShown(rainMusic, false);
    SetShown(sunnyMusic, true);
    SetShown(sunshine, true);
    gameObject().SetActive(false);
}

// The panel as the player sees it, whether it is sliding in, the weather and the loop heard (none
// while the sound is off).
void Raining::AddToDump(nlohmann::json& state) const {
    const engine::CanvasGroup* panel = Panel();
    bool visible = gameObject().activeInHierarchy() && panel && panel->alpha() > 0;
    nlohmann::json music = nullptr;
    for (const auto& loop : {rainMusic, sunnyMusic}) {
        const engine::AudioSource* source = loop ? loop->GetComponent<engine::AudioSource>() : nullptr;
        if (source && source->isPlaying()) music = source->clip();
    }
    state["rainOffer"] = {{"visible", visible},
                          {"interactable", visible && panel->interactable()},
                          {"sliding", slide_.IsActive()},
                          {"sunny", sunny_},
                          {"music", music}};
}

}  // namespace lapmon
