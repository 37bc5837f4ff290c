/*
 * Makes the ready-made tweens: moves, turns, scales, punches, shakes, look-at and paths. Simple
 * property changes go through DOProperty, while the others wrap a track class and hand it to the
 * current TweenManager. A track reads its start value in Begin, when the tween starts and not when
 * it is made, and Apply then sets the value for a given progress. Tracks keep a plain pointer to
 * their Transform, so each is created with that Transform as its lifetime target, which ends the
 * tween before the pointer is used after its destruction.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/random.h"

namespace engine {
namespace {

template <class V>
using Getter = V (Transform::*)() const;
template <class V>
using Setter = void (Transform::*)(V);

Vec3 Displace(Vec3 start, Vec3 offset) { return start + offset; }
// Quaternion products depend on their order, so the offset has to stay on the right of the start
// rotation.
Quat Displace(Quat start, Vec3 eulerOffset) { return start * Quat::Euler(eulerOffset); }

// Moves a transform property away from its start by an offset that is zero at both ends.
template <class V, class Offset>
class OffsetTrack {
public:
    // Reads nothing from the target yet, as the value may still change before the tween starts.
    OffsetTrack(Transform& target, Getter<V> get, Setter<V> set, Offset offset)
        : target_(&target), get_(get), set_(set), offset_(std::move(offset)) {}

    void Begin() { start_ = ((*target_).*get_)(); }
    // Works from the stored start, not the current value, so offsets do not add up over frames. At
    // progress 1 the offset is zero and the property is back at its start; anything else written
    // to it meanwhile is overwritten.
    void Apply(float progress) { ((*target_).*set_)(Displace(start_, offset_(progress))); }

private:
    Transform* target_;
    Getter<V> get_;
    Setter<V> set_;
    Offset offset_;
    V start_{};
};

// A sine wave that fades to nothing, with vibrato full swings over the tween. Elasticity scales
// only the swings against the punch direction: 0 removes them and 1 leaves them at full size.
class Punch {
public:
    Punch(Vec3 punch, int vibrato, float elasticity)
        : punch_(punch), vibrato_(static_cast<float>(std::max(1, vibrato))), elasticity_(Clamp01(elasticity)) {}

    Vec3 operator()(float progress) const {
        float t = Clamp01(progress);
        float swing = std::sin(2 * kPi * vibrato_ * t);
        if (swing < 0) swing *= elasticity_;
        // With vibrato 1 and elasticity 0.5, progress 0.25 gives 0.75 of the punch, and progress
        // 0.75 gives -0.125 of it: a swing of -1, halved, times the remaining 0.25.
        return punch_ * ((1 - t) * swing);
    }

private:
    Vec3 punch_;
    float vibrato_;
    float elasticity_;
};

// A height and an angle drawn evenly give directions spread evenly over the sphere, with no
// crowding at the poles.
Vec3 RandomDirection() {
    float z = Random::Range(-1.0f, 1.0f);
    float angle = Random::Range(0.0f, 2 * kPi);
    // Rounding could take 1 - z * z just below zero, and the square root would then be NaN.
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// Straight lines between random offsets spread evenly over the tween.
class Shake {
public:
    Shake(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
        // Vibrato counts the segments per second: 10 over 0.5 s gives 5. At least two are needed,
        // or there would be no point between the two zero ends and nothing would move.
        int segments = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
        float spread = std::clamp(randomness, 0.0f, 180.0f);
        points_.resize(segments + 1);  // the first and the last stay zero
        // All points are drawn here, once, so a looping shake repeats the same movement.
        Vec3 direction = RandomDirection();
        for (int k = 1; k < segments; ++k) {
            // With 5 segments and fadeOut, the amplitudes of points 1 to 4 are 0.8, 0.6, 0.4 and
            // 0.2.
            float amplitude = fadeOut ? 1 - static_cast<float>(k) / segments : 1;
            points_[k] = Vec3::Scale(direction, strength) * amplitude;
            // Turns back the other way, then strays by at most the spread about a random axis.
            // With randomness 0 the shake goes back and forth along a single line.
            direction = Quat::AngleAxis(Random::Range(-spread, spread), RandomDirection()) * -direction;
        }
    }

    Vec3 operator()(float progress) const {
        int segments = static_cast<int>(points_.size()) - 1;
        float x = Clamp01(progress) * segments;
        // With 5 segments, progress 0.5 gives x = 2.5, halfway between points 2 and 3. At progress
        // 1, x is 5 and k is held at 4, so that k + 1 stays in range and the result is the last
        // point, zero.
        int k = std::min(static_cast<int>(x), segments - 1);
        return Vec3::Lerp(points_[k], points_[k + 1], x - k);
    }

private:
    std::vector<Vec3> points_;
};

// The offset receives eased progress, so the ease also shapes the swings: with the default OutQuad
// they come quickly at first and slow down towards the end.
template <class V, class Offset>
Tween OffsetTween(Transform& target, Getter<V> get, Setter<V> set, Offset offset, float duration) {
    return TweenManager::Current().Create(OffsetTrack<V, Offset>(target, get, set, std::move(offset)), duration, &target);
}

// Turns towards a fixed point. The end rotation is worked out once in Begin, so it does not follow
// a target that moves during the tween.
class LookAtTrack {
public:
    LookAtTrack(Transform& target, Vec3 point) : target_(&target), point_(point) {}

    void Begin() {
        start_ = target_->rotation();
        Vec3 direction = point_ - target_->position();
        // A target standing on the point has no direction to look in, so it keeps its rotation and
        // the tween just runs out its time.
        end_ = direction.Length() > 1e-6f ? Quat::LookRotation(direction) : start_;
    }
    void Apply(float progress) { target_->SetRotation(Interpolate(start_, end_, progress)); }

private:
    Transform* target_;
    Vec3 point_;
    Quat start_, end_;
};

// Follows the curve as a line through `resolution` samples per segment, which gives an even speed
// and hits every waypoint exactly.
class PathTrack {
public:
    // A resolution of 1, also the least allowed, gives straight lines from waypoint to waypoint.
    PathTrack(Transform& target, std::vector<Vec3> waypoints, int resolution)
        : target_(&target), points_(std::move(waypoints)), resolution_(std::max(1, resolution)) {}

    // Must run once per track, as each call puts another start position in front. With no
    // waypoints the path is that single point, and the target stays where it is.
    void Begin() {
        points_.insert(points_.begin(), target_->position());
        Sample();
    }
    void Apply(float progress) { target_->SetPosition(PointAt(DistanceAt(progress))); }
    int LastWaypointAt(float progress) const {
        // With waypoints at 0, 3 and 7 along the path, distance 3 finds the entry after it, 7, and
        // returns index 1. The first entry is 0, so the result is never negative. Waypoints at the
        // same place count as reached together.
        auto after = std::upper_bound(waypointDistance_.begin(), waypointDistance_.end(), DistanceAt(progress));
        return static_cast<int>(after - waypointDistance_.begin()) - 1;
    }

private:
    int Segments() const { return static_cast<int>(points_.size()) - 1; }
    // The clamp keeps curves that overshoot from leaving the path at either end.
    float DistanceAt(float progress) const { return Clamp01(progress) * distances_.back(); }
    // The ends are repeated to give the first and last segments their outer control points.
    Vec3 Point(int i) const { return points_[std::clamp(i, 0, Segments())]; }

    // A uniform Catmull-Rom curve: it runs from p1 at u = 0 to p2 at u = 1, while p0 and p3 only
    // bend it.
    Vec3 CurvePoint(int segment, float u) const {
        Vec3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1), p3 = Point(segment + 2);
        float u2 = u * u, u3 = u2 * u;
        return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
    }

    // Measures the path as it samples it: each entry of distances_ is the length up to the sample
    // of the same index. Two segments at resolution 10 make 21 samples, the start included.
    void Sample() {
        samples_.assign(1, points_.front());
        distances_.assign(1, 0.0f);
        waypointDistance_.assign(1, 0.0f);
        for (int segment = 0; segment < Segments(); ++segment) {
            for (int j = 1; j <= resolution_; ++j) {
                // The last sample of a segment is the waypoint itself, not the curve's value
                // there, which could differ by rounding.
                Vec3 p =
                    j == resolution_ ? points_[segment + 1] : CurvePoint(segment, static_cast<float>(j) / resolution_);
                // Has to come before p is stored, since it measures from the previous sample.
                distances_.push_back(distances_.back() + Vec3::Distance(samples_.back(), p));
                samples_.push_back(p);
            }
            waypointDistance_.push_back(distances_.back());
        }
    }

    Vec3 PointAt(float distance) const {
        // Handles the far end first, so that i + 1 below is a valid index. It also covers a path
        // of no length.
        if (distance >= distances_.back()) return samples_.back();
        auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
        size_t i = static_cast<size_t>(after - distances_.begin()) - 1;
        float span = distances_[i + 1] - distances_[i];
        // With samples at 0, 2 and 6 and distance 3, i is 1 and the span 4, so the point lies a
        // quarter of the way from sample 1 to sample 2.
        return Vec3::Lerp(samples_[i], samples_[i + 1], span > 0 ? (distance - distances_[i]) / span : 0);
    }

    Transform* target_;
    std::vector<Vec3> points_;
    int resolution_;
    std::vector<Vec3> samples_;
    std::vector<float> distances_;  // along the line, at every sample
    std::vector<float> waypointDistance_;
};

// The accessors are template arguments, so the track calls them directly rather than through
// member pointers: a frame's step of a move is then little more than the store.
template <auto Get, auto Set>
Tween TransformTween(Transform& target, TweenedValue<Transform, decltype(Get)> end, float duration) {
    // The setter takes auto so that the same code serves Vec3 and Quat properties.
    return DOProperty(
        target, [](Transform& t) { return (t.*Get)(); }, [](Transform& t, auto value) { (t.*Set)(value); }, end,
        duration);
}

template <auto Get, auto Set>
Tween MoveAxis(Transform& target, float Vec3::*axis, float end, float duration) {
    // Each step reads the whole vector, replaces one component and writes it back. Tweens on
    // different axes can therefore run together on one Transform, and changes made elsewhere to
    // the other two components are kept.
    return DOProperty(
        target, [axis](Transform& t) { return (t.*Get)().*axis; },
        [axis](Transform& t, float value) {
            Vec3 p = (t.*Get)();
            p.*axis = value;
            (t.*Set)(p);
        },
        end, duration);
}

constexpr auto kPosition = &Transform::position;
constexpr auto kSetPosition = &Transform::SetPosition;
constexpr auto kLocalPosition = &Transform::localPosition;
constexpr auto kSetLocalPosition = &Transform::SetLocalPosition;

}  // namespace

// With a null lifetimeTarget and no owner set later, nothing ends the tween early, so whatever the
// getter and setter refer to has to live until it ends or is killed.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
              const Object* lifetimeTarget) {
    return TweenManager::Current().To<float>(std::move(getter), std::move(setter), end, duration, lifetimeTarget);
}

int DOKill(const Object& object, std::string_view id) { return TweenManager::Current().Kill(object, id); }
int DOKill(const Object& object, int id) { return TweenManager::Current().Kill(object, id); }

Tween DOMove(Transform& target, Vec3 end, float duration) {
    return TransformTween<kPosition, kSetPosition>(target, end, duration);
}
Tween DOLocalMove(Transform& target, Vec3 end, float duration) {
    return TransformTween<kLocalPosition, kSetLocalPosition>(target, end, duration);
}
Tween DOMoveX(Transform& target, float end, float duration) {
    return MoveAxis<kPosition, kSetPosition>(target, &Vec3::x, end, duration);
}
Tween DOMoveY(Transform& target, float end, float duration) {
    return MoveAxis<kPosition, kSetPosition>(target, &Vec3::y, end, duration);
}
Tween DOMoveZ(Transform& target, float end, float duration) {
    return MoveAxis<kPosition, kSetPosition>(target, &Vec3::z, end, duration);
}
Tween DOLocalMoveX(Transform& target, float end, float duration) {
    return MoveAxis<kLocalPosition, kSetLocalPosition>(target, &Vec3::x, end, duration);
}
Tween DOLocalMoveY(Transform& target, float end, float duration) {
    return MoveAxis<kLocalPosition, kSetLocalPosition>(target, &Vec3::y, end, duration);
}
Tween DOLocalMoveZ(Transform& target, float end, float duration) {
    return MoveAxis<kLocalPosition, kSetLocalPosition>(target, &Vec3::z, end, duration);
}

// Only the final orientation survives the conversion to a quaternion, and the turn takes the
// shortest way there, so a full extra turn in endEuler is lost.
Tween DORotate(Transform& target, Vec3 endEuler, float duration) {
    return DORotateQuaternion(target, Quat::Euler(endEuler), duration);
}
Tween DORotateQuaternion(Transform& target, Quat end, float duration) {
    return TransformTween<&Transform::rotation, &Transform::SetRotation>(target, end, duration);
}
Tween DOLocalRotate(Transform& target, Vec3 endEuler, float duration) {
    return TransformTween<&Transform::localRotation, &Transform::SetLocalRotation>(target, Quat::Euler(endEuler),
                                                                                   duration);
}
Tween DOLookAt(Transform& target, Vec3 worldPoint, float duration) {
    return TweenManager::Current().Create(LookAtTrack(target, worldPoint), duration, &target);
}

Tween DOScale(Transform& target, Vec3 end, float duration) {
    return TransformTween<&Transform::localScale, &Transform::SetLocalScale>(target, end, duration);
}
Tween DOScale(Transform& target, float end, float duration) { return DOScale(target, Vec3{end, end, end}, duration); }

// Punches and shakes work on local values, so the target still follows its parent meanwhile.
Tween DOPunchPosition(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    return OffsetTween(target, &Transform::localPosition, &Transform::SetLocalPosition,
                       Punch(punch, vibrato, elasticity), duration);
}
// The punch is added to the scale, not multiplied: from scale 1, an offset of 0.15 gives 1.15.
Tween DOPunchScale(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    return OffsetTween(target, &Transform::localScale, &Transform::SetLocalScale, Punch(punch, vibrato, elasticity),
                       duration);
}

Tween DOShakePosition(Transform& target, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return OffsetTween(target, &Transform::localPosition, &Transform::SetLocalPosition,
                       Shake(duration, strength, vibrato, randomness, fadeOut), duration);
}
// Here the strength is in Euler angles, as Displace turns each offset into a rotation.
Tween DOShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return OffsetTween(target, &Transform::localRotation, &Transform::SetLocalRotation,
                       Shake(duration, strength, vibrato, randomness, fadeOut), duration);
}

// The track puts the current world position in front of the waypoints itself, so callers leave the
// start out; their first waypoint has index 1.
Tween DOPath(Transform& target, std::vector<Vec3> waypoints, float duration, int resolution) {
    return TweenManager::Current().Create(PathTrack(target, std::move(waypoints), resolution), duration, &target);
}

}  // namespace engine
