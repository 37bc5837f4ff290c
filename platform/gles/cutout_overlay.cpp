/*
 * Draws an overlay rectangle with a rounded hole in it. DrawCutout clips the opening to the
 * overlay and lets Pieces collect the area around it as polygons: boxes for the sides, thin
 * triangles for the rounded corners. Each polygon then goes to the batch as a patch of one shared
 * surface, in fractions of that surface. With no opening the surface is drawn whole.
 */
#include "platform/gles/cutout_overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace lapmon::gles {
namespace {

using engine::Rect;
using engine::Vec2;

constexpr int kArcSteps = 10;

// Pieces of the overlay as polygons in (s, t) across the overlay's rectangle.
class Pieces {
public:
    explicit Pieces(Rect area) : area_(area) {}

    void Box(float x0, float y0, float x1, float y1) {
        // A side where the opening reaches the overlay's edge has no area and adds no polygon.
        if (x1 <= x0 || y1 <= y0) return;
        polygons_.push_back({At(x0, y0), At(x0, y1), At(x1, y1), At(x1, y0)});
    }
    // The corner of the opening at `corner` that its rounding leaves to the overlay; `inward`
    // points into the opening.
    void Corner(Vec2 corner, Vec2 inward, float radius) {
        if (radius <= 0) return;
        Vec2 centre{corner.x + inward.x * radius, corner.y + inward.y * radius};
        // Quarter circle from one side of the corner to the other. With corner (0, 0), inward (1,
        // 1) and radius 10 it runs from (0, 10) to (10, 0).
        auto arc = [&](int i) {
            float t = static_cast<float>(i) / kArcSteps * engine::kPi * 0.5f;
            return At(centre.x - inward.x * radius * std::cos(t), centre.y - inward.y * radius * std::sin(t));
        };
        for (int i = 0; i < kArcSteps; ++i) polygons_.push_back({At(corner.x, corner.y), arc(i), arc(i + 1)});
    }
    const std::vector<std::vector<Vec2>>& polygons() const { return polygons_; }

private:
    // Divides by the area's size, which must not be zero; DrawCutout returns early below half a
    // unit.
    Vec2 At(float x, float y) const { return {(x - area_.x) / area_.width, (y - area_.y) / area_.height}; }

    Rect area_;
    std::vector<std::vector<Vec2>> polygons_;
};

}  // namespace

void DrawCutout(SpriteBatch& batch, const CutoutMask& overlay) {
    const engine::RectTransform* rect = overlay.rectTransform();
    engine::Color color = overlay.EffectiveColor();
    if (!rect || color.a <= 0.002f) return;
    Rect o = rect->WorldRect();
    if (o.width < 0.5f || o.height < 0.5f) return;
    Surface surface;
    surface.corners = {engine::Vec3{o.x, o.y, 0}, engine::Vec3{o.x, o.y + o.height, 0},
                       engine::Vec3{o.x + o.width, o.y + o.height, 0}, engine::Vec3{o.x + o.width, o.y, 0}};
    surface.size = {o.width, o.height};
    surface.colors = {color, color, color, color};
    surface.mode = SurfaceMode::Flat;
    const engine::RectTransform* opening = overlay.Opening();
    if (!opening) {
        batch.Whole(surface);
        return;
    }
    Rect h = opening->WorldRect();
    // An opening wholly outside collapses: for an overlay over 0..100 and an opening over
    // 120..150, x0 and x1 are both 100, so the boxes cover everything and the radius becomes 0.
    float x0 = std::clamp(h.x, o.x, o.x + o.width), x1 = std::clamp(h.x + h.width, o.x, o.x + o.width);
    float y0 = std::clamp(h.y, o.y, o.y + o.height), y1 = std::clamp(h.y + h.height, o.y, o.y + o.height);
    Pieces pieces(o);
    // The first two boxes span the full width and the next two only y0..y1, so none overlap; an
    // overlap would show darker in a translucent colour.
    pieces.Box(o.x, o.y, o.x + o.width, y0);
    pieces.Box(o.x, y1, o.x + o.width, o.y + o.height);
    pieces.Box(o.x, y0, x0, y1);
    pieces.Box(x1, y0, o.x + o.width, y1);
    float radius = std::min({overlay.openingRadius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    pieces.Corner({x0, y0}, {1, 1}, radius);
    pieces.Corner({x0, y1}, {1, -1}, radius);
    pieces.Corner({x1, y1}, {-1, -1}, radius);
    pieces.Corner({x1, y0}, {-1, 1}, radius);
    for (const auto& polygon : pieces.polygons()) batch.Patch(surface, polygon);
}

}  // namespace lapmon::gles
