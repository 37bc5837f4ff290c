#include "platform/gles/advert_card.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/canvas.h"

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::Rect;

std::vector<engine::TextLine> Line(const std::string& text, float size, Color color) {
    return {engine::TextLine{{engine::TextRun{text, size, color}}}};
}

void Text(CanvasRenderer& canvas, Rect box, const std::string& text, float size, Color color) {
    canvas.Label(CornersOf(box), {box.width, box.height}, Line(text, size, color), size,
                 engine::TextAnchor::MiddleCenter, 1);
}

// The card's middle is laid out on the reference canvas, centred in the canvas in use.
Rect Centred(Rect box) {
    engine::Vec2 shift = (engine::Canvas::SizeInUse() - engine::Canvas::kReferenceResolution) * 0.5f;
    return {box.x + shift.x, box.y + shift.y, box.width, box.height};
}

}  // namespace

// At the top right corner, wherever the canvas's corner is.
Rect AdvertCloseControl() {
    engine::Vec2 size = engine::Canvas::SizeInUse();
    return {size.x - 180, size.y - 180, 140, 140};
}

bool HitsAdvertClose(engine::Vec2 p) {
    Rect r = AdvertCloseControl();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void DrawAdvertCard(CanvasRenderer& canvas, float secondsLeft, float countdownSeconds) {
    const engine::Vec2 size = engine::Canvas::SizeInUse();
    canvas.Panel(CornersOf({0, 0, size.x, size.y}), {0.04f, 0.06f, 0.13f, 0.97f}, 0);
    canvas.Panel(CornersOf(Centred({90, 430, 900, 1100})), {0.12f, 0.16f, 0.3f, 1}, 48);
    Text(canvas, Centred({90, 1390, 900, 60}), "SPONSORED", 40, {0.6f, 0.68f, 0.85f, 1});
    canvas.Picture(CornersOf(Centred({360, 960, 360, 360})), "advert", {1, 1, 1, 1});
    Text(canvas, Centred({120, 800, 840, 110}), "Your reward is on its way!", 58, {1, 1, 1, 1});
    int seconds = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    Text(canvas, Centred({120, 680, 840, 90}), "Reward in " + std::to_string(seconds) + " s", 64,
         {1, 0.84f, 0.25f, 1});
    float done = countdownSeconds > 0 ? std::clamp(1 - secondsLeft / countdownSeconds, 0.0f, 1.0f) : 1;
    canvas.Panel(CornersOf(Centred({190, 560, 700, 28})), {0, 0, 0, 0.4f}, 14);
    if (done > 0) canvas.Panel(CornersOf(Centred({190, 560, 700 * done, 28})), {0.56f, 0.89f, 0.53f, 1}, 14);
    Rect close = AdvertCloseControl();
    canvas.Panel(CornersOf(close), {0, 0, 0, 0.55f}, close.width / 2);
    Text(canvas, close, "\u00D7", 96, {1, 1, 1, 1});
    Text(canvas, {close.x - 320, close.y - 90, 460, 60}, "close without reward", 32, {0.6f, 0.68f, 0.85f, 1});
}

}  // namespace lapmon::gles
