#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace lapmon::gles {

// A flat shape for procedural pictures, in picture units: the square from (0, 0) at the
// bottom-left to (1, 1).
struct Shape {
    enum class Kind { Ellipse, Triangle, Capsule, Box };
    Kind kind = Kind::Ellipse;
    engine::Vec2 a, b, c;  // Ellipse, Box: a the centre. Triangle: a, b, c. Capsule: a to b.
    engine::Vec2 radii;    // Ellipse, Box: half sizes. Capsule: radii.x
    float angle = 0;       // Ellipse, Box: degrees anticlockwise
    float rounding = 0;    // Box: corner radius
    engine::Color color;
};

// Signed distance from `p` to the shape's edge, negative inside, in picture units.
float ShapeDistance(const Shape& shape, engine::Vec2 p);

// A square RGBA picture painted from shapes with smoothed edges; row 0 is the bottom row.
class Raster {
public:
    explicit Raster(int size);

    // `grow` widens the shape, in picture units (for outlines drawn beneath).
    void Paint(const Shape& shape, float grow = 0);
    void Paint(const std::vector<Shape>& shapes, float grow = 0) {
        for (const Shape& s : shapes) Paint(s, grow);
    }
    // Every shape grown by `width` in `color`, then the shapes themselves.
    void PaintOutlined(const std::vector<Shape>& shapes, float width, engine::Color color);

    int size() const { return size_; }
    // Premultiplied RGBA bytes.
    std::vector<std::uint8_t> Bytes() const;

private:
    int size_;
    std::vector<engine::Color> pixels_;  // premultiplied
};

}  // namespace lapmon::gles
