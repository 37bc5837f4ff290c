/*
 * Watches the coin balance each frame and turns its changes into motion on the interface. Update
 * tints the spawn price, then compares the balance with the previous frame's: a drop sends coins
 * from the counter to the spawn button, a rise sends one from the track's payout point to the
 * counter. Fly creates the coin pictures and starts one FlyOne routine for each, which moves its
 * coin and destroys it on arrival. The economy is only read here, never changed.
 */
#include "game/manager/purse_look.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/run_area.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {

constexpr int kPurchaseCoins = 4;
constexpr float kFlightSeconds = 0.45f;
// Four coins leave at 0, 0.06, 0.12 and 0.18 seconds, so the last one lands after about 0.63.
constexpr float kFlightStagger = 0.06f;
// Flights bow upwards by this share of their length.
constexpr float kFlightBow = 0.25f;
constexpr float kCoinSize = 56;
constexpr float kBumpSeconds = 0.2f;
constexpr const char* kBumpId = "purseBump";
const engine::Color kCantAfford{1, 0.42f, 0.38f, 1}, kAffordable{1, 1, 1, 1};

engine::Vec2 Centre(const engine::RectTransform& rect) {
    engine::Rect r = rect.WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Climbs to the topmost parent; if that has no RectTransform the result is null and Fly creates
// nothing.
engine::RectTransform* CanvasRoot(engine::Transform& t) {
    engine::Transform* root = &t;
    while (root->parent()) root = root->parent();
    return root->gameObject().GetComponent<engine::RectTransform>();
}

}  // namespace

void PurseLook::Update() {
    KelmManager* m = manager.get();
    engine::Image* icon = coinIcon.get();
    if (!m || !icon) return;
    int coins = m->coin;
    ShowPrice(coins, m->coinPerSpawn);
    // Nothing is remembered on the first frame, so the starting balance causes no flight. Changes
    // within one frame are seen as their sum: 10 spent and 10 earned show nothing.
    if (lastCoins_ && coins != *lastCoins_) {
        engine::Vec2 counter = Centre(*icon->rectTransform());
        if (coins < *lastCoins_ && spawnButton) Fly(counter, Centre(*spawnButton), kPurchaseCoins);
        if (coins > *lastCoins_)
            if (std::optional<engine::Vec2> track = TrackEnd()) Fly(*track, counter, 1);
        // A bump cut short leaves the icon at an in-between scale. Without the reset to 1, the
        // next one would start from there and the icon could drift in size.
        engine::DOKill(icon->transform(), kBumpId);
        icon->transform().SetLocalScale({1, 1, 1});
        engine::DOPunchScale(icon->transform(), {0.25f, 0.25f, 0.25f}, kBumpSeconds, 6, 1).SetId(kBumpId);
    }
    lastCoins_ = coins;
}

void PurseLook::ShowPrice(int coins, int price) {
    // A balance equal to the price counts as affordable.
    affordable_ = coins >= price;
    if (engine::Text* label = manager->spawn.coinPerSpawnText.get())
        label->SetColor(affordable_ ? kAffordable : kCantAfford);
}

// Where a lap's payout bursts, on the interface's canvas.
std::optional<engine::Vec2> PurseLook::TrackEnd() const {
    RunArea* track = manager->runArea.get();
    engine::Transform* blast = track ? track->coinBlastFX.get() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!blast || !camera) return std::nullopt;
    engine::Vec3 screen = camera->WorldToScreenPoint(blast->position());
    return engine::Vec2{screen.x, screen.y};
}

void PurseLook::Fly(engine::Vec2 from, engine::Vec2 to, int count) {
    engine::Image* icon = coinIcon.get();
    engine::RectTransform* canvas = CanvasRoot(icon->transform());
    if (!canvas) return;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* coin = world().CreateObject("flyingCoin", &canvas->transform());
        auto* rect = coin->AddComponent<engine::RectTransform>();
        // Both anchors sit at the canvas's {0, 0} corner, so `from` and `to` serve directly as
        // anchored positions.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetSizeDelta({kCoinSize, kCoinSize});
        rect->SetAnchoredPosition(from);
        auto* image = coin->AddComponent<engine::Image>();
        image->SetSprite(icon->sprite());
        image->SetColor(icon->color());
        // Coins pass over the spawn button and must not catch its taps.
        image->SetRaycastTarget(false);
        ++inFlight_;
        StartRoutine(FlyOne(coin, from, to, static_cast<float>(i) * kFlightStagger));
    }
}

// Along a bow from `from` to `to`, then gone.
engine::Routine PurseLook::FlyOne(engine::Ref<engine::GameObject> coin, engine::Vec2 from, engine::Vec2 to,
                                  float delay) {
    engine::Vec2 bow{0, std::hypot(to.x - from.x, to.y - from.y) * kFlightBow};
    auto place = [coin, from, to, bow](float t) {
        if (!coin) return;
        // The factor 4t(1 - t) is 0 at both ends and 1 halfway. A flight 400 long has a bow of
        // 100, so it is lifted by 75 at t = 0.25 and by 100 at t = 0.5.
        engine::Vec2 at = from + (to - from) * t + bow * (4 * t * (1 - t));
        coin->GetComponent<engine::RectTransform>()->SetAnchoredPosition(at);
    };
    // The tween dies with its coin; it keeps nothing of this routine's frame.
    co_await engine::DOFloat([] { return 0.0f; }, place, 1, kFlightSeconds, coin.get())
        .SetDelay(delay)
        .SetEase(engine::Ease::InQuad);
    // Counted down however the tween ended, so a coin destroyed in mid-flight does not stay in the
    // count; only a coin that still exists is destroyed.
    --inFlight_;
    if (coin) world().Destroy(coin.get());
}

void PurseLook::AddToDump(nlohmann::json& state) const {
    state["purse"] = {{"coinsInFlight", inFlight_}, {"spawnAffordable", affordable_}};
}

}  // namespace lapmon
