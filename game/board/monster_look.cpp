#include "game/board/monster_look.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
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
const engine::Vec3 kOnFrontEdge{0, 0.03f, -0.52f};
constexpr float kOverHead = 0.3f;
constexpr int kBurstCount = 18;
constexpr const char* kPopId = "levelUpPop";
constexpr float kPopSeconds = 0.35f;
constexpr float kPopRise = 60;  // canvas pixels
constexpr float kPopHoldSeconds = 0.5f;
// Badge colours from the first level of a stage to the one before its top, and the top's.
const engine::Color kBadgeLow{0.35f, 0.62f, 0.4f, 1}, kBadgeHigh{0.55f, 0.35f, 0.85f, 1};
const engine::Color kBadgeTop{0.98f, 0.74f, 0.16f, 1};
// The head widgets, each named after its monster's tile so that a dump tells them apart.
// Each keeps the name it was built with and the tile number after it.
void Rename(engine::Transform& root, const std::string& suffix) {
    std::string name = root.gameObject().name();
    name.erase(
        std::find_if(name.rbegin(), name.rend(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); })
            .base(),
        name.end());
    root.gameObject().SetName(name + suffix);
    for (engine::Transform* child : root.children()) Rename(*child, suffix);
}

}  // namespace

void MonsterLook::Update() {
    Monster* m = monster.get();
    if (!m) return;
    if (Tile* tile = m->myTile.get()) {
        if (tile->tileID != namedTile_) {
            namedTile_ = tile->tileID;
            NameWidgets(std::to_string(namedTile_));
        }
        PlaceHeadDisplay(*tile);
    }
    if (shownLevel_ > 0 && m->levelno > shownLevel_ && m->monsterState == MonsterState::onTile)
        CelebrateLevel(m->levelno - shownLevel_);
    shownLevel_ = m->levelno;
    bool held = m->monsterState == MonsterState::onMove;
    if (held != lifted_) SetLifted(held);
    SetGlowing(!held && MatchesDragged());
    ShowBadge();
}

void MonsterLook::NameWidgets(const std::string& suffix) {
    if (engine::Canvas* canvas = hud.get()) Rename(canvas->transform(), suffix);
}

// Over the head on the back row; on the front edge of the tile where a tile stands behind.
void MonsterLook::PlaceHeadDisplay(const Tile& tile) {
    engine::Canvas* canvas = hud.get();
    if (!canvas) return;
    engine::Vec3 at = tile.transform().position();
    if (at.x != placedAt_.x || at.z != placedAt_.z || namedTile_ != tile.tileID) {
        placedAt_ = at;
        inFront_ = false;
        for (const Tile* other : world().FindObjectsOfType<Tile>())
            if (other != &tile && other->transform().position().z > at.z + kRowGap) inFront_ = true;
    }
    const Monster& m = *monster;
    float scale = m.initialScale + m.scalePerLevel * static_cast<float>(m.levelno - m.startingLevel);
    if (m.maxTileScale > 0) scale = std::min(scale, m.maxTileScale);
    canvas->transform().SetLocalPosition(inFront_ ? kOnFrontEdge
                                                  : engine::Vec3{0, scale * heightPerScale + kOverHead, 0});
}

// Lifted a little larger and drawn over the board; the shadow stays on the ground.
void MonsterLook::SetLifted(bool lifted) {
    lifted_ = lifted;
    Monster& m = *monster;
    int order = lifted ? kLiftedOrder : 0;
    if (engine::Renderer* body = m.monsterRendererTile.get()) body->SetSortingOrder(order);
    if (engine::Canvas* canvas = hud.get()) canvas->SetSortingOrder(order);
    if (engine::GameObject* shadow = dragShadow.get()) shadow->SetActive(lifted);
    float scale = lifted ? kLiftScale : 1;
    transform().SetLocalScale({scale, scale, scale});
}

// Another monster is being dragged that this one would merge with.
bool MonsterLook::MatchesDragged() const {
    const Monster& m = *monster;
    if (m.monsterState != MonsterState::onTile) return false;
    for (const Monster* other : world().FindObjectsOfType<Monster>())
        if (other != &m && other->monsterState == MonsterState::onMove && other->monsterName == m.monsterName &&
            other->levelno == m.levelno)
            return true;
    return false;
}

void MonsterLook::SetGlowing(bool glowing) {
    glowing_ = glowing;
    engine::Renderer* body = monster->monsterRendererTile.get();
    if (!body) return;
    engine::MaterialPropertyBlock block = body->propertyBlock();
    if (glowing) {
        float pulse = 0.6f + 0.4f * std::sin(static_cast<float>(world().time().time) * kGlowPulsePerSecond * 6.2832f);
        engine::Color glow = kGlow;
        glow.a = pulse;
        block.SetColor(kHighlightColor, glow);
    } else if (block.HasColor(kHighlightColor)) {
        block.Clear();
    } else {
        return;
    }
    body->SetPropertyBlock(block);
}

void MonsterLook::ShowBadge() {
    engine::Image* badge = levelBadge.get();
    const Monster& m = *monster;
    if (!badge) return;
    int span = std::max(1, m.evolutionLevel - m.startingLevel);
    float t = std::clamp(static_cast<float>(m.levelno - m.startingLevel) / static_cast<float>(span), 0.0f, 1.0f);
    badge->SetColor(m.levelno >= m.evolutionLevel ? kBadgeTop : engine::Color::Lerp(kBadgeLow, kBadgeHigh, t));
}

void MonsterLook::CelebrateLevel(int gained) {
    if (engine::ParticleSystem* burst = mergeBurst.get()) {
        burst->gameObject().SetActive(true);
        burst->Emit(kBurstCount);
    }
    engine::Text* pop = levelUpPop.get();
    if (!pop) return;
    Texts::Show(pop, "board.levelUp", {Texts::Current().Number(gained)});
    StopRoutine(popRoutine_);
    popRoutine_ = StartRoutine(RisePop(&pop->transform()));
}

// Up out of the head display, held a moment, then hidden.
engine::Routine MonsterLook::RisePop(engine::Ref<engine::Transform> pop) {
    engine::DOKill(*pop, kPopId);
    pop->gameObject().SetActive(true);
    pop->SetLocalPosition({0, 0, 0});
    pop->SetLocalScale({0.6f, 0.6f, 0.6f});
    engine::DOScale(*pop, 1, kPopSeconds).SetEase(engine::Ease::OutQuad).SetId(kPopId);
    engine::TweenEnd risen = co_await engine::DOLocalMoveY(*pop, kPopRise, kPopSeconds).SetId(kPopId);
    if (risen != engine::TweenEnd::Completed || !pop) co_return;
    co_await engine::Wait(kPopHoldSeconds);
    if (pop) pop->gameObject().SetActive(false);
}

void MonsterLook::ShakeRefusal() {
    engine::GameObject* look = monster ? monster->monsterForTile.get() : nullptr;
    if (!look) return;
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
                                                         {"topLevel", m->levelno >= m->evolutionLevel}};
}

}  // namespace lapmon
