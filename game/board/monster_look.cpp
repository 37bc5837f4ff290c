#include "game/board/monster_look.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/core/content.h"
#include "game/core/texts.h"

namespace lapmon {
namespace {

// Drawn after every other monster and label of the board.
constexpr int kLiftedOrder = 1;
constexpr float kLiftScale = 1.15f;
constexpr const char* kHighlightColor = "_HColor";
const engine::Color kGlow{1, 0.85f, 0.3f, 1};
constexpr float kGlowPulsePerSecond = 3;
constexpr float kShakeReach = 0.18f;
constexpr float kShakeSeconds = 0.35f;
constexpr const char* kShakeId = "refusalShake";
// Tiles this much further back make another row; the display then lies on the front edge.
constexpr float kRowGap = 0.5f;
// Rows further apart than this share of a tile's depth leave room for the display on the edge.
constexpr float kRowsApart = 0.5f;
// Where the row in front stands close, its heads rise over this tile's front edge: the display
// then lies beside the monster, this share of the way to the tile's side and back edges: at its
// left, or at its right where a monster in front rises over the left.
constexpr float kBesideFeetAcross = 0.6f, kBesideFeetForward = -0.52f;
// On the front edge the badge keeps this far to the left of the feet, clear of the body.
constexpr float kFrontEdgeAside = 0.15f;
// A runner's display lies this far before its feet, on the lane's near half, whatever the tile's size.
constexpr float kRunnerBadgeAhead = 0.38f;
// Badges closer than this on the screen (canvas pixels: a badge and a margin) would stand over
// each other; a runner then carries its badge just above the other one: a tile monster's, or a
// runner's of a lower tile.
constexpr float kBadgeApartX = 112, kBadgeApartY = 76;
// Badge colours from the first level of a stage to the one before its top, and the top's.
const engine::Color kBadgeLow{0.35f, 0.62f, 0.4f, 1}, kBadgeHigh{0.55f, 0.35f, 0.85f, 1};
const engine::Color kBadgeTop{0.98f, 0.74f, 0.16f, 1};
// The last level detail: a bright ring round the badge.
const engine::Color kBadgeRing{1, 0.96f, 0.82f, 1};
constexpr float kBadgeRingWidth = 6;
// At the top the badge says a word: it grows leftwards into a pill that holds it, its right end
// kept clear of the level bar.
constexpr float kBadgeSide = 46, kTopBadgeWidth = 64;
// A display put back where it stands keeps its placement stamp, and so the projection kept from it.
void PlaceAt(engine::Transform& display, engine::Vec3 local) {
    if (display.localPosition() != local) display.SetLocalPosition(local);
}
// Each head widget keeps the name it was built with and takes its owner's after an '@'.
void Rename(engine::Transform& root, const std::string& owner) {
    std::string name = root.gameObject().name();
    name.erase(std::min(name.find('@'), name.size()));
    root.gameObject().SetName(name + '@' + owner);
    for (engine::Transform* child : root.children()) Rename(*child, owner);
}

}  // namespace

void MonsterLook::Update() {
    Monster* m = monster.get();
    if (!m) return;
    if (Tile* tile = m->myTile.get()) PlaceHeadDisplay(*tile);
    bool held = m->monsterState == MonsterState::onMove;
    if (held != lifted_) SetLifted(held);
    SetGlowing(!held && MatchesDragged());
    ShowBadge();
}

void MonsterLook::NameWidgets(const std::string& owner) {
    if (engine::Canvas* canvas = hud.get()) Rename(canvas->transform(), owner);
}

void MonsterLook::NameAfter(const Tile& tile) {
    namedTile_ = tile.tileID;
    NameWidgets("tile" + std::to_string(namedTile_));
}

// On the front edge of the tile where a tile stands behind or the row in front stands well apart,
// else beside the feet: always on the monster's own tile, never over the track, drawn over a
// monster in front that hides both sides. A runner's lies just before its feet, on the lane.
void MonsterLook::PlaceHeadDisplay(const Tile& tile) {
    engine::Canvas* canvas = hud.get();
    if (!canvas) return;
    const Monster& m = *monster;
    if (m.monsterState == MonsterState::onArea) {
        // A runner turns with its lap; its badge keeps to the world's axes, as the camera sees them.
        canvas->transform().SetPosition(m.transform().position() + RunnerAhead() +
                                        engine::Vec3{0, RunnerBadgeLift(tile), 0});
        return;
    }
    // The same tile with the same placement stamp stands where it stood.
    uint64_t stamp = tile.transform().placementStamp();
    engine::Vec3 at = &tile == stampedTile_ && stamp == tileStamp_ ? placedAt_ : tile.transform().position();
    stampedTile_ = &tile;
    tileStamp_ = stamp;
    if (at.x != placedAt_.x || at.z != placedAt_.z || namedTile_ != tile.tileID) {
        placedAt_ = at;
        // Also where the row in front stands well apart: its monsters then stand clear of the edge.
        float depth = 2 * frontEdge * tile.transform().lossyScale().z, gapInFront = 1e9f;
        bool behind = false;
        for (const Tile* other : world().FindObjectsOfType<Tile>()) {
            if (other == &tile) continue;
            float z = other->transform().position().z;
            if (z > at.z + kRowGap) behind = true;
            if (z < at.z - kRowGap) gapInFront = std::min(gapInFront, at.z - z - depth);
        }
        inFront_ = behind || gapInFront > depth * kRowsApart;
    }
    if (inFront_) {
        PlaceAt(canvas->transform(), FrontEdge(tile));
        return;
    }
    PlaceAt(canvas->transform(), BesideFeet(tile, 1));
    if (!HiddenByRowInFront(tile)) return;
    PlaceAt(canvas->transform(), BesideFeet(tile, -1));
    if (HiddenByRowInFront(tile)) PlaceAt(canvas->transform(), BesideFeet(tile, 1));
}

// Whether a monster on a tile in front rises over the display, as the camera sees it.
bool MonsterLook::HiddenByRowInFront(const Tile& tile) const {
    const engine::Camera* camera = engine::Camera::main();
    const auto* rect = hud->gameObject().GetComponent<engine::RectTransform>();
    if (!camera || !rect) return false;
    const engine::Camera::ScreenView view = camera->View();
    engine::Mat4 toWorld = hud->transform().LocalToWorld();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f;
    for (engine::Vec2 c : rect->WorldCorners()) {
        engine::Vec3 s = view.WorldToScreenPoint(toWorld.MultiplyPoint({c.x, c.y, 0}));
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y);
    }
    float z = tile.transform().position().z;
    for (const engine::Component* c : world().ComponentsOfType<Monster>()) {
        const auto* other = static_cast<const Monster*>(c);
        const Tile* there = other->myTile.get();
        const auto* look = other->GetComponent<MonsterLook>();
        if (!there || !look || other->monsterState != MonsterState::onTile || there->transform().position().z > z - kRowGap ||
            !other->gameObject().activeInHierarchy())
            continue;
        std::optional<engine::ScreenExtent> body = other->ExtentOnScreen(true);
        if (body && body->max.y > y0 && body->max.x > x0 && body->min.x < x1) return true;
    }
    return false;
}

// `side` 1 at the monster's left, -1 at its right.
engine::Vec3 MonsterLook::BesideFeet(const Tile& tile, float side) const {
    engine::Vec3 scale = tile.transform().lossyScale();
    return {-side * sideEdge * scale.x * kBesideFeetAcross, 0.03f, -frontEdge * scale.z * kBesideFeetForward};
}

engine::Vec3 MonsterLook::RunnerAhead() const { return {0, 0.03f, -kRunnerBadgeAhead}; }

engine::Vec3 MonsterLook::FrontEdge(const Tile& tile) const {
    return {-kFrontEdgeAside, 0.03f, -frontEdge * tile.transform().lossyScale().z};
}

namespace {

// Another monster's look whose badge a runner keeps clear of: a tile monster's, or a runner's of a
// lower tile, where it is (risen over others itself); none for runners of higher tiles, which make
// way themselves.
const MonsterLook* OtherBadge(const Monster& other, int ownTile) {
    const Tile* tile = other.myTile.get();
    const auto* look = other.GetComponent<MonsterLook>();
    if (!tile || !look || !look->hud || !look->hud->gameObject().activeInHierarchy()) return nullptr;
    if (other.monsterState == MonsterState::onArea && tile->tileID >= ownTile) return nullptr;
    return look;
}

bool SameView(const engine::Camera::ScreenView& a, const engine::Camera::ScreenView& b) {
    return a.toCamera == b.toCamera && a.eye == b.eye && a.tanHalfFieldOfView == b.tanHalfFieldOfView &&
           a.aspect == b.aspect && a.screenSize == b.screenSize;
}

}  // namespace

float MonsterLook::RunnerBadgeLift(const Tile& tile) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return 0;
    const engine::Camera::ScreenView view = camera->View();
    const Monster* self = monster.get();
    engine::Vec3 base = self->transform().position() + RunnerAhead();
    engine::Vec3 at = view.WorldToScreenPoint(base);
    // This runs for every runner every frame: each other badge is projected once, from the
    // world's list read in place, and the passes below read the projections.
    othersOnScreen_.clear();
    for (const engine::Component* c : world().ComponentsOfType<Monster>()) {
        const auto* other = static_cast<const Monster*>(c);
        if (other == self || other->gameObject().destroyed() || !other->gameObject().activeInHierarchy()) continue;
        if (const MonsterLook* look = OtherBadge(*other, tile.tileID)) othersOnScreen_.push_back(look->BadgeOnScreen(view));
    }
    float rise = 0;  // canvas pixels
    // A rise over one badge may meet another: looked again until clear.
    for (size_t pass = 0, rose = 1; rose && pass <= othersOnScreen_.size(); ++pass) {
        rose = 0;
        for (engine::Vec3 there : othersOnScreen_) {
            float y = at.y + rise;
            if (std::fabs(there.x - at.x) < kBadgeApartX && std::fabs(there.y - y) < kBadgeApartY) {
                rise = there.y + kBadgeApartY - at.y;
                rose = 1;
            }
        }
    }
    if (rise == 0) return 0;
    float pixelsPerUnit = view.WorldToScreenPoint(base + engine::Vec3{0, 1, 0}).y - at.y;
    return pixelsPerUnit > 0 ? rise / pixelsPerUnit : 0;
}

engine::Vec3 MonsterLook::BadgeOnScreen(const engine::Camera::ScreenView& view) const {
    const engine::Transform& badge = hud->transform();
    uint64_t stamp = badge.placementStamp();
    if (&badge != badgeOnScreen_.badge || stamp != badgeOnScreen_.stamp || !SameView(view, badgeOnScreen_.view))
        badgeOnScreen_ = {&badge, stamp, view, view.WorldToScreenPoint(badge.position())};
    return badgeOnScreen_.point;
}

// Lifted a little larger and drawn over the board; the shadow stays on the ground.
void MonsterLook::SetLifted(bool lifted) {
    lifted_ = lifted;
    Monster& m = *monster;
    // Body and head display move to the same order, so the label isn't left behind the lifted
    // monster.
    int order = lifted ? kLiftedOrder : 0;
    if (engine::Renderer* body = m.monsterRendererTile.get()) body->SetSortingOrder(order);
    if (engine::Canvas* canvas = hud.get()) canvas->SetSortingOrder(order);
    if (engine::GameObject* shadow = dragShadow.get()) shadow->SetActive(lifted);
    float scale = lifted ? kLiftScale : 1;
    // This scales the monster's own object, while `AdjustScale` sizes the looks, so lifting
    // doesn't overwrite the size for the level.
    transform().SetLocalScale({scale, scale, scale});
}

// Another monster is being dragged that this one would merge with.
// Asks the world's list of monsters, cheapest test first: no search of the scene, and only a
// dragged one is looked at further.
bool MonsterLook::MatchesDragged() const {
    const Monster& m = *monster;
    if (m.monsterState != MonsterState::onTile) return false;
    for (const engine::Component* c : world().ComponentsOfType<Monster>()) {
        const auto* other = static_cast<const Monster*>(c);
        if (other->monsterState == MonsterState::onMove && other != &m && other->monsterName == m.monsterName &&
            other->levelno == m.levelno && !other->gameObject().destroyed() && other->gameObject().activeInHierarchy())
            return true;
    }
    return false;
}

void MonsterLook::SetGlowing(bool glowing) {
    glowing_ = glowing;
    engine::Renderer* body = monster->monsterRendererTile.get();
    // Read in place first: a monster that does not glow, most of them every frame, copies nothing.
    if (!body || (!glowing && !body->propertyBlock().HasColor(kHighlightColor))) return;
    engine::MaterialPropertyBlock block = body->propertyBlock();
    if (glowing) {
        float pulse = 0.6f + 0.4f * std::sin(static_cast<float>(world().time().time) * kGlowPulsePerSecond * 6.2832f);
        engine::Color glow = kGlow;
        glow.a = pulse;
        block.SetColor(kHighlightColor, glow);
    } else {
        block.Clear();
    }
    body->SetPropertyBlock(block);
}

void MonsterLook::ShowBadge() {
    engine::Image* badge = levelBadge.get();
    const Monster& m = *monster;
    if (!badge) return;
    int span = std::max(1, m.evolutionLevel - m.startingLevel);
    float t = std::clamp(static_cast<float>(m.levelno - m.startingLevel) / static_cast<float>(span), 0.0f, 1.0f);
    bool top = m.levelno >= m.evolutionLevel;
    badge->SetColor(top ? kBadgeTop : engine::Color::Lerp(kBadgeLow, kBadgeHigh, t));
    FitBadge(top ? kTopBadgeWidth : kBadgeSide);
    bool ringed = m.Details() >= static_cast<int>(kLevelDetails);
    if (ringed == (badge->frame().borderWidth > 0)) return;
    engine::Frame frame = badge->frame();
    frame.border = kBadgeRing;
    frame.borderWidth = ringed ? kBadgeRingWidth : 0;
    badge->SetFrame(frame);
}

void MonsterLook::FitBadge(float width) {
    engine::RectTransform* badge = levelBadge ? levelBadge->rectTransform() : nullptr;
    if (!badge || badge->sizeDelta().x == width) return;
    float right = badge->anchoredPosition().x + badge->sizeDelta().x / 2;
    badge->SetSizeDelta({width, badge->sizeDelta().y});
    badge->SetAnchoredPosition({right - width / 2, badge->anchoredPosition().y});
    if (engine::Text* label = monster ? monster->levelText.get() : nullptr)
        label->rectTransform()->SetAnchoredPosition(badge->anchoredPosition());
}

void MonsterLook::ShakeRefusal() {
    engine::GameObject* look = monster ? monster->monsterForTile.get() : nullptr;
    if (!look) return;
    // Repeated refusals restart the shake instead of adding up.
    engine::DOKill(look->transform(), kShakeId);
    engine::DOPunchPosition(look->transform(), {kShakeReach, 0, 0}, kShakeSeconds, 8, 0.6f).SetId(kShakeId);
}

void MonsterLook::AddToDump(nlohmann::json& state) const {
    const Monster* m = monster.get();
    if (!m || namedTile_ < 0 || !gameObject().activeInHierarchy()) return;
    const engine::Image* badge = levelBadge.get();
    engine::Color c = badge ? badge->color() : engine::Color{};
    state["monsterLooks"][std::to_string(namedTile_)] = {{"lifted", lifted_},
                                                         {"glowing", glowing_},
                                                         {"badge", {c.r, c.g, c.b}},
                                                         {"ring", badge && badge->frame().borderWidth > 0},
                                                         {"topLevel", m->levelno >= m->evolutionLevel}};
}

}  // namespace lapmon
