#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/shapes.h"

namespace engine {

class Collider;
struct BodyContact;

enum class ForceMode {
    Force,    // spread over the next fixed step
    Impulse,  // applied at once
};

// A small rigid body, enough for a thrown die on a floor. It collides through its own box or
// sphere collider (the first non-trigger one on its object) with the planes and boxes that do
// not move by physics; without such a collider it falls freely. It bounces with `bounciness`,
// and `friction` slows its sliding and spinning. Once it has lain still for a moment it sleeps
// with its velocities set to exactly zero; a new velocity, a force or losing its support wakes it.
class RigidBody : public ComponentOf<RigidBody> {
public:
    static constexpr float kGravity = 9.81f;

    Vec3 velocity;
    Vec3 angularVelocity;  // world axes, radians per second
    bool useGravity = true;
    bool isKinematic = false;  // left where it is by physics; forces are dropped
    float bounciness = 0.2f;   // 0..1
    float friction = 0.6f;
    float maxAngularVelocity = 7;  // radians per second; faster spins are capped

    float mass() const { return mass_; }
    // A mass must be positive; anything else is refused with a logged error.
    void SetMass(float mass);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const { return sleeping_; }

private:
    friend class Physics;
    struct MassFrame;

    void FixedStep(float dt, const std::vector<Collider*>& colliders);
    const Collider* OwnCollider() const;
    MassFrame MassFrameOf(const Collider* own) const;
    std::vector<Shape> ObstacleShapes(const std::vector<Collider*>& colliders) const;
    bool RestsOnSupport(const Collider* own, const std::vector<Shape>& obstacles) const;
    bool StaysAsleep(const Collider* own, const std::vector<Shape>& obstacles) const;
    void ApplyForces(const MassFrame& frame, float dt);
    void SolveContacts(const MassFrame& frame, const std::vector<BodyContact>& contacts);
    void ApplyImpulse(const MassFrame& frame, Vec3 impulse, Vec3 offset);
    Vec3 PointVelocity(Vec3 offset) const { return velocity + Vec3::Cross(angularVelocity, offset); }
    void SlowSpin(float dt);
    void Integrate(const MassFrame& frame, float dt);
    void PushOut(const Collider& own, const std::vector<Shape>& obstacles);
    void UpdateSleep(bool supported);

    float mass_ = 1;
    Vec3 force_;
    Vec3 torque_;
    bool sleeping_ = false;
    int stillSteps_ = 0;
};

}  // namespace engine
