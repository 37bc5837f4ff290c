/*
 * Works out overlaps, ray hits and enclosing bounds for boxes, spheres and planes given in world
 * space. The public functions taking a Shape use std::visit to reach an overload for the concrete
 * type, or pair of types, held inside. Those overloads sit in unnamed namespaces and build on the
 * corner-free helpers for closest point and plane height. Nothing here keeps state between calls,
 * but the results rely on box axes and plane normals being unit length and box axes being
 * orthogonal.
 */
#include "engine/physics/shapes.h"

#include <limits>

namespace engine {

// The three low bits of k pick the sign along x, y and z, so corner 5 (binary 101) lies at +x, -y,
// +z.
std::array<Vec3, 8> Corners(const BoxShape& box) {
    std::array<Vec3, 8> corners;
    for (int k = 0; k < 8; ++k) {
        Vec3 x = box.axes[0] * (k & 1 ? box.halfExtents.x : -box.halfExtents.x);
        Vec3 y = box.axes[1] * (k & 2 ? box.halfExtents.y : -box.halfExtents.y);
        Vec3 z = box.axes[2] * (k & 4 ? box.halfExtents.z : -box.halfExtents.z);
        corners[k] = box.center + x + y + z;
    }
    return corners;
}

// Measures the point along each box axis and clamps to the half extent: 3 along an axis with half
// extent 1 becomes 1. A point already inside comes back unchanged, apart from rounding. Half
// extents must not be negative, since std::clamp needs its lower limit no greater than its upper.
Vec3 ClosestPointInBox(const BoxShape& box, Vec3 p) {
    Vec3 d = p - box.center;
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    Vec3 closest = box.center;
    for (int i = 0; i < 3; ++i) closest += box.axes[i] * std::clamp(Vec3::Dot(d, box.axes[i]), -h[i], h[i]);
    return closest;
}

namespace {
Bounds Everywhere() {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    return {{-kFar, -kFar, -kFar}, {kFar, kFar, kFar}};
}
// Far above the rounding of the overlap tests, far below any gap that matters.
Bounds Around(Vec3 center, Vec3 reach) {
    // Float rounding grows with the size of the numbers, so the margin does too: about 0.0001 near
    // the origin, about 0.1 at coordinate 1000.
    const float size =
        std::max({std::fabs(center.x), std::fabs(center.y), std::fabs(center.z), reach.x, reach.y, reach.z});
    const float margin = 1e-4f * (1 + size);
    const Vec3 padded = reach + Vec3{margin, margin, margin};
    const Bounds bounds{center - padded, center + padded};
    // A shape with a number that is not one is left to the exact test.
    const bool sound = bounds.min.x <= bounds.max.x && bounds.min.y <= bounds.max.y && bounds.min.z <= bounds.max.z;
    return sound ? bounds : Everywhere();
}
// Each box axis adds its absolute world components times its half extent. A box with half extents
// of 1 turned 45 degrees about z thus reaches 0.707 + 0.707 = 1.414 along x.
Bounds BoundsOf(const BoxShape& box) {
    Vec3 reach;
    for (int i = 0; i < 3; ++i) {
        const Vec3 a = box.axes[i];
        const float h = i == 0 ? box.halfExtents.x : i == 1 ? box.halfExtents.y : box.halfExtents.z;
        reach += Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)} * std::fabs(h);
    }
    return Around(box.center, reach);
}
Bounds BoundsOf(const SphereShape& sphere) {
    const float r = std::fabs(sphere.radius);
    return Around(sphere.center, {r, r, r});
}
Bounds BoundsOf(const PlaneShape&) { return Everywhere(); }
}  // namespace

// Each alternative of Shape needs its own overload above; without one, the value would convert
// back to Shape and this function would call itself endlessly.
Bounds BoundsOf(const Shape& shape) {
    return std::visit([](const auto& s) { return BoundsOf(s); }, shape);
}

float HeightAbove(const PlaneShape& plane, Vec3 point) { return Vec3::Dot(plane.normal, point - plane.point); }

namespace {

// Absolute rotation terms get this added so that near-parallel edges give no false separation.
constexpr float kParallelEpsilon = 1e-6f;

// Separating axis test over the 15 candidate axes of two oriented boxes.
bool Touch(const BoxShape& a, const BoxShape& b) {
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Holds b's axes in a's frame, so the tests below need only sums of products.
            r[i][j] = Vec3::Dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallelEpsilon;
        }
    Vec3 d = b.center - a.center;
    const float t[3] = {Vec3::Dot(d, a.axes[0]), Vec3::Dot(d, a.axes[1]), Vec3::Dot(d, a.axes[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    // Tries a's face normals. One axis with a gap proves the boxes apart: aligned cubes with half
    // extents 0.5 and centres 1.2 apart fail, as 1.2 exceeds 1.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(dist) > ra + eb[j]) return false;
    }
    // Tries the cross product of each edge direction of a with each of b. Such an axis has no
    // component along a's axis i, so only i1 and i2 appear.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    return true;
}

bool Touch(const SphereShape& a, const SphereShape& b) {
    Vec3 d = a.center - b.center;
    float reach = a.radius + b.radius;
    return Vec3::Dot(d, d) <= reach * reach;
}

bool Touch(const SphereShape& s, const BoxShape& box) {
    Vec3 d = s.center - ClosestPointInBox(box, s.center);
    return Vec3::Dot(d, d) <= s.radius * s.radius;
}

// Compares the box's half width along the normal with its centre's height. There is no lower
// limit, so a box wholly below the plane also touches.
bool Touch(const BoxShape& box, const PlaneShape& plane) {
    float reach = box.halfExtents.x * std::fabs(Vec3::Dot(box.axes[0], plane.normal)) +
                  box.halfExtents.y * std::fabs(Vec3::Dot(box.axes[1], plane.normal)) +
                  box.halfExtents.z * std::fabs(Vec3::Dot(box.axes[2], plane.normal));
    return HeightAbove(plane, box.center) <= reach;
}

bool Touch(const SphereShape& s, const PlaneShape& plane) { return HeightAbove(plane, s.center) <= s.radius; }

// Two half spaces are disjoint only when they face away from each other with a gap between.
bool Touch(const PlaneShape& a, const PlaneShape& b) {
    bool opposite = Vec3::Cross(a.normal, b.normal).Length() < kParallelEpsilon && Vec3::Dot(a.normal, b.normal) < 0;
    // With a solid up to y = 0 and b solid from y = 2 upwards, b's point is 2 above a, so they are
    // apart.
    return !opposite || HeightAbove(a, b.point) <= 0;
}

// Lets each mixed pair be written once, in either order, by swapping the arguments when needed. A
// new shape needs a Touch with every kind, itself included, or this does not compile.
struct OverlapVisitor {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        if constexpr (requires { Touch(a, b); })
            return Touch(a, b);
        else
            return Touch(b, a);
    }
};

// Keeps the stretch of the ray that lies within all three slabs. From 5 before the centre of a box
// with half extent 1, heading straight at it, the slab spans 4 to 6, so the hit is at 4.
std::optional<RayEntry> Enter(const BoxShape& box, const Ray& ray) {
    Vec3 offset = ray.origin - box.center;
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
    Vec3 normal;
    for (int i = 0; i < 3; ++i) {
        float o = Vec3::Dot(offset, box.axes[i]), dir = Vec3::Dot(ray.direction, box.axes[i]);
        if (std::fabs(dir) < 1e-12f) {
            if (std::fabs(o) > h[i]) return std::nullopt;  // runs beside this slab
            continue;
        }
        float t1 = (-h[i] - o) / dir, t2 = (h[i] - o) / dir;
        float nearT = std::min(t1, t2);
        if (nearT > tEnter) {
            tEnter = nearT;
            // The last slab entered gives the face hit; its normal points against the ray.
            normal = box.axes[i] * (dir > 0 ? -1.0f : 1.0f);
        }
        tExit = std::min(tExit, std::max(t1, t2));
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter < 0) return std::nullopt;  // starts inside, or the box is behind
    return RayEntry{tEnter, normal};
}

// Solves t*t + 2*b*t + c = 0 for the nearer root, which holds only for a unit direction. For a
// centre 5 ahead and radius 1, b = -5, c = 24, disc = 1 and t = 4.
std::optional<RayEntry> Enter(const SphereShape& s, const Ray& ray) {
    Vec3 m = ray.origin - s.center;
    float b = Vec3::Dot(m, ray.direction), c = Vec3::Dot(m, m) - s.radius * s.radius;
    if (c <= 0 || b > 0) return std::nullopt;  // starts inside, or points away
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    return RayEntry{t, (ray.origin + ray.direction * t - s.center).Normalized()};
}

std::optional<RayEntry> Enter(const PlaneShape& plane, const Ray& ray) {
    float height = HeightAbove(plane, ray.origin), approach = Vec3::Dot(plane.normal, ray.direction);
    // Rays running along the plane or away from it miss, which also keeps the division below from
    // dividing by zero. An origin exactly on the plane and heading down hits at distance 0.
    if (height < 0 || approach >= 0) return std::nullopt;
    return RayEntry{-height / approach, plane.normal};
}

}  // namespace

bool Overlaps(const Shape& a, const Shape& b) { return std::visit(OverlapVisitor{}, a, b); }

std::optional<RayEntry> IntersectRay(const Shape& shape, const Ray& ray) {
    return std::visit([&ray](const auto& s) { return Enter(s, ray); }, shape);
}

}  // namespace engine
