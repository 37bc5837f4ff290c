#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"

namespace engine {

// Layer masks hold bit (1 << layer) for each of the layers 0..31 they let through.
inline constexpr int kAllLayers = ~0;
bool LayerInMask(int layer, int layerMask);

// The nearest collider a ray met. `collider` is null on a miss. It is a plain pointer because a
// hit is read in the frame that cast the ray; hold a Ref<Collider> to keep it any longer.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

// Ray casts and the fixed-step simulation over the colliders and rigid bodies of
// World::Current().
//
// Trigger contacts: a pair of colliders, at least one of them a trigger, on different objects,
// that overlap in a fixed step. The components of both objects get OnTriggerEnter(other) in the
// first step of the contact and OnTriggerStay(other) in every later step while it lasts (not in
// the step that entered). A contact ends quietly when either collider stops taking part
// (destroyed, disabled, inactive) or the two part; meeting again enters again. No rigid body is
// needed on either side.
class Physics {
public:
    static constexpr float kFixedDeltaTime = 1.0f / 50;
    // Scaled time beyond this many steps in one call is dropped, so a stall cannot snowball.
    static constexpr int kMaxStepsPerCall = 8;

    static Physics& Current();
    static bool HasCurrent();
    static void SetCurrent(Physics* physics);

    // The nearest hit within maxDistance (which may be infinite) among colliders on the mask's
    // layers. `hit` is overwritten either way. A ray that starts inside a collider does not hit
    // that collider.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers = false) const;

    // Runs as many fixed steps as the scaled time allows: rigid bodies move, then trigger
    // contacts are delivered. The remainder carries over to the next call.
    void Step(float scaledDelta);

private:
    struct Contact {
        Ref<Collider> a, b;
    };
    // A pair of colliders by their handles' slots and generations, the lower first: a collider
    // gone and a new one in its memory never make the same pair.
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct PairHash {
        size_t operator()(const PairKey& key) const { return std::hash<uint64_t>()(key.first * 31 + key.second); }
    };
    static PairKey KeyOf(const Collider& a, const Collider& b);

    void FixedStep();
    std::vector<Contact> FindTriggerContacts(const std::vector<Collider*>& colliders) const;

    // The pairs that touched in the last fixed step.
    std::unordered_set<PairKey, PairHash> touching_;
    double accumulator_ = 0;
};

}  // namespace engine
