#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {

// How a tween ended, as an awaiting routine learns it.
enum class TweenEnd {
    Completed,   // reached its end value and ran its completion
    Killed,      // stopped by Kill, Clear or its manager going away
    TargetGone,  // the object it animates, or its owner, was destroyed
};

class TweenGroup;

namespace detail {
// Shared by a tween's row and its handles, so a handle outlives the row safely.
struct TweenState {
    bool ended = false;  // what awaiting routines watch
    TweenEnd end = TweenEnd::Killed;
    TweenGroup* group = nullptr;  // null once the row is removed
    size_t index = 0;             // of the row in its group, while it is there
};
}  // namespace detail

// The tweens of one kind (one track type), a row each, kept as columns in creation order. A plain
// step, a running tween with no per-frame callback that does not end this frame, is a tight loop
// over the clock columns and then over the kind's values. Every other step (the start, a delay,
// callbacks, loops, the end) goes through Step, one row at a time, in the order the manager gives.
class TweenGroup {
public:
    // A row that the plain pass left to Step.
    struct Pending {
        uint64_t sequence;  // the tween's place in creation order
        TweenGroup* group;
        size_t index;
    };

    // With `inCreationOrder`, every step of the group's rows is a full one, in creation order.
    explicit TweenGroup(bool inCreationOrder) : inCreationOrder_(inCreationOrder) {}
    TweenGroup(const TweenGroup&) = delete;
    TweenGroup& operator=(const TweenGroup&) = delete;
    virtual ~TweenGroup();

    // Steps the plain rows and appends every other live row to `pending`. Runs no callbacks.
    void StepPlain(float scaledDelta, float realDelta, std::vector<Pending>& pending);
    // Steps one row in full; callbacks may create and kill tweens meanwhile.
    void Step(size_t i, float scaledDelta, float realDelta);
    // Stops a row; with `complete`, first jumps to the end value and runs the completion.
    void Kill(size_t i, bool complete);
    // Stops, without completing, the rows of `object` (target or owner) carrying this identifier.
    int KillTagged(ObjectRegistry::Id object, std::string_view id);
    int KillTagged(ObjectRegistry::Id object, int id);
    void KillAll();
    size_t ActiveCount() const { return live_; }
    // Inline, as the manager asks every group each frame and most have nothing to do.
    bool AnyLive() const { return live_ > 0; }
    void RemoveEnded() {
        if (anyEnded_) Compact();
    }

protected:
    // A new row for a track the derived group has just stored at the same index.
    std::shared_ptr<detail::TweenState> AddRow(float duration, const Object* lifetimeTarget, uint64_t sequence);

private:
    friend class Tween;
    // Identifiers and callbacks: few tweens have them.
    struct Extras {
        std::string textId;
        std::optional<int> intId;
        std::function<void()> onStart, onUpdate, onComplete;
        std::function<void(int)> onWaypoint;

        bool HasId(std::string_view id) const { return !textId.empty() && textId == id; }
        bool HasId(int id) const { return intId == id; }
    };
    // Plain rows take the tight loop; Special ones need Step; Ended ones wait for removal.
    enum class Mode : uint8_t { Plain, Special, Ended };
    // Rows the plain pass takes at a time.
    static constexpr size_t kBlock = 128;
    // A block's rows that step plainly, with their progress, and those left to Step.
    struct Block {
        uint32_t rows[kBlock], left[kBlock];
        float progress[kBlock];
        size_t stepped = 0, leftCount = 0;
    };
    // What the plain pass never reads.
    struct Cold {
        std::shared_ptr<detail::TweenState> state;
        std::unique_ptr<Extras> extras;  // made when first set
        uint64_t sequence = 0;
        float delayLeft = 0;
        int loops = 1;
        int loopsDone = 0;
        int lastWaypoint = -1;
        bool started = false;
    };

    virtual void Begin(size_t i) = 0;
    virtual void Apply(size_t i, float progress) = 0;
    // Applies progress[k] to row rows[k], for k below count.
    virtual void ApplyPlain(const uint32_t* rows, const float* progress, size_t count) = 0;
    virtual int LastWaypointAt(size_t i, float progress) const = 0;
    virtual void MoveTrack(size_t from, size_t to) = 0;
    virtual void TruncateTracks(size_t count) = 0;

    // A warning and zero for a negative number of seconds.
    static float NonNegative(float seconds, std::string_view what);
    Extras& ExtrasAt(size_t i);
    bool Live(size_t i) const { return mode_[i] != Mode::Ended; }
    bool LifetimeOver(size_t i) const;
    template <bool LookUp>
    void Clocks(size_t begin, size_t end, const float (&deltas)[2], Block& block);
    // After a full step: whether the next one can be plain.
    void Reclassify(size_t i);
    bool Start(size_t i);
    void Play(size_t i, float delta);
    void Finish(size_t i);
    void ApplyAt(size_t i, float progress);
    void ReportWaypoints(size_t i, float progress);
    void RunUpdateCallback(size_t i);
    void End(size_t i, TweenEnd how);
    void Compact();
    template <class Match>
    int KillWhere(ObjectRegistry::Id object, const Match& match);

    // The clock columns, one entry per row.
    std::vector<float> elapsed_;  // in the current loop, not counting the delay
    std::vector<float> duration_;
    std::vector<Ease> ease_;
    std::vector<uint8_t> realTime_;
    std::vector<Mode> mode_;
    std::vector<ObjectRegistry::Id> target_, owner_;  // all-zero: none
    std::vector<Cold> cold_;
    const bool inCreationOrder_;
    size_t live_ = 0;  // rows not ended
    uint64_t releasesLookedUp_ = ~uint64_t{0};  // ObjectRegistry::ReleaseCount at the last look-up
    bool anyEnded_ = false;
};

}  // namespace engine
