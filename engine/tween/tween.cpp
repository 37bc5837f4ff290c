/*
 * Gives tween handles their setters and queries, and drives the running tweens once per call of
 * Advance. A handle finds its tween's row through state_->index, and the setters write straight
 * into the group's columns, or do nothing when Live() gives null. The manager keeps one group per
 * kind of track, made on first use. A frame steps the groups first, then the rows they put in
 * pending_ in order of sequence, and removes ended rows last.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

// Not owned: null until SetCurrent gives a manager, and null again once that manager is destroyed.
TweenManager* current = nullptr;

// The caller's getter and setter may read anything, so these step in creation order.
template <class V>
class ValueTrack {
public:
    static constexpr bool kInCreationOrder = true;

    ValueTrack(std::function<V()> getter, std::function<void(V)> setter, V end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void Begin() { start_ = getter_(); }
    void Apply(float progress) { setter_(Interpolate(start_, end_, progress)); }

private:
    std::function<V()> getter_;
    std::function<void(V)> setter_;
    // Holds V{} until Begin() reads the getter, so Apply needs Begin to have run first.
    V start_{};
    V end_;
};

}  // namespace

// Works in double because b - a can overflow int, as from -2000000000 to 2000000000. Rounds to
// nearest, halves away from zero: 10 to 20 at 0.25 is 12.5 and gives 13.
int Interpolate(int a, int b, float t) { return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t)); }

// --- Tween: the handle

Tween& Tween::SetEase(Ease ease) {
    if (auto* g = Live()) g->ease_[state_->index] = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto* g = Live()) {
        g->cold_[state_->index].delayLeft = TweenGroup::NonNegative(seconds, "delay");
        // A delay, an update callback and a waypoint callback each set this mode; the other
        // setters leave it alone.
        g->mode_[state_->index] = TweenGroup::Mode::Special;
    }
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (auto* g = Live()) {
        auto& x = g->ExtrasAt(state_->index);
        x.textId = std::move(id);
        // A tween has a text id or a number, not both: each overload clears what the other set.
        x.intId.reset();
    }
    return *this;
}
Tween& Tween::SetId(int id) {
    if (auto* g = Live()) {
        auto& x = g->ExtrasAt(state_->index);
        x.intId = id;
        x.textId.clear();
    }
    return *this;
}
Tween& Tween::SetOwner(const Object& owner) {
    // Keeps the owner's id rather than a pointer, so the row never reaches into the owner through
    // it.
    if (auto* g = Live()) g->owner_[state_->index] = owner.id();
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto* g = Live()) g->ExtrasAt(state_->index).onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* g = Live()) {
        g->ExtrasAt(state_->index).onUpdate = std::move(callback);
        g->mode_[state_->index] = TweenGroup::Mode::Special;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* g = Live()) g->ExtrasAt(state_->index).onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnWaypointChange(std::function<void(int)> callback) {
    if (auto* g = Live()) {
        g->ExtrasAt(state_->index).onWaypoint = std::move(callback);
        g->mode_[state_->index] = TweenGroup::Mode::Special;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
    if (auto* g = Live()) g->realTime_[state_->index] = realTime;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    // Zero loops counts as one; negative counts are stored unchanged.
    if (auto* g = Live()) g->cold_[state_->index].loops = loops == 0 ? 1 : loops;
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* g = Live()) g->Kill(state_->index, complete);
}

std::optional<TweenEnd> Tween::end() const {
    // An empty handle and a tween that has not ended both give nullopt.
    if (!state_ || !state_->ended) return std::nullopt;
    return state_->end;
}

float Tween::Duration() const {
    const auto* g = Stored();
    return g ? g->duration_[state_->index] : 0;
}

float Tween::Elapsed() const {
    const auto* g = Stored();
    return g ? g->elapsed_[state_->index] : 0;
}

detail::TweenAwaiter Tween::operator co_await() const {
    // A handle to no tween has nothing to wait for: it reads as killed at once.
    auto state = state_ ? state_ : std::make_shared<detail::TweenState>(detail::TweenState{true});
    // The first pointer aims at the ended flag but shares ownership of the whole state, so the
    // flag outlives the handle.
    return {{std::shared_ptr<const bool>(state, &state->ended)}, state};
}

// --- TweenManager

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    // Another manager may have been made current since; that one must stay.
    if (current == this) current = nullptr;
}

TweenManager& TweenManager::Current() {
    if (!current) throw std::logic_error("no current TweenManager: the frame loop or the test must set one");
    return *current;
}

void TweenManager::SetCurrent(TweenManager* manager) { current = manager; }

size_t TweenManager::NewKind() {
    static size_t kinds = 0;
    return kinds++;
}

TweenGroup& TweenManager::GroupOfKind(size_t kind, std::unique_ptr<TweenGroup> (*make)()) {
    for (auto& [k, group] : groups_)
        if (k == kind) return *group;
    // The entry holds the group by pointer, so the reference stays good when groups_ grows.
    return *groups_.emplace_back(kind, make()).second;
}

// The type_identity_t parameters take no part in deduction, so V comes from end alone and lambdas
// convert: an end of 1.0f picks float, 1 picks int.
template <class V>
Tween TweenManager::To(std::type_identity_t<std::function<V()>> getter,
                       std::type_identity_t<std::function<void(V)>> setter, V end, float duration,
                       const Object* lifetimeTarget) {
    return Create(ValueTrack<V>(std::move(getter), std::move(setter), end), duration, lifetimeTarget);
}

// The template's body is visible only here, so each further value type needs its own line or
// callers fail to link.
template Tween TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float, float, const Object*);
template Tween TweenManager::To<int>(std::function<int()>, std::function<void(int)>, int, float, const Object*);
template Tween TweenManager::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float, const Object*);
template Tween TweenManager::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float, const Object*);
template Tween TweenManager::To<Quat>(std::function<Quat()>, std::function<void(Quat)>, Quat, float, const Object*);

void TweenManager::Advance(float scaledDelta, float realDelta) {
    // Indexing, not references: callbacks may add groups and rows; rows are removed only below.
    pending_.clear();
    // Counted once, so a group added by a setter during this loop gets no plain step until the
    // next frame.
    const size_t groups = groups_.size();
    for (size_t g = 0; g < groups; ++g)
        if (TweenGroup& group = *groups_[g].second; group.AnyLive()) group.StepPlain(scaledDelta, realDelta, pending_);
    std::sort(pending_.begin(), pending_.end(),
              [](const TweenGroup::Pending& a, const TweenGroup::Pending& b) { return a.sequence < b.sequence; });
    // Callbacks run from here must not call Advance, which would clear the list being walked.
    for (const TweenGroup::Pending& p : pending_) p.group->Step(p.index, scaledDelta, realDelta);
    // Kept until last because the pending entries hold row indices, which removal could shift.
    for (auto& entry : groups_) entry.second->RemoveEnded();
}

int TweenManager::Kill(const Object& object, std::string_view id) {
    int killed = 0;
    for (auto& entry : groups_) killed += entry.second->KillTagged(object.id(), id);
    return killed;
}

int TweenManager::Kill(const Object& object, int id) {
    int killed = 0;
    for (auto& entry : groups_) killed += entry.second->KillTagged(object.id(), id);
    return killed;
}

size_t TweenManager::ActiveCount() const {
    size_t active = 0;
    for (const auto& entry : groups_) active += entry.second->ActiveCount();
    return active;
}

void TweenManager::Clear() {
    // The groups themselves stay, so later tweens of the same kinds reuse them.
    for (auto& entry : groups_) entry.second->KillAll();
}

}  // namespace engine
