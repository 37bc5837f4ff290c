#include "game/board/gates_ab.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/board/board_host.h"
#include "game/core/m_data.h"

namespace lapmon {
namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

// The sample is asked before anything else, so that players outside it never touch the door keys.
void GatesAB::Start() {
    if (!host || !host->IsPlayerSample(gateAB)) {
        world().Destroy(&gameObject());
        return;
    }
    d2willShow = MData::Load(kword::hasDoor2) == 0;
    d3willShow = MData::Load(kword::hasDoor3) == 0;
    SetShown(door2, !d2willShow);
    SetShown(door2Collision, !d2willShow);
    SetShown(door3, !d3willShow);
    SetShown(door3Collision, !d3willShow);
    SetShown(d2b, d2willShow);
    SetShown(d3b, d3willShow);
    showTime = static_cast<float>(world().time().time);
    if (d2willShow || d3willShow) StartRoutine(ShowOff());
}

// The player can afford at most one more monster, and the last offer is long enough ago.
bool GatesAB::MayOffer() const {
    float now = static_cast<float>(world().time().time);
    return host && host->Coins() <= host->SpawnPrice() && now - showTime >= showInterval;
}

engine::Routine GatesAB::ShowOff() {
    bool second = !d2willShow;
    if (second) co_await engine::Wait(door3DelaySeconds);
    while (!MayOffer()) co_await engine::Wait(retrySeconds);
    if (!second) showTime = static_cast<float>(world().time().time);
    if (!host) co_return;
    // The door's pop takes a turn with the panels: never over another one or a screen.
    engine::Ref<GatesAB> self(this);
    host->AskOffer({"door",
                    [self, second] {
                        if (!self) return false;
                        if (second)
                            self->Offer(self->door3, self->door3Vis);
                        else
                            self->Offer(self->door2, self->door2Vis);
                        return true;
                    },
                    [] { return false; },
                    {}});
}

void GatesAB::Offer(const engine::Ref<engine::GameObject>& door, const engine::Ref<engine::Transform>& vis) {
    SetShown(door, true);
    if (engine::Transform* look = vis.get()) {
        look->SetLocalScale({1, 0, 1});
        engine::DOScale(*look, {1, 1, 1}, popSeconds).SetEase(engine::Ease::InElastic);
    }
}

// One advert at a time: a second press while it loads would unlock the next door unoffered.
void GatesAB::WatchForDoor() {
    if (waitingForAd_) return;
    waitingForAd_ = true;
    StartRoutine(WaitForAd());
}

engine::Routine GatesAB::WaitForAd() {
    co_await engine::Until([this] { return host && host->RewardedAdReady(); });
    bool rewarded = co_await host->ShowRewarded();
    waitingForAd_ = false;
    if (rewarded) Unlock();
}

void GatesAB::Unlock() {
    if (d2willShow) {
        d2willShow = false;
        MData::Save(kword::hasDoor2, 1);
        SetShown(door2Collision, true);
        SetShown(d2b, false);
        StartRoutine(ShowOff());
        return;
    }
    d3willShow = false;
    MData::Save(kword::hasDoor3, 1);
    SetShown(door3Collision, true);
    SetShown(d3b, false);
}

bool GatesAB::Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// A door: offered (standing, not yet owned), owned, and whether its gate pays.
GatesAB::DoorState GatesAB::DoorOf(const engine::Ref<engine::GameObject>& look,
                                   const engine::Ref<engine::GameObject>& gate, bool willShow) {
    return {willShow && Shown(look), !willShow, Shown(gate)};
}

void GatesAB::AddToDump(nlohmann::json& state) const {
    auto door = [](const DoorState& seen) {
        return nlohmann::json{{"offered", seen.offered}, {"owned", seen.owned}, {"gate", seen.gate}};
    };
    state["doors"] = {{"door2", door(Door2())}, {"door3", door(Door3())}};
}

}  // namespace lapmon
