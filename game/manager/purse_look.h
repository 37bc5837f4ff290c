#pragma once

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace lapmon {

class KelmManager;

// How the coin balance answers, without touching it: a purchase flies coins from the counter to
// the spawn button, a lap's payout flies a coin from the track to the counter, the counter bumps
// with each change, and the spawn price turns to a "can't afford" look while the coins fall short.
class PurseLook : public engine::ComponentOf<PurseLook> {
public:
    engine::Ref<KelmManager> manager;
    engine::Ref<engine::Image> coinIcon;  // the counter's coin, copied for each flight
    engine::Ref<engine::RectTransform> spawnButton;

    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    int coinsInFlight() const { return inFlight_; }
    bool affordable() const { return affordable_; }

private:
    void Fly(engine::Vec2 from, engine::Vec2 to, int count);
    engine::Routine FlyOne(engine::Ref<engine::GameObject> coin, engine::Vec2 from, engine::Vec2 to, float delay);
    std::optional<engine::Vec2> TrackEnd() const;
    void ShowPrice(int coins, int price);

    std::optional<int> lastCoins_;
    int inFlight_ = 0;
    bool affordable_ = true;
};

}  // namespace lapmon
