#include "game/battle/fighters_in_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/physics/camera.h"

namespace lapmon {
namespace {

engine::Vec2 ScreenSize() {
    return engine::Input::HasCurrent() ? engine::Input::Current().screenSize() : engine::Input::kReferenceScreenSize;
}

std::array<engine::Vec3, 8> Corners(const CreatureBounds& b) {
    std::array<engine::Vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    return corners;
}

// Under the floor (digging), a fighter is out of the picture on purpose.
bool AboveGround(const FightersInView::Fighter& f) {
    engine::Mat4 toWorld = f.body->LocalToWorld();
    for (const engine::Vec3& c : Corners(f.bounds))
        if (toWorld.MultiplyPoint(c).y > 0) return true;
    return false;
}

}  // namespace

void FightersInView::Start() { StartRoutine(KeepFitting()); }

engine::Routine FightersInView::KeepFitting() {
    for (;;) {
        co_await engine::EndOfFrame();
        Fit();
    }
}

// A point at depth z and offset x from the view line shows at x / (z tan); stepping back by d
// brings it to x / ((z + d) tan), so the step that fits it is |x| / (tan (1 - margin)) - z. The
// tangents are measured off the camera, which knows how the screen's shape bends them.
void FightersInView::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    transform().SetLocalPosition({});
    const engine::Vec2 half = ScreenSize() * 0.5f;
    const engine::Vec3 unit = camera->WorldToScreenPoint(transform().LocalToWorld().MultiplyPoint({1, 1, 1}));
    const float tanX = half.x / std::max(1e-3f, std::abs(unit.x - half.x)) * (1 - margin);
    const float tanY = half.y / std::max(1e-3f, std::abs(unit.y - half.y)) * (1 - margin);
    float back = 0;
    for (const Fighter& f : fighters) {
        if (!f.body || !f.body->gameObject().activeInHierarchy() || !AboveGround(f)) continue;
        engine::Mat4 toWorld = f.body->LocalToWorld();
        for (const engine::Vec3& c : Corners(f.bounds)) {
            engine::Vec3 q = transform().InverseTransformPoint(toWorld.MultiplyPoint(c));
            back = std::max({back, std::abs(q.x) / tanX - q.z, std::abs(q.y) / tanY - q.z});
        }
    }
    pulledBack_ = back;
    transform().SetLocalPosition({0, 0, -back});
}

void FightersInView::AddToDump(nlohmann::json& state) const {
    const auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    nlohmann::json screens = nlohmann::json::object();
    for (const Fighter& f : fighters) {
        if (!f.body) continue;
        engine::ScreenExtent e = camera->ScreenExtentOf(f.body->LocalToWorld(), f.bounds.min, f.bounds.max);
        screens[f.name] = {{"screen", {e.min.x, e.min.y, e.max.x - e.min.x, e.max.y - e.min.y}},
                           {"aboveGround", AboveGround(f)}};
    }
    state["fightersInView"] = {
        {"fieldOfView", camera->fieldOfView()}, {"pulledBack", pulledBack_}, {"fighters", std::move(screens)}};
}

}  // namespace lapmon
