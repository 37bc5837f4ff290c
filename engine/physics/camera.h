#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/shapes.h"

namespace engine {

// A perspective camera looking along its transform's forward (+z), with its up as screen up.
// World space is left-handed (x right, y up, z forward); the view matrix mirrors z into OpenGL's
// view space, where the camera looks down -z, so a renderer using these matrices sees triangle
// winding reversed. Screen points are pixels of Input's screen, origin at the bottom-left, y up;
// without a current Input the reference screen is used.
// A screen-aligned box in screen pixels.
struct ScreenExtent {
    Vec2 min, max;
};

class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    static constexpr float kMinFieldOfView = 1, kMaxFieldOfView = 179;

    float nearClip = 0.3f;
    float farClip = 1000;
    // Where on the screen the picture goes, as fractions from the bottom-left corner. A renderer
    // draws a camera other than the main one there, over the interface.
    Vec2 viewportMin{0, 0}, viewportSize{1, 1};

    // The first active, enabled camera tagged "MainCamera" in World::Current(), or null.
    static Camera* main();

    // Vertical, in degrees, on the reference screen. Values outside 1..179 are clamped; a NaN is
    // refused with a logged error. A screen narrower than the reference keeps the width the camera
    // shows there and sees more above and below, so that what fits the reference fits any shape.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float aspect() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // x and y in screen pixels; z the distance in front of the camera along its forward.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The camera's placement and shape as they stand, read once, for placing many points.
    struct ScreenView {
        Quat toCamera;
        Vec3 eye;
        float tanHalfFieldOfView, aspect;
        Vec2 screenSize;
        Vec3 WorldToScreenPoint(Vec3 world) const;
    };
    ScreenView View() const;
    // The screen box around a box of `toWorld`'s local space.
    ScreenExtent ScreenExtentOf(const Mat4& toWorld, Vec3 localMin, Vec3 localMax) const;
    // From the near plane through the screen point; the direction is a unit vector.
    Ray ScreenPointToRay(Vec2 screen) const;
    // Whether the point lies inside what the camera draws: between the clip planes and within
    // its viewport.
    bool Sees(Vec3 world) const;

private:
    // Of the vertical field of view in use on the current screen.
    float TanHalfFieldOfView() const;
    float fieldOfView_ = 60;
};

}  // namespace engine
