/*
 * Plays the game to a series of moments and measures the widgets on show, to find controls too
 * small for a finger and labels that spill over their panels. For each moment a session is started
 * from stored prefs, a script is played, and the state is dumped as JSON. The dump says by object
 * name what is visible and where it stands on the canvas, while the live objects supply the
 * components, the text and the parents. Controls are measured by PressBox; labels go through Ink
 * for the extent of their letters and then Badge for the panel beneath.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/gles/font_atlas.h"
#include "platform/gles/text_layout.h"
#include "platform/session/dump.h"
#include "platform/session/session.h"
#include "tests/support/played_moment.h"

namespace lapmon::testing {
namespace {

using nlohmann::json;

// The smallest a finger can hit without a second try, in window pixels at 540 x 960.
constexpr float kTouchMinimum = 44;
// Divides the canvas width to give canvas pixels per window pixel, so it must match the width
// passed to PlayedMoment: a canvas 1080 wide gives 2, and 44 window pixels are then 88 on the
// canvas.
constexpr float kWindowWidth = 540;
// Rounding of the dump's whole pixels, in canvas pixels.
constexpr float kSlack = 2;

// The dump writes a box as an array in the order x, y, width, height.
engine::Rect Box(const json& rect) {
    return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
}

// Points on the edges count as inside.
bool Holds(const engine::Rect& r, engine::Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The box the letters of a label cover, on the canvas: laid out in the label's own box, then put
// where the dump says that box stands.
std::optional<engine::Rect> Ink(const gles::FontAtlas& font, const engine::Text& text, const engine::Rect& onCanvas) {
    // The layout runs in the label's own units, as the font size is given in them; the dump's box
    // may be scaled.
    engine::Rect local = text.rectTransform()->rect();
    auto quads = gles::LayoutText(font, text.Lines(), static_cast<float>(text.fontSize()), {local.width, local.height},
                                  text.alignment());
    // No quads means no letters to measure, and a box without width or height would be divided by
    // below.
    if (quads.empty() || local.width <= 0 || local.height <= 0) return std::nullopt;
    // The limits start inside out, so that the first quad replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const gles::GlyphQuad& q : quads) {
        // Each quad includes the empty margin its glyph has in the atlas, scaled with the glyph.
        // Without taking it off, the box would be larger than the letters and labels that fit
        // would fail.
        float padding = gles::FontAtlas::kPadding * q.scale;
        x0 = std::min(x0, q.min.x + padding), x1 = std::max(x1, q.max.x - padding);
        y0 = std::min(y0, q.min.y + padding), y1 = std::max(y1, q.max.y - padding);
    }
    // A label 200 wide in its own units that stands 100 wide on the canvas has a factor of 0.5, so
    // letters starting 10 in from its left edge start 5 in on the canvas.
    float sx = onCanvas.width / local.width, sy = onCanvas.height / local.height;
    return engine::Rect{onCanvas.x + x0 * sx, onCanvas.y + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
}

// What a label stands on: the smallest shown panel, among its parent and its siblings, under the
// middle of its letters.
const engine::GameObject* Badge(const engine::GameObject& label, engine::Vec2 middle, const json& rects) {
    // A label at the root has neither parent nor siblings, so there is no panel to find.
    const engine::Transform* parent = label.transform().parent();
    if (!parent) return nullptr;
    std::vector<const engine::GameObject*> candidates{&parent->gameObject()};
    // Siblings count because a label may be placed beside its panel in the tree instead of under
    // it.
    for (const engine::Transform* sibling : parent->children())
        if (&sibling->gameObject() != &label) candidates.push_back(&sibling->gameObject());
    const engine::GameObject* best = nullptr;
    float bestArea = 1e18f;
    for (const engine::GameObject* c : candidates) {
        const auto* image = c->GetComponent<engine::Image>();
        // Passes over objects without an image, images that name a sprite, and those the dump
        // gives no box for.
        if (!image || !image->sprite().empty() || !rects.contains(c->name())) continue;
        engine::Rect r = Box(rects[c->name()]);
        // The smallest box wins: with a 200 x 80 button lying on an 800 x 600 panel, the label is
        // held to the button. On equal areas the first candidate stays, and the parent comes
        // first.
        if (Holds(r, middle) && r.width * r.height < bestArea) best = c, bestArea = r.width * r.height;
    }
    return best;
}

// Whether the control or a label of it shows.
bool Shown(const engine::GameObject& object, const json& visible) {
    // A name the dump does not list counts as hidden. The search then goes down through all
    // descendants, so a control with a clear face is found by its label.
    if (visible.value(object.name(), false)) return true;
    for (const engine::Transform* child : object.transform().children())
        if (Shown(child->gameObject(), visible)) return true;
    return false;
}

// Where a control takes presses: the dump's box, or for a text-only control (whose clear face the
// dump leaves out) its own box on a screen canvas.
std::optional<engine::Rect> PressBox(const engine::GameObject& object, const json& dump) {
    if (dump["rects"].contains(object.name())) return Box(dump["rects"][object.name()]);
    const auto* rect = object.GetComponent<engine::RectTransform>();
    const auto* canvas = object.GetComponentInParent<engine::Canvas>();
    // On other kinds of canvas there is no box to give, and the caller then leaves the control's
    // size unchecked.
    if (!rect || !canvas || canvas->renderMode() != engine::CanvasRenderMode::ScreenSpace) return std::nullopt;
    return rect->WorldRect();
}

// One state of the game to measure: the prefs it starts from, the commands that lead there, and
// the widget that proves it was reached.
struct Moment {
    const char* name;
    json prefs;
    const char* script;
    const char* mustShow;  // a widget of the moment, so that a moment that never came fails
};

// Shared by two moments below. It has to stay above kMoments, which copies it while the file's
// globals are initialised in the order they are written.
const json kBoard = {{"tutorial", 1}, {"coin", 5000}, {"monster0", 0}, {"monsterlevel0", 10},
                     {"monster1", 0}, {"monsterlevel1", 5}, {"monster2", 0}, {"monsterlevel2", 1},
                     {"monster3", 0}, {"monsterlevel3", 9}};

// Several offers come with time, so the scripts wait for them and close the cards that get in
// first. The skip offer closes the rain card four times and takes 11 + 3 x 62 + 48 = 245 seconds
// of waiting. A change to the timing of offers can make a moment miss its widget.
const Moment kMoments[] = {
    {"board with a top-level monster and a runner", kBoard, "wait 1\ndrag tile:3 track\nwait 1\n", "spawnButton"},
    {"a top-level runner's card", {{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 10}},
     "wait 1\ndrag tile:0 track\nwait 1\n", "monsterCardFace0"},
    {"a top-level runner's card in French",
     {{"tutorial", 1}, {"qn_language", "FR"}, {"monster0", 0}, {"monsterlevel0", 10}},
     "wait 1\ndrag tile:0 track\nwait 1\n", "monsterCardFace0"},
    {"a top-level runner's card in German",
     {{"tutorial", 1}, {"qn_language", "DE"}, {"monster0", 0}, {"monsterlevel0", 10}},
     "wait 1\ndrag tile:0 track\nwait 1\n", "monsterCardFace0"},
    {"board short of coins", {{"tutorial", 1}, {"coin", 10}, {"monster0", 0}, {"monsterlevel0", 2}}, "wait 1\n",
     "spawnButton"},
    {"battle", {{"tutorial", 1}}, "battle spark evolution\nwait 1\n", "hitBtn"},
    {"rain offer", {{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 2}}, "wait 12\n", "rainCard"},
    {"skip offer",
     {{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 2}},
     "wait 11\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 62\ntap "
     "rainCloseBtn\nwait 48\n",
     "skipCard"},
    {"door offer",
     {{"tutorial", 1},
      {"qn_playerSample", "1-multiDoor"},
      {"coin", 10},
      {"lastCPS", 150},
      {"monster0", 0},
      {"monsterlevel0", 1}},
     "wait 11\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 25\n",
     "d2bText"},
    {"shiny offer",
     {{"tutorial", 1}, {"coin", 5000}, {"lastCPS", 150}, {"totalSpawnCount", 11}},
     "wait 1.2\ntap spawnButton\nwait 3\n",
     "shinyCard"},
    {"extra tile offer", kBoard, "wait 1\ntap spawnButton\nwait 3\n", "tileOfferCard"},
    {"tired monster",
     {{"tutorial", 1}, {"coin", 0}, {"monster0", 0}, {"monsterlevel0", 10}},
     "drag tile:0 track\nwait 11\ntap rainCloseBtn\nwait 3\ntap tile:0\nwait 1\n",
     "sleepyCard"},
    {"after-match", {{"tutorial", 1}, {"afterMatchOwed", 1}, {"coin", 1000}}, "wait 3\n", "afterMatchCard"},
    {"book", {{"tutorial", 1}}, "wait 1\ntap collectionBookButton\nwait 1\n", "collectionBookX"},
    {"settings", {{"tutorial", 1}}, "wait 1\ntap settingsButton\nwait 1\n", "settingsPanel"},
    {"debug window",
     {{"tutorial", 1}, {"qn_debugWindowOpened", 1}},
     "wait 1\ntap settingsButton\ntap bVersion\ntap bVersion\nwait 1\n",
     "toolSkipToLine"},
    {"end panel", {{"tutorial", 1}, {"hasFought", 1}, {"evolutionLine", 12}}, "wait 2\n", "waitForUpdatesCard"},
};

// At a phone's 9:16: every control a player can tap is big enough for a finger, and no label's
// letters reach past the badge, button or panel they stand on.
TEST(KitLayout, EveryTappableWidgetIsFingerSizedAndNoTextOverflowsItsBadge) {
    // One atlas serves all the moments, since loading the font does not depend on the session.
    const gles::FontAtlas font(gles::FontAtlas::DefaultPath());
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        // `played` owns the session that the reference below points to, so it has to live to the
        // end of the loop's body.
        PlayedMoment played(m.prefs, m.script, "540", "960");
        session::Session& session = played.session();
        // Taken once, after the script has ended: the boxes and the visible flags describe the
        // same instant as the objects walked below.
        json dump = session::DumpJson(session.engine());
        if (!dump["visible"][m.mustShow]) {
            ADD_FAILURE() << "the moment did not come";
            continue;
        }
        const json& rects = dump["rects"];
        float perWindowPixel = dump["canvas"][0].get<float>() / kWindowWidth;
        for (const auto& object : session.engine().world().objects()) {
            // Destroyed objects can still be in the world's list.
            if (object->destroyed()) continue;
            const auto* control = object->GetComponent<engine::Selectable>();
            if (control && control->IsInteractable() && Shown(*object, dump["visible"]))
                if (std::optional<engine::Rect> press = PressBox(*object, dump)) {
                    // The shorter side decides. At 2 canvas pixels per window pixel, a control of
                    // 200 x 80 has a side of 40 and fails, however wide it is.
                    float side = std::min(press->width, press->height) / perWindowPixel;
                    EXPECT_GE(side + kSlack, kTouchMinimum)
                        << object->name() << " takes presses on " << press->width << " x " << press->height;
                }
            // This comes after the control's check because a text-only control may have no box in
            // the dump and must still be measured. The label's check below cannot do without that
            // box.
            if (!rects.contains(object->name())) continue;
            engine::Rect box = Box(rects[object->name()]);
            const auto* text = object->GetComponent<engine::Text>();
            // Empty text and text of nothing but spaces have no letters that could reach past a
            // panel.
            if (!text || text->text().find_first_not_of(' ') == std::string::npos) continue;
            std::optional<engine::Rect> ink = Ink(font, *text, box);
            if (!ink) continue;
            // The middle of the letters is used and not that of the label's box, because aligned
            // text may stand far from the centre of a wide box.
            const engine::GameObject* badge = Badge(*object, ink->center(), rects);
            // A label with no plain panel under it has nothing to overflow.
            if (!badge) continue;
            engine::Rect under = Box(rects[badge->name()]);
            // All four edges are compared in canvas pixels. On a panel starting at x = 100,
            // letters from 98 on pass and letters from 97 fail.
            EXPECT_TRUE(ink->x >= under.x - kSlack && ink->x + ink->width <= under.x + under.width + kSlack &&
                        ink->y >= under.y - kSlack && ink->y + ink->height <= under.y + under.height + kSlack)
                << object->name() << " (\"" << text->text() << "\") reaches past " << badge->name() << ": letters "
                << ink->x << ", " << ink->y << ", " << ink->width << " x " << ink->height << " on " << under.x << ", "
                << under.y << ", " << under.width << " x " << under.height;
        }
    }
}

}  // namespace
}  // namespace lapmon::testing
