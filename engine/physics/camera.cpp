/*
 * Maps between world space and screen pixels for a perspective camera. Both directions rest on the
 * same two numbers, the viewport's aspect and the tangent of half the vertical view, so projected
 * points, rays and the projection matrix agree. Points are projected through a ScreenView, a
 * snapshot of placement and shape, while ScreenPointToRay runs the same steps backwards. The
 * screen size is read anew on each call, so a resize needs no notice to the camera.
 */
#include "engine/physics/camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {
Vec2 ScreenSize() { return Input::HasCurrent() ? Input::Current().screenSize() : Input::kReferenceScreenSize; }
}  // namespace

// Reads the world's list of cameras in place: asked many times a frame, it builds no list.
Camera* Camera::main() {
    for (Component* c : World::Current().ComponentsOfType<Camera>()) {
        const GameObject& object = c->gameObject();
        if (c->enabled() && !object.destroyed() && object.CompareTag(kMainCameraTag) && object.activeInHierarchy())
            return static_cast<Camera*>(c);
    }
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    // Tested before the clamp because every comparison with NaN is false, so std::clamp would hand
    // it through. Infinities are simply clamped.
    if (std::isnan(degrees)) {
        Log::Error("camera " + gameObject().name() + ": field of view NaN refused");
        return;
    }
    fieldOfView_ = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

float Camera::aspect() const {
    Vec2 size = ScreenSize();
    return size.x * viewportSize.x / (size.y * viewportSize.y);
}

float Camera::TanHalfFieldOfView() const {
    Vec2 reference = Input::kReferenceScreenSize;
    float referenceAspect = reference.x * viewportSize.x / (reference.y * viewportSize.y);
    // The viewport's size cancels out of the ratio. On a 1080x2400 screen it is 0.5625 / 0.45 =
    // 1.25, so 60 degrees widens to about 71.6; on a wider screen the 1 wins and only the sides
    // gain.
    return std::tan(fieldOfView_ * kDegToRad * 0.5f) * std::max(1.0f, referenceAspect / aspect());
}

Mat4 Camera::ViewMatrix() const {
    Quat rotation = transform().rotation();
    Vec3 eye = transform().position();
    // The rows are the camera's right, up and backward axes, which undo its rotation; the last
    // column then brings the eye to the origin. A point 5 ahead gets z = -5. The transform's scale
    // plays no part.
    const Vec3 rows[3] = {rotation * Vec3{1, 0, 0}, rotation * Vec3{0, 1, 0}, -(rotation * Vec3{0, 0, 1})};
    Mat4 view;
    for (int r = 0; r < 3; ++r) {
        view.at(r, 0) = rows[r].x;
        view.at(r, 1) = rows[r].y;
        view.at(r, 2) = rows[r].z;
        view.at(r, 3) = -Vec3::Dot(rows[r], eye);
    }
    return view;
}

Mat4 Camera::ProjectionMatrix() const {
    return Mat4::Perspective(2 * std::atan(TanHalfFieldOfView()) / kDegToRad, aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return View().WorldToScreenPoint(world); }

Camera::ScreenView Camera::View() const {
    return {transform().rotation().Inverse(), transform().position(), TanHalfFieldOfView(), aspect(), ScreenSize()};
}

Vec3 Camera::ScreenView::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = toCamera * (world - eye);
    // A point in the camera's own plane has no screen position; keep the result finite.
    float depth = std::fabs(local.z) > 1e-6f ? local.z : std::copysign(1e-6f, local.z);
    // Behind the camera the depth is negative and x and y come out mirrored, so callers must check
    // the returned z, which is the true depth.
    float scale = 1.0f / (tanHalfFieldOfView * depth);
    float ndcX = local.x * scale / aspect, ndcY = local.y * scale;
    return {(ndcX + 1) * 0.5f * screenSize.x, (ndcY + 1) * 0.5f * screenSize.y, local.z};
}

ScreenExtent Camera::ScreenExtentOf(const Mat4& toWorld, Vec3 localMin, Vec3 localMax) const {
    ScreenExtent e{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of `corner` picks one axis's end: 5 (binary 101) takes max x, min y, max z. The
        // box must lie in front of the camera, as corners behind it project mirrored.
        Vec3 local{corner & 1 ? localMax.x : localMin.x, corner & 2 ? localMax.y : localMin.y,
                   corner & 4 ? localMax.z : localMin.z};
        Vec3 s = WorldToScreenPoint(toWorld.MultiplyPoint(local));
        e.min = {std::min(e.min.x, s.x), std::min(e.min.y, s.y)};
        e.max = {std::max(e.max.x, s.x), std::max(e.max.y, s.y)};
    }
    return e;
}

bool Camera::Sees(Vec3 world) const {
    Vec3 screen = WorldToScreenPoint(world);
    Vec2 size = ScreenSize();
    return screen.z >= nearClip && screen.z <= farClip && screen.x >= 0 && screen.x <= size.x && screen.y >= 0 &&
           screen.y <= size.y;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec2 size = ScreenSize();
    float ndcX = 2 * screen.x / size.x - 1, ndcY = 2 * screen.y / size.y - 1;
    float tanHalf = TanHalfFieldOfView();
    // At z = 1 the point scales straight to the near plane. The centre pixel gives (0, 0, 1), so
    // its ray starts nearClip ahead of the eye.
    Vec3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1};
    Quat rotation = transform().rotation();
    return {transform().position() + rotation * (local * nearClip), (rotation * local).Normalized()};
}

}  // namespace engine
