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
