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
#include "engine/tween/ease.h"

namespace engine {

// What a tween animates. Begin reads the present value when the tween starts running (after its
// delay); Apply sets the value for an eased progress, 0 at the start and 1 at the end (elastic
// eases go beyond both). Neither is called once the tween's lifetime target is gone.
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    virtual void Begin() = 0;
    virtual void Apply(float progress) = 0;
    // Paths only: the last waypoint at or before `progress`, 0 being the start; -1 otherwise.
    virtual int LastWaypointAt(float /*progress*/) const { return -1; }
};

// How each tweened value type moves from a to b; rotations take the shortest way, integers round.
float Interpolate(float a, float b, float t);
int Interpolate(int a, int b, float t);
Vec3 Interpolate(Vec3 a, Vec3 b, float t);
Color Interpolate(Color a, Color b, float t);
Quat Interpolate(Quat a, Quat b, float t);

// One running animation. Made by a TweenManager, which hands out a reference that stays valid
// until the tween is removed: at the end of the Advance in which it finished or was killed, or of
// the first Advance after that.
class Tween {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // A tween has one identifier, text or integer; setting one replaces the other.
    Tween& SetId(std::string id);
    Tween& SetId(int id);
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
    bool IsActive() const { return active_; }
    float Duration() const { return duration_; }
    // Seconds played in the current loop, not counting the delay.
    float Elapsed() const { return elapsed_; }

private:
    friend class TweenManager;
    Tween(std::unique_ptr<TweenTrack> track, float duration, Object* lifetimeTarget);

    void Advance(float scaledDelta, float realDelta);
    bool Start();
    void Play(float delta);
    void Finish();
    void Apply(float progress);
    void ReportWaypoints(float progress);
    bool TargetGone() const { return hasTarget_ && !target_; }
    bool HasLoopsLeft() const { return loops_ < 0 || loopsDone_ + 1 < loops_; }
    bool HasId(std::string_view id) const { return !textId_.empty() && textId_ == id; }
    bool HasId(int id) const { return intId_ == id; }

    std::unique_ptr<TweenTrack> track_;
    Ref<Object> target_;
    bool hasTarget_;
    float duration_;
    float delayLeft_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    int loopsDone_ = 0;
    int lastWaypoint_ = -1;
    bool realTime_ = false;
    bool started_ = false;
    bool active_ = true;
    std::string textId_;
    std::optional<int> intId_;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    std::function<void(int)> onWaypoint_;
};

// Owns the live tweens and advances them once a frame. The engine's frame loop owns one and makes
// it current; tests may make their own.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Throws std::logic_error when no manager is current.
    static TweenManager& Current();
    static void SetCurrent(TweenManager* manager);

    // The generic core: a track over `duration` seconds. A tween with a lifetime target stops,
    // without completing, once the target is gone.
    Tween& Create(std::unique_ptr<TweenTrack> track, float duration, Object* lifetimeTarget = nullptr);
    // From the value the getter reads when the tween starts to `end`. V is one of float, int,
    // Vec3, Color and Quat.
    template <class V>
    Tween& To(std::type_identity_t<std::function<V()>> getter,
              std::type_identity_t<std::function<void(V)>> setter, V end, float duration,
              Object* lifetimeTarget = nullptr);

    // Each tween takes the scaled or the real delta, as it was set. Callbacks may create and kill
    // tweens meanwhile; tweens made during the call first advance on the next one.
    void Advance(float scaledDelta, float realDelta);
    // Stop every tween with this identifier without completing it; return how many were active.
    int Kill(std::string_view id);
    int Kill(int id);
    size_t ActiveCount() const;
    // Kills every tween without completing it.
    void Clear();

private:
    template <class Match>
    int KillWhere(const Match& match);

    std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace engine
