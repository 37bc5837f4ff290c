#pragma once

#include <unordered_map>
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
    struct Entry {
        Graphic* graphic;
        Rect bounds;  // holds every point the graphic can take
    };
    void Walk(const GameObject& object);
    void Reach(const GameObject& object, bool walk);

    std::vector<Entry> graphics_;
    // For each object the walk reached, where the graphics after its subtree begin.
    std::unordered_map<const GameObject*, size_t> after_;
};

}  // namespace engine
