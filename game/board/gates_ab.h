#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace lapmon {

class BoardHost;

// The two extra doors on the track for players in the A/B sample that has them. A door not yet
// owned pops up when the coins run short; a rewarded advert unlocks it for good, and door 3 is
// offered only once door 2 is owned. Outside the sample the doors are removed at start.
class GatesAB : public engine::ComponentOf<GatesAB> {
public:
    engine::Ref<BoardHost> host;
    engine::Ref<engine::Transform> door2Vis, door3Vis;
    engine::Ref<engine::GameObject> door2, door2Collision, door3, door3Collision;
    engine::Ref<engine::GameObject> d2b, d3b;
    float showInterval = 0;  // from the content, like the three below
    float door3DelaySeconds = 0;
    float retrySeconds = 0;
    float popSeconds = 0;
    std::string gateAB = "multiDoor";
    bool d2willShow = true, d3willShow = true;
    float showTime = 0;

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;

    void WatchForDoor();
    // A door as a player sees it: its unlock offered, bought, and its gate standing on the track.
    struct DoorState {
        bool offered = false, owned = false, gate = false;
    };
    DoorState Door2() const { return DoorOf(door2, door2Collision, d2willShow); }
    DoorState Door3() const { return DoorOf(door3, door3Collision, d3willShow); }

private:
    static DoorState DoorOf(const engine::Ref<engine::GameObject>& look, const engine::Ref<engine::GameObject>& gate,
                            bool willShow);
    engine::Routine ShowOff();
    engine::Routine WaitForAd();
    bool MayOffer() const;
    void Offer(const engine::Ref<engine::GameObject>& door, const engine::Ref<engine::Transform>& vis);
    void Unlock();
    static bool Shown(const engine::Ref<engine::GameObject>& object);

    bool waitingForAd_ = false;
};

}  // namespace lapmon
