#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/shapes.h"

namespace engine {

// A volume that rays hit and that other colliders touch. A trigger reports contacts and is
// passed through by rays unless a ray asks for triggers.
class Collider : public Component {
public:
    bool isTrigger = false;

    // Enabled, on an active object that is not marked for removal.
    bool participates() const;
    virtual Shape WorldShape() const = 0;
};

// An oriented box in the object's local space; follows the object's rotation and scale.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

    Shape WorldShape() const override;
};

// The radius is scaled by the largest axis of the object's world scale.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    Vec3 center;
    float radius = 0.5f;

    Shape WorldShape() const override;
};

// An infinite plane through the object's position, facing the object's up; everything below it
// counts as inside. Meant for the ground.
class PlaneCollider : public ComponentOf<PlaneCollider, Collider> {
public:
    Shape WorldShape() const override;
};

}  // namespace engine
