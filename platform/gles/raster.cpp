/*
 * Paints shapes into a square picture by measuring, at each pixel's centre, the signed distance to
 * the shape's edge. Paint visits the pixels inside the shape's Bounds, turns the distance from
 * ShapeDistance into a coverage between 0 and 1, and blends the colour over what is there. Because
 * the distance is signed, an outline is just the same shape with a positive grow. Colours are
 * given with plain alpha but stored premultiplied, and Bytes writes them out that way.
 */
#include "platform/gles/raster.h"

#include <algorithm>
#include <cmath>

namespace lapmon::gles {
namespace {

using engine::Vec2;

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * engine::kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// An estimate that is zero on the edge and exact for circles. With both radii 0.2 and p 0.3 from
// the centre, k0 = 1.5 and k1 = 7.5, giving 1.5 * 0.5 / 7.5 = 0.1. At the centre k1 is zero, so
// the smaller radius is returned instead of dividing.
float EllipseDistance(Vec2 p, Vec2 r) {
    float k0 = Length({p.x / r.x, p.y / r.y});
    float k1 = Length({p.x / (r.x * r.x), p.y / (r.y * r.y)});
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1) / k1;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    // The nearest point's place along the segment, 0 at a and 1 at b. The tiny minimum lets a
    // segment of no length act as a point.
    float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return Length(pa - ba * h);
}

float TriangleDistance(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d = std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
    auto side = [&](Vec2 u, Vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    // Accepts all signs positive or all negative, so the corners may run either way round.
    bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

// Measures to a box shrunk by the rounding and then takes the rounding off, so `half` includes the
// corners. For half 0.1 x 0.09, rounding 0.05 and p = (0.12, 0), q.x is 0.07 and the result 0.02.
float BoxDistance(Vec2 p, Vec2 half, float rounding) {
    Vec2 q{std::fabs(p.x) - half.x + rounding, std::fabs(p.y) - half.y + rounding};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - rounding;
}

// A generous picture-unit box around the shape, for the pixels worth testing.
void Bounds(const Shape& s, float grow, Vec2& low, Vec2& high) {
    switch (s.kind) {
        case Shape::Kind::Triangle:
            low = {std::min({s.a.x, s.b.x, s.c.x}), std::min({s.a.y, s.b.y, s.c.y})};
            high = {std::max({s.a.x, s.b.x, s.c.x}), std::max({s.a.y, s.b.y, s.c.y})};
            break;
        case Shape::Kind::Capsule:
            low = {std::min(s.a.x, s.b.x) - s.radii.x, std::min(s.a.y, s.b.y) - s.radii.x};
            high = {std::max(s.a.x, s.b.x) + s.radii.x, std::max(s.a.y, s.b.y) + s.radii.x};
            break;
        default: {
            // A box's corner lies at most 1.42 times the larger half size from its centre, so 1.5
            // covers any angle.
            float reach = std::max(s.radii.x, s.radii.y) * 1.5f;
            low = {s.a.x - reach, s.a.y - reach};
            high = {s.a.x + reach, s.a.y + reach};
        }
    }
    low = low - Vec2{grow, grow};
    high = high + Vec2{grow, grow};
}

}  // namespace

float ShapeDistance(const Shape& s, Vec2 p) {
    switch (s.kind) {
        // Turning the point back by the shape's angle lets the distance functions work with
        // upright shapes.
        case Shape::Kind::Ellipse: return EllipseDistance(Rotate(p - s.a, -s.angle), s.radii);
        case Shape::Kind::Triangle: return TriangleDistance(p, s.a, s.b, s.c);
        case Shape::Kind::Capsule: return SegmentDistance(p, s.a, s.b) - s.radii.x;
        case Shape::Kind::Box: return BoxDistance(Rotate(p - s.a, -s.angle), s.radii, s.rounding);
    }
    return 1;
}

Raster::Raster(int size) : size_(size), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size), {0, 0, 0, 0}) {}

void Raster::Paint(const Shape& shape, float grow) {
    Vec2 low, high;
    // Two pixels more than the growth, so that the smoothed edge is not cut off.
    Bounds(shape, grow + 2.0f / static_cast<float>(size_), low, high);
    // The clamp lets shapes hang over the picture's border, as the hand's cuff does at the bottom.
    auto toPixel = [this](float v) { return std::clamp(static_cast<int>(v * static_cast<float>(size_)), 0, size_); };
    float pixel = 1.0f / static_cast<float>(size_);
    for (int y = toPixel(low.y); y < toPixel(high.y); ++y)
        for (int x = toPixel(low.x); x < toPixel(high.x); ++x) {
            Vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
            // Half a pixel inside the edge gives 1, on the edge 0.5, half a pixel outside 0.
            float coverage = std::clamp(0.5f - (ShapeDistance(shape, p) - grow) / pixel, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            float a = shape.color.a * coverage;
            engine::Color& dst = pixels_[static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)];
            // The shape's colour is multiplied by its alpha here, while dst already carries its
            // own; multiplying dst again would darken soft edges.
            dst = {shape.color.r * a + dst.r * (1 - a), shape.color.g * a + dst.g * (1 - a),
                   shape.color.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
        }
}

void Raster::PaintOutlined(const std::vector<Shape>& shapes, float width, engine::Color color) {
    // Works on copies, as the second pass needs the shapes' own colours. A see-through shape gets
    // an equally see-through outline.
    for (Shape s : shapes) {
        s.color = {color.r, color.g, color.b, color.a * s.color.a};
        Paint(s, width);
    }
    Paint(shapes);
}

std::vector<std::uint8_t> Raster::Bytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const engine::Color& c : pixels_) bytes.insert(bytes.end(), {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    return bytes;
}

}  // namespace lapmon::gles
