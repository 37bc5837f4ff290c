/*
 * Moves values from a start to an end as frames pass, calling setters and callbacks on the way.
 * Create() appends a record and returns a handle; the two share a small state with the record's
 * index and how the tween ended. Advance() takes the records through delay, start, play and
 * finish. Ending a tween only marks its record, because callbacks may kill or create tweens in the
 * middle of the walk; marked records are removed after a walk, and the indices of the rest are
 * rewritten then.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

TweenManager* current = nullptr;

// NaN fails the comparison as well, so it also becomes 0.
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

    // The start value is read when the tween starts, not when it is created, so changes made
    // during a delay count.
    void Begin() override { start_ = getter_(); }
    void Apply(float progress) override { setter_(Interpolate(start_, end_, progress)); }

private:
    std::function<V()> getter_;
    std::function<void(V)> setter_;
    V start_{};
    V end_;
};

}  // namespace

// The difference is taken in double because it could overflow an int. Halves round away from zero:
// 0 to 5 at 0.5 gives 3.
int Interpolate(int a, int b, float t) { return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t)); }

// Made on first use by Extras(); a record without it can take the short path in AdvanceAt().
struct TweenManager::Callbacks {
    std::string textId;
    std::optional<int> intId;
    std::function<void()> onStart, onUpdate, onComplete;
    std::function<void(int)> onWaypoint;

    // An empty text id counts as none and matches nothing. The number is optional instead, so 0
    // can be an id.
    bool HasId(std::string_view id) const { return !textId.empty() && textId == id; }
    bool HasId(int id) const { return intId == id; }
};

TweenManager::Callbacks& TweenManager::Record::Extras() {
    if (!extras) extras = std::make_unique<Callbacks>();
    return *extras;
}

// --- Tween: the handle

TweenManager::Record* TweenManager::Stored(const std::shared_ptr<detail::TweenState>& state) {
    // Also finds a record that has ended but is not yet removed, so Duration() and Elapsed() still
    // work inside onComplete. After removal they read 0.
    return state && state->manager ? &state->manager->records_[state->index] : nullptr;
}

// The setters go through this, so they do nothing on an empty handle or an ended tween.
TweenManager::Record* TweenManager::Live(const std::shared_ptr<detail::TweenState>& state) {
    return state && !state->ended ? Stored(state) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = TweenManager::Live(state_)) r->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto* r = TweenManager::Live(state_)) r->delayLeft = NonNegative(seconds, "delay");
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (auto* r = TweenManager::Live(state_)) {
        // A tween has one id at a time, text or number: the last one set wins.
        r->Extras().textId = std::move(id);
        r->Extras().intId.reset();
    }
    return *this;
}
Tween& Tween::SetId(int id) {
    if (auto* r = TweenManager::Live(state_)) {
        r->Extras().intId = id;
        r->Extras().textId.clear();
    }
    return *this;
}
Tween& Tween::SetOwner(const Object& owner) {
    if (auto* r = TweenManager::Live(state_)) r->owner = owner.id();
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto* r = TweenManager::Live(state_)) r->Extras().onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = TweenManager::Live(state_)) r->Extras().onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = TweenManager::Live(state_)) r->Extras().onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnWaypointChange(std::function<void(int)> callback) {
    if (auto* r = TweenManager::Live(state_)) r->Extras().onWaypoint = std::move(callback);
    return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
    if (auto* r = TweenManager::Live(state_)) r->realTime = realTime;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    if (auto* r = TweenManager::Live(state_)) r->loops = loops == 0 ? 1 : loops;
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenManager::Live(state_)) state_->manager->KillAt(state_->index, complete);
}

std::optional<TweenEnd> Tween::end() const {
    if (!state_ || !state_->ended) return std::nullopt;
    return state_->end;
}

float Tween::Duration() const {
    const auto* r = TweenManager::Stored(state_);
    return r ? r->duration : 0;
}

float Tween::Elapsed() const {
    const auto* r = TweenManager::Stored(state_);
    return r ? r->elapsed : 0;
}

detail::TweenAwaiter Tween::operator co_await() const {
    // A handle to no tween has nothing to wait for: it reads as killed at once.
    auto state = state_ ? state_ : std::make_shared<detail::TweenState>(detail::TweenState{true});
    // The pointer aims at the flag but shares ownership of the whole state, so the flag outlives
    // the record and the manager.
    return {{std::shared_ptr<const bool>(state, &state->ended)}, state};
}

// --- TweenManager

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    // Running tweens end without onComplete. Handles may outlive the manager, so each state loses
    // its pointer to it.
    for (Record& r : records_) {
        if (r.active) End(r, TweenEnd::Killed);
        r.state->manager = nullptr;
    }
    if (current == this) current = nullptr;
}

TweenManager& TweenManager::Current() {
    if (!current) throw std::logic_error("no current TweenManager: the frame loop or the test must set one");
    return *current;
}

void TweenManager::SetCurrent(TweenManager* manager) { current = manager; }

Tween TweenManager::Create(std::unique_ptr<TweenTrack> track, float duration, const Object* lifetimeTarget) {
    auto state = std::make_shared<detail::TweenState>();
    state->manager = this;
    state->index = records_.size();
    Record& r = records_.emplace_back();
    r.track = std::move(track);
    r.duration = NonNegative(duration, "duration");
    if (lifetimeTarget) r.target = lifetimeTarget->id();
    r.state = state;
    return Tween(std::move(state));
}

// The type_identity_t parameters take no part in deduction: V comes from the end value alone, and
// lambdas can convert to the function types.
template <class V>
Tween TweenManager::To(std::type_identity_t<std::function<V()>> getter,
                       std::type_identity_t<std::function<void(V)>> setter, V end, float duration,
                       const Object* lifetimeTarget) {
    return Create(std::make_unique<ValueTrack<V>>(std::move(getter), std::move(setter), end), duration, lifetimeTarget);
}

// The template body is visible only here, so a further value type needs its own line, and an
// Interpolate() for it.
template Tween TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float, float, const Object*);
template Tween TweenManager::To<int>(std::function<int()>, std::function<void(int)>, int, float, const Object*);
template Tween TweenManager::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float, const Object*);
template Tween TweenManager::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float, const Object*);
template Tween TweenManager::To<Quat>(std::function<Quat()>, std::function<void(Quat)>, Quat, float, const Object*);

// Generation 0 means that no object was set, which never ends a tween.
bool TweenManager::LifetimeOver(const Record& r) const {
    auto gone = [](ObjectRegistry::Id id) { return id.generation != 0 && !ObjectRegistry::Resolve(id); };
    return gone(r.target) || gone(r.owner);
}

// Runs no callback and keeps the record in place, so indices stay valid during a walk. FinishAt()
// is what calls onComplete.
void TweenManager::End(Record& r, TweenEnd how) {
    r.active = false;
    r.state->ended = true;
    r.state->end = how;
}

void TweenManager::Advance(float scaledDelta, float realDelta) {
    // Indexing, not references: callbacks may append records, and records are removed only below.
    bool anyEnded = false;
    // The count is fixed first, so a tween created by a callback first moves in the next
    // Advance(). A record killed after its turn may stay until then too, inactive.
    for (size_t i = 0, count = records_.size(); i < count; ++i) {
        AdvanceAt(i, scaledDelta, realDelta);
        anyEnded = anyEnded || !records_[i].active;
    }
    if (anyEnded) RemoveEnded();
}

// Closes the gaps in order. With the middle one of three ended, the third moves from index 2 to 1,
// and its state must follow or its handle would reach the wrong record.
void TweenManager::RemoveEnded() {
    size_t kept = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (!r.active) {
            r.state->manager = nullptr;
            continue;
        }
        if (kept != i) records_[kept] = std::move(r);
        records_[kept].state->index = kept;
        ++kept;
    }
    records_.resize(kept);
}

void TweenManager::AdvanceAt(size_t i, float scaledDelta, float realDelta) {
    Record& r = records_[i];
    if (!r.active) return;
    // Checked before anything else runs, so the setter is not called for an object that is gone.
    if (LifetimeOver(r)) return End(r, TweenEnd::TargetGone);
    // With 0 as the first argument, a NaN delta becomes 0 just as a negative one does.
    float delta = std::max(0.0f, r.realTime ? realDelta : scaledDelta);
    if (r.delayLeft > 0) {
        // With 0.1 left and a frame of 0.25, the tween itself advances by 0.15 in this same frame.
        r.delayLeft -= delta;
        if (r.delayLeft > 0) return;
        delta = -r.delayLeft;  // the part of the frame left after the delay
        r.delayLeft = 0;
    }
    // Passing this test also means that the duration is above zero, so the division below is
    // defined.
    if (r.started && !r.extras && r.elapsed + delta < r.duration) {
        // Most tweens most frames: running, no callbacks, not ending; kept short for the walk.
        r.elapsed += delta;
        r.track->Apply(Evaluate(r.ease, r.elapsed / r.duration));
        return;
    }
    if (r.started || StartAt(i)) PlayAt(i, delta);
}

// Returns whether the tween is still active. The callback is moved out first so that it runs
// once even when it completes the tween itself.
bool TweenManager::StartAt(size_t i) {
    if (Callbacks* x = records_[i].extras.get(); x && x->onStart) std::exchange(x->onStart, nullptr)();
    Record& r = records_[i];
    if (!r.active) return false;
    if (!r.started) r.track->Begin();
    r.started = true;
    return true;
}

void TweenManager::PlayAt(size_t i, float delta) {
    Record& r = records_[i];
    r.elapsed += delta;
    // A long frame may cross several loops. With duration 1, 3 loops and 2.5 elapsed, two are
    // counted off and 0.5 remains. The test for a duration above zero keeps an endless tween of
    // length 0 from spinning here; it finishes instead.
    while (r.duration > 0 && r.elapsed >= r.duration && (r.loops < 0 || r.loopsDone + 1 < r.loops)) {
        r.elapsed -= r.duration;
        ++r.loopsDone;
        // The next loop reports its waypoints from 0 again.
        r.lastWaypoint = -1;
    }
    if (r.elapsed >= r.duration) return FinishAt(i);
    ApplyAt(i, Evaluate(r.ease, r.elapsed / r.duration));
    RunUpdateCallback(i);
}

// The order is fixed: end value, onUpdate, ended mark, onComplete. So onComplete already sees an
// ended tween, and a Kill() from it does nothing.
void TweenManager::FinishAt(size_t i) {
    records_[i].elapsed = records_[i].duration;
    ApplyAt(i, 1);
    RunUpdateCallback(i);
    Record& r = records_[i];
    if (!r.active) return;  // a callback killed it
    End(r, TweenEnd::Completed);
    if (r.extras && r.extras->onComplete) std::exchange(r.extras->onComplete, nullptr)();
}

void TweenManager::ApplyAt(size_t i, float progress) {
    Record& r = records_[i];
    r.track->Apply(progress);
    if (r.extras && r.extras->onWaypoint) ReportWaypointsAt(i, progress);
}

// Waypoints passed in one frame are reported one by one: from 0 to 3 gives 1, 2, 3. The record is
// looked up anew each time because the callback may append records or kill this tween, which stops
// the rest.
void TweenManager::ReportWaypointsAt(size_t i, float progress) {
    int reached = records_[i].track->LastWaypointAt(progress);
    while (records_[i].active && records_[i].lastWaypoint < reached) {
        int next = ++records_[i].lastWaypoint;
        records_[i].extras->onWaypoint(next);
    }
}

// The setter or a waypoint callback may have ended the tween just before, hence the check.
void TweenManager::RunUpdateCallback(size_t i) {
    Record& r = records_[i];
    if (r.active && r.extras && r.extras->onUpdate) r.extras->onUpdate();
}

// Completing skips the delay and loops that are left. A tween not yet started goes through
// StartAt() first, as it needs its start value; if onStart ends it, nothing more happens. When the
// target or owner is gone, no setter is called.
void TweenManager::KillAt(size_t i, bool complete) {
    Record& r = records_[i];
    if (!complete || LifetimeOver(r)) return End(r, LifetimeOver(r) ? TweenEnd::TargetGone : TweenEnd::Killed);
    if (r.started || StartAt(i)) FinishAt(i);
}

// Tweens without extras have no id and cannot match. Ended records are passed over, so none is
// counted twice.
template <class Match>
int TweenManager::KillWhere(const Object& object, const Match& match) {
    const ObjectRegistry::Id id = object.id();
    int killed = 0;
    for (Record& r : records_) {
        if (r.active && (r.target == id || r.owner == id) && r.extras && match(*r.extras)) {
            End(r, TweenEnd::Killed);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::Kill(const Object& object, std::string_view id) {
    return KillWhere(object, [id](const Callbacks& x) { return x.HasId(id); });
}

int TweenManager::Kill(const Object& object, int id) {
    return KillWhere(object, [id](const Callbacks& x) { return x.HasId(id); });
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(records_.begin(), records_.end(), [](const Record& r) { return r.active; }));
}

// The records stay until the next Advance() removes them, so a callback can call this during a
// walk.
void TweenManager::Clear() {
    for (Record& r : records_)
        if (r.active) End(r, TweenEnd::Killed);
}

}  // namespace engine
