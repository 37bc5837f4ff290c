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

// How far past the margin the farthest corner reaches, as a factor on the lens's tangent: the
// picture scales about its middle as the tangent does, whatever the screen's shape.
void FightersInView::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    camera->SetFieldOfView(fieldOfView);
    const engine::Vec2 half = ScreenSize() * 0.5f;
    float reach = 1;
    for (const Fighter& f : fighters) {
        if (!f.body || !AboveGround(f)) continue;
        engine::Mat4 toWorld = f.body->LocalToWorld();
        for (const engine::Vec3& c : Corners(f.bounds)) {
            engine::Vec3 p = camera->WorldToScreenPoint(toWorld.MultiplyPoint(c));
            if (p.z <= camera->nearClip) continue;
            float across = std::max(std::abs(p.x - half.x) / half.x, std::abs(p.y - half.y) / half.y);
            reach = std::max(reach, across / (1 - margin));
        }
    }
    if (reach <= 1) return;
    float tangent = std::tan(fieldOfView * 0.5f * engine::kDegToRad) * reach;
    camera->SetFieldOfView(std::min(widest, 2 * std::atan(tangent) * engine::kRadToDeg));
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
    state["fightersInView"] = {{"fieldOfView", camera->fieldOfView()}, {"fighters", std::move(screens)}};
}

}  // namespace lapmon
