#pragma once

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/core/content.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace lapmon {

class BoardHost;

// The rain offer: the scene starts in rain; once the tutorial is over a panel slides in that
// offers sunshine for a rewarded advert, for the rest of the scene. Nothing is stored. The panel's
// canvas group, on this component's object, shows and hides it.
class Raining : public engine::ComponentOf<Raining> {
public:
    engine::Ref<BoardHost> host;
    engine::Ref<engine::RectTransform> popup;
    engine::Ref<engine::Component> rainVfx;
    engine::Ref<engine::GameObject> rainMusic;
    engine::Ref<engine::GameObject> sunnyMusic;
    engine::Ref<engine::GameObject> sunshine;  // what the sun shows over the scene
    OfferTuning tuning;                        // from the content, set by the scene builder

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    void BringIt();
    void MakeItVisible();
    void ShutItDown();
    void HideIt();
    void WatchingAdNow();
    bool Sunny() const { return sunny_; }
    // The offer shows on the board, and is still sliding in or out.
    bool PanelVisible() const;
    bool Sliding() const { return slide_.IsActive(); }

private:
    engine::Routine WaitForAd();
    bool SlideIn();
    void ShowSunshine();
    engine::CanvasGroup* Panel() const;

    bool sunny_ = false;
    bool up_ = false;  // on show, or about to be
    float popupHeight_ = 0;
    engine::Tween slide_;
};

}  // namespace lapmon
