#include "game/board/skip_to_dog.h"

#include <nlohmann/json.hpp>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_host.h"
#include "game/core/m_data.h"

namespace lapmon {

void SkipToDog::Start() {
    if (engine::RectTransform* body = container.get()) containerX_ = body->anchoredPosition().x;
    if (MData::Load(kword::tutorial) == 0 || InFirstLine()) Invoke(&SkipToDog::BringIt, tuning.skipFirstSeconds);
}

bool SkipToDog::InFirstLine() const { return MData::Load(kword::evolutionLine) <= tuning.firstLineLastIndex; }

void SkipToDog::Show(bool shown) {
    if (engine::GameObject* panel = containerParent.get()) panel->SetActive(shown);
}

// The panel takes its turn with the other offers; sent away by a screen, it comes back after.
void SkipToDog::BringIt() {
    if (!InFirstLine() || !host) return;
    engine::Ref<SkipToDog> self(this);
    host->AskOffer({"skip",
                    [self] { return self && self->SlideIn(); },
                    [self] { return self && self->containerParent && self->containerParent->activeInHierarchy(); },
                    [self] {
                        if (self) self->Show(false);
                    }});
}

// The close button comes in late, after the offer has been seen.
bool SkipToDog::SlideIn() {
    if (!InFirstLine()) return false;
    engine::CanvasGroup* close = dismissBtn.get();
    if (close) close->SetAlpha(0);
    Show(true);
    if (engine::RectTransform* body = container.get()) {
        slide_.Kill();
        body->SetAnchoredPosition({tuning.skipSlideDistance, body->anchoredPosition().y});
        slide_ = engine::DOLocalMoveX(body->transform(), containerX_, tuning.skipSlideSeconds);
    }
    if (close)
        engine::DOProperty(*close, &engine::CanvasGroup::alpha, &engine::CanvasGroup::SetAlpha, 1.0f,
                           tuning.skipCloseFadeSeconds)
            .SetDelay(tuning.skipCloseDelaySeconds);
    return true;
}

void SkipToDog::ShutItDown() {
    Show(false);
    Invoke(&SkipToDog::BringIt, tuning.skipReturnSeconds);
}

// Each press waits on its own; hiding this object ends them all.
void SkipToDog::WatchingAdNow() { StartRoutine(WaitForAd()); }

// An advert has no time limit, so its reward can come when the skip no longer applies: after the
// first line it only ends the offer, and over a battle or another screen it waits for the
// player's next press.
engine::Routine SkipToDog::WaitForAd() {
    co_await engine::Until([this] { return host && host->RewardedAdReady(); });
    bool rewarded = co_await host->ShowRewarded();
    if (!rewarded || !host) co_return;
    bool skip = InFirstLine();
    if (skip && !host->BoardInPlay()) co_return;
    if (skip) host->ToNextStarter();
    gameObject().SetActive(false);
}

void SkipToDog::AddToDump(nlohmann::json& state) const {
    state["skipOffer"] = {{"visible", PanelVisible()}, {"sliding", Sliding()}};
}

}  // namespace lapmon
