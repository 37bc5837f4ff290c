/*
 * Paints two small square pictures in code, by name, from flat shapes laid on a raster in picture
 * units. Each painter builds its shapes, paints them back to front and returns the raster's size
 * with its premultiplied bytes.
 */
#include "platform/gles/offer_art.h"

#include <cmath>
#include <vector>

#include "platform/gles/raster.h"

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::Vec2;
using Kind = Shape::Kind;

constexpr int kPictureSize = 256;

Shape Round(Vec2 centre, float radius, Color color) {
    return {Kind::Ellipse, centre, {}, {}, {radius, radius}, 0, 0, color};
}
Shape Stroke(Vec2 a, Vec2 b, float radius, Color color) { return {Kind::Capsule, a, b, {}, {radius, 0}, 0, 0, color}; }

// The finger points up and to the left at the centre; the hand lies below and to the right, drawn
// at this share of its sketch's size about the fingertip so that the cuff ends inside the picture.
constexpr float kHandShare = 0.85f;

Picture Hand() {
    Raster raster(kPictureSize);
    Color skin{1, 0.93f, 0.84f, 1};
    std::vector<Shape> hand = {
        Stroke({0.53f, 0.47f}, {0.66f, 0.27f}, 0.045f, skin),
        Stroke({0.66f, 0.3f}, {0.76f, 0.33f}, 0.04f, skin),
        Stroke({0.7f, 0.24f}, {0.82f, 0.27f}, 0.04f, skin),
        Stroke({0.72f, 0.17f}, {0.84f, 0.2f}, 0.038f, skin),
        Stroke({0.6f, 0.22f}, {0.57f, 0.31f}, 0.04f, skin),
        {Kind::Box, {0.72f, 0.16f}, {}, {}, {0.1f, 0.09f}, -20, 0.05f, skin},
        Stroke({0.76f, 0.1f}, {0.84f, 0.05f}, 0.07f, {0.3f, 0.49f, 1, 1}),
    };
    const Vec2 tip{0.5f, 0.5f};
    for (Shape& shape : hand) {
        // Points move toward the fingertip while sizes shrink by the same share, so joints stay
        // joined. The cuff's lower end goes from y 0.05 to 0.5 - 0.45 * 0.85 = 0.1175.
        for (Vec2* point : {&shape.a, &shape.b}) *point = tip + (*point - tip) * kHandShare;
        shape.radii = shape.radii * kHandShare;
        shape.rounding *= kHandShare;
    }
    // The outline is painted under the whole list at once, so no dark seams show where fingers
    // meet the palm.
    raster.PaintOutlined(hand, 0.016f, {0.16f, 0.18f, 0.28f, 1});
    return {raster.size(), raster.Bytes()};
}

Picture Sun() {
    Raster raster(kPictureSize);
    Vec2 c{0.5f, 0.5f};
    Color ray{1, 0.72f, 0.2f, 1};
    constexpr int kRays = 12;
    for (int i = 0; i < kRays; ++i) {
        // Angles run clockwise from the top: ray 0 points up, ray 3 to the right. Tips reach 0.44
        // + 0.03 = 0.47 from the centre, inside the picture.
        float a = static_cast<float>(i) * 2 * engine::kPi / kRays;
        Vec2 direction{std::sin(a), std::cos(a)};
        raster.Paint(Stroke(c + direction * 0.3f, c + direction * 0.44f, 0.03f, ray));
    }
    raster.Paint(Round(c, 0.26f, {1, 0.62f, 0.16f, 1}));
    raster.Paint(Round(c + Vec2{0.01f, 0.015f}, 0.23f, {1, 0.86f, 0.3f, 1}));
    raster.Paint(Round(c + Vec2{-0.08f, 0.09f}, 0.06f, {1, 0.97f, 0.8f, 0.9f}));
    return {raster.size(), raster.Bytes()};
}

}  // namespace

std::optional<Picture> DrawOfferPicture(const std::string& name) {
    if (name == "hand") return Hand();
    if (name == "sun") return Sun();
    return std::nullopt;
}

}  // namespace lapmon::gles
