#pragma once

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace lapmon {

// The coin reward on the way back from a battle: one and a half spawn prices, doubled by a
// rewarded advert; the no-thanks control fades in after a moment.
class AfterMatch : public engine::ComponentOf<AfterMatch> {
public:
    engine::Ref<engine::GameObject> get2x;
    engine::Ref<engine::Image> noThx;
    engine::Ref<engine::Text> earnedText;
    engine::Ref<engine::Button> noThxB;
    float rewardFactor = 0;  // from the content: the reward in spawn prices
    float closeDelaySeconds = 0;  // from the content: the card stays while its coins leave it

    void OnEnable() override;
    void AddToDump(nlohmann::json& state) const override;

    void Get2X();
    void Earnings(int m);
    // The plain reward the card offers.
    int BaseAmount() const;

private:
    engine::Routine ShowNoThanks();
    void SetNoThanksAlpha(float alpha);
    engine::Routine WaitForAd();
    engine::Routine CloseAfterTheCoins();

    bool paid_ = false;  // the reward is paid once a showing; the card closes behind its coins
    float noThanksAlpha_ = 0;
};

}  // namespace lapmon
