#pragma once

#include <cstdint>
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
    // A collider taking part in this step, at its place in creation order.
    struct Entry {
        Collider* collider;
        const GameObject* object;
        const Shape* shape;  // the collider's own, up to date for this step
        Bounds bounds;
        bool trigger;
        size_t quiet = kUnasked;
    };
    struct Contact {
        Ref<Collider> a, b;
        size_t quietA, quietB;
        bool stays;  // touched in the step before too
    };
    // An object with no component that hears of contacts (0 when it has one) keeps this many
    // components until one is added: until then, telling it of a contact can be skipped.
    static constexpr size_t kUnasked = ~size_t{0};
    static size_t Quiet(Entry& entry);
    static bool MayHear(const Ref<Collider>& self, size_t quiet);
    // A pair of colliders by their handles' slots and generations, the lower first: a collider
    // gone and a new one in its memory never make the same pair.
    using PairKey = std::pair<uint64_t, uint64_t>;
    static PairKey KeyOf(const Collider& a, const Collider& b);

    void FixedStep();
    // The pairs of entries that touch, the earlier first, in the order of the entries.
    void FindTriggerContacts();
    bool Touch(const Entry& a, const Entry& b) const;

    // The buffers of a step, kept to spare their allocations.
    std::vector<Collider*> colliders_;  // taking part, in creation order: what bodies meet
    std::vector<Entry> entries_;
    std::vector<std::pair<float, uint32_t>> sweep_;  // entries by the least x of their bounds
    std::vector<uint32_t> open_;                     // entries whose x range the sweep is in
    std::vector<uint64_t> found_;                    // pairs of entries, the earlier in the high half
    std::vector<Contact> contacts_;
    std::vector<PairKey> nowTouching_;
    // The pairs that touched in the last fixed step, sorted.
    std::vector<PairKey> touching_;
    double accumulator_ = 0;
};

}  // namespace engine
