/*
 * Paints the game's icons and flags from a few simple shapes, looked up by name. Each picture
 * starts a square raster, paints shapes from back to front and hands the result on through Finish.
 * Positions and sizes are fractions of the picture's side, with y pointing up, so the order of the
 * Paint calls decides what covers what. White and grey pictures take their colour later from a
 * tint, while the book, the advert and the flags bring their own.
 */
#include "platform/gles/sprite_art.h"

#include <cmath>

#include "platform/gles/art_colors.h"
#include "platform/gles/offer_art.h"
#include "platform/gles/raster.h"

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::Vec2;
using Kind = Shape::Kind;

constexpr int kIconSize = 128;

// The helpers fill Shape by position: kind, three points, size, angle, rounding, colour. They have
// to follow the order of its members. The angle is in degrees.
Shape Ellipse(Vec2 centre, Vec2 radii, Color color, float angle = 0) {
    return {Kind::Ellipse, centre, {}, {}, radii, angle, 0, color};
}
Shape Circle(Vec2 centre, float radius, Color color) { return Ellipse(centre, {radius, radius}, color); }
Shape Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) { return {Kind::Triangle, a, b, c, {}, 0, 0, color}; }
// The radius travels in the x of the size; y stays 0.
Shape Capsule(Vec2 a, Vec2 b, float radius, Color color) { return {Kind::Capsule, a, b, {}, {radius, 0}, 0, 0, color}; }
Shape Box(Vec2 centre, Vec2 half, float rounding, Color color, float angle = 0) {
    return {Kind::Box, centre, {}, {}, half, angle, rounding, color};
}

// Angles run clockwise from straight up, hence sine for x and cosine for y: 90 degrees at radius
// 0.2 around (0.5, 0.5) gives (0.7, 0.5).
Vec2 Polar(Vec2 centre, float radius, float degrees) {
    float r = degrees * engine::kDegToRad;
    return {centre.x + radius * std::sin(r), centre.y + radius * std::cos(r)};
}

Picture Finish(const Raster& raster) { return {raster.size(), raster.Bytes()}; }

// Greys so that the image's colour tints them.
Picture Coin() {
    Raster raster(kIconSize);
    Vec2 c{0.5f, 0.5f};
    raster.Paint(Circle(c, 0.46f, {0.62f, 0.62f, 0.62f, 1}));
    // Raised by 0.02, the bright face leaves more of the dark rim below than above: 0.06 at the
    // bottom and 0.02 at the top, which reads as thickness.
    raster.Paint(Circle(c + Vec2{0, 0.02f}, 0.42f, {1, 1, 1, 1}));
    raster.Paint(Circle(c, 0.3f, {0.78f, 0.78f, 0.78f, 1}));
    raster.Paint(Circle(c + Vec2{0, 0.015f}, 0.26f, {0.95f, 0.95f, 0.95f, 1}));
    raster.Paint(Box(c, {0.05f, 0.15f}, 0.04f, {0.7f, 0.7f, 0.7f, 1}));
    raster.Paint(Ellipse(c + Vec2{-0.2f, 0.22f}, {0.07f, 0.04f}, {1, 1, 1, 0.9f}, 40));
    return Finish(raster);
}

// A white five-pointed star, tinted by the image's colour: the sparks of a merge.
Picture Star() {
    Raster raster(kIconSize);
    constexpr float kTau = 6.2831853f;
    Vec2 c{0.5f, 0.5f};
    Color white{1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        // Here angles run anticlockwise from the x axis; the added quarter turn puts the first tip
        // straight up. Tips are 72 degrees apart and each base reaches 36 degrees to either side,
        // so neighbouring triangles share a corner.
        float a = kTau * static_cast<float>(i) / 5 + kTau / 4;
        float left = a - kTau / 10, right = a + kTau / 10;
        Vec2 tip = c + Vec2{std::cos(a), std::sin(a)} * 0.48f;
        raster.Paint(Triangle(c + Vec2{std::cos(left), std::sin(left)} * 0.2f, tip,
                              c + Vec2{std::cos(right), std::sin(right)} * 0.2f, white));
    }
    // The triangles leave a pentagon empty between their bases, with corners at radius 0.2; a disc
    // of 0.21 just covers it.
    raster.Paint(Circle(c, 0.21f, white));
    return Finish(raster);
}

// A white disc that fades towards its edge: a flash's light.
Picture Glow() {
    Raster raster(kIconSize);
    // The radii shrink from 0.48 to 0.13, so the centre lies under six faint discs and the rim
    // under one; the overlap makes the fade.
    for (int ring = 0; ring < 6; ++ring)
        raster.Paint(Circle({0.5f, 0.5f}, 0.48f - 0.07f * static_cast<float>(ring), {1, 1, 1, 0.3f}));
    return Finish(raster);
}

Picture Runner() {
    Raster raster(kIconSize);
    Color white{1, 1, 1, 1};
    float w = 0.065f;
    // Limbs that meet share an end point, such as the hip at (0.46, 0.4), so the round capsule
    // ends form the joints. The last two capsules are fainter streaks trailing on the left, as the
    // figure runs right.
    std::vector<Shape> figure = {
        Circle({0.62f, 0.8f}, 0.1f, white),
        Capsule({0.56f, 0.64f}, {0.46f, 0.4f}, w, white),
        Capsule({0.55f, 0.6f}, {0.72f, 0.5f}, w * 0.8f, white),
        Capsule({0.55f, 0.6f}, {0.38f, 0.58f}, w * 0.8f, white),
        Capsule({0.46f, 0.4f}, {0.62f, 0.24f}, w, white),
        Capsule({0.62f, 0.24f}, {0.6f, 0.08f}, w, white),
        Capsule({0.46f, 0.4f}, {0.3f, 0.28f}, w, white),
        Capsule({0.3f, 0.28f}, {0.16f, 0.32f}, w, white),
        Capsule({0.08f, 0.62f}, {0.26f, 0.62f}, 0.025f, {1, 1, 1, 0.8f}),
        Capsule({0.04f, 0.5f}, {0.22f, 0.5f}, 0.025f, {1, 1, 1, 0.8f}),
    };
    raster.Paint(figure);
    return Finish(raster);
}

Picture Advert() {
    Raster raster(kIconSize);
    raster.Paint(Box({0.5f, 0.5f}, {0.44f, 0.34f}, 0.1f, {0.12f, 0.16f, 0.3f, 1}));
    // Smaller than the dark box by 0.05 on each side, which leaves an even frame.
    raster.Paint(Box({0.5f, 0.5f}, {0.39f, 0.29f}, 0.07f, {1, 1, 1, 1}));
    raster.Paint(Triangle({0.42f, 0.34f}, {0.42f, 0.66f}, {0.66f, 0.5f}, {0.3f, 0.49f, 1, 1}));
    return Finish(raster);
}

// ---- the interface kit's marks (white, for tinting)

Picture Play() {
    Raster raster(kIconSize);
    raster.Paint(Triangle({0.22f, 0.1f}, {0.22f, 0.9f}, {0.9f, 0.5f}, {1, 1, 1, 1}));
    return Finish(raster);
}

Picture Close() {
    Raster raster(kIconSize);
    raster.Paint(Capsule({0.22f, 0.22f}, {0.78f, 0.78f}, 0.09f, {1, 1, 1, 1}));
    raster.Paint(Capsule({0.22f, 0.78f}, {0.78f, 0.22f}, 0.09f, {1, 1, 1, 1}));
    return Finish(raster);
}

// Two crossed swords: blades with points, cross guards, grips and pommels.
Picture Swords() {
    Raster raster(kIconSize);
    const Color white{1, 1, 1, 1};
    for (float side : {-1.0f, 1.0f}) {
        // The blade leans right for side 1, from (0.32, 0.32) to (0.84, 0.86), and is mirrored
        // about x = 0.5 for side -1, so the two cross.
        Vec2 tip{0.5f + side * 0.34f, 0.86f}, guard{0.5f - side * 0.18f, 0.32f};
        Vec2 along = (tip - guard) * (1 / std::hypot(tip.x - guard.x, tip.y - guard.y));
        Vec2 across{-along.y, along.x};
        // The round-ended blade stops 0.08 short of the tip, and a triangle as wide as the blade
        // sharpens the rest.
        Vec2 point = tip - along * 0.08f;
        raster.Paint(Capsule(guard, point, 0.045f, white));
        raster.Paint(Triangle(point + across * 0.045f, point - across * 0.045f, tip, white));
        raster.Paint(Capsule(guard - across * 0.12f, guard + across * 0.12f, 0.04f, white));
        Vec2 pommel = guard - along * 0.16f;
        raster.Paint(Capsule(guard, pommel, 0.035f, white));
        raster.Paint(Circle(pommel, 0.055f, white));
    }
    return Finish(raster);
}

// Two chevrons pointing forwards: faster.
Picture Fast() {
    Raster raster(kIconSize);
    const Color white{1, 1, 1, 1};
    for (float x : {0.2f, 0.52f}) {
        // Both strokes end at the same point, so their round ends close the chevron: at x 0.46 for
        // the first and 0.78 for the second.
        raster.Paint(Capsule({x, 0.2f}, {x + 0.26f, 0.5f}, 0.07f, white));
        raster.Paint(Capsule({x + 0.26f, 0.5f}, {x, 0.8f}, 0.07f, white));
    }
    return Finish(raster);
}

Picture Book() {
    Raster raster(kIconSize);
    Color cover{1, 0.7f, 0.28f, 1};
    raster.Paint(Box({0.53f, 0.48f}, {0.33f, 0.4f}, 0.05f, {0.96f, 0.95f, 0.9f, 1}));
    // The cover goes over the pages, shifted so that 0.05 of them shows on the right and 0.02 at
    // the bottom.
    raster.Paint(Box({0.48f, 0.5f}, {0.33f, 0.4f}, 0.05f, cover));
    raster.Paint(Box({0.2f, 0.5f}, {0.05f, 0.4f}, 0.03f, Darker(cover, 0.25f)));
    raster.Paint(Capsule({0.66f, 0.9f}, {0.66f, 0.7f}, 0.035f, {0.9f, 0.22f, 0.27f, 1}));
    Vec2 star{0.5f, 0.5f};
    for (int i = 0; i < 5; ++i)
        raster.Paint(Triangle(Polar(star, 0.07f, i * 72.0f - 36), Polar(star, 0.07f, i * 72.0f + 36),
                              Polar(star, 0.19f, i * 72.0f), {1, 1, 1, 1}));
    raster.Paint(Circle(star, 0.08f, {1, 1, 1, 1}));
    return Finish(raster);
}

// ---- the settings panel's icons (white, for tinting) and the language flags

Picture Gear() {
    Raster raster(kIconSize);
    Vec2 c{0.5f, 0.5f};
    const Color white{1, 1, 1, 1};
    // Polar turns clockwise and a box's angle anticlockwise, so the angle is negated to keep each
    // tooth pointing outwards. Teeth reach from 0.23 to 0.43, and the disc of 0.32 hides their
    // inner ends.
    for (int i = 0; i < 8; ++i) raster.Paint(Box(Polar(c, 0.33f, i * 45.0f), {0.08f, 0.1f}, 0.02f, white, -i * 45.0f));
    raster.Paint(Circle(c, 0.32f, white));
    // Half-transparent black over the white disc, so the hub stays darker than the rest under a
    // tint.
    raster.Paint(Circle(c, 0.13f, {0, 0, 0, 0.45f}));
    return Finish(raster);
}

Picture Speaker() {
    Raster raster(kIconSize);
    const Color white{1, 1, 1, 1};
    raster.Paint(Box({0.27f, 0.5f}, {0.09f, 0.12f}, 0.02f, white));
    raster.Paint(Triangle({0.26f, 0.5f}, {0.52f, 0.82f}, {0.52f, 0.18f}, white));
    raster.Paint(Capsule({0.66f, 0.38f}, {0.66f, 0.62f}, 0.035f, white));
    raster.Paint(Capsule({0.8f, 0.28f}, {0.8f, 0.72f}, 0.035f, white));
    return Finish(raster);
}

Picture Phone() {
    Raster raster(kIconSize);
    const Color white{1, 1, 1, 1};
    raster.Paint(Box({0.5f, 0.5f}, {0.17f, 0.3f}, 0.05f, white));
    // Sits 0.03 above the body's centre, leaving a border of 0.05 at the top and 0.11 at the
    // bottom.
    raster.Paint(Box({0.5f, 0.53f}, {0.12f, 0.22f}, 0.02f, {0, 0, 0, 0.45f}));
    for (float side : {-1.0f, 1.0f}) {
        raster.Paint(Capsule({0.5f + side * 0.27f, 0.38f}, {0.5f + side * 0.27f, 0.62f}, 0.03f, white));
        // The outer bar is shorter than the inner one, 0.16 against 0.24 between its end points,
        // so the shaking seems to die away.
        raster.Paint(Capsule({0.5f + side * 0.38f, 0.42f}, {0.5f + side * 0.38f, 0.58f}, 0.03f, white));
    }
    return Finish(raster);
}

// Three stripes on a 3:2 field, top to bottom (horizontal) or left to right.
Picture Stripes(Color first, Color second, Color third, bool horizontal) {
    Raster raster(kIconSize);
    const Color colours[] = {first, second, third};
    const Vec2 field{0.44f, 0.33f};  // half sizes
    for (int i = 0; i < 3; ++i) {
        // Runs -1, 0, 1. The horizontal case subtracts it because y points up: the first stripe is
        // centred at 0.5 + 0.22 = 0.72 and spans 0.61 to 0.83, the top third.
        float step = static_cast<float>(i - 1);
        Vec2 centre =
            horizontal ? Vec2{0.5f, 0.5f - step * field.y * 2 / 3} : Vec2{0.5f + step * field.x * 2 / 3, 0.5f};
        Vec2 half = horizontal ? Vec2{field.x, field.y / 3} : Vec2{field.x / 3, field.y};
        raster.Paint(Box(centre, half, 0, colours[i]));
    }
    return Finish(raster);
}

// A red cross on white.
Picture CrossFlag() {
    Raster raster(kIconSize);
    const Color red{0.8f, 0.07f, 0.18f, 1};
    // The same half sizes as the field in Stripes, so that all flags match; change them together.
    raster.Paint(Box({0.5f, 0.5f}, {0.44f, 0.33f}, 0, {1, 1, 1, 1}));
    raster.Paint(Box({0.5f, 0.5f}, {0.44f, 0.06f}, 0, red));
    raster.Paint(Box({0.5f, 0.5f}, {0.06f, 0.33f}, 0, red));
    return Finish(raster);
}

// Names match exactly, including case; an unknown one gives nullopt, which DrawPicture passes on.
std::optional<Picture> SettingsPicture(const std::string& name) {
    if (name == "gear") return Gear();
    if (name == "sound") return Speaker();
    if (name == "vibration") return Phone();
    if (name == "flag/EN") return CrossFlag();
    if (name == "flag/FR") return Stripes({0, 0.33f, 0.64f, 1}, {1, 1, 1, 1}, {0.94f, 0.25f, 0.21f, 1}, false);
    if (name == "flag/DE") return Stripes({0, 0, 0, 1}, {0.87f, 0, 0, 1}, {1, 0.81f, 0, 1}, true);
    return std::nullopt;
}

}  // namespace

// Tries the names here first, then the offers, then the settings, so an earlier group wins if a
// name occurs in two. No picture is kept here: asking again for one of this file's icons paints it
// again.
std::optional<Picture> DrawPicture(const std::string& name) {
    if (name == "coin") return Coin();
    if (name == "runner") return Runner();
    if (name == "star") return Star();
    if (name == "glow") return Glow();
    if (name == "advert") return Advert();
    if (name == "book") return Book();
    if (name == "play") return Play();
    if (name == "close") return Close();
    if (name == "swords") return Swords();
    if (name == "fast") return Fast();
    if (auto offer = DrawOfferPicture(name)) return offer;
    if (auto picture = SettingsPicture(name)) return picture;
    return std::nullopt;
}

}  // namespace lapmon::gles
