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

// The skip offer: while the player is in the first line, a card with the next line's first
// monster offers the second line for a rewarded advert; closed, it comes back later.
class SkipToDog : public engine::ComponentOf<SkipToDog> {
public:
    engine::Ref<BoardHost> host;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::CanvasGroup> dismissBtn;
    engine::Ref<engine::GameObject> containerParent;
    OfferTuning tuning;  // from the content, set by the scene builder

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    void BringIt();
    void ShutItDown();
    void WatchingAdNow();
    // The offer shows on the board, and is still sliding in or out.
    bool PanelVisible() const { return containerParent && containerParent->activeInHierarchy(); }
    bool Sliding() const { return slide_.IsActive(); }

private:
    engine::Routine WaitForAd();
    bool InFirstLine() const;
    void Show(bool shown);
    bool SlideIn();

    float containerX_ = 0;
    engine::Tween slide_;
};

}  // namespace lapmon
