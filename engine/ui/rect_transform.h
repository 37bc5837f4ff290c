#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Canvas pixels: origin at the bottom-left, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(Rect, Rect) = default;
};

// Places a widget relative to its parent's rectangle, next to the object's Transform. Anchors
// and pivot are fractions of the parent's and of the own size. The position is kept in the
// Transform's local position (x and y), so local-move tweens move widgets too; the Transform's
// rotation and scale turn and scale the rectangle about the pivot. The root, an object with a
// Canvas (or a widget without a parent rectangle), spans the canvas.
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 anchor) { anchorMin_ = anchor; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 anchor) { anchorMax_ = anchor; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    // The size beyond the distance between the anchors.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 size) { sizeDelta_ = size; }
    // The pivot's offset from the point between the anchors that the pivot picks.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // The rectangle in its own space, relative to the pivot, before rotation and scale.
    Rect rect() const { return ComputeSpace().rect; }
    // The corners in canvas pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> WorldCorners() const;
    // The canvas-pixel bounds of the corners.
    Rect WorldRect() const;
    // Edges count as inside; a rectangle scaled to nothing or turned edge-on holds no point.
    bool Contains(Vec2 canvasPoint) const;

private:
    struct Space {
        Mat4 toCanvas;
        Rect rect;
    };
    Space ComputeSpace() const;
    Space ParentSpace() const;
    Space CanvasSpace() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
