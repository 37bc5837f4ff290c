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

engine::CanvasGroup* Raining::Panel() const { return GetComponent<engine::CanvasGroup>(); }

// Sunshine, once earned, keeps the offer away for the rest of the scene. Once the tutorial is
// over, the panel takes its turn with the other offers.
void Raining::BringIt() {
    if (sunny_) return;
    if (MData::Load(kword::tutorial) == 0 || !host) {
        Invoke(&Raining::BringIt, tuning.rainRecheckSeconds);
        return;
    }
    engine::Ref<Raining> self(this);
    host->AskOffer({"rain",
                    [self] { return self && self->SlideIn(); },
                    [self] { return self && self->gameObject().activeInHierarchy() && self->up_; },
                    [self] {
                        if (self) self->HideIt();
                    }});
}

// Sent away by a screen, the panel comes back through the queue once the board is free.
bool Raining::SlideIn() {
    if (sunny_) return false;
    up_ = true;
    Invoke(&Raining::MakeItVisible, tuning.rainShowDelaySeconds);
    if (engine::RectTransform* body = popup.get()) {
        slide_.Kill();
        body->SetAnchoredPosition({body->anchoredPosition().x, tuning.rainSlideHeight});
        slide_ = engine::DOLocalMoveY(body->transform(), popupHeight_, tuning.rainSlideSeconds);
    }
    return true;
}

// A panel sent away before its delay ran out stays away.
void Raining::MakeItVisible() {
    if (!up_) return;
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
    up_ = false;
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
bool Raining::PanelVisible() const {
    const engine::CanvasGroup* panel = Panel();
    return gameObject().activeInHierarchy() && panel && panel->alpha() > 0;
}

void Raining::AddToDump(nlohmann::json& state) const {
    const engine::CanvasGroup* panel = Panel();
    bool visible = PanelVisible();
    nlohmann::json music = nullptr;
    for (const auto& loop : {rainMusic, sunnyMusic}) {
        const engine::AudioSource* source = loop ? loop->GetComponent<engine::AudioSource>() : nullptr;
        if (source && source->isPlaying()) music = source->clip();
    }
    state["rainOffer"] = {{"visible", visible},
                          {"interactable", visible && panel->interactable()},
                          {"sliding", Sliding()},
                          {"sunny", sunny_},
                          {"music", music}};
}

}  // namespace lapmon
