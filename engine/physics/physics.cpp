/*
 * Casts rays against the world's colliders and advances the simulation in fixed steps. Step saves
 * up scaled time and spends it on FixedStep, which moves the rigid bodies first and then looks for
 * trigger contacts where they ended up. A sweep along x finds the touching pairs, and the sorted
 * pairs of the step before tell an enter from a stay. Callbacks run last, when the step's own
 * state is settled, because they may change the world or step physics again.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {
Physics* currentPhysics = nullptr;
constexpr double kStepEpsilon = 1e-9;

const std::vector<Component*>& AllColliders() { return World::Current().ComponentsOfType<Collider>(); }

enum class TriggerCall { Enter, Stay };

// Every live component of `self`'s object that listens hears of `other`, as long as both are
// still there. Only a call can change whether the object is active, so it is asked again after one.
void Notify(const Ref<Collider>& self, const Ref<Collider>& other, TriggerCall call) {
    int active = -1;  // not asked yet
    // The size is read again and both handles tested on every turn, since a callback may add
    // components or destroy either collider.
    for (size_t i = 0; self && other && i < self->gameObject().components().size(); ++i) {
        if (self->gameObject().destroyed()) return;
        Component* c = self->gameObject().components()[i].get();
        if (!c->HasOwnTriggerCalls() || !c->enabled()) continue;
        if (active < 0) active = self->gameObject().activeInHierarchy();
        if (!active) continue;
        call == TriggerCall::Enter ? c->OnTriggerEnter(*other) : c->OnTriggerStay(*other);
        active = -1;
    }
}
}  // namespace

bool LayerInMask(int layer, int layerMask) {
    // The range is checked first because shifting by a negative count or by 32 and more is
    // undefined. A mask of 5 lets through layers 0 and 2.
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) >> layer & 1u);
}

Physics& Physics::Current() {
    if (!currentPhysics) throw std::logic_error("no current Physics: the frame loop or the test must set one");
    return *currentPhysics;
}

bool Physics::HasCurrent() { return currentPhysics != nullptr; }

void Physics::SetCurrent(Physics* physics) { currentPhysics = physics; }

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers) const {
    hit = {};
    Ray unit{ray.origin, ray.direction.Normalized()};
    // Written as a negation so that a NaN distance is refused too.
    if (unit.direction == Vec3{} || !(maxDistance >= 0)) return false;
    for (Component* component : AllColliders()) {
        auto* c = static_cast<Collider*>(component);
        if (!c->participates() || (c->isTrigger && !hitTriggers) || !LayerInMask(c->gameObject().layer(), layerMask))
            continue;
        auto entry = IntersectRay(c->WorldShape(), unit);
        // A fresh hit has distance 0, so the collider is checked before distances are compared. On
        // a tie the collider earlier in the list stays.
        if (!entry || entry->distance > maxDistance || (hit.collider && entry->distance >= hit.distance)) continue;
        hit = {unit.origin + unit.direction * entry->distance, entry->normal, entry->distance, c};
    }
    return hit.collider != nullptr;
}

void Physics::Step(float scaledDelta) {
    if (!(scaledDelta > 0)) return;
    accumulator_ += scaledDelta;
    // The epsilon lets a sum that rounding left just short still count as a step. A delta of 0.05
    // runs two steps and carries 0.01 over.
    for (int steps = 0; accumulator_ + kStepEpsilon >= kFixedDeltaTime; ++steps) {
        if (steps == kMaxStepsPerCall) {
            accumulator_ = 0;
            return;
        }
        // Taken off before the step runs, so a callback that calls Step again does not spend the
        // same time twice.
        accumulator_ -= kFixedDeltaTime;
        FixedStep();
    }
}

void Physics::FixedStep() {
    colliders_.clear();
    for (Component* c : AllColliders())
        if (static_cast<Collider*>(c)->participates()) colliders_.push_back(static_cast<Collider*>(c));
    for (Component* c : World::Current().ComponentsOfType<RigidBody>())
        if (c->enabled() && !c->gameObject().destroyed() && c->gameObject().activeInHierarchy())
            static_cast<RigidBody*>(c)->FixedStep(kFixedDeltaTime, colliders_);

    // Settled before any callback runs: callbacks may destroy or disable colliders, and step
    // physics again.
    FindTriggerContacts();
    // Moved into a local because a callback that steps physics again would refill the member under
    // this loop. It goes back at the end to keep its capacity.
    std::vector<Contact> contacts = std::move(contacts_);
    nowTouching_.clear();
    for (uint64_t pair : found_) {
        const auto i = static_cast<uint32_t>(pair >> 32), j = static_cast<uint32_t>(pair);
        Collider* a = entries_[i].collider;
        Collider* b = entries_[j].collider;
        PairKey key = KeyOf(*a, *b);
        // `touching_` still holds the previous step's pairs here, so the swap must wait until
        // every contact has been looked up.
        contacts.push_back({a, b, Quiet(entries_[i]), Quiet(entries_[j]),
                            std::binary_search(touching_.begin(), touching_.end(), key)});
        nowTouching_.push_back(key);
    }
    std::sort(nowTouching_.begin(), nowTouching_.end());
    // Done before the callbacks, so a step nested in one of them sees these pairs as already
    // touching.
    touching_.swap(nowTouching_);
    for (const Contact& contact : contacts) {
        const TriggerCall call = contact.stays ? TriggerCall::Stay : TriggerCall::Enter;
        if (MayHear(contact.a, contact.quietA)) Notify(contact.a, contact.b, call);
        if (MayHear(contact.b, contact.quietB)) Notify(contact.b, contact.a, call);
    }
    contacts.clear();
    contacts_ = std::move(contacts);
}

// Sweeps along x over the bounds, so that only colliders whose x ranges meet are compared.
void Physics::FindTriggerContacts() {
    entries_.clear();
    for (Collider* c : colliders_) {
        auto [shape, bounds] = c->WorldShapeAndBounds();
        entries_.push_back({c, &c->gameObject(), shape, *bounds, c->isTrigger});
    }
    // Started from the last step's order, which the colliders mostly keep, so that sorting is
    // one pass; any order would do.
    if (sweep_.size() != entries_.size()) {
        sweep_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) sweep_.push_back({0, i});
    }
    // The kept order is a permutation of the indices whichever colliders they now stand for, so
    // only the keys need refreshing.
    for (auto& [least, i] : sweep_) least = entries_[i].bounds.min.x;
    for (size_t k = 1; k < sweep_.size(); ++k)
        for (size_t m = k; m > 0 && sweep_[m] < sweep_[m - 1]; --m) std::swap(sweep_[m], sweep_[m - 1]);
    open_.clear();
    found_.clear();
    for (auto [start, i] : sweep_) {
        const float least = start;  // the web build's compiler cannot capture a structured binding
        // Starts only grow from here on, so an entry that ends before this one can meet no later
        // entry either. With x ranges 0..2, 1..3 and 2.5..4, the third is compared with the second
        // alone.
        std::erase_if(open_, [this, least](uint32_t k) { return entries_[k].bounds.max.x < least; });
        for (uint32_t k : open_)
            if (Touch(entries_[k], entries_[i]))
                found_.push_back(static_cast<uint64_t>(std::min(k, i)) << 32 | std::max(k, i));
        open_.push_back(i);
    }
    // Puts the pairs back into creation order, so the order of callbacks does not depend on where
    // things stand along x.
    std::sort(found_.begin(), found_.end());
}

size_t Physics::Quiet(Entry& entry) {
    if (entry.quiet == kUnasked) {
        const auto& components = entry.object->components();
        const bool hears =
            std::any_of(components.begin(), components.end(), [](const auto& c) { return c->HasOwnTriggerCalls(); });
        // The object holds at least its collider, so the count is never 0 and cannot be mistaken
        // for "hears". Kept in the entry, the answer serves all of its pairs.
        entry.quiet = hears ? 0 : components.size();
    }
    return entry.quiet;
}

// Components are only ever added to an object, so one it has not grown since cannot hear.
bool Physics::MayHear(const Ref<Collider>& self, size_t quiet) {
    // A changed count means an earlier callback added a component, which may listen.
    return quiet == 0 || (self && self->gameObject().components().size() != quiet);
}

bool Physics::Touch(const Entry& a, const Entry& b) const {
    // The exact shape test comes last, run only for pairs that pass the simpler tests.
    return (a.trigger || b.trigger) && a.object != b.object && BoundsOverlap(a.bounds, b.bounds) &&
           Overlaps(*a.shape, *b.shape);
}

Physics::PairKey Physics::KeyOf(const Collider& a, const Collider& b) {
    auto whole = [](ObjectRegistry::Id id) { return static_cast<uint64_t>(id.index) << 32 | id.generation; };
    uint64_t x = whole(a.id()), y = whole(b.id());
    // Ordered so that a pair gives the same key whichever collider comes first.
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

}  // namespace engine
