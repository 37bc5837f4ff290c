#pragma once

#include <array>
#include <optional>
#include <variant>

#include "engine/core/math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// Collider volumes in world space.
struct BoxShape {
    Vec3 center;
    std::array<Vec3, 3> axes;  // unit and orthogonal
    Vec3 halfExtents;
};
struct SphereShape {
    Vec3 center;
    float radius = 0;
};
// Solid below: everything on the far side of the normal is inside.
struct PlaneShape {
    Vec3 point;
    Vec3 normal;  // unit
};
using Shape = std::variant<BoxShape, SphereShape, PlaneShape>;

// An axis-aligned box around a shape, a little larger than it so that shapes that merely touch
// always have overlapping bounds; a plane's reaches everywhere.
struct Bounds {
    Vec3 min, max;
};
Bounds BoundsOf(const Shape& shape);
inline bool BoundsOverlap(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
           b.min.z <= a.max.z;
}

std::array<Vec3, 8> Corners(const BoxShape& box);
Vec3 ClosestPointInBox(const BoxShape& box, Vec3 point);
// Signed distance along the plane's normal; negative below.
float HeightAbove(const PlaneShape& plane, Vec3 point);

// Shapes that merely touch overlap.
bool Overlaps(const Shape& a, const Shape& b);

struct RayEntry {
    float distance = 0;
    Vec3 normal;
};
// Where a ray with a unit direction enters the shape. A ray that starts inside does not hit it.
std::optional<RayEntry> IntersectRay(const Shape& shape, const Ray& ray);

}  // namespace engine
