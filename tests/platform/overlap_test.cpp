#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/battle/gauge_bar_controller.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/feedback_layer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/gles/font_atlas.h"
#include "platform/gles/text_layout.h"
#include "platform/session/dump.h"
#include "platform/session/session.h"
#include "tests/support/played_moment.h"

namespace lapmon::testing {
namespace {

using nlohmann::json;

// A widget that bears a text: the text's own box, or the badge, button or panel it sits on.
struct Bearer {
    const engine::GameObject* object;
    std::string text;
    engine::Rect box;
    // Later in drawing order is over: world-space canvases first, then screen canvases by their
    // sorting order, each in the order of its tree.
    int layer;
    size_t order;
};

const engine::Canvas* CanvasOf(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) return canvas;
    return nullptr;
}

int Layer(const engine::GameObject& object) {
    const engine::Canvas* canvas = CanvasOf(object);
    if (!canvas || canvas->renderMode() == engine::CanvasRenderMode::WorldSpace) return INT_MIN;
    return canvas->sortingOrder();
}

bool DrawnOver(const Bearer& over, const Bearer& under) {
    return over.layer != under.layer ? over.layer > under.layer : over.order > under.order;
}

engine::Rect Box(const json& rect) {
    return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
}

bool Encloses(const engine::GameObject& outer, const engine::GameObject& inner) {
    for (const engine::Transform* t = &inner.transform(); t; t = t->parent())
        if (&t->gameObject() == &outer) return true;
    return false;
}

float Area(const engine::Rect& r) { return r.width * r.height; }
constexpr float kBearerArea = 4;

// Visible images a player cannot see through: what hides the widgets wholly beneath it.
std::vector<Bearer> OpaqueImages(const engine::World& world, const json& rects) {
    std::vector<Bearer> found;
    size_t order = 0;
    for (const auto& object : world.objects()) {
        ++order;
        const auto* image = object->GetComponent<engine::Image>();
        if (!object->destroyed() && image && image->EffectiveColor().a >= 0.95f && rects.contains(object->name()))
            found.push_back({object.get(), "", Box(rects[object->name()]), Layer(*object), order});
    }
    return found;
}

// Where a floating answer's letters stand: its box is far wider than its word.
engine::Rect InkBox(const engine::Text& text, const engine::Rect& box) {
    static const gles::FontAtlas font(gles::FontAtlas::DefaultPath());
    engine::Vec2 size = text.rectTransform()->sizeDelta();
    auto quads = gles::LayoutText(font, text.Lines(), static_cast<float>(text.fontSize()), size, text.alignment());
    if (quads.empty()) return {box.x + box.width / 2, box.y + box.height / 2, 0, 0};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const gles::GlyphQuad& q : quads) {
        float padding = gles::FontAtlas::kPadding * q.scale - text.outline();
        x0 = std::min(x0, q.min.x + padding), y0 = std::min(y0, q.min.y + padding);
        x1 = std::max(x1, q.max.x - padding), y1 = std::max(y1, q.max.y - padding);
    }
    float sx = box.width / size.x, sy = box.height / size.y;
    return {box.x + x0 * sx, box.y + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
}

// `answers`: the battle's floating answers must read too, clear of every text and of each other.
std::vector<Bearer> TextBearers(const engine::World& world, const json& rects, bool answers) {
    std::vector<Bearer> bearers;
    size_t order = 0;
    for (const auto& object : world.objects()) {
        ++order;
        const auto* text = object->GetComponent<engine::Text>();
        if (object->destroyed() || !text || text->text().find_first_not_of(" ") == std::string::npos ||
            !rects.contains(object->name()))
            continue;
        // On the board, numbers and coins in flight pass over everything on purpose, and are gone
        // within a second.
        if (object->GetComponentInParent<engine::FeedbackLayer>()) {
            if (answers)
                bearers.push_back({object.get(), text->text(), InkBox(*text, Box(rects[object->name()])),
                                   Layer(*object), order});
            continue;
        }
        // The badge, button or panel a text sits on bears it; a card or a screen it only lies on does not.
        const engine::GameObject* bearer = object.get();
        if (const engine::Transform* parent = object->transform().parent()) {
            const engine::GameObject& under = parent->gameObject();
            if (under.GetComponent<engine::Image>() && rects.contains(under.name()) &&
                Area(Box(rects[under.name()])) <= kBearerArea * Area(Box(rects[object->name()])))
                bearer = &under;
        }
        bool known = false;
        for (const Bearer& b : bearers) known = known || b.object == bearer;
        if (!known) bearers.push_back({bearer, text->text(), Box(rects[bearer->name()]), Layer(*bearer), order});
    }
    return bearers;
}

// The tutorial's hands point at what to press; the hand shown must leave every text readable.
// Its picture fills the lower right quarter of its box, the fingertip at the middle.
engine::Rect HandDrawn(const engine::Rect& box) {
    return {box.x + box.width * 0.45f, box.y, box.width * 0.55f, box.height * 0.55f};
}

void AddHands(const engine::World& world, const json& rects, const json& visible, std::vector<Bearer>& bearers) {
    size_t order = 0;
    for (const auto& object : world.objects()) {
        ++order;
        const std::string& name = object->name();
        if (!object->destroyed() && name.starts_with("tutorialHand") && visible.value(name, false) &&
            rects.contains(name))
            bearers.push_back({object.get(), "hand", HandDrawn(Box(rects[name])), Layer(*object), order});
    }
}

// A door's gate, as the camera sees it: nothing that bears a text may stand over it. Its parts are
// unit boxes and spheres, and cylinders two units tall.
void AddGates(const engine::World& world, std::vector<Bearer>& bearers) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    for (const char* door : {"door2Vis", "door3Vis"}) {
        const engine::GameObject* gate = world.Find(door);
        if (!gate || !gate->activeInHierarchy()) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const engine::Transform* part : gate->transform().children()) {
            const auto* mesh = part->gameObject().GetComponent<engine::MeshRenderer>();
            float height = mesh && mesh->mesh() == engine::MeshKind::Cylinder ? 1 : 0.5f;
            engine::ScreenExtent e =
                camera->ScreenExtentOf(part->LocalToWorld(), {-0.5f, -height, -0.5f}, {0.5f, height, 0.5f});
            x0 = std::min(x0, e.min.x), y0 = std::min(y0, e.min.y);
            x1 = std::max(x1, e.max.x), y1 = std::max(y1, e.max.y);
        }
        if (x1 > x0) bearers.push_back({gate, "gate", {x0, y0, x1 - x0, y1 - y0}, INT_MIN, 0});
    }
}

constexpr float kSlack = 2;

bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// Part of a widget under an opaque one drawn over it (a board badge under an offer's card) is
// hidden, which a player reads as meant, not as a clash.
bool CoveredOver(const Bearer& b, const engine::Rect& where, const std::vector<Bearer>& opaque) {
    for (const Bearer& other : opaque)
        if (!Encloses(*b.object, *other.object) && !Encloses(*other.object, *b.object) && DrawnOver(other, b) &&
            Contains(other.box, where))
            return true;
    return false;
}

bool Hidden(const Bearer& b, const std::vector<Bearer>& opaque) { return CoveredOver(b, b.box, opaque); }

// Overlaps of more than a pixel or two of rounding, between shown widgets that are not one inside
// the other.
std::vector<std::string> Overlaps(std::vector<Bearer> bearers, const std::vector<Bearer>& opaque) {
    std::erase_if(bearers, [&](const Bearer& b) { return Hidden(b, opaque); });
    std::vector<std::string> found;
    for (size_t i = 0; i < bearers.size(); ++i)
        for (size_t j = i + 1; j < bearers.size(); ++j) {
            const Bearer &a = bearers[i], &b = bearers[j];
            if (Encloses(*a.object, *b.object) || Encloses(*b.object, *a.object)) continue;
            float across = std::min(a.box.x + a.box.width, b.box.x + b.box.width) - std::max(a.box.x, b.box.x);
            float up = std::min(a.box.y + a.box.height, b.box.y + b.box.height) - std::max(a.box.y, b.box.y);
            if (across <= kSlack || up <= kSlack) continue;
            const engine::Rect shared{std::max(a.box.x, b.box.x), std::max(a.box.y, b.box.y), across, up};
            if (CoveredOver(a, shared, opaque) || CoveredOver(b, shared, opaque)) continue;
            found.push_back(a.object->name() + " (\"" + a.text + "\") and " + b.object->name() + " (\"" + b.text +
                                "\")");
        }
    return found;
}

struct Moment {
    const char* name;
    json prefs;
    const char* script;
    const char* mustShow;  // a widget of the moment, so that a moment that never came fails
    int looks = 1;         // checked this many times, 0.3 s apart, while it plays on
    // No monster's screen box on a tile touches another's or a runner's (runners overtake each other).
    bool monstersApart = false;
    // A battle's moment: after the script the gauge is stopped at this angle, and the answers to
    // the hit and to the rival's reply count as texts.
    std::optional<float> aim = std::nullopt;
    const char* answer = "damage";  // the kind of the hit's number: "damage", or "heal" for a healer
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float up = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return across > kSlack && up > kSlack;
}

// The track as the camera sees it: its collider's box.
std::optional<engine::Rect> TrackBox(const engine::World& world) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::GameObject* track = world.Find("track");
    const auto* box = track ? track->GetComponent<engine::BoxCollider>() : nullptr;
    if (!camera || !box) return std::nullopt;
    engine::ScreenExtent e = camera->ScreenExtentOf(track->transform().LocalToWorld(), box->center - box->size * 0.5f,
                                                    box->center + box->size * 0.5f);
    return engine::Rect{e.min.x, e.min.y, e.max.x - e.min.x, e.max.y - e.min.y};
}

// A runner's badge rides on the track, never down among the board's; a badge of the board's keeps off it.
void CheckBadgesAgainstTrack(const engine::World& world, const json& dump) {
    std::optional<engine::Rect> track = TrackBox(world);
    if (!track) return;
    for (const json& tile : dump["tiles"]) {
        const std::string badge = "levelBadge@tile" + tile["id"].dump();
        if (tile["monster"].is_null() || !dump["visible"].value(badge, false) || !dump["rects"].contains(badge))
            continue;
        engine::Rect box = Box(dump["rects"][badge]);
        const std::string where = " at " + dump["time"].dump() + ": " + dump["rects"][badge].dump() + " and the track's [" +
                                  std::to_string(track->x) + ", " + std::to_string(track->y) + ", " +
                                  std::to_string(track->width) + ", " + std::to_string(track->height) + "]";
        // Risen over another runner's, it may stand over the far edge.
        if (tile["monster"]["state"] == 2)
            EXPECT_GE(box.y, track->y - kSlack) << "the runner's " << badge << " lies among the board's" << where;
        else
            EXPECT_FALSE(Overlap(*track, box)) << badge << " lies over the track" << where;
    }
}

// The screen boxes of the monsters at home on their tiles and of the runners, each with a name.
std::vector<std::pair<std::string, engine::Rect>> MonsterBoxes(const json& dump) {
    std::vector<std::pair<std::string, engine::Rect>> boxes;
    for (const json& tile : dump["tiles"])
        if (!tile["monster"].is_null() && tile["monster"]["state"] != 2 && !tile["monster"]["screen"].is_null())
            boxes.emplace_back("tile " + tile["id"].dump(), Box(tile["monster"]["screen"]));
    for (const json& runner : dump["runners"]["list"])
        boxes.emplace_back("the runner of tile " + runner["tile"].dump(), Box(runner["screen"]));
    return boxes;
}

const json kFullBoard = {{"tutorial", 1}, {"coin", 5000}, {"monster0", 0}, {"monsterlevel0", 3},
                         {"monster1", 0}, {"monsterlevel1", 5}, {"monster2", 0}, {"monsterlevel2", 1},
                         {"monster3", 0}, {"monsterlevel3", 9}};

// Eight tiles, four a row, seven monsters of every second level of a stage.
const json kEightTiles = [] {
    json board = {{"tutorial", 1}, {"coin", 5000}, {"tileCount", 4}};
    const int levels[] = {3, 5, 1, 9, 4, 6, 2};
    for (int id = 0; id < 7; ++id) {
        board["monster" + std::to_string(id)] = 0;
        board["monsterlevel" + std::to_string(id)] = levels[id];
    }
    return board;
}();

// A teen, then an adult, in the front row before babies, and a runner on the track.
const json kTeenInFront = [] {
    json board = kFullBoard;
    board["monster2"] = 1;
    board["monsterlevel2"] = 14;
    return board;
}();
const json kAdultInFront = {{"tutorial", 1}, {"coin", 5000}, {"tileCount", 2}, {"monster0", 0}, {"monsterlevel0", 3},
                            {"monster1", 0}, {"monsterlevel1", 5}, {"monster2", 0}, {"monsterlevel2", 1},
                            {"monster3", 1}, {"monsterlevel3", 14}, {"monster4", 2}, {"monsterlevel4", 24},
                            {"monster5", 0}, {"monsterlevel5", 6}};

const Moment kMoments[] = {
    {"a teen in the front row of four tiles", kTeenInFront, "drag tile:3 track\nwait 2.5\n", "coinMainText", 8},
    {"an adult in the front row of six tiles", kAdultInFront, "drag tile:5 track\nwait 2.5\n", "coinMainText", 8},
    {"eight tiles with runners lapping", kEightTiles, "drag tile:3 track\nwait 1\ndrag tile:5 track\nwait 0.5\n",
     "coinMainText", 16, true},
    {"board with two runners", kFullBoard, "drag tile:3 track\nwait 1\ndrag tile:1 track\nwait 1.5\n", "coinMainText"},
    {"board with runners side by side", kFullBoard, "drag tile:3 track\ndrag tile:1 track\nwait 0.4\n",
     "coinMainText"},
    // Until the rain offer's first check, 10 s in; the lead runner laps the other one on the way.
    {"runners passing", kFullBoard, "drag tile:3 track\ndrag tile:2 track\nwait 0.1\n", "coinMainText", 32},
    {"battle", {{"tutorial", 1}}, "battle spark evolution\nwait 1\n", "hitBtn"},
    {"rain offer", {{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 2}}, "wait 12\n", "rainCard"},
    {"skip offer",
     {{"tutorial", 1}, {"monster0", 0}, {"monsterlevel0", 2}},
     // The rain offer, closed each time it comes back, leaves the screen to it.
     "wait 11\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 46\n",
     "skipCard"},
    {"shiny offer",
     {{"tutorial", 1}, {"coin", 5000}, {"lastCPS", 150}, {"totalSpawnCount", 11}},
     "wait 1.2\ntap spawnButton\nwait 2.2\n",
     "shinyCard"},
    {"door offer",
     {{"tutorial", 1},
      {"qn_playerSample", "1-multiDoor"},
      {"coin", 10},
      {"lastCPS", 150},
      {"monster0", 0},
      {"monsterlevel0", 1}},
     "wait 11\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 25\n",
     "d2bText"},
    {"door 3 offer, door 2 owned",
     {{"tutorial", 1},
      {"qn_playerSample", "1-multiDoor"},
      {"hasDoor2", 1},
      {"coin", 10},
      {"lastCPS", 150},
      {"monster0", 0},
      {"monsterlevel0", 1}},
     "wait 11\ntap rainCloseBtn\nwait 62\ntap rainCloseBtn\nwait 25\n",
     "d3bText"},
    {"extra tile offer", kFullBoard, "wait 1\ntap spawnButton\nwait 1\n", "tileOfferCard"},
    {"introduction of the next line",
     {{"tutorial", 1}, {"qn_debugWindowOpened", 1}},
     "wait 1\ntap settingsButton\ntap bVersion\ntap bVersion\nwait 0.5\ntap toolSkipToLine\nkey backspace\ntype "
     "2\ntap bInputOk\nwait 3\n",
     "starterUITitle"},
    // Each tutorial step with its hand: buying, merging, the drag to the track, and the recall card.
    {"tutorial: buy", {{"hasFought", 1}}, "wait 1.5\n", "tutorialHand0"},
    {"tutorial: merge",
     {{"hasFought", 1}, {"coin", 5000}},
     "wait 1.5\ntap spawnButton\nwait 1\ntap spawnButton\nwait 2\n",
     "tutorialHand1",
     4},
    {"tutorial: track", {{"hasFought", 1}, {"monster0", 0}, {"monsterlevel0", 2}}, "wait 2\n", "tutorialHand2", 4},
    {"tutorial: recall",
     {{"hasFought", 1}, {"monster0", 0}, {"monsterlevel0", 2}},
     "wait 2\ndrag tile:0 track\nwait 9\n",
     "tutorialHand3",
     4},
    {"tired monster",
     {{"tutorial", 1}, {"coin", 0}, {"monster0", 0}, {"monsterlevel0", 10}},
     "drag tile:0 track\nwait 11\ntap rainCloseBtn\nwait 3\ntap tile:0\nwait 1\n",
     "sleepyCard"},
    // The gauge's middle, its yellow and its red edge: a hit on the rival, the adult's heal, a self-hit.
    {.name = "a green hit and the rival's reply", .prefs = {{"tutorial", 1}}, .script = "battle spark quick\nwait 0.5\n",
     .mustShow = "playerPanel", .looks = 14, .aim = 0},
    {.name = "a heal and the rival's reply", .prefs = {{"tutorial", 1}},
     .script = "battle inferizard evolution\nwait 0.5\n", .mustShow = "playerPanel", .looks = 14, .aim = 30, .answer = "heal"},
    {.name = "a self-hit", .prefs = {{"tutorial", 1}}, .script = "battle inferno quick\nwait 0.5\n",
     .mustShow = "playerPanel", .looks = 4, .aim = 42},
};

// Each moment at a phone's 9:16, small and large, and at a taller 9:19.5: no text-bearing widget over another's, and
// no tutorial hand over a text, and nothing of the kind over a door's gate.
TEST(Overlaps, NoTextBearingWidgetCoversAnotherOnTheBoardInABattleOrOnAnyOffer) {
    for (auto [width, height] : {std::pair{"540", "960"}, {"540", "1170"}, {"1080", "1920"}}) {
        for (const Moment& m : kMoments) {
            SCOPED_TRACE(std::string(m.name) + " at " + width + " x " + height);
            PlayedMoment played(m.prefs, m.script, width, height);
            session::Session& session = played.session();
            if (m.aim) {
                engine::GameObject* dial = session.engine().world().Find("gaugeDial");
                ASSERT_NE(dial, nullptr);
                dial->GetComponent<GaugeBarController>()->currentAngle = *m.aim;
                session.driver().Run(session::ParseScript("tap hitBtn\n"));
            }
            std::set<std::string> answersRead;  // the kinds of the battle's answers the looks saw
            for (int look = 0; look < m.looks; ++look) {
                if (look > 0) session.driver().Run(session::ParseScript("wait 0.3\n"));
                json dump = session::DumpJson(session.engine());
                ASSERT_TRUE(dump["visible"][m.mustShow]) << "the moment did not come";
                const engine::World& world = session.engine().world();
                std::vector<Bearer> bearers = TextBearers(world, dump["rects"], m.aim.has_value());
                AddHands(world, dump["rects"], dump["visible"], bearers);
                AddGates(world, bearers);
                for (const Bearer& b : bearers)
                    if (b.object->GetComponentInParent<engine::FeedbackLayer>())
                        answersRead.insert(b.object->name().substr(0, b.object->name().find('@')));
                for (const std::string& overlap : Overlaps(bearers, OpaqueImages(world, dump["rects"])))
                    ADD_FAILURE() << overlap << " at " << dump["time"];
                CheckBadgesAgainstTrack(world, dump);
                if (!m.monstersApart) continue;
                auto boxes = MonsterBoxes(dump);
                ASSERT_GE(boxes.size(), 7u);
                for (size_t a = 0; a < boxes.size(); ++a) {
                    for (size_t b = a + 1; b < boxes.size(); ++b)
                        if (boxes[a].first.starts_with("tile") && Overlap(boxes[a].second, boxes[b].second))
                            ADD_FAILURE() << boxes[a].first << " and " << boxes[b].first << " overlap at " << dump["time"];
                }
            }
            if (m.aim) {
                EXPECT_TRUE(answersRead.contains("verdict")) << "the hit's verdict was never read";
                EXPECT_TRUE(answersRead.contains(m.answer)) << "the hit's " << m.answer << " was never read";
            }
        }
    }
}

}  // namespace
}  // namespace lapmon::testing
