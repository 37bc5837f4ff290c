/*
 * Turns a species' description into two meshes, the coloured creature and the parts of it that
 * make up its outline. Each call sets up a fresh builder, which fixes the body's layout and the
 * palette first; its part methods then work from those shared values. They place spheres, cones
 * and rods in layout units, with y up and the front towards -z. One step scales each part to the
 * species' size, and another appends it to the mesh and, where it shapes the silhouette, to the
 * outline as well.
 */
#include "platform/gles/creature_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/gles/art_colors.h"

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec3;

// Parts are laid out for a creature about 1.26 units tall and shrunk to one unit per size.
constexpr float kUnitHeight = 1.26f;

// The rotation that turns +Y onto `direction`, which need not be of unit length. When the two are
// nearly parallel their cross product gives no usable axis, so the result is no turn, or a half
// turn about X for a direction straight down.
Quat FromUp(Vec3 direction) {
    Vec3 up{0, 1, 0}, d = direction.Normalized();
    Vec3 axis = Vec3::Cross(up, d);
    float dot = Vec3::Dot(up, d);
    if (axis.Length() < 1e-6f) return dot > 0 ? Quat{} : Quat::AngleAxis(180, {1, 0, 0});
    // The clamp keeps acos from returning NaN when rounding leaves the dot product of two unit
    // vectors just outside -1..1.
    return Quat::AngleAxis(std::acos(std::clamp(dot, -1.0f, 1.0f)) * engine::kRadToDeg, axis);
}

// The builder fills in the first three colours from the species; the eye colours keep these
// defaults.
struct Palette {
    Color body, belly, accent, eyeWhite{1, 1, 1, 1}, pupil{0.08f, 0.08f, 0.12f, 1};
};

// Where the body and head sit for a body shape.
struct Frame {
    // In layout units, before Place scales them; radii are half extents along x, y and z.
    Vec3 bodyCentre, bodyRadii;
    Vec3 headCentre;
    float headRadius;
    bool fourFeet;
};

Frame FrameFor(BodyShape shape) {
    switch (shape) {
        case BodyShape::tallBody: return {{0, 0.55f, 0}, {0.33f, 0.52f, 0.32f}, {0, 1.2f, -0.04f}, 0.30f, false};
        case BodyShape::longBody: return {{0, 0.42f, 0.05f}, {0.36f, 0.32f, 0.58f}, {0, 0.84f, -0.5f}, 0.31f, true};
        // The round body's layout is the return below the switch, which also answers for a value
        // outside the listed shapes.
        case BodyShape::roundBody: break;
    }
    return {{0, 0.42f, 0}, {0.42f, 0.40f, 0.40f}, {0, 0.92f, -0.04f}, 0.34f, false};
}

// As saturated as the colour's hue allows at its brightness.
Color Vivid(Color c) {
    // The strongest channel keeps its value, the weakest drops to 15% of it and the middle one is
    // spread between: (0.8, 0.6, 0.4) becomes (0.8, 0.46, 0.12). Near greys come back unchanged,
    // since dividing by their tiny spread would blow up a chance tint.
    float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    if (high - low < 0.05f) return c;
    auto stretch = [&](float v) { return high * (v - low) / (high - low) * 0.85f + high * 0.15f; };
    return {stretch(c.r), stretch(c.g), stretch(c.b), c.a};
}

// Straight-line distance in RGB with alpha ignored, so black to white is about 1.73;
// FeatureColor's 0.35 threshold is on this scale.
float Distance(Color a, Color b) { return Vec3{a.r - b.r, a.g - b.g, a.b - b.b}.Length(); }

// The level details wear the accent, brightened to its hue's full strength; an accent that then
// lies close to the body (a dark shade of it) gives way to the belly's colour, so that a detail
// always stands out as a shape and never reads as a smudge.
Color FeatureColor(const Palette& p) {
    // Scales the accent until its strongest channel is 0.92, then saturates it: (0.46, 0.23, 0.23)
    // doubles to (0.92, 0.46, 0.46) and ends as (0.92, 0.138, 0.138). A nearly black accent has no
    // hue to scale and would divide by almost zero, so the belly's colour stands in.
    float high = std::max({p.accent.r, p.accent.g, p.accent.b});
    Color bright = high > 0.01f ? Vivid(Color{p.accent.r * 0.92f / high, p.accent.g * 0.92f / high, p.accent.b * 0.92f / high, 1})
                                : p.belly;
    return Distance(bright, p.body) < 0.35f ? Lighter(p.belly, 0.2f) : bright;
}

// Good for a single Build, because that moves the meshes out. Methods pass layout units
// throughout; scaling a position or radius before it reaches Place would apply the size twice.
class CreatureBuilder {
public:
    CreatureBuilder(const SpeciesArt& art, CreatureFace face, int details)
        : art_(art),
          face_(face),
          details_(details),
          frame_(FrameFor(art.bodyShape)),
          colors_{ToColor(art.body), ToColor(art.belly), ToColor(art.accent)},
          feature_(FeatureColor(colors_)) {
        // The feature colour was already chosen from the unbrightened accent in the initialiser
        // list, so here it is lightened separately. Changing the accent before the parts are built
        // carries the brighter shade to all the parts that use it.
        if (details_ >= 3) {
            colors_.accent = Vivid(Lighter(colors_.accent, 0.3f));
            feature_ = Lighter(feature_, 0.45f);
        }
    }

    // Detail levels add up: level 2 has both the tuft and the spots, and level 3 keeps them and
    // changes colours. Zero or less adds neither.
    CreatureMeshes Build() {
        Body();
        Stripes();
        Head();
        Eyes();
        Ears();
        Horns();
        Wings();
        Spikes();
        Tail();
        if (details_ >= 1) Tuft();
        if (details_ >= 2) Spots();
        return {std::move(mesh_), std::move(outline_)};
    }

private:
    // Small parts cover few pixels: fewer triangles round them out as well.
    // Parts of the silhouette also go into the outline; eyes and markings lie on them and have none.
    void Ellipsoid(Vec3 centre, Vec3 radii, Color color, Quat rotation = {}, bool outlined = true) {
        // The choice goes by the largest radius in layout units, so it is the same for any
        // creature size: a foot's 0.15 takes the medium sphere, a thin tail's 0.065 tip the small
        // one.
        float largest = std::max({radii.x, radii.y, radii.z});
        const MeshData& sphere = largest >= 0.2f ? sphere_ : largest >= 0.09f ? mediumSphere_ : smallSphere_;
        Add(sphere, Place(centre, rotation, radii * 2), color, outlined);
    }
    // A large marking meets the body along a line that follows both meshes' facets: a finer
    // sphere keeps that edge a smooth curve instead of a ragged one.
    void Marking(Vec3 centre, Vec3 radii, Color color, Quat rotation = {}) {
        // Uses the same 0.2 limit at which Ellipsoid would pick its large sphere. Either way the
        // marking stays out of the outline.
        if (std::max({radii.x, radii.y, radii.z}) >= 0.2f) return Add(fineSphere_, Place(centre, rotation, radii * 2), color, false);
        Ellipsoid(centre, radii, color, rotation, false);
    }
    void Cone(Vec3 base, Vec3 direction, float radius, float height, Color color, bool outlined = true) {
        Add(cone_, Place(base, FromUp(direction), {radius * 2, height, radius * 2}), color, outlined);
    }
    // Placed by its midpoint, with the up axis turned along the span, so swapping the two ends
    // gives the same rod.
    void Rod(Vec3 from, Vec3 to, float radius, Color color) {
        Vec3 span = to - from;
        Add(cylinder_, Place((from + to) * 0.5f, FromUp(span), {radius * 2, span.Length() * 0.5f, radius * 2}), color,
            true);
    }
    void Add(const MeshData& part, const Mat4& place, Color color, bool outlined) {
        mesh_.Append(part, place, color);
        if (outlined) outline_.Append(part, place, color);
    }
    // Centre and scale shrink by the same factor, so the creature grows about the layout origin,
    // at the level of its feet, and its proportions hold. At size 1 a point 1.26 up lands at
    // height 1.
    Mat4 Place(Vec3 centre, Quat rotation, Vec3 scale) const {
        float k = art_.size / kUnitHeight;
        return Mat4::TRS(centre * k, rotation, scale * k);
    }

    // `lift` is a fraction of the head's radius: -0.2 on a 0.30 head gives a point 0.24 from its
    // centre. Negative values sink a part's root into the head so that no gap shows at the joint.
    Vec3 OnHead(Vec3 direction, float lift = 0) const {
        return frame_.headCentre + direction.Normalized() * (frame_.headRadius * (1 + lift));
    }

    // The belly patch's centre offset and depth, 0.52 each, add up to 1.04 of the body's depth
    // radius, which is why it shows just proud of the front.
    void Body() {
        const Vec3 c = frame_.bodyCentre, r = frame_.bodyRadii;
        Ellipsoid(c, r, colors_.body);
        // A patch on the front of the body, centred on it, that stands out only a little.
        Marking(c + Vec3{0, -0.08f * r.y, -0.52f * r.z}, {r.x * 0.66f, r.y * 0.7f, r.z * 0.52f}, colors_.belly);
        Color foot = Darker(colors_.body, 0.3f);
        // The first entry is the front pair of four feet or the only pair of two; the second is
        // read only for four feet.
        const float footZ[2] = {frame_.fourFeet ? -0.34f : -0.08f, 0.36f};
        for (int row = 0; row < (frame_.fourFeet ? 2 : 1); ++row)
            for (float side : {-1.0f, 1.0f}) Ellipsoid({side * 0.2f, 0.07f, footZ[row]}, {0.12f, 0.08f, 0.15f}, foot);
        // Two-footed shapes get a pair of arms instead of the second pair of feet, mirrored by
        // `side` and splayed outwards at the bottom.
        if (!frame_.fourFeet)
            for (float side : {-1.0f, 1.0f})
                Ellipsoid(c + Vec3{side * r.x * 0.95f, 0.05f, -r.z * 0.2f}, {0.08f, 0.15f, 0.09f}, colors_.body,
                          Quat::AngleAxis(side * 25, {0, 0, 1}));
    }

    void Head() {
        const Vec3 h = frame_.headCentre;
        const float r = frame_.headRadius;
        Ellipsoid(h, {r, r * 0.96f, r}, colors_.body);
        Marking(h + Vec3{0, -0.36f * r, -0.74f * r}, {0.44f * r, 0.3f * r, 0.32f * r}, colors_.belly);
        // The nose is centred about on the muzzle's surface and reaches 1.08 head radii forward
        // against the muzzle's 1.06. Moving the muzzle without it would bury the nose or leave it
        // floating.
        Marking(h + Vec3{0, -0.22f * r, -1.02f * r}, {0.1f * r, 0.07f * r, 0.06f * r}, colors_.pupil);
    }

    void Eyes() {
        const float r = frame_.headRadius;
        float eye = r * (art_.eyes == EyeKind::big ? 0.24f : 0.17f);
        for (float side : {-1.0f, 1.0f}) {
            Vec3 direction = Vec3{side * 0.4f, 0.16f, -1}.Normalized();
            Vec3 centre = OnHead(direction, -0.12f);
            // Sleep overrides the eye kind's shape: a thin dark line replaces white, pupil, glint
            // and brow, though big eyes still give a longer line.
            if (face_ == CreatureFace::asleep) {
                Marking(centre + direction * (eye * 0.6f), {eye * 1.05f, eye * 0.14f, eye * 0.4f}, colors_.pupil);
                continue;
            }
            float squash = art_.eyes == EyeKind::sleepy ? 0.5f : 1.0f;
            Marking(centre, {eye, eye * squash, eye * 0.8f}, colors_.eyeWhite);
            // Pupil and glint are each pushed further out along the eye's direction than the part
            // beneath, because these are overlapping solids and whatever lies nearer the viewer is
            // what shows.
            Marking(centre + direction * (eye * 0.45f), {eye * 0.6f, eye * 0.62f * squash, eye * 0.5f},
                      colors_.pupil);
            Marking(centre + direction * (eye * 0.8f) + Vec3{side * eye * 0.15f, eye * 0.22f * squash, 0},
                      {eye * 0.2f, eye * 0.2f, eye * 0.12f}, colors_.eyeWhite);
            if (art_.eyes == EyeKind::fierce)
                Marking(centre + Vec3{side * eye * 0.1f, eye * 1.05f, -eye * 0.3f},
                          {eye * 1.2f, eye * 0.22f, eye * 0.3f}, colors_.accent,
                          Quat::AngleAxis(-side * 22, {0, 0, 1}));
        }
    }

    void Ears() {
        const float r = frame_.headRadius;
        for (float side : {-1.0f, 1.0f}) {
            switch (art_.ears) {
                case EarKind::pointy: {
                    Vec3 direction{side * 0.55f, 0.85f, 0.05f};
                    Cone(OnHead(direction, -0.2f), direction, 0.3f * r, 0.75f * r, colors_.body);
                    // The inner ear is set higher and a little forward of the outer cone so that
                    // it shows at the front, and it stays out of the outline because it lies
                    // within the ear's shape.
                    Cone(OnHead(direction, -0.12f) + Vec3{0, 0, -0.06f * r}, direction, 0.17f * r, 0.5f * r,
                         colors_.belly, false);
                    break;
                }
                case EarKind::round:
                    Ellipsoid(OnHead({side * 0.62f, 0.7f, 0.05f}, 0.02f), {0.3f * r, 0.3f * r, 0.16f * r},
                              colors_.body);
                    Marking(OnHead({side * 0.62f, 0.7f, -0.1f}, 0.04f), {0.17f * r, 0.17f * r, 0.08f * r},
                            colors_.belly);
                    break;
                case EarKind::floppy:
                    Ellipsoid(frame_.headCentre + Vec3{side * 0.92f * r, 0.05f * r, 0.02f},
                              {0.17f * r, 0.5f * r, 0.12f * r}, Darker(colors_.body, 0.2f),
                              Quat::AngleAxis(side * 18, {0, 0, 1}));
                    break;
                case EarKind::antenna: {
                    Vec3 root = OnHead({side * 0.3f, 0.95f, 0}, -0.05f);
                    Vec3 tip = root + Vec3{side * 0.28f * r, 0.75f * r, -0.05f * r};
                    Rod(root, tip, 0.04f * r, colors_.accent);
                    Ellipsoid(tip, {0.13f * r, 0.13f * r, 0.13f * r}, colors_.accent);
                    break;
                }
                case EarKind::none: break;
            }
        }
    }

    void Horns() {
        const float r = frame_.headRadius;
        Color horn = Lighter(colors_.accent, 0.15f);
        auto hornAt = [&](float x) {
            Vec3 direction{x, 0.95f, -0.25f};
            Cone(OnHead(direction, -0.1f), direction + Vec3{x * 0.6f, 0.2f, 0}, 0.15f * r, 0.6f * r, horn);
        };
        // One horn stands in the middle, two stand at the sides, and three or more give all three;
        // higher counts add nothing.
        if (art_.horns == 1 || art_.horns >= 3) hornAt(0);
        if (art_.horns >= 2)
            for (float side : {-1.0f, 1.0f}) hornAt(side * 0.42f);
    }

    void Wings() {
        const Vec3 c = frame_.bodyCentre, r = frame_.bodyRadii;
        Color wing = Lighter(colors_.accent, 0.1f);
        // Wings come in pairs, so an odd count rounds up: 3 gives four wings. Later pairs are
        // smaller, sit lower and are raised less at their outer ends.
        for (int pair = 0; pair * 2 < art_.wings; ++pair) {
            float scale = pair == 0 ? 1.0f : 0.7f;
            for (float side : {-1.0f, 1.0f}) {
                Vec3 at = c + Vec3{side * (r.x * 0.55f + 0.22f * scale), r.y * (0.45f - 0.45f * pair), r.z * 0.75f};
                Quat tilt =
                    Quat::AngleAxis(side * 30, {0, 1, 0}) * Quat::AngleAxis(side * (28 - 20.0f * pair), {0, 0, 1});
                Ellipsoid(at, Vec3{0.36f, 0.2f, 0.04f} * scale, wing, tilt);
            }
        }
    }

    // Bands round the body across its longest axis, a little behind its middle, away from the head.
    void Stripes() {
        const Vec3 c = frame_.bodyCentre, r = frame_.bodyRadii;
        const bool long_ = r.z > r.y;
        const float reach = long_ ? r.z : r.y;
        for (int i = 0; i < art_.stripes; ++i) {
            // Spaces the bands evenly about 0.1 of the reach past the middle: one stripe sits at
            // 0.1, three at -0.175, 0.1 and 0.375. However many there are, t stays between -0.45
            // and 0.65, so the square root below never sees a negative number.
            float t = 0.1f + 1.1f * ((static_cast<float>(i) + 1) / static_cast<float>(art_.stripes + 1) - 0.5f);
            // sqrt(1 - t * t) is the body's relative width at that point, and the extra 7% lifts
            // the band clear of the surface.
            float k = std::sqrt(1 - t * t) * 1.07f, thin = 0.11f * reach;
            Vec3 at = c + (long_ ? Vec3{0, 0, t * reach} : Vec3{0, -t * reach, 0});
            Marking(at, long_ ? Vec3{r.x * k, r.y * k, thin} : Vec3{r.x * k, thin, r.z * k}, colors_.accent);
        }
    }

    // A row of cones down the back, from the neck to the tail.
    void Spikes() {
        const Vec3 c = frame_.bodyCentre, r = frame_.bodyRadii;
        Color spike = Lighter(colors_.accent, 0.1f);
        for (int i = 0; i < art_.spikes; ++i) {
            // A single spike takes the middle of the range, which also avoids dividing by zero.
            float t = art_.spikes == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(art_.spikes - 1);
            float angle = (0.25f + 0.55f * t) * engine::kPi;  // over the back, from the top towards the tail
            Vec3 direction{0, std::sin(angle), std::cos(angle) * 0.9f};
            Vec3 at = c + Vec3{0, direction.y * r.y * 0.92f, direction.z * r.z * 0.95f};
            Cone(at, direction + Vec3{0, 0.3f, 0.2f}, 0.07f, 0.2f - 0.05f * t, spike);
        }
    }

    // Three plump locks on the crown, leaning back and apart along the head's outline as the board
    // camera sees it, the middle one longest: a shape over the head, not a mark on the forehead.
    void Tuft() {
        const float r = frame_.headRadius;
        for (float side : {-1.0f, 0.0f, 1.0f}) {
            Vec3 direction{side * 0.45f, 0.8f, 0.5f};
            float tall = side == 0 ? 0.75f : 0.55f;
            Cone(OnHead(direction, -0.1f), Vec3{side * 0.7f, 0.75f, 0.6f}, 0.2f * r, tall * r, feature_);
        }
    }

    // Three round spots down each flank, where the board camera sees them.
    void Spots() {
        const Vec3 c = frame_.bodyCentre, r = frame_.bodyRadii;
        const Vec3 directions[] = {{0.8f, 0.5f, -0.2f}, {0.95f, 0.05f, -0.05f}, {0.7f, 0.55f, 0.45f}};
        for (float side : {-1.0f, 1.0f})
            for (Vec3 d : directions) {
                Vec3 n = Vec3{side * d.x, d.y, d.z}.Normalized();
                // Scaling the unit direction by the radii gives a point on the body's ellipsoid,
                // then 0.94 sinks it slightly. Along a radius of 0.40 the centre lies at 0.376,
                // and the spot's 0.03 half thickness brings it to 0.406, just clear of the skin.
                Vec3 at = c + Vec3{n.x * r.x, n.y * r.y, n.z * r.z} * 0.94f;
                // FromUp lays the flattened spot against the body by turning its thin axis
                // outwards.
                Marking(at, {0.1f, 0.03f, 0.1f}, feature_, FromUp(n));
            }
    }

    void Tail() {
        const Vec3 c = frame_.bodyCentre, r = frame_.bodyRadii;
        // At this height the body's surface is at about 0.95 of its depth radius, so 0.92 starts
        // the tail just inside and hides the joint.
        Vec3 base = c + Vec3{0, -r.y * 0.3f, r.z * 0.92f};
        switch (art_.tail) {
            case TailKind::flame: {
                Vec3 top = base + Vec3{0, 0.3f, 0.22f};
                Rod(base, top, 0.05f, colors_.body);
                Color flame = Mix(Lighter(colors_.body, 0.2f), Color{1, 0.55f, 0.1f, 1}, 0.5f);
                Cone(top + Vec3{0, -0.05f, 0}, {0, 1, 0.15f}, 0.15f, 0.38f, flame);
                Cone(top + Vec3{0, -0.02f, -0.03f}, {0, 1, 0.1f}, 0.09f, 0.28f, Lighter(colors_.belly, 0.3f), false);
                break;
            }
            case TailKind::bushy:
                Ellipsoid(base + Vec3{0, 0.14f, 0.22f}, {0.16f, 0.16f, 0.33f}, colors_.body,
                          Quat::AngleAxis(-35, {1, 0, 0}));
                Ellipsoid(base + Vec3{0, 0.34f, 0.45f}, {0.1f, 0.1f, 0.12f}, colors_.belly);
                break;
            case TailKind::thin: {
                Vec3 tip = base + Vec3{0, 0.35f, 0.42f};
                Rod(base, tip, 0.025f, colors_.body);
                Ellipsoid(tip, {0.065f, 0.065f, 0.065f}, colors_.accent);
                break;
            }
            case TailKind::stub: Ellipsoid(base + Vec3{0, 0, 0.04f}, {0.1f, 0.1f, 0.1f}, colors_.body); break;
            case TailKind::leaf:
                Rod(base, base + Vec3{0, 0.12f, 0.14f}, 0.03f, colors_.body);
                Ellipsoid(base + Vec3{0, 0.2f, 0.3f}, {0.16f, 0.03f, 0.3f}, colors_.accent,
                          Quat::AngleAxis(-30, {1, 0, 0}));
                break;
            case TailKind::none: break;
        }
    }

    // Held by reference, so the species' art must outlive the builder.
    const SpeciesArt& art_;
    CreatureFace face_;
    int details_;
    // Members initialise in declaration order: the feature colour is computed from the palette and
    // has to stay declared after it.
    Frame frame_;
    Palette colors_;
    Color feature_;  // the tuft's and the spots' colour
    MeshData mesh_, outline_;
    // These templates are generated anew for each builder, so every CreatureMesh call pays for all
    // of them, whichever parts the species has.
    const MeshData sphere_ = SphereMesh(18, 28);
    const MeshData fineSphere_ = SphereMesh(28, 40);
    const MeshData mediumSphere_ = SphereMesh(8, 12);
    const MeshData smallSphere_ = SphereMesh(6, 8);
    const MeshData cone_ = ConeMesh(14);
    const MeshData cylinder_ = CylinderMesh(10);
};

}  // namespace

// The face changes only the eyes. Nothing is kept between calls, so a caller wanting the same
// creature again should hold on to the result.
CreatureMeshes CreatureMesh(const SpeciesArt& art, CreatureFace face, int details) {
    return CreatureBuilder(art, face, details).Build();
}

}  // namespace lapmon::gles
