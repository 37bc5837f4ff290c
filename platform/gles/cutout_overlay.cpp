/*
 * Darkens or tints a rectangle while leaving a rounded opening in it. DrawCutout covers the area
 * round the opening with up to four flat strips and gives the rest to the hole shader, and Pieces
 * clips both to the overlay and turns them into fractions of the surface they belong to. Without
 * an opening the whole rectangle is drawn flat.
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

// The overlay's parts as polygons in (s, t) across `area`, clipped to `within`.
class Pieces {
public:
    Pieces(Rect area, Rect within) : area_(area), within_(within) {}

    void Box(float x0, float y0, float x1, float y1) {
        x0 = std::max(x0, within_.x), x1 = std::min(x1, within_.x + within_.width);
        y0 = std::max(y0, within_.y), y1 = std::min(y1, within_.y + within_.height);
        // Nothing is left after clipping. This also drops a box of an area without width or height
        // before At would divide by zero.
        if (x1 <= x0 || y1 <= y0) return;
        polygons_.push_back({At(x0, y0), At(x0, y1), At(x1, y1), At(x1, y0)});
    }
    const std::vector<std::vector<Vec2>>& polygons() const { return polygons_; }

private:
    Vec2 At(float x, float y) const { return {(x - area_.x) / area_.width, (y - area_.y) / area_.height}; }

    Rect area_, within_;
    std::vector<std::vector<Vec2>> polygons_;
};

// The corners run in the same order as those of Pieces::Box.
Surface Over(Rect r, engine::Color color, SurfaceMode mode) {
    Surface surface;
    surface.corners = {engine::Vec3{r.x, r.y, 0}, engine::Vec3{r.x, r.y + r.height, 0},
                       engine::Vec3{r.x + r.width, r.y + r.height, 0}, engine::Vec3{r.x + r.width, r.y, 0}};
    surface.size = {r.width, r.height};
    surface.colors = {color, color, color, color};
    surface.mode = mode;
    return surface;
}

}  // namespace

// Flat round the opening, and the opening's rounded, feathered edge drawn by the shape shader
// over a margin as wide as the feather.
void DrawCutout(SpriteBatch& batch, const CutoutMask& overlay) {
    const engine::RectTransform* rect = overlay.rectTransform();
    engine::Color color = overlay.EffectiveColor();
    if (!rect || color.a <= 0.002f) return;
    Rect o = rect->WorldRect();
    if (o.width < 0.5f || o.height < 0.5f) return;
    Surface flat = Over(o, color, SurfaceMode::Flat);
    const engine::RectTransform* opening = overlay.Opening();
    if (!opening) {
        batch.Whole(flat);
        return;
    }
    const Rect h = opening->WorldRect();
    const float feather = std::max(overlay.openingFeather, 0.0f);
    const Rect edge{h.x - feather, h.y - feather, h.width + 2 * feather, h.height + 2 * feather};
    // Two strips span the full width and two fill the sides between them. They don't overlap, so a
    // translucent colour is not blended twice. In a 100 by 100 overlay with `edge` from 35 to 65
    // both ways, they are two of 100 by 35 and two of 35 by 30.
    Pieces around(o, o);
    around.Box(o.x, o.y, o.x + o.width, edge.y);
    around.Box(o.x, edge.y + edge.height, o.x + o.width, o.y + o.height);
    around.Box(o.x, edge.y, edge.x, edge.y + edge.height);
    around.Box(edge.x + edge.width, edge.y, o.x + o.width, edge.y + edge.height);
    for (const auto& polygon : around.polygons()) batch.Patch(flat, polygon);
    Surface hole = Over(edge, color, SurfaceMode::Hole);
    // The radius is limited by the opening itself, not by the wider `edge`: a 40 by 20 opening
    // gets at most 10.
    hole.radius = std::clamp(overlay.openingRadius, 0.0f, std::min(h.width, h.height) * 0.5f);
    hole.softness = feather;
    // Fractions are taken across the whole of `edge` even where the overlay cuts it, so the
    // rounded shape keeps its place and size.
    Pieces lit(edge, o);
    lit.Box(edge.x, edge.y, edge.x + edge.width, edge.y + edge.height);
    for (const auto& polygon : lit.polygons()) batch.Patch(hole, polygon);
}

}  // namespace lapmon::gles
