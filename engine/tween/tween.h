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

namespace engine {

// What a tween animates. Begin reads the present value when the tween starts running (after its
// delay); Apply sets the value for an eased progress, 0 at the start and 1 at the end (elastic
// eases go beyond both). Neither is called once the tween's lifetime target is gone, so a track
// may hold its target by plain pointer.
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    virtual void Begin() = 0;
    virtual void Apply(float progress) = 0;
    // Paths only: the last waypoint at or before `progress`, 0 being the start; -1 otherwise.
    virtual int LastWaypointAt(float /*progress*/) const { return -1; }
};

// How each tweened value type moves from a to b; rotations take the shortest way, integers round.
inline float Interpolate(float a, float b, float t) { return Lerp(a, b, t); }
int Interpolate(int a, int b, float t);
inline Vec3 Interpolate(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
inline Color Interpolate(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
inline Quat Interpolate(Quat a, Quat b, float t) { return Quat::Slerp(a, b, t); }

// How a tween ended, as an awaiting routine learns it.
enum class TweenEnd {
    Completed,   // reached its end value and ran its completion
    Killed,      // stopped by Kill, Clear or its manager going away
    TargetGone,  // the object it animates, or its owner, was destroyed
};

class TweenManager;

namespace detail {
// Shared by a tween's record and its handles, so a handle outlives the record safely.
struct TweenState {
    bool ended = false;  // what awaiting routines watch
    TweenEnd end = TweenEnd::Killed;
    TweenManager* manager = nullptr;  // null once the record is removed
    size_t index = 0;                 // of the record in its manager, while it is there
};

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

    std::shared_ptr<detail::TweenState> state_;
};

// Owns the live tweens, kept by value in creation order, and advances them once a frame. The
// engine's frame loop owns one and makes it current; tests may make their own. Handles must not
// outlive the manager that made them by more than reading as gone.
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
    Tween Create(std::unique_ptr<TweenTrack> track, float duration, const Object* lifetimeTarget = nullptr);
    // From the value the getter reads when the tween starts to `end`. V is one of float, int,
    // Vec3, Color and Quat.
    template <class V>
    Tween To(std::type_identity_t<std::function<V()>> getter, std::type_identity_t<std::function<void(V)>> setter,
             V end, float duration, const Object* lifetimeTarget = nullptr);

    // Each tween takes the scaled or the real delta, as it was set. Callbacks may create and kill
    // tweens meanwhile; tweens made during the call first advance on the next one.
    void Advance(float scaledDelta, float realDelta);
    // Stops, without completing, every tween of `object` (its target or its owner) with this
    // identifier; returns how many were active.
    int Kill(const Object& object, std::string_view id);
    int Kill(const Object& object, int id);
    size_t ActiveCount() const;
    // Kills every tween without completing it.
    void Clear();

private:
    friend class Tween;
    struct Callbacks;
    // The hot fields of one tween together; callbacks and identifiers live aside, made when first
    // set, so that the per-frame walk touches little memory.
    struct Record {
        std::unique_ptr<TweenTrack> track;
        ObjectRegistry::Id target{}, owner{};  // all-zero: none
        float duration = 0;
        float delayLeft = 0;
        float elapsed = 0;
        int loops = 1;
        int loopsDone = 0;
        int lastWaypoint = -1;
        Ease ease = Ease::OutQuad;
        bool realTime = false;
        bool started = false;
        bool active = true;
        std::shared_ptr<detail::TweenState> state;
        std::unique_ptr<Callbacks> extras;

        Callbacks& Extras();
    };

    // The record of a handle: while it exists, or only while it has not ended.
    static Record* Stored(const std::shared_ptr<detail::TweenState>& state);
    static Record* Live(const std::shared_ptr<detail::TweenState>& state);
    bool LifetimeOver(const Record& record) const;
    void AdvanceAt(size_t index, float scaledDelta, float realDelta);
    bool StartAt(size_t index);
    void PlayAt(size_t index, float delta);
    void FinishAt(size_t index);
    void ApplyAt(size_t index, float progress);
    void ReportWaypointsAt(size_t index, float progress);
    void RunUpdateCallback(size_t index);
    void KillAt(size_t index, bool complete);
    void End(Record& record, TweenEnd how);
    void RemoveEnded();
    template <class Match>
    int KillWhere(const Object& object, const Match& match);

    std::vector<Record> records_;
};

}  // namespace engine
