#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

// Shortcuts that make tweens on the current TweenManager. Each one stops, without completing, once
// its target is gone.
namespace engine {

template <class T, class Get>
using TweenedValue = std::decay_t<std::invoke_result_t<Get, T&>>;

namespace detail {
// Calls the accessors directly: the manager never applies a track once its target is gone, so
// the plain pointer is safe, and a frame's step costs no handle look-up and no std::function.
template <class T, class Get, class Set>
class PropertyTrack {
public:
    using V = TweenedValue<T, Get>;
    PropertyTrack(T& target, Get get, Set set, V end) : target_(&target), get_(get), set_(set), end_(end) {}

    void Begin() { start_ = V(std::invoke(get_, *target_)); }
    void Apply(float progress) { std::invoke(set_, *target_, Interpolate(start_, end_, progress)); }

private:
    T* target_;
    [[no_unique_address]] Get get_;  // most accessors are empty lambdas
    [[no_unique_address]] Set set_;
    V start_{};
    V end_;
};
}  // namespace detail

// A property of `target` through its accessors: member functions, or callables taking T&. A new
// shortcut is one line:
//   return DOProperty(image, &Image::fillAmount, &Image::SetFillAmount, end, duration);
template <class T, class Get, class Set>
Tween DOProperty(T& target, Get get, Set set, TweenedValue<T, Get> end, float duration) {
    return TweenManager::Current().Create(detail::PropertyTrack<T, Get, Set>(target, get, set, end), duration, &target);
}

Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
              const Object* lifetimeTarget = nullptr);

// Stops, without completing, the tweens of `object` (the one they animate, or their owner) that
// carry this identifier; returns how many were running.
int DOKill(const Object& object, std::string_view id);
int DOKill(const Object& object, int id);

// Moves: world or local position, or one axis of it (the other axes stay free for other tweens).
Tween DOMove(Transform& target, Vec3 end, float duration);
Tween DOLocalMove(Transform& target, Vec3 end, float duration);
Tween DOMoveX(Transform& target, float end, float duration);
Tween DOMoveY(Transform& target, float end, float duration);
Tween DOMoveZ(Transform& target, float end, float duration);
Tween DOLocalMoveX(Transform& target, float end, float duration);
Tween DOLocalMoveY(Transform& target, float end, float duration);
Tween DOLocalMoveZ(Transform& target, float end, float duration);

// Rotations take the shortest way to the end rotation, so a turn of 360 degrees does nothing.
Tween DORotate(Transform& target, Vec3 endEuler, float duration);
Tween DORotateQuaternion(Transform& target, Quat end, float duration);
Tween DOLocalRotate(Transform& target, Vec3 endEuler, float duration);
// Turns the forward axis towards a world point, seen from where the target is when it starts.
Tween DOLookAt(Transform& target, Vec3 worldPoint, float duration);

// Local scale.
Tween DOScale(Transform& target, Vec3 end, float duration);
Tween DOScale(Transform& target, float end, float duration);

// Punches swing around the start value `vibrato` times, shrinking to end exactly on it; elasticity
// (0 to 1) is how far each swing goes back past the start. Local position or local scale.
Tween DOPunchPosition(Transform& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchScale(Transform& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Shakes jump between random offsets within `strength`, about `vibrato` a second, and end exactly
// on the start value; with fadeOut they shrink to nothing. Randomness (0 to 180 degrees) is how far
// each shake's direction may stray from straight back. Draws from engine::Random when made, so a
// seeded run repeats. Local position, or local rotation with strength in Euler degrees.
Tween DOShakePosition(Transform& target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);

// A Catmull-Rom curve in world space from the present position through the waypoints, followed at
// an even speed as a line through `resolution` samples per segment. Waypoint callbacks get 0 for
// the start and i + 1 for waypoints[i].
Tween DOPath(Transform& target, std::vector<Vec3> waypoints, float duration, int resolution = 10);

}  // namespace engine
