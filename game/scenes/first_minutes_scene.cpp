/*
 * Adds the tutorial, the rain offer and the skip offer to a game scene whose interface, catalogue
 * and board are already in place. BuildFirstMinutes runs one builder for each; a builder takes
 * widgets from the index by name, adds its component, fills the fields and gives its callbacks a
 * Ref to that component. The tutorial's openings are measured once, by projecting points of the
 * board and the track through the main camera onto the canvas, so the camera must already stand in
 * its starting pose. The tile manager, the track and the monster list all come from the manager
 * and have to be filled beforehand.
 */
#include "game/scenes/first_minutes_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/board/cutout_mask.h"
#include "game/board/monster.h"
#include "game/board/raining.h"
#include "game/board/run_area.h"
#include "game/board/skip_to_dog.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/board/tutorial_manager.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"
#include "game/scenes/board_scene.h"

namespace lapmon {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// BuildTutorial asks for tutorialText0 to tutorialText6, so this count has to change together with
// the names in GameSceneWidgets.
constexpr int kStepTexts = 7;
// Covers tutorialHand0 to tutorialHand3, tied to GameSceneWidgets in the same way.
constexpr int kHands = 4;
const engine::Color kOverlayColour{0.04f, 0.06f, 0.12f, 0.72f};
constexpr float kOpeningRadius = 48, kOpeningFeather = 36;
// The openings reach this far beyond what they show, in canvas pixels.
constexpr float kOpeningMargin = 40;
// The rain falls where the board camera looks, this far in front of it.
constexpr float kRainDistance = 134;

// The position is local to the parent, so children of the track or the camera move with it; left
// out, the child sits at the parent's origin.
GameObject* Child(World& world, const std::string& name, Transform& parent, Vec3 localPosition = {}) {
    GameObject* object = world.CreateObject(name, &parent);
    object->transform().SetLocalPosition(localPosition);
    return object;
}

template <class F>
void OnClick(const WidgetIndex& ui, const char* button, F action) {
    // The button must be in the index, as the result is used at once. Listeners add up: a second
    // call for the same button runs both actions.
    ui.Get<engine::Button>(button)->onClick.AddListener(action);
}

// Goes from world to screen pixels and from there to canvas units. The screen size must be the one
// the camera projects to; with no current input, the reference size takes its place.
Vec2 CanvasPoint(const engine::Camera& camera, const engine::Canvas& canvas, Vec3 world) {
    Vec2 screenSize =
        engine::Input::HasCurrent() ? engine::Input::Current().screenSize() : engine::Input::kReferenceScreenSize;
    Vec3 screen = camera.WorldToScreenPoint(world);
    return canvas.ScreenToCanvasPoint({screen.x, screen.y}, screenSize);
}

// A first monster stands about this many half tile widths tall.
constexpr float kMonsterRoom = 1.4f;

// Sizes and places the opening over the world points as the board camera sees them.
void FitOver(engine::RectTransform& opening, const std::vector<Vec3>& points) {
    // Without a main camera, a canvas above the opening or a point to show, the opening keeps the
    // place and size its layout gave it.
    engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = opening.GetComponentInParent<engine::Canvas>();
    if (!camera || !canvas || points.empty()) return;
    // Both corners start at the first point and not at zero, or a group of points far from the
    // canvas's origin would stretch the box back to it.
    Vec2 low = CanvasPoint(*camera, *canvas, points.front()), high = low;
    for (Vec3 p : points) {
        Vec2 c = CanvasPoint(*camera, *canvas, p);
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    Vec2 margin{kOpeningMargin, kOpeningMargin};
    // The margin counts twice because it is added on both sides: points from x 300 to 700 give a
    // width of 400 + 2 * 40 = 480.
    opening.SetSizeDelta(high - low + margin * 2);
    // The middle of the box is measured from the middle of the canvas. On a canvas 1080 wide, a
    // box from 300 to 700 has its middle at 500 and lands at 500 - 540 = -40.
    opening.SetAnchoredPosition((low + high) * 0.5f - canvas->size() * 0.5f);
}

// The eight corners of an object's unit box, as its transform places them.
std::vector<Vec3> BoxCorners(const Transform& box) {
    // All eight are needed: the box may be turned and is seen at a slant, so which corners end up
    // outermost on the screen isn't known beforehand.
    std::vector<Vec3> corners;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) corners.push_back(box.TransformPoint({x, y, z}));
    return corners;
}

// The base layout's first `count` tiles at the size it gives them, with room for a first monster.
std::vector<Vec3> BoardCorners(const TileManager& board, int count) {
    // Stays empty when there is no layout, tile or merge collider, and FitOver then leaves the
    // opening alone.
    std::vector<Vec3> corners;
    const Transform* layout = board.tilePositionsParents.empty() ? nullptr : board.tilePositionsParents.front().get();
    const Tile* tile = board.tiles.empty() ? nullptr : board.tiles.front().get();
    const auto* area = tile && tile->monsterMergePart ? tile->monsterMergePart->GetComponent<engine::BoxCollider>() : nullptr;
    if (!layout || !area) return corners;
    // A layout with fewer places than asked for gives only those it has.
    for (int i = 0; i < std::min(count, layout->childCount()); ++i) {
        const Transform* place = layout->GetChild(i);
        // The place's x scale serves for all three axes, so places are taken to be scaled evenly.
        // A collider 2 wide on a place scaled 0.8 has a half width of 2 * 0.5 * 0.8 = 0.8, and the
        // two far corners are then raised by 1.4 * 0.8 = 1.12. The near corners stay at the tile's
        // height, since a monster stands up towards the top of the view.
        Vec3 half = area->size * (0.5f * place->localScale().x);
        for (Vec3 offset : {Vec3{-half.x, 0, -half.z}, Vec3{half.x, 0, -half.z}, Vec3{-half.x, kMonsterRoom * half.x, half.z},
                            Vec3{half.x, kMonsterRoom * half.x, half.z}})
            corners.push_back(place->position() + offset);
    }
    return corners;
}

// ---------------------------------------------------------------- the tutorial

// The lap ends at the start point; a white line across the lane marks it, hidden until the
// tutorial follows a runner there.
GameObject* BuildFinishLine(World& world, RunArea& track) {
    // The start point's local position is used as a local position under the track, so the point
    // has to be placed in the track's own space. Without one the line goes to the track's origin.
    Vec3 start = track.initialPoint ? track.initialPoint->localPosition() : Vec3{};
    GameObject* finish = Child(world, "FinishObj", track.transform(), start);
    GameObject* line = Child(world, "finishLine", finish->transform(), {0, 0.01f, -0.05f});
    line->transform().SetLocalScale({0.14f, 0.02f, 0.85f});
    AddMesh(*line, engine::MeshKind::Box, {0.97f, 0.97f, 0.95f, 1});
    // Only the line is switched off, not its parent, so the tutorial needs just the returned
    // object to show it.
    line->SetActive(false);
    return line;
}

// Needs the finished board: the tile manager and the track are used unchecked, and at() throws
// when there are fewer than two tiles.
void BuildTutorial(World& world, const TutorialTuning& tuning, KelmManager& manager, const WidgetIndex& ui) {
    auto* tutorial = world.CreateObject("tutorialManager")->AddComponent<TutorialManager>();
    tutorial->tuning = tuning;
    for (int i = 0; i < kStepTexts; ++i)
        tutorial->stepTexts.emplace_back(ui.Object("tutorialText" + std::to_string(i)));
    for (int i = 0; i < kHands; ++i) {
        tutorial->hands.emplace_back(ui.Object("tutorialHand" + std::to_string(i)));
    }
    // Only the overlay takes presses: the texts and the openings let them through to the game.
    GameObject* layer = ui.Object("tutorialUI");
    std::vector<engine::Graphic*> guides;
    // The true takes in inactive objects too, so guides that are hidden now still let presses
    // through when a later step shows them.
    layer->GetComponentsInChildren(guides, true);
    for (engine::Graphic* guide : guides) guide->SetRaycastTarget(false);
    tutorial->tutorialUI = layer;
    GameObject* overlay = ui.Object("blackOut");
    // Added after the loop above, which therefore can't switch off the presses of the overlay's
    // own cutout.
    auto* cutout = overlay->AddComponent<CutoutMask>();
    cutout->SetColor(kOverlayColour);
    cutout->openingRadius = kOpeningRadius;
    cutout->openingFeather = kOpeningFeather;
    tutorial->blackOut = overlay->GetComponent<engine::RectTransform>();
    tutorial->spawnBtn = ui.Get<engine::RectTransform>("spawnButton");
    tutorial->spawnBtnCover = ui.Get<engine::RectTransform>("spawnBtnCover");
    tutorial->step2 = ui.Get<engine::RectTransform>("step2");
    tutorial->step3 = ui.Get<engine::RectTransform>("step3");
    TileManager& board = *manager.tileManager;
    tutorial->tile1 = board.tiles.at(0);
    tutorial->tile2 = board.tiles.at(1);
    RunArea& track = *manager.runArea;
    // A point 0.1 above the track's origin, made as a child so that it follows the track.
    tutorial->roadPoint = &Child(world, "roadPoint", track.transform(), {0, 0.1f, 0})->transform();
    tutorial->finishLine = BuildFinishLine(world, track);
    FitOver(*tutorial->step2, BoardCorners(board, board.tileCount));
    // Both ends of the drag: the track and the back row, where the merged monster stands.
    if (Transform* surface = track.transform().Find("trackSurface")) {
        // Two back-row tiles and the track's box go into one list, so the single opening spans the
        // whole drag between them.
        std::vector<Vec3> ends = BoxCorners(*surface), backRow = BoardCorners(board, 2);
        ends.insert(ends.end(), backRow.begin(), backRow.end());
        FitOver(*tutorial->step3, ends);
    }
    // The return from the start-of-game battle starts the tutorial.
    engine::Ref<TutorialManager> live(tutorial);
    // The manager holds only this function. The Ref is tested on each call, so nothing happens
    // once the tutorial is gone.
    manager.checkTutorial = [live] {
        if (live) live->CheckTutorial();
    };
}

// ---------------------------------------------------------------- rain and sunshine

engine::AudioSource* Music(World& world, const std::string& name, Transform& parent, const std::string& clip) {
    GameObject* object = Child(world, name, parent);
    auto* music = object->AddComponent<engine::AudioSource>();
    music->SetClip(clip);
    music->SetLoop(true);
    music->SetPlayOnAwake(true);
    return music;
}

engine::ParticleSystem* BuildRain(World& world) {
    // Under the camera the rain stays in view wherever the camera goes; with no main camera it
    // becomes a root object and its offset counts from the world's origin.
    engine::Camera* camera = engine::Camera::main();
    Transform* parent = camera ? &camera->transform() : nullptr;
    GameObject* rain = world.CreateObject("rainVfx", parent);
    rain->transform().SetLocalPosition({0, 0, kRainDistance});
    rain->transform().SetLocalScale({1.6f, 1.6f, 1.6f});
    auto* drops = rain->AddComponent<engine::ParticleSystem>();
    drops->SetKind(engine::ParticleKind::Rain);
    drops->SetStartColor({1, 1, 1, 1});
    drops->SetStartSize(0.22f);
    drops->SetStartLifetime(0.7f);
    // With a lifetime of 0.7 seconds, about 220 * 0.7 = 154 drops are in the air at once.
    drops->SetEmissionRate(220);
    drops->SetLoop(true);
    drops->SetPlayOnAwake(true);
    drops->Play();
    return drops;
}

// A warm light and the sun over the 3D scene, beneath the interface; hidden while it rains.
GameObject* BuildSunshine(World& world) {
    GameObject* canvas = world.CreateObject("weatherCanvas");
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(-1);
    auto* area = canvas->AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit at the corner, so the size alone sets the area: the whole canvas
    // size in use.
    area->SetAnchors({0, 0}, {0, 0});
    area->SetPivot({0, 0});
    area->SetSizeDelta(engine::Canvas::SizeInUse());
    GameObject* sunshine = Child(world, "sunshine", canvas->transform());
    auto* glowArea = sunshine->AddComponent<engine::RectTransform>();
    // Stretched from corner to corner with no size of its own, the glow takes the size of the area
    // above it.
    glowArea->SetAnchors({0, 0}, {1, 1});
    glowArea->SetSizeDelta({0, 0});
    auto* glow = sunshine->AddComponent<engine::Image>();
    glow->SetColor({1, 0.85f, 0.42f, 0.16f});
    glow->SetRaycastTarget(false);
    GameObject* sun = Child(world, "sunDisc", sunshine->transform());
    auto* place = sun->AddComponent<engine::RectTransform>();
    // In the sky's gap left of the gear button, between the counters above and the track below.
    place->SetAnchors({1, 1}, {1, 1});
    place->SetSizeDelta({170, 170});
    place->SetAnchoredPosition({-330, -450});
    auto* picture = sun->AddComponent<engine::Image>();
    picture->SetSprite("sun");
    picture->SetColor({1, 1, 1, 1});
    picture->SetRaycastTarget(false);
    // Switching off the parent hides the glow and the sun's disc together.
    sunshine->SetActive(false);
    return sunshine;
}

void BuildRainOffer(World& world, const OfferTuning& tuning, KelmManager& manager, const WidgetIndex& ui) {
    GameObject* panel = ui.Object("rainPanel");
    panel->AddComponent<engine::CanvasGroup>();
    auto* raining = panel->AddComponent<Raining>();
    raining->host = &manager;
    raining->tuning = tuning;
    raining->popup = ui.Get<engine::RectTransform>("rainCard");
    raining->rainVfx = BuildRain(world);
    // Silenced with the other sounds before its loops exist, so that none starts while it is off.
    GameObject* weather = world.CreateObject("weatherMusic");
    if (SoundManager* sounds = manager.sounds.get()) sounds->AddSceneOutput(*weather);
    raining->rainMusic = &Music(world, "rainMusic", weather->transform(), "rain")->gameObject();
    raining->sunnyMusic = &Music(world, "sunnyMusic", weather->transform(), "sunny")->gameObject();
    // The scene opens in rain: the rain's loop and drops are left on, while the sunny loop and the
    // sunshine start hidden.
    raining->sunnyMusic->SetActive(false);
    raining->sunshine = BuildSunshine(world);
    engine::Ref<Raining> live(raining);
    OnClick(ui, "rainWatchBtn", [live] {
        if (live) live->WatchingAdNow();
    });
    OnClick(ui, "rainCloseBtn", [live] {
        if (live) live->ShutItDown();
    });
}

// ---------------------------------------------------------------- the skip offer

// The card's picture is the second line's first monster, the friend it offers.
void ShowNextLinesMonster(const KelmManager& manager, const WidgetIndex& ui) {
    // A catalogue that ends before the second line keeps the picture set by the layout.
    auto* picture = ui.Get<engine::Image>("skipPicture");
    if (picture && KelmManager::kSecondLineIndex < static_cast<int>(manager.fullMonsterList.size()))
        picture->SetSprite(manager.fullMonsterList[KelmManager::kSecondLineIndex]->myMonsterSprite);
}

void BuildSkipOffer(const OfferTuning& tuning, KelmManager& manager, const WidgetIndex& ui) {
    auto* skip = ui.Object("skipOffer")->AddComponent<SkipToDog>();
    skip->host = &manager;
    // The same offer tuning as the rain's, so a change to it reaches both offers.
    skip->tuning = tuning;
    skip->container = ui.Get<engine::RectTransform>("skipCard");
    skip->containerParent = ui.Object("skipPanel");
    skip->dismissBtn = ui.Object("skipCloseBtn")->AddComponent<engine::CanvasGroup>();
    ShowNextLinesMonster(manager, ui);
    engine::Ref<SkipToDog> live(skip);
    OnClick(ui, "skipWatchBtn", [live] {
        if (live) live->WatchingAdNow();
    });
    OnClick(ui, "skipCloseBtn", [live] {
        if (live) live->ShutItDown();
    });
}

}  // namespace

void BuildFirstMinutes(World& world, const GameData& data, KelmManager& manager, const WidgetIndex& ui) {
    const Tuning& tuning = data.content.tuning;
    BuildTutorial(world, tuning.tutorial, manager, ui);
    BuildRainOffer(world, tuning.offers, manager, ui);
    BuildSkipOffer(tuning.offers, manager, ui);
}

}  // namespace lapmon
