#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

// The root of a widget tree. A screen-space canvas spans its reference resolution grown to the
// screen's shape, in canvas pixels, origin at the bottom-left, y up, and fills the window. A
// world-space canvas sits in the 3D scene through its Transform and takes no pointer presses.
class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};

    CanvasRenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    // Both sides must be positive; anything else is refused with a logged error.
    void SetReferenceResolution(Vec2 resolution);
    // Screen-space canvases draw in ascending order; equal orders keep creation order.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // A world-space canvas is drawn over the scene, so that labels stay readable; a picture that
    // belongs to the scene is hidden by the meshes in front of it instead.
    bool hiddenByNearerMeshes() const { return hiddenByNearerMeshes_; }
    void SetHiddenByNearerMeshes(bool hidden) { hiddenByNearerMeshes_ = hidden; }

    // The reference grown to the shape: as wide as the reference on a taller shape, as tall on a
    // wider one, so that everything laid out for the reference fits and the screen is filled.
    static Vec2 GrownTo(Vec2 reference, Vec2 shape);
    // The main canvas in use: the reference resolution grown to Input's screen.
    static Vec2 SizeInUse();
    // This canvas grown to Input's screen.
    Vec2 size() const;
    // The part of this canvas inside the screen's safe insets, as {x, y, width, height}: where a
    // screen-space canvas lays out its widgets.
    std::array<float, 4> SafeArea() const;

    // Screen pixels per canvas pixel, the same along both axes.
    float ScaleFactor(Vec2 screenSize) const;
    Vec2 ScreenToCanvasPoint(Vec2 screenPoint, Vec2 screenSize) const;
    Vec2 CanvasToScreenPoint(Vec2 canvasPoint, Vec2 screenSize) const;

private:

    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpace;
    Vec2 referenceResolution_ = kReferenceResolution;
    int sortingOrder_ = 0;
    bool hiddenByNearerMeshes_ = false;
};

}  // namespace engine
