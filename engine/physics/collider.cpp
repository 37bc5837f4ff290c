/*
 * Gives each collider its shape in world space, worked out on demand and kept. Refresh compares
 * the transform's placement stamp and the collider's own numbers with those of the kept shape, and
 * calls the kind's ComputeShape only when either differs.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"

namespace engine {
namespace {
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

bool Collider::participates() const {
    return enabled() && !gameObject().destroyed() && gameObject().activeInHierarchy();
}

const Shape& Collider::WorldShape() const {
    Refresh();
    return shape_;
}

std::pair<const Shape*, const Bounds*> Collider::WorldShapeAndBounds() const {
    Refresh();
    // Both point into this collider, so a later refresh changes what they show.
    return {&shape_, &bounds_};
}

void Collider::Refresh() const {
    uint64_t stamp = transform().placementStamp();
    Numbers numbers = OwnNumbers();
    if (known_ && stamp == stamp_ && numbers == numbers_) return;
    shape_ = ComputeShape();
    bounds_ = BoundsOf(shape_);
    stamp_ = stamp;
    numbers_ = numbers;
    known_ = true;
}

Shape BoxCollider::ComputeShape() const {
    const Transform& t = transform();
    Quat rotation = t.rotation();
    // Absolute values keep the half extents from going negative under a mirroring scale: size 2 at
    // scale -3 gives 3.
    Vec3 half = Vec3::Scale(Abs(t.lossyScale()), Abs(size)) * 0.5f;
    return BoxShape{
        t.TransformPoint(center), {rotation * Vec3{1, 0, 0}, rotation * Vec3{0, 1, 0}, rotation * Vec3{0, 0, 1}}, half};
}

Shape SphereCollider::ComputeShape() const {
    Vec3 scale = Abs(transform().lossyScale());
    float largest = std::max({scale.x, scale.y, scale.z});
    return SphereShape{transform().TransformPoint(center), std::fabs(radius) * largest};
}

Shape PlaneCollider::ComputeShape() const { return PlaneShape{transform().position(), transform().up()}; }

}  // namespace engine
