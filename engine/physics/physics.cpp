#include "engine/physics/physics.h"

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {
Physics* currentPhysics = nullptr;
constexpr double kStepEpsilon = 1e-9;

std::vector<Collider*> ParticipatingColliders() {
    std::vector<Collider*> colliders;
    for (Component* c : World::Current().ComponentsOfType<Collider>())
        if (static_cast<Collider*>(c)->participates()) colliders.push_back(static_cast<Collider*>(c));
    return colliders;
}

enum class TriggerCall { Enter, Stay };

// Every live component of `self`'s object that listens hears of `other`, as long as both are
// still there. Only a call can change whether the object is active, so it is asked again after one.
void Notify(const Ref<Collider>& self, const Ref<Collider>& other, TriggerCall call) {
    int active = -1;  // not asked yet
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
    if (unit.direction == Vec3{} || !(maxDistance >= 0)) return false;
    for (Collider* c : ParticipatingColliders()) {
        if ((c->isTrigger && !hitTriggers) || !LayerInMask(c->gameObject().layer(), layerMask)) continue;
        auto entry = IntersectRay(c->WorldShape(), unit);
        if (!entry || entry->distance > maxDistance || (hit.collider && entry->distance >= hit.distance)) continue;
        hit = {unit.origin + unit.direction * entry->distance, entry->normal, entry->distance, c};
    }
    return hit.collider != nullptr;
}

void Physics::Step(float scaledDelta) {
    if (!(scaledDelta > 0)) return;
    accumulator_ += scaledDelta;
    for (int steps = 0; accumulator_ + kStepEpsilon >= kFixedDeltaTime; ++steps) {
        if (steps == kMaxStepsPerCall) {
            accumulator_ = 0;
            return;
        }
        accumulator_ -= kFixedDeltaTime;
        FixedStep();
    }
}

void Physics::FixedStep() {
    std::vector<Collider*> colliders = ParticipatingColliders();
    for (RigidBody* body : World::Current().FindObjectsOfType<RigidBody>())
        if (body->enabled()) body->FixedStep(kFixedDeltaTime, colliders);

    // Settled before any callback runs: callbacks may destroy or disable colliders.
    std::vector<Contact> touching = FindTriggerContacts(colliders);
    std::vector<TriggerCall> calls;
    std::unordered_set<PairKey, PairHash> now;
    for (const Contact& contact : touching) {
        PairKey key = KeyOf(*contact.a.get(), *contact.b.get());
        calls.push_back(touching_.count(key) ? TriggerCall::Stay : TriggerCall::Enter);
        now.insert(key);
    }
    touching_ = std::move(now);
    for (size_t i = 0; i < touching.size(); ++i) {
        Notify(touching[i].a, touching[i].b, calls[i]);
        Notify(touching[i].b, touching[i].a, calls[i]);
    }
}

std::vector<Physics::Contact> Physics::FindTriggerContacts(const std::vector<Collider*>& colliders) const {
    std::vector<Shape> shapes;
    shapes.reserve(colliders.size());
    for (Collider* c : colliders) shapes.push_back(c->WorldShape());
    std::vector<Contact> touching;
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            Collider* a = colliders[i];
            Collider* b = colliders[j];
            if (!(a->isTrigger || b->isTrigger) || &a->gameObject() == &b->gameObject()) continue;
            if (Overlaps(shapes[i], shapes[j])) touching.push_back({a, b});
        }
    return touching;
}

Physics::PairKey Physics::KeyOf(const Collider& a, const Collider& b) {
    auto whole = [](ObjectRegistry::Id id) { return static_cast<uint64_t>(id.index) << 32 | id.generation; };
    uint64_t x = whole(a.id()), y = whole(b.id());
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

}  // namespace engine
