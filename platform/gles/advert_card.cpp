#include "platform/gles/advert_card.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::Rect;

// On the reference canvas; the card keeps to the middle of the canvas in use.
constexpr Rect kCard{90, 470, 900, 1000};
constexpr float kCloseSide = 110, kCloseInset = 36;
// The words beside the close mark take the press too: the control spans both.
constexpr float kCloseWordsWidth = 400;

std::vector<engine::TextLine> Line(const std::string& text, float size, Color color) {
    return {engine::TextLine{{engine::TextRun{text, size, color}}}};
}

void Text(CanvasRenderer& canvas, Rect box, const std::string& text, float size, Color color,
          engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter) {
    canvas.Label(CornersOf(box), {box.width, box.height}, Line(text, size, color), size, anchor, 1);
}

Rect Centred(Rect box) {
    engine::Vec2 shift = (engine::Canvas::SizeInUse() - engine::Canvas::kReferenceResolution) * 0.5f;
    return {box.x + shift.x, box.y + shift.y, box.width, box.height};
}

// A shape in one of the kit's styles.
void Styled(CanvasRenderer& canvas, const engine::StyleSheet& styles, const char* style, Rect box) {
    engine::WidgetDef def =
        engine::StyledWidget(styles, "advertCard", engine::WidgetKind::Image, style, {}, {box.width, box.height});
    canvas.Card(CornersOf(box), def.color, def.frame);
}

}  // namespace

// The kit's round close at the card's top right, with its words before it.
Rect AdvertCloseControl() {
    float width = kCloseWordsWidth + kCloseSide;
    return Centred({kCard.x + kCard.width - kCloseInset - width, kCard.y + kCard.height - kCloseInset - kCloseSide,
                    width, kCloseSide});
}

// The whole square counts, including the corners outside the drawn disc.
bool HitsAdvertClose(engine::Vec2 p) {
    Rect r = AdvertCloseControl();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Another maker's advert in the game's own card, marked "Ad" so that it still reads as one.
void DrawAdvertCard(CanvasRenderer& canvas, const engine::StyleSheet& styles, float secondsLeft,
                    float countdownSeconds) {
    const engine::Vec2 size = engine::Canvas::SizeInUse();
    const Color ink = styles.Colour("ink"), soft = styles.Colour("secondaryText"), white = styles.Colour("white");
    canvas.Panel(CornersOf({0, 0, size.x, size.y}), styles.Colour("night"), 0);
    Styled(canvas, styles, "panel.card", Centred(kCard));
    const Rect mark{kCard.x + 44, kCard.y + kCard.height - 44 - 64, 104, 64};
    canvas.Panel(CornersOf(Centred(mark)), styles.Colour("advert"), 18);
    Text(canvas, Centred(mark), "Ad", 38, white);
    Text(canvas, Centred({mark.x + mark.width + 20, mark.y, 260, mark.height}), "Sponsored", 34, soft,
         engine::TextAnchor::MiddleLeft);
    canvas.Picture(CornersOf(Centred({360, 930, 360, 360})), "advert", {1, 1, 1, 1});
    Text(canvas, Centred({120, 790, 840, 90}), "Your reward is on its way!", 50, ink);
    int seconds = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    Text(canvas, Centred({120, 680, 840, 90}), "Reward in " + std::to_string(seconds) + " s", 60, ink);
    float done = countdownSeconds > 0 ? std::clamp(1 - secondsLeft / countdownSeconds, 0.0f, 1.0f) : 1;
    canvas.Panel(CornersOf(Centred({190, 580, 700, 28})), styles.Colour("inkSoft"), 14);
    if (done > 0) canvas.Panel(CornersOf(Centred({190, 580, 700 * done, 28})), styles.Colour("good"), 14);
    Rect control = AdvertCloseControl();
    Rect closeMark{control.x + control.width - kCloseSide, control.y, kCloseSide, kCloseSide};
    Styled(canvas, styles, "button.close", closeMark);
    Text(canvas, closeMark, "\u00D7", 80, white);
    Text(canvas, {control.x, control.y, kCloseWordsWidth - 20, control.height}, "close without reward", 34, soft,
         engine::TextAnchor::MiddleRight);
}

}  // namespace lapmon::gles
