/*
 * Moves the tweens of one track type through their life, from delay and start to the end value,
 * and tells their handles how they ended. StepPlain advances the running rows in bulk and lists
 * the others as pending; each of those then goes through Step, which may call Start, Play and
 * Finish. The columns are parallel, so one index names the same tween in all of them and in the
 * derived group's tracks. End only marks a row, and Compact removes it later, so indices in the
 * pending list hold only as long as Compact does not run.
 */
#include "engine/tween/tween_group.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

// Generation 0 means no object was set, which must not count as gone, or a tween without a target
// or owner would end at once.
bool Gone(ObjectRegistry::Id id) { return id.generation != 0 && !ObjectRegistry::Resolve(id); }

// One curve over a run of times, the curve known when compiled, so the loop has no switch.
template <Ease E>
void EaseRun(float* t, size_t count) {
    for (size_t k = 0; k < count; ++k) t[k] = Evaluate(E, t[k]);
}

// Builds the table when compiled, one EaseRun per index, so that an Ease value cast to size_t
// finds its own loop.
template <size_t... E>
constexpr auto EaseRuns(std::index_sequence<E...>) {
    return std::array<void (*)(float*, size_t), sizeof...(E)>{EaseRun<static_cast<Ease>(E)>...};
}

// The size comes from OutBounce, so it has to stay the last Ease value: one added after it would
// index past the table.
constexpr auto kEaseRuns = EaseRuns(std::make_index_sequence<static_cast<size_t>(Ease::OutBounce) + 1>());

// Eases progress[k], the time of row rows[k], a run of rows with the same curve at a time.
void EaseRows(const Ease* ease, const uint32_t* rows, float* progress, size_t count) {
    // Curves A, A, B give a run of two and a run of one. Rows of the same curve lying side by side
    // cost one call through the table rather than one each.
    for (size_t k = 0; k < count;) {
        const Ease curve = ease[rows[k]];
        size_t run = k + 1;
        while (run < count && ease[rows[run]] == curve) ++run;
        kEaseRuns[static_cast<size_t>(curve)](progress + k, run - k);
        k = run;
    }
}

}  // namespace

// Written as a test for >= 0 so that NaN, which fails every comparison, also ends as 0.
float TweenGroup::NonNegative(float seconds, std::string_view what) {
    if (seconds >= 0) return seconds;
    Log::Warning(std::string("tween ") + std::string(what) + " must be zero or more; using 0");
    return 0;
}

// The derived part is already destroyed here, so this may call nothing virtual. Handles can
// outlive the group through the shared state, so each state's pointer back has to be cleared.
TweenGroup::~TweenGroup() {
    for (size_t i = 0; i < mode_.size(); ++i) {
        if (Live(i)) End(i, TweenEnd::Killed);
        cold_[i].state->group = nullptr;
    }
}

// Every column must grow by one here, or the indices no longer match. The state takes its index
// from mode_ before the push, which is the position the new row gets.
std::shared_ptr<detail::TweenState> TweenGroup::AddRow(float duration, const Object* lifetimeTarget,
                                                       uint64_t sequence) {
    auto state = std::make_shared<detail::TweenState>();
    state->group = this;
    state->index = mode_.size();
    elapsed_.push_back(0);
    duration_.push_back(NonNegative(duration, "duration"));
    ease_.push_back(Ease::OutQuad);
    realTime_.push_back(0);
    mode_.push_back(Mode::Special);  // until it has started
    target_.push_back(lifetimeTarget ? lifetimeTarget->id() : ObjectRegistry::Id{});
    owner_.push_back({});
    Cold& cold = cold_.emplace_back();
    cold.state = state;
    cold.sequence = sequence;
    ++live_;
    return state;
}

// The Extras live on the heap, so a reference to them stays good when cold_ grows, while one to
// the Cold entry does not.
TweenGroup::Extras& TweenGroup::ExtrasAt(size_t i) {
    auto& extras = cold_[i].extras;
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
}

bool TweenGroup::LifetimeOver(size_t i) const { return Gone(target_[i]) || Gone(owner_[i]); }

void TweenGroup::StepPlain(float scaledDelta, float realDelta, std::vector<Pending>& pending) {
    // Targets and owners need looking up only once some object went away since the last look.
    const uint64_t releases = ObjectRegistry::ReleaseCount();
    // releasesLookedUp_ starts with all bits set, so the first pass looks up. A row found gone is
    // not ended here: it goes to pending, and Step ends it.
    const bool lookUp = releases != releasesLookedUp_;
    releasesLookedUp_ = releases;
    // Indexed by realTime_, 0 for scaled and 1 for real time. Negative deltas become zero, so
    // clocks never run backwards.
    const float deltas[2] = {std::max(0.0f, scaledDelta), std::max(0.0f, realDelta)};
    // A block's clocks, then its values.
    Block block;
    const size_t count = mode_.size();
    for (size_t begin = 0; begin < count; begin += kBlock) {
        const size_t end = std::min(count, begin + kBlock);
        lookUp ? Clocks<true>(begin, end, deltas, block) : Clocks<false>(begin, end, deltas, block);
        for (size_t k = 0; k < block.leftCount; ++k)
            pending.push_back({cold_[block.left[k]].sequence, this, block.left[k]});
        // Eases the compacted progress values in place, so they still line up with block.rows when
        // ApplyPlain reads them.
        EaseRows(ease_.data(), block.rows, block.progress, block.stepped);
        ApplyPlain(block.rows, block.progress, block.stepped);
    }
}

// Without branches on the rows: each is written to both lists, and only the list it belongs to
// counts it.
template <bool LookUp>
void TweenGroup::Clocks(size_t begin, size_t end, const float (&deltas)[2], Block& block) {
    // Columns through locals: the compiler then keeps them in registers across the stores below.
    float* const elapsed = elapsed_.data();
    const float* const duration = duration_.data();
    const uint8_t* const realTime = realTime_.data();
    const Mode* const mode = mode_.data();
    size_t stepped = 0, leftCount = 0;
    for (size_t i = begin; i < end; ++i) {
        // A row that would reach its duration in this frame is not plain, so Step deals with its
        // loop or its end.
        const float played = elapsed[i] + deltas[realTime[i]];
        bool plain = (mode[i] == Mode::Plain) & (played < duration[i]);
        if constexpr (LookUp) {
            const ObjectRegistry::Id target = target_[i];
            plain = plain && (target.generation == 0 || ObjectRegistry::Resolve(target)) && !Gone(owner_[i]);
        }
        // A row left to Step keeps its old clock, because Step adds the delta itself; storing it
        // here would count the frame twice.
        elapsed[i] = plain ? played : elapsed[i];
        block.rows[stepped] = static_cast<uint32_t>(i);
        // With 0.4 s elapsed, a delta of 0.1 and a duration of 2, progress is 0.25. Rows that are
        // not plain divide by 1, as their duration may be zero; the next row overwrites that
        // result.
        block.progress[stepped] = played / (plain ? duration[i] : 1.0f);
        stepped += plain;
        block.left[leftCount] = static_cast<uint32_t>(i);
        leftCount += !plain & (mode[i] != Mode::Ended);
    }
    block.stepped = stepped;
    block.leftCount = leftCount;
}

void TweenGroup::Step(size_t i, float scaledDelta, float realDelta) {
    if (!Live(i)) return;  // killed earlier in this frame
    if (LifetimeOver(i)) return End(i, TweenEnd::TargetGone);
    float delta = std::max(0.0f, realTime_[i] ? realDelta : scaledDelta);
    // With 0.3 s of delay left and a delta of 0.5, delayLeft becomes -0.2 and the tween plays the
    // remaining 0.2 s in this same frame. The reference ends with this block, before a callback
    // can add rows and move cold_.
    if (float& delayLeft = cold_[i].delayLeft; delayLeft > 0) {
        delayLeft -= delta;
        if (delayLeft > 0) return;
        delta = -delayLeft;  // the part of the frame left after the delay
        delayLeft = 0;
    }
    if (cold_[i].started || Start(i)) Play(i, delta);
    // Play may have ended the row or a callback changed it, so the mode is worked out afresh.
    Reclassify(i);
}

void TweenGroup::Reclassify(size_t i) {
    if (!Live(i)) return;
    const Cold& c = cold_[i];
    const bool perFrameCallback = c.extras && (c.extras->onUpdate || c.extras->onWaypoint);
    // Looping tweens and those with only onStart or onComplete can still be plain, because the
    // frame that reaches the duration goes to Step anyway.
    mode_[i] = c.started && c.delayLeft <= 0 && !perFrameCallback && !inCreationOrder_ ? Mode::Plain : Mode::Special;
}

// Returns whether the tween is still active. The callback is moved out first so that it runs
// once even when it completes the tween itself.
bool TweenGroup::Start(size_t i) {
    if (Extras* x = cold_[i].extras.get(); x && x->onStart) std::exchange(x->onStart, nullptr)();
    // The callback may have killed the tween; then no start value is read and the caller must not
    // go on.
    if (!Live(i)) return false;
    if (!cold_[i].started) Begin(i);
    cold_[i].started = true;
    return true;
}

void TweenGroup::Play(size_t i, float delta) {
    float& elapsed = elapsed_[i];
    const float duration = duration_[i];
    Cold& c = cold_[i];
    elapsed += delta;
    // With 3 loops of 1 s and 2.5 s elapsed, two rounds are taken off and the third stands at 0.5.
    // The last loop is never taken off, so its overrun leads to Finish. Without the duration > 0
    // test, an endless tween of zero length would never leave this loop.
    while (duration > 0 && elapsed >= duration && (c.loops < 0 || c.loopsDone + 1 < c.loops)) {
        elapsed -= duration;
        ++c.loopsDone;
        // Lets the next loop report its waypoints again from index 0.
        c.lastWaypoint = -1;
    }
    // A zero duration always leaves here, so the division below never sees it.
    if (elapsed >= duration) return Finish(i);
    ApplyAt(i, Evaluate(ease_[i], elapsed / duration));
    RunUpdateCallback(i);
}

void TweenGroup::Finish(size_t i) {
    elapsed_[i] = duration_[i];
    // Passes 1 directly, not through the ease, so the tween lands on its end value whatever the
    // curve.
    ApplyAt(i, 1);
    RunUpdateCallback(i);
    if (!Live(i)) return;  // a callback killed it
    // Ended before onComplete runs, so the callback already sees its own tween as inactive.
    End(i, TweenEnd::Completed);
    if (Extras* x = cold_[i].extras.get(); x && x->onComplete) std::exchange(x->onComplete, nullptr)();
}

void TweenGroup::ApplyAt(size_t i, float progress) {
    Apply(i, progress);
    if (cold_[i].extras && cold_[i].extras->onWaypoint) ReportWaypoints(i, progress);
}

void TweenGroup::ReportWaypoints(size_t i, float progress) {
    const int reached = LastWaypointAt(i, progress);
    // From waypoint 0 to 3 in one frame, this reports 1, 2 and 3. The index is stored before each
    // call and never goes down, so a curve that swings back repeats none; a callback that kills
    // the tween stops the rest.
    while (Live(i) && cold_[i].lastWaypoint < reached) {
        const int next = ++cold_[i].lastWaypoint;
        cold_[i].extras->onWaypoint(next);
    }
}

void TweenGroup::RunUpdateCallback(size_t i) {
    if (Extras* x = cold_[i].extras.get(); Live(i) && x && x->onUpdate) x->onUpdate();
}

void TweenGroup::Kill(size_t i, bool complete) {
    // Once the target or owner is gone, even a completing kill applies nothing, since the track
    // may point at the destroyed object.
    if (!complete || LifetimeOver(i)) return End(i, LifetimeOver(i) ? TweenEnd::TargetGone : TweenEnd::Killed);
    // A tween still waiting out its delay starts first, so that its start value is read and
    // onStart runs before the jump to the end.
    if (cold_[i].started || Start(i)) Finish(i);
}

// Call it for live rows only: a second call would lower live_ again and overwrite how the tween
// ended.
void TweenGroup::End(size_t i, TweenEnd how) {
    mode_[i] = Mode::Ended;
    --live_;
    anyEnded_ = true;
    detail::TweenState& state = *cold_[i].state;
    state.ended = true;
    state.end = how;
}

template <class Match>
int TweenGroup::KillWhere(ObjectRegistry::Id object, const Match& match) {
    int killed = 0;
    for (size_t i = 0; i < mode_.size(); ++i) {
        // A row whose target and owner are the same object counts once. Rows without Extras have
        // no identifier and cannot match.
        if (Live(i) && (target_[i] == object || owner_[i] == object) && cold_[i].extras && match(*cold_[i].extras)) {
            End(i, TweenEnd::Killed);
            ++killed;
        }
    }
    return killed;
}

int TweenGroup::KillTagged(ObjectRegistry::Id object, std::string_view id) {
    return KillWhere(object, [id](const Extras& x) { return x.HasId(id); });
}

int TweenGroup::KillTagged(ObjectRegistry::Id object, int id) {
    return KillWhere(object, [id](const Extras& x) { return x.HasId(id); });
}

void TweenGroup::KillAll() {
    for (size_t i = 0; i < mode_.size(); ++i)
        if (Live(i)) End(i, TweenEnd::Killed);
}

// Slides the live rows down over the ended ones, keeping creation order: with A, B, C and B ended,
// C moves to index 1. As kept never passes i, no row is overwritten before it has been moved.
void TweenGroup::Compact() {
    anyEnded_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < mode_.size(); ++i) {
        if (!Live(i)) {
            cold_[i].state->group = nullptr;
            continue;
        }
        if (kept != i) {
            elapsed_[kept] = elapsed_[i];
            duration_[kept] = duration_[i];
            ease_[kept] = ease_[i];
            realTime_[kept] = realTime_[i];
            mode_[kept] = mode_[i];
            target_[kept] = target_[i];
            owner_[kept] = owner_[i];
            cold_[kept] = std::move(cold_[i]);
            MoveTrack(i, kept);
        }
        // Handles find their row through this index, so it has to follow every move.
        cold_[kept].state->index = kept;
        ++kept;
    }
    elapsed_.resize(kept);
    duration_.resize(kept);
    ease_.resize(kept);
    realTime_.resize(kept);
    mode_.resize(kept);
    target_.resize(kept);
    owner_.resize(kept);
    cold_.resize(kept);
    TruncateTracks(kept);
}

}  // namespace engine
