#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/track_group.h"
#include "engine/tween/tween_group.h"

namespace engine {

// How each tweened value type moves from a to b; rotations take the shortest way, integers round.
inline float Interpolate(float a, float b, float t) { return Lerp(a, b, t); }
int Interpolate(int a, int b, float t);
inline Vec3 Interpolate(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
inline Color Interpolate(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
inline Quat Interpolate(Quat a, Quat b, float t) { return Quat::Slerp(a, b, t); }

namespace detail {
struct TweenAwaiter : EventAwaiter {
    std::shared_ptr<const TweenState> state;
    TweenEnd await_resume() const noexcept { return state->end; }
};
}  // namespace detail

// A checked handle to one tween, made by a TweenManager. Once the tween has ended (completed,
// killed, or its target gone) the handle reads as gone: IsActive is false and the setters do
// nothing; it still tells how the tween ended.
//
// A routine can wait for it: `TweenEnd end = co_await DOMove(t, p, 1);` resumes once the tween
// ends, in the next pass over the routines (at the latest at the end of that frame). The routine
// goes on whatever the end, so it decides (bind the result first; see engine/core/pending.h):
//   TweenEnd end = co_await fade;
//   if (end != TweenEnd::Completed) co_return;
// A routine stopped mid-wait (StopRoutine, its object inactive or destroyed) is never resumed.
class Tween {
public:
    Tween() = default;  // refers to no tween

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // A tween has one identifier, text or integer; setting one replaces the other. Identifiers are
    // looked up per target or owner (TweenManager::Kill), so two objects' tweens never collide.
    Tween& SetId(std::string id);
    Tween& SetId(int id);
    // The tween also belongs to `owner` (typically the component that starts it): it stops, without
    // completing, once the owner is gone, and a Kill on the owner finds it by identifier.
    Tween& SetOwner(const Object& owner);
    // Runs once, when the delay is over and just before the start value is read.
    Tween& OnStart(std::function<void()> callback);
    // Runs after every applied value, including the final one.
    Tween& OnUpdate(std::function<void()> callback);
    // Runs once, after the final value was applied; never when the tween is killed.
    Tween& OnComplete(std::function<void()> callback);
    // Paths: runs with each waypoint's index as the tween reaches it, 0 being the start position.
    Tween& OnWaypointChange(std::function<void(int)> callback);
    // True: advances by real time, whatever the time scale.
    Tween& SetUpdate(bool realTime);
    // Plays `loops` times, each time restarting from the start value; negative loops forever.
    Tween& SetLoops(int loops);

    // Stops the tween; with `complete`, first jumps to the end value and runs the completion.
    void Kill(bool complete = false);
    bool IsActive() const { return state_ && !state_->ended; }
    // How it ended; empty while it runs and for a handle that refers to no tween.
    std::optional<TweenEnd> end() const;
    // Zero once the tween is gone.
    float Duration() const;
    // Seconds played in the current loop, not counting the delay; zero once the tween is gone.
    float Elapsed() const;

    detail::TweenAwaiter operator co_await() const;

private:
    friend class TweenManager;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    // The group of the tween's row: while the row exists, or only while the tween has not ended.
    TweenGroup* Stored() const { return state_ ? state_->group : nullptr; }
    TweenGroup* Live() const { return state_ && !state_->ended ? state_->group : nullptr; }

    std::shared_ptr<detail::TweenState> state_;
};

// Owns the live tweens and advances them once a frame. Tweens are kept by kind, the tracks of one
// type together with their clocks as columns, so that a frame's step of most tweens is a tight
// loop. The engine's frame loop owns one and makes it current; tests may make their own. Handles
// must not outlive the manager that made them by more than reading as gone.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Throws std::logic_error when no manager is current.
    static TweenManager& Current();
    static void SetCurrent(TweenManager* manager);

    // The generic core: a track over `duration` seconds. A tween with a lifetime target stops,
    // without completing, once the target is gone.
    template <TweenTrack Track>
    Tween Create(Track track, float duration, const Object* lifetimeTarget = nullptr) {
        auto& group = static_cast<TrackGroup<Track>&>(GroupOfKind(KindOf<Track>(), [] {
            return std::unique_ptr<TweenGroup>(std::make_unique<TrackGroup<Track>>());
        }));
        return Tween(group.Add(std::move(track), duration, lifetimeTarget, nextSequence_++));
    }
    // From the value the getter reads when the tween starts to `end`. V is one of float, int,
    // Vec3, Color and Quat.
    template <class V>
    Tween To(std::type_identity_t<std::function<V()>> getter, std::type_identity_t<std::function<void(V)>> setter,
             V end, float duration, const Object* lifetimeTarget = nullptr);

    // Each tween takes the scaled or the real delta, as it was set. Running property tweens
    // without per-frame callbacks step first, kind by kind; then every other tween (starting,
    // waiting out its delay, with callbacks, looping, ending, or through a getter and a setter)
    // steps in creation order, so completions run in the order the tweens were made and a setter
    // sees this frame's moves. Callbacks may create and kill tweens meanwhile;
    // tweens made during the call first advance on the next one.
    void Advance(float scaledDelta, float realDelta);
    // Stops, without completing, every tween of `object` (its target or its owner) with this
    // identifier; returns how many were active.
    int Kill(const Object& object, std::string_view id);
    int Kill(const Object& object, int id);
    size_t ActiveCount() const;
    // Kills every tween without completing it.
    void Clear();

private:
    // Every track type gets a number the first time a tween of it is made.
    static size_t NewKind();
    template <class Track>
    static size_t KindOf() {
        static const size_t kind = NewKind();
        return kind;
    }
    TweenGroup& GroupOfKind(size_t kind, std::unique_ptr<TweenGroup> (*make)());

    // In the order of each kind's first tween here, which is the order the plain passes run in.
    std::vector<std::pair<size_t, std::unique_ptr<TweenGroup>>> groups_;
    std::vector<TweenGroup::Pending> pending_;
    uint64_t nextSequence_ = 0;
};

}  // namespace engine
