#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/shapes.h"

namespace engine {

// A volume that rays hit and that other colliders touch. A trigger reports contacts and is
// passed through by rays unless a ray asks for triggers.
class Collider : public Component {
public:
    Collider() = default;
    // A copy works out its own shape.
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

    bool isTrigger = false;

    // Enabled, on an active object that is not marked for removal.
    bool participates() const;
    // Worked out again only once the placement or the collider's own numbers changed.
    const Shape& WorldShape() const;
    // WorldShape and the bounds around it, kept with it.
    std::pair<const Shape*, const Bounds*> WorldShapeAndBounds() const;

protected:
    // The collider's own numbers (centre, size...), each kind's in its own order.
    using Numbers = std::array<float, 6>;
    virtual Numbers OwnNumbers() const = 0;
    virtual Shape ComputeShape() const = 0;

private:
    void Refresh() const;

    mutable Shape shape_;
    mutable Bounds bounds_;
    mutable Numbers numbers_{};
    mutable uint64_t stamp_ = 0;
    mutable bool known_ = false;
};

// An oriented box in the object's local space; follows the object's rotation and scale.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

protected:
    Numbers OwnNumbers() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
    Shape ComputeShape() const override;
};

// The radius is scaled by the largest axis of the object's world scale.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    Vec3 center;
    float radius = 0.5f;

protected:
    Numbers OwnNumbers() const override { return {center.x, center.y, center.z, radius, 0, 0}; }
    Shape ComputeShape() const override;
};

// An infinite plane through the object's position, facing the object's up; everything below it
// counts as inside. Meant for the ground.
class PlaneCollider : public ComponentOf<PlaneCollider, Collider> {
protected:
    Numbers OwnNumbers() const override { return {}; }
    Shape ComputeShape() const override;
};

}  // namespace engine
