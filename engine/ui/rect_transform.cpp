/*
 * Works out where a widget lies on its canvas by climbing through its parents. ComputeSpace asks
 * ParentSpace for the rectangle above, which calls ComputeSpace on the parent in turn, until an
 * object with a Canvas or one without a parent rectangle ends the climb. Each step yields a matrix
 * to canvas pixels and a rectangle measured from the pivot. WorldCorners joins the two, and
 * WorldRect and Contains build on its corners. Nothing is cached, so each query repeats the climb.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Vec2 Times(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

Rect CanvasArea(Vec2 size) { return {0, 0, size.x, size.y}; }

// A screen-space canvas's widgets keep inside the phone's safe area.
Rect SafeArea(const Canvas& canvas) {
    std::array<float, 4> area = canvas.SafeArea();
    return {area[0], area[1], area[2], area[3]};
}

// The pivot becomes the origin: a 200 by 100 size with pivot (0.5, 0) gives x -100 and y 0.
Rect RectAroundPivot(Vec2 size, Vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

// Zero for a quad without area; the sign tells the winding.
float SignedArea(const std::array<Vec2, 4>& quad) {
    float twice = 0;
    for (size_t i = 0; i < quad.size(); ++i) {
        Vec2 a = quad[i], b = quad[(i + 1) % quad.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

bool InsideConvexQuad(const std::array<Vec2, 4>& quad, Vec2 p) {
    // In a quad collapsed to one point every cross product below is zero, which would make any
    // point count as inside.
    if (std::fabs(SignedArea(quad)) < 1e-6f) return false;
    bool left = false, right = false;
    for (size_t i = 0; i < quad.size(); ++i) {
        Vec2 a = quad[i], b = quad[(i + 1) % quad.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A zero cross product sets neither flag, so edges count as inside. Tracking both signs
        // accepts either winding, since a mirroring scale reverses it.
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return !(left && right);
}

}  // namespace

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Vec3 p = transform().localPosition();
    transform().SetLocalPosition({position.x, position.y, p.z});
}

RectTransform::Space RectTransform::CanvasSpace() const {
    const Canvas& canvas = *GetComponent<Canvas>();
    if (canvas.renderMode() == CanvasRenderMode::WorldSpace)
        return {Mat4{}, RectAroundPivot(sizeDelta_, pivot_)};
    return {Mat4{}, SafeArea(canvas)};
}

RectTransform::Space RectTransform::ParentSpace() const {
    if (Transform* parent = transform().parent()) {
        const GameObject& above = parent->gameObject();
        // Tried before the Canvas, so a parent holding both goes through CanvasSpace, which also
        // handles world-space canvases.
        if (auto* parentRect = above.GetComponent<RectTransform>()) return parentRect->ComputeSpace();
        if (auto* canvas = above.GetComponent<Canvas>()) return {Mat4{}, SafeArea(*canvas)};
    }
    return {Mat4{}, CanvasArea(Canvas::SizeInUse())};
}

RectTransform::Space RectTransform::ComputeSpace() const {
    if (GetComponent<Canvas>()) return CanvasSpace();
    Space parent = ParentSpace();
    Vec2 parentMin{parent.rect.x, parent.rect.y}, parentSize{parent.rect.width, parent.rect.height};
    Vec2 anchorLow = parentMin + Times(anchorMin_, parentSize);
    Vec2 anchorSpan = Times(anchorMax_ - anchorMin_, parentSize);
    // With a parent rectangle {-200, -100, 400, 200}, anchors at 0 and 1 and pivot 0.5, x is -200
    // + 400 * 0.5 = 0; a size delta of -20 then leaves a width of 380.
    Vec2 pivotAt = anchorLow + Times(anchorSpan, pivot_) + anchoredPosition();
    const Transform& t = transform();
    Mat4 local = Mat4::TRS({pivotAt.x, pivotAt.y, t.localPosition().z}, t.localRotation(), t.localScale());
    return {parent.toCanvas * local, RectAroundPivot(anchorSpan + sizeDelta_, pivot_)};
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    Space space = ComputeSpace();
    const Rect& r = space.rect;
    const Vec3 local[4] = {
        {r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    std::array<Vec2, 4> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        Vec3 p = space.toCanvas.MultiplyPoint(local[i]);
        corners[i] = {p.x, p.y};
    }
    return corners;
}

Rect RectTransform::WorldRect() const {
    std::array<Vec2, 4> corners = WorldCorners();
    Vec2 low = corners[0], high = corners[0];
    for (Vec2 c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool RectTransform::Contains(Vec2 canvasPoint) const { return InsideConvexQuad(WorldCorners(), canvasPoint); }

}  // namespace engine
