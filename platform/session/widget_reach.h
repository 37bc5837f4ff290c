#pragma once

#include <optional>

#include "engine/core/game_object.h"
#include "platform/session/lazy_covers.h"
#include "engine/ui/rect_transform.h"

namespace lapmon::session {

// What a finger meets aiming at a widget of a screen-space canvas.
struct WidgetReach {
    engine::Rect box;           // in canvas pixels
    bool onScreen = false;      // some of the box lies on the canvas
    bool centreOnScreen = false;
    // What takes a press at the box's centre drawing over the widget; null when the widget is on top.
    const engine::GameObject* coveredBy = nullptr;
};

// Nothing for an object that is no widget of a screen-space canvas.
std::optional<WidgetReach> ReachOf(const engine::GameObject& widget);
// The same against covers read once for many widgets.
std::optional<WidgetReach> ReachOf(const engine::GameObject& widget, const LazyCovers& covers);

}  // namespace lapmon::session
