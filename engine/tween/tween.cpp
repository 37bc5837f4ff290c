#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

TweenManager* current = nullptr;

float NonNegative(float seconds, std::string_view what) {
    if (seconds >= 0) return seconds;
    Log::Warning(std::string("tween ") + std::string(what) + " must be zero or more; using 0");
    return 0;
}

template <class V>
class ValueTrack final : public TweenTrack {
public:
    ValueTrack(std::function<V()> getter, std::function<void(V)> setter, V end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void Begin() override { start_ = getter_(); }
    void Apply(float progress) override { setter_(Interpolate(start_, end_, progress)); }

private:
    std::function<V()> getter_;
    std::function<void(V)> setter_;
    V start_{};
    V end_;
};

}  // namespace

float Interpolate(float a, float b, float t) { return Lerp(a, b, t); }
int Interpolate(int a, int b, float t) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t));
}
Vec3 Interpolate(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
Color Interpolate(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Quat Interpolate(Quat a, Quat b, float t) { return Quat::Slerp(a, b, t); }

// --- Tween

Tween::Tween(std::unique_ptr<TweenTrack> track, float duration, Object* lifetimeTarget)
    : track_(std::move(track)),
      target_(lifetimeTarget),
      hasTarget_(lifetimeTarget != nullptr),
      duration_(NonNegative(duration, "duration")) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delayLeft_ = NonNegative(seconds, "delay");
    return *this;
}
Tween& Tween::SetId(std::string id) {
    textId_ = std::move(id);
    intId_.reset();
    return *this;
}
Tween& Tween::SetId(int id) {
    intId_ = id;
    textId_.clear();
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnWaypointChange(std::function<void(int)> callback) {
    onWaypoint_ = std::move(callback);
    return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
    realTime_ = realTime;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    loops_ = loops == 0 ? 1 : loops;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    if (!complete || TargetGone()) {
        active_ = false;
        return;
    }
    if (started_ || Start()) Finish();
}

void Tween::Advance(float scaledDelta, float realDelta) {
    if (!active_) return;
    if (TargetGone()) {
        active_ = false;
        return;
    }
    float delta = std::max(0.0f, realTime_ ? realDelta : scaledDelta);
    if (delayLeft_ > 0) {
        delayLeft_ -= delta;
        if (delayLeft_ > 0) return;
        delta = -delayLeft_;  // the part of the frame left after the delay
        delayLeft_ = 0;
    }
    if (started_ || Start()) Play(delta);
}

// Returns whether the tween is still active. The callback is moved out first so that it runs
// once even when it completes the tween itself.
bool Tween::Start() {
    if (onStart_) std::exchange(onStart_, nullptr)();
    if (!active_) return false;
    if (!started_) track_->Begin();
    started_ = true;
    return true;
}

void Tween::Play(float delta) {
    elapsed_ += delta;
    while (duration_ > 0 && elapsed_ >= duration_ && HasLoopsLeft()) {
        elapsed_ -= duration_;
        ++loopsDone_;
        lastWaypoint_ = -1;
    }
    if (elapsed_ >= duration_) {
        Finish();
        return;
    }
    Apply(Evaluate(ease_, elapsed_ / duration_));
    if (active_ && onUpdate_) onUpdate_();
}

void Tween::Finish() {
    elapsed_ = duration_;
    Apply(1);
    if (active_ && onUpdate_) onUpdate_();
    if (!active_) return;  // a callback killed it
    active_ = false;
    if (onComplete_) onComplete_();
}

void Tween::Apply(float progress) {
    track_->Apply(progress);
    if (onWaypoint_) ReportWaypoints(progress);
}

void Tween::ReportWaypoints(float progress) {
    int reached = track_->LastWaypointAt(progress);
    while (active_ && lastWaypoint_ < reached) onWaypoint_(++lastWaypoint_);
}

// --- TweenManager

TweenManager::~TweenManager() {
    if (current == this) current = nullptr;
}

TweenManager& TweenManager::Current() {
    if (!current) throw std::logic_error("no current TweenManager: the frame loop or the test must set one");
    return *current;
}

void TweenManager::SetCurrent(TweenManager* manager) { current = manager; }

Tween& TweenManager::Create(std::unique_ptr<TweenTrack> track, float duration, Object* lifetimeTarget) {
    tweens_.push_back(std::unique_ptr<Tween>(new Tween(std::move(track), duration, lifetimeTarget)));
    return *tweens_.back();
}

template <class V>
Tween& TweenManager::To(std::type_identity_t<std::function<V()>> getter,
                        std::type_identity_t<std::function<void(V)>> setter, V end, float duration,
                        Object* lifetimeTarget) {
    return Create(std::make_unique<ValueTrack<V>>(std::move(getter), std::move(setter), end), duration,
                  lifetimeTarget);
}

template Tween& TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float, float,
                                        Object*);
template Tween& TweenManager::To<int>(std::function<int()>, std::function<void(int)>, int, float, Object*);
template Tween& TweenManager::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float,
                                       Object*);
template Tween& TweenManager::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float,
                                        Object*);
template Tween& TweenManager::To<Quat>(std::function<Quat()>, std::function<void(Quat)>, Quat, float,
                                       Object*);

void TweenManager::Advance(float scaledDelta, float realDelta) {
    // Indexing, not iterators: callbacks may append tweens, and tweens are removed only below.
    bool anyEnded = false;
    for (size_t i = 0, count = tweens_.size(); i < count; ++i) {
        Tween& tween = *tweens_[i];
        tween.Advance(scaledDelta, realDelta);
        anyEnded = anyEnded || !tween.IsActive();
    }
    if (anyEnded) std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->IsActive(); });
}

template <class Match>
int TweenManager::KillWhere(const Match& match) {
    int killed = 0;
    for (auto& tween : tweens_) {
        if (tween->IsActive() && match(*tween)) {
            tween->Kill();
            ++killed;
        }
    }
    return killed;
}

int TweenManager::Kill(std::string_view id) {
    return KillWhere([id](const Tween& t) { return t.HasId(id); });
}

int TweenManager::Kill(int id) {
    return KillWhere([id](const Tween& t) { return t.HasId(id); });
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

void TweenManager::Clear() {
    for (auto& tween : tweens_) tween->Kill();
}

}  // namespace engine
