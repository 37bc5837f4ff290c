#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;
class Graphic;

// The graphics of the current world's screen-space canvases that may take a press, in drawing
// order, read in one walk: asking what covers each of many widgets then costs no further walks.
// Holds raw pointers: use it within the frame it was made in.
class PressCovers {
public:
    PressCovers();
    // The topmost graphic taking a press at the point that draws over `widget` (after it and
    // outside it), or over everything when `widget` is null: what a finger aimed there meets.
    Graphic* TopmostOver(const GameObject* widget, Vec2 canvasPoint) const;

private:
    struct Reached {
        const GameObject* object;
        int order;  // its place in drawing order, or -1 when the walk did not go into it
        int after;  // the first place after its subtree
    };
    struct Entry {
        int order;
        Graphic* graphic;
        mutable std::optional<Rect> bounds;  // holds every point the graphic can take; read when first asked
    };
    void Reach(const GameObject& object, bool walk);
    bool LetsPressesThrough(const GameObject& object) const;
    const Reached* Find(const GameObject* object) const;

    std::vector<const GameObject*> grouped_;  // the objects with a canvas group, sorted
    std::vector<Reached> reached_;  // by object, once the walk is done
    std::vector<Entry> graphics_;   // in drawing order
    int places_ = 0;
};

}  // namespace engine
