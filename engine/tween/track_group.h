#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tween/tween_group.h"

namespace engine {

// What a tween animates: a small value type. `Begin()` reads the present value when the tween
// starts running (after its delay); `Apply(progress)` sets the value for an eased progress, 0 at the
// start and 1 at the end (elastic eases go beyond both). Paths also give `LastWaypointAt(progress)`,
// the last waypoint at or before it, 0 being the start. Neither is called once the tween's lifetime
// target is gone, so a track may hold its target by plain pointer.
template <class T>
concept TweenTrack = std::is_move_constructible_v<T> && requires(T track, float progress) {
    track.Begin();
    track.Apply(progress);
};

// The tweens of one track type: the tracks by value in one array, beside the group's clock columns,
// so that a frame's plain step is one direct call per row. A track that runs the caller's code
// (which may read what other tweens move) says `static constexpr bool kInCreationOrder = true;`
// and then steps among the tweens with callbacks, in creation order.
template <TweenTrack Track>
class TrackGroup final : public TweenGroup {
public:
    TrackGroup() : TweenGroup(InCreationOrder()) {}

    std::shared_ptr<detail::TweenState> Add(Track track, float duration, const Object* lifetimeTarget,
                                            uint64_t sequence) {
        tracks_.push_back(std::move(track));
        return AddRow(duration, lifetimeTarget, sequence);
    }

private:
    static constexpr bool InCreationOrder() {
        if constexpr (requires { Track::kInCreationOrder; })
            return Track::kInCreationOrder;
        else
            return false;
    }
    void Begin(size_t i) override { tracks_[i].Begin(); }
    void Apply(size_t i, float progress) override { tracks_[i].Apply(progress); }
    // Indexed afresh for each row: a setter may add a tween of this kind.
    void ApplyPlain(const uint32_t* rows, const float* progress, size_t count) override {
        for (size_t k = 0; k < count; ++k) tracks_[rows[k]].Apply(progress[k]);
    }
    int LastWaypointAt(size_t i, float progress) const override {
        if constexpr (requires { tracks_[i].LastWaypointAt(progress); })
            return tracks_[i].LastWaypointAt(progress);
        else
            return -1;
    }
    // By construction rather than assignment: a track may hold lambdas that capture.
    void MoveTrack(size_t from, size_t to) override {
        std::destroy_at(&tracks_[to]);
        std::construct_at(&tracks_[to], std::move(tracks_[from]));
    }
    void TruncateTracks(size_t count) override {
        while (tracks_.size() > count) tracks_.pop_back();
    }

    std::vector<Track> tracks_;
};

}  // namespace engine
