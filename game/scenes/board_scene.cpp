#include "game/scenes/board_scene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "engine/render/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/gate_collision.h"
#include "game/board/gates_ab.h"
#include "game/board/monster.h"
#include "game/board/monster_look.h"
#include "game/board/run_area.h"
#include "game/board/shiny_manager.h"
#include "game/board/tile.h"
#include "game/board/tile_manager.h"
#include "game/board/tile_merge.h"
#include "game/board/tile_return.h"
#include "game/manager/haptic_controller.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"
#include "game/scenes/game_scene.h"

namespace lapmon {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// A tile at scale 1; a layout scales its tiles so that its widest row spans the board's width.
constexpr float kTileSize = 1.4f;
constexpr float kTileDepth = 1.05f;
constexpr float kTileHeight = 0.2f;
constexpr float kTileGapShare = 0.1f;  // of a tile, between two tiles
// Seen through the board camera, 88 % of the screen's width at 9:16; the board's middle keeps the
// front row above the buttons under it.
constexpr float kBoardWidth = 6.38f;
constexpr float kBoardCentreZ = -1.35f;
// The track lies behind the board; its far side, with the tallest runner on it, stays below the
// top bar's panels.
constexpr Vec3 kTrackCentre{0, 0, 2.8f};
constexpr Vec3 kTrackSize{6.6f, 0.1f, 2.6f};
constexpr float kLaneWidth = 0.8f;
constexpr float kLaneEdge = 0.12f;  // the raised kerb on each side of the lane
// The lap runs down the lane's middle.
constexpr float kPathInset = kLaneEdge + kLaneWidth / 2;
// World-space widgets are laid out in pixels, a hundred to the unit.
constexpr float kPixelsToUnits = 0.01f;
// Tilted like the camera, so that labels face the player.
constexpr Vec3 kFacingCamera{45, 0, 0};

engine::Color Rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

GameObject* Child(World& world, const std::string& name, Transform& parent, Vec3 localPosition = {}) {
    GameObject* object = world.CreateObject(name, &parent);
    object->transform().SetLocalPosition(localPosition);
    return object;
}

// ---------------------------------------------------------------- sound, haptics, shiny

engine::AudioSource* AddSource(World& world, Transform& output, const std::string& name, const std::string& clip) {
    auto* source = Child(world, name, output)->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    return source;
}

// One sound manager serves every game scene: a scene loaded again keeps the one it finds.
SoundManager* KeptOrNewSoundManager(World& world) {
    if (auto* kept = world.FindFirstObjectOfType<SoundManager>(true)) return kept;
    GameObject* root = world.CreateObject("soundManager");
    auto* sounds = root->AddComponent<SoundManager>();
    Transform& output = Child(world, "soundOutput", root->transform())->transform();
    sounds->spawnAudioSource = AddSource(world, output, "spawnAudioSource", "spawn");
    sounds->coinAudioSource = AddSource(world, output, "coinAudioSource", "coin");
    sounds->dropAudioSource = AddSource(world, output, "dropAudioSource", "drop");
    sounds->getBackAudioSource = AddSource(world, output, "getBackAudioSource", "getBack");
    sounds->mergeAudioSource = AddSource(world, output, "mergeAudioSource", "merge");
    sounds->feedbackAudioSource = AddSource(world, output, "feedbackAudioSource", "");
    return sounds;
}

// ---------------------------------------------------------------- track and board

// A rounded loop inside the track's edge, counter-clockwise seen from above; it ends where it
// starts, so that one lap runs on into the next.
std::vector<Vec3> LapPoints() {
    // x is 3.3 - 0.4 = 2.9 and z is 1.3 - 0.4 = 0.9, the lap's half-extents; y is the track's top,
    // 0.1.
    float x = kTrackSize.x / 2 - kPathInset;
    float z = kTrackSize.z / 2 - kPathInset;
    float y = kTrackSize.y;
    // 2.9 - 0.9 = 2.0, where the straights end and the bends begin, so each bend reaches as far
    // outwards as half the lap's depth.
    float bend = x - z;
    // Positions matter to callers: 1 is the right bend (2.9, 0.1, 0) and 5 the left bend (-2.9,
    // 0.1, 0), which BuildDoors uses, and the last one (0, 0.1, -0.9) is the lap's start and end.
    // Adding or reordering points means changing those uses too.
    return {{bend, y, -z}, {x, y, 0}, {bend, y, z}, {0, y, z}, {-bend, y, z}, {-x, y, 0}, {-bend, y, -z}, {0, y, -z}};
}

engine::ParticleSystem* Effect(World& world, const std::string& name, Transform& parent, engine::ParticleKind kind,
                               engine::Color colour, float size) {
    auto* particles = Child(world, name, parent)->AddComponent<engine::ParticleSystem>();
    particles->SetKind(kind);
    particles->SetStartColor(colour);
    particles->SetStartSize(size);
    return particles;
}

// A slab with rounded corners, `size` across, standing on `centre`.
void RoundedSlab(World& world, const std::string& name, Transform& parent, Vec3 centre, Vec3 size,
                 engine::Color colour) {
    GameObject* slab = Child(world, name, parent, centre + Vec3{0, size.y / 2, 0});
    slab->transform().SetLocalScale(size);
    AddMesh(*slab, engine::MeshKind::RoundedBox, colour);
}

// The lane: a sand loop between a raised outer kerb and a raised inner island, a white start line
// with dark checks where the lap ends.
void BuildLane(World& world, Transform& track) {
    const engine::Color kerb = Rgba(0.79f, 0.54f, 0.33f), lane = Rgba(0.91f, 0.70f, 0.48f);
    const engine::Color grass = Rgba(0.48f, 0.79f, 0.44f);
    RoundedSlab(world, "trackSurface", track, {}, {kTrackSize.x, kTrackSize.y + 0.06f, kTrackSize.z}, kerb);
    RoundedSlab(world, "trackLane", track, {},
                {kTrackSize.x - 2 * kLaneEdge, kTrackSize.y + 0.07f, kTrackSize.z - 2 * kLaneEdge}, lane);
    float island = kLaneEdge + kLaneWidth;
    Vec3 islandSize{kTrackSize.x - 2 * island, kTrackSize.y + 0.14f, kTrackSize.z - 2 * island};
    RoundedSlab(world, "trackIsland", track, {}, islandSize, kerb);
    RoundedSlab(world, "trackInfield", track, {},
                {islandSize.x - 2 * kLaneEdge, islandSize.y + 0.01f, islandSize.z - 2 * kLaneEdge}, grass);
    // Across the near straight, where the lap starts and ends: a white band, dark checks on it.
    constexpr int kChecks = 6;
    const float checkSize = kLaneWidth / kChecks, lineY = kTrackSize.y + 0.07f;
    const float nearEdge = -kTrackSize.z / 2 + kLaneEdge;
    GameObject* line = Child(world, "startLine", track, {0, lineY, nearEdge + kLaneWidth / 2});
    line->transform().SetLocalScale({2 * checkSize, 0.02f, kLaneWidth});
    AddMesh(*line, engine::MeshKind::Box, Rgba(1, 1, 1));
    for (int i = 0; i < kChecks; ++i) {
        float side = i % 2 ? 0.5f : -0.5f;
        GameObject* check = Child(world, "startLineCheck", track,
                                  {side * checkSize, lineY + 0.005f, nearEdge + checkSize * (static_cast<float>(i) + 0.5f)});
        check->transform().SetLocalScale({checkSize, 0.02f, checkSize});
        AddMesh(*check, engine::MeshKind::Box, Rgba(0.17f, 0.18f, 0.26f));
    }
}

RunArea* BuildTrack(World& world, const RunTuning& tuning, KelmManager& host) {
    GameObject* track = world.CreateObject(kTrackName);
    track->SetLayer(kGroundLayer);
    track->SetTag("RunArea");
    track->transform().SetPosition(kTrackCentre);
    auto* area = track->AddComponent<engine::BoxCollider>();
    area->center = {0, kTrackSize.y / 2, 0};
    area->size = kTrackSize;
    BuildLane(world, track->transform());

    auto* run = track->AddComponent<RunArea>();
    run->host = &host;
    run->tuning = tuning;
    for (Rgb colour : tuning.trailColors1) run->trailColors1.push_back(ToColor(colour));
    std::vector<Vec3> points = LapPoints();
    GameObject* path = Child(world, "runPath", track->transform());
    for (size_t i = 0; i < points.size(); ++i)
        Child(world, "runPoint" + std::to_string(i), path->transform(), points[i]);
    run->pathParent = &path->transform();
    run->initialPoint = &Child(world, "initialPoint", track->transform(), points.back())->transform();
    // A burst of coins where the lap ends.
    engine::ParticleSystem* coins =
        Effect(world, "coinBlastFX", track->transform(), engine::ParticleKind::Burst, Rgba(1, 0.8f, 0.2f), 0.3f);
    coins->SetBurstCount(16);
    coins->SetEmissionRate(0);
    coins->SetStartLifetime(0.9f);
    GameObject& blast = coins->gameObject();
    blast.transform().SetLocalPosition(points.back() + Vec3{0, 0.5f, 0});
    blast.SetActive(false);
    run->coinBlastFX = &blast.transform();

    // The trail template: its first child holds the particles; the run area tints each copy.
    GameObject* trail = world.CreateObject("stinkyTrail");
    engine::ParticleSystem* puffs =
        Effect(world, "stinkyTrailParticles", trail->transform(), engine::ParticleKind::Trail, Rgba(1, 1, 1), 0.45f);
    puffs->SetStartLifetime(0.6f);
    puffs->SetLoop(true);
    trail->SetActive(false);
    host.stinkyTrail = trail;
    return run;
}

// A world-space panel over a tile or a monster; its pixels are laid out like the interface's.
GameObject* WorldCanvas(World& world, const std::string& name, Transform& parent, Vec3 localPosition, Vec2 size) {
    GameObject* canvas = Child(world, name, parent, localPosition);
    canvas->AddComponent<engine::Canvas>()->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    canvas->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    // One pixel becomes 0.01 units, so a card 140 pixels wide covers 1.4 units, exactly a tile. A
    // scaled parent shrinks the panel further.
    canvas->transform().SetLocalScale({kPixelsToUnits, kPixelsToUnits, kPixelsToUnits});
    canvas->transform().SetLocalEulerAngles(kFacingCamera);
    return canvas;
}

GameObject* Widget(World& world, const std::string& name, Transform& parent, Vec2 position, Vec2 size) {
    GameObject* widget = world.CreateObject(name, &parent);
    auto* rect = widget->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return widget;
}

engine::Text* AddLabel(GameObject& widget, int fontSize) {
    auto* text = widget.AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetRaycastTarget(false);
    return text;
}

// Turns a widget into a read-only bar: a dark see-through image as the background, a coloured
// child as the fill and a slider that drives the fill. Dragging is off because the bars only show
// progress.
engine::Slider* AddBar(World& world, GameObject& widget, engine::Color fillColor) {
    widget.AddComponent<engine::Image>()->SetColor(Rgba(0, 0, 0, 0.35f));
    GameObject* fill = world.CreateObject(widget.name() + "Fill", &widget.transform());
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    fillRect->SetSizeDelta({0, 0});
    fill->AddComponent<engine::Image>()->SetColor(fillColor);
    auto* bar = widget.AddComponent<engine::Slider>();
    bar->SetInteractable(false);
    bar->SetFillRect(fillRect);
    return bar;
}

// The runner's card: picture and level over the tile, and a press on it calls the runner home.
constexpr Vec2 kCardSize{140, 140};
constexpr float kCardShare = 0.6f;  // of the tile's width
constexpr float kCardLift = 0.32f;
GameObject* BuildCard(World& world, Tile& tile, const std::string& n, const engine::StyleSheet& styles) {
    GameObject* card = Child(world, "monsterReturnPart" + n, tile.transform(), {0, kTileHeight, 0});
    auto* press = card->AddComponent<engine::BoxCollider>();
    // Low, so that a press on the tile behind passes over it.
    press->center = {0, 0.25f, 0};
    press->size = {kTileSize, 0.5f, kTileDepth};
    card->AddComponent<TileReturn>(&tile);
    // Smaller than the tile and low on it, so that it covers neither the neighbours nor the track.
    GameObject* panel = WorldCanvas(world, "monsterCard" + n, card->transform(), {0, kCardLift, 0}, kCardSize);
    panel->transform().SetLocalScale(Vec3{1, 1, 1} * (kCardShare * kTileSize / kCardSize.x));
    engine::BuildWidget(world, engine::StyledWidget(styles, "monsterCardFace" + n, engine::WidgetKind::Image, "panel.card", {0, 0}, kCardSize),
                        panel->transform());
    GameObject* picture = Widget(world, "monsterImg" + n, panel->transform(), {0, 14}, {104, 104});
    tile.monsterImg = picture->AddComponent<engine::Image>();
    GameObject* level = Widget(world, "monsterLevelText" + n, panel->transform(), {0, -50}, {kCardSize.x, 38});
    tile.monsterLevelText = AddLabel(*level, 34);
    tile.monsterLevelText->SetColor(styles.Colour("ink"));
    card->SetActive(false);
    return card;
}

// The drop target: a collider on the ground layer tagged "Merge", shown while the monster is home.
GameObject* BuildMergePart(World& world, Tile& tile, const std::string& n) {
    GameObject* part = Child(world, "monsterMergePart" + n, tile.transform());
    part->SetLayer(kGroundLayer);
    part->SetTag("Merge");
    auto* target = part->AddComponent<engine::BoxCollider>();
    target->center = {0, kTileHeight / 2, 0};
    target->size = {kTileSize, kTileHeight, kTileDepth};
    part->AddComponent<TileMerge>()->myTile = &tile;
    GameObject* rim = Child(world, "monsterMergeRim" + n, part->transform(), {0, kTileHeight + 0.01f, 0});
    rim->transform().SetLocalScale({kTileDepth * 0.7f, 0.02f, kTileDepth * 0.7f});
    AddMesh(*rim, engine::MeshKind::Cylinder, Rgba(0.78f, 0.92f, 0.62f));
    part->SetActive(false);
    return part;
}

Tile* BuildTile(World& world, Transform& board, int id, KelmManager& host, const engine::StyleSheet& styles) {
    std::string n = std::to_string(id);
    GameObject* object = Child(world, "tile" + n, board);
    auto* tile = object->AddComponent<Tile>();
    tile->host = &host;
    tile->tileID = id;
    // A soft shadow falls towards the player, under a rounded platform with a lighter top.
    RoundedSlab(world, "tileShadow" + n, object->transform(), {0, 0.005f, -0.08f},
                {kTileSize + 0.12f, 0.01f, kTileDepth + 0.12f}, Rgba(0.02f, 0.12f, 0.03f, 0.22f));
    RoundedSlab(world, "tileSlab" + n, object->transform(), {}, {kTileSize, kTileHeight - 0.04f, kTileDepth},
                Rgba(0.37f, 0.62f, 0.33f));
    RoundedSlab(world, "tileTop" + n, object->transform(), {}, {kTileSize - 0.1f, kTileHeight, kTileDepth - 0.1f},
                Rgba(0.62f, 0.84f, 0.5f));
    tile->monsterParent = &Child(world, "monsterParent" + n, object->transform(), {0, kTileHeight, 0})->transform();
    tile->monsterMergePart = BuildMergePart(world, *tile, n);
    tile->monsterReturnPart = BuildCard(world, *tile, n, styles);
    return tile;
}

// Two rows; the back row takes the larger half of the tiles, and the tiles are as large as lets it
// span the board's width: 2 x 2 large tiles for four, 4 x 2 for eight.
int Columns(int count) { return (count + 1) / 2; }

float LayoutScale(int count) {
    float columns = static_cast<float>(Columns(count));
    return kBoardWidth / (kTileSize * (columns * (1 + kTileGapShare) - kTileGapShare));
}

// Four small tiles a row leave room under the board: the rows stand apart, clear of each other's
// monsters, the front row lower down.
constexpr int kNarrowColumns = 4;
constexpr float kNarrowRowStep = 2.5f;
constexpr float kNarrowBackZ = -0.2f;
bool Narrow(int count) { return Columns(count) >= kNarrowColumns; }

std::vector<Vec3> LayoutPositions(int count) {
    std::vector<Vec3> positions;
    float scale = LayoutScale(count);
    float columnStep = kTileSize * scale * (1 + kTileGapShare), rowStep = kTileDepth * scale * (1 + kTileGapShare);
    float centreZ = kBoardCentreZ;
    if (Narrow(count)) {
        rowStep = kNarrowRowStep;
        centreZ = kNarrowBackZ - rowStep / 2;
    }
    auto row = [&](int tiles, float z) {
        for (int i = 0; i < tiles; ++i)
            positions.push_back({(static_cast<float>(i) - static_cast<float>(tiles - 1) / 2) * columnStep, 0, z});
    };
    row(Columns(count), centreZ + rowStep / 2);
    row(count / 2, centreZ - rowStep / 2);
    return positions;
}

// One layout for every tile count the content allows, and a tile for each place.
TileManager* BuildBoard(World& world, const BoardTuning& tuning, int tilesPerRunner, float tallest, KelmManager& host,
                        const engine::StyleSheet& styles) {
    GameObject* board = world.CreateObject("board");
    auto* manager = world.CreateObject("tileManager")->AddComponent<TileManager>();
    manager->host = &host;
    manager->baseTiles = tuning.baseTiles;
    manager->maxTiles = tuning.maxTiles;
    manager->tileCount = tuning.baseTiles;
    manager->tilesPerRunner = tilesPerRunner;
    manager->runArea = host.runArea;
    GameObject* layouts = world.CreateObject("tileLayouts");
    for (int count = tuning.baseTiles; count <= tuning.maxTiles; ++count) {
        std::string name = "tilePositions" + std::to_string(count);
        GameObject* layout = Child(world, name, layouts->transform());
        std::vector<Vec3> positions = LayoutPositions(count);
        float scale = LayoutScale(count);
        for (size_t i = 0; i < positions.size(); ++i)
            Child(world, name + "_" + std::to_string(i), layout->transform(), positions[i])
                ->transform()
                .SetLocalScale({scale, scale, scale});
        layout->SetActive(false);
        manager->tilePositionsParents.emplace_back(&layout->transform());
        manager->layoutFits.push_back(Narrow(count) ? Tile::MonsterFit{tuning.narrowMonsterShare, tuning.narrowGrowthPower, tallest}
                                                    : Tile::MonsterFit{});
    }
    for (int id = 0; id < tuning.maxTiles; ++id) {
        Tile* tile = BuildTile(world, board->transform(), id, host, styles);
        tile->gameObject().SetActive(false);
        manager->tiles.emplace_back(tile);
    }
    return manager;
}

// ---------------------------------------------------------------- the monsters' looks

SpeciesArt ArtOf(const Content& content, MonsterName name) {
    // Matches by name rather than by index; a name the content lacks gets a default SpeciesArt
    // instead of failing.
    for (const SpeciesData& species : content.species)
        if (species.name == ToString(name)) return species.art;
    return {};
}

struct MonsterMaterials {
    engine::Material normal, shiny;
};

MonsterMaterials MaterialsFor(const std::string& species) {
    return {engine::Material("monster/" + species + "/normal"), ShinyMaterial(species)};
}

// A look holds the creature mesh; the look's own scale is the monster's size.
GameObject* BuildLook(World& world, Monster& monster, const std::string& name, const engine::Material& material,
                      engine::Ref<engine::Renderer>& renderer) {
    GameObject* look = Child(world, name, monster.transform());
    GameObject* body = Child(world, name + "Body", look->transform());
    auto* mesh = body->AddComponent<engine::MeshRenderer>();
    mesh->SetMesh(engine::MeshKind::Creature);
    mesh->SetCreatureArt(std::string(ToString(monster.monsterName)));
    mesh->SetMaterial(material);
    renderer = mesh;
    return look;
}

// The head display: a badge with the level, the level bar under it as its own, and the sleep bar
// in the bar's place, all clear of the body beside them.
constexpr Vec2 kHudSize{60, 64};
constexpr Vec2 kBadgeAt{0, 9}, kBadgeSize{46, 46};
constexpr Vec2 kBarAt{0, -25}, kBarSize{56, 12};
// Runners are smaller than the monsters on a 2 x 2 board, so that the tallest on the track's far
// side stays below the top bar.
constexpr float kRunnerScale = 0.7f;
// The dragged monster floats this high over the tile's top; its shadow stays on the ground.
constexpr float kDragLift = 0.3f;

void BuildHeadDisplay(World& world, Monster& monster, MonsterLook& look) {
    GameObject* hud = WorldCanvas(world, "hud", monster.transform(), {}, kHudSize);
    look.hud = hud->GetComponent<engine::Canvas>();
    GameObject* levelBar = Widget(world, "levelBar", hud->transform(), {0, 0}, kHudSize);
    auto* badge = Widget(world, "levelBadge", levelBar->transform(), kBadgeAt, kBadgeSize)->AddComponent<engine::Image>();
    badge->SetRaycastTarget(false);
    look.levelBadge = badge;
    monster.levelUpFill =
        AddBar(world, *Widget(world, "levelUpFill", levelBar->transform(), kBarAt, kBarSize), Rgba(0.56f, 0.89f, 0.53f));
    monster.levelText = AddLabel(*Widget(world, "levelText", levelBar->transform(), kBadgeAt, {70, 46}), 26);
    monster.levelText->SetAlignment(engine::TextAnchor::MiddleCenter);
    GameObject* sleeping = Widget(world, "Sleeping", hud->transform(), {0, 0}, kHudSize);
    monster.sleepCanvas = sleeping->AddComponent<engine::CanvasGroup>();
    monster.sleepCanvas->SetAlpha(0);  // shown while asleep
    monster.sleepFill =
        AddBar(world, *Widget(world, "sleepFill", sleeping->transform(), kBarAt, kBarSize), Rgba(0.49f, 0.7f, 1));
    GameObject* sleep = Child(world, "sleep", monster.transform(), {0, 1.2f, 0});
    auto* zzz = sleep->AddComponent<engine::ParticleSystem>();
    zzz->SetKind(engine::ParticleKind::Puff);
    // White puffs vanish against the pale board.
    zzz->SetStartColor(Rgba(0.45f, 0.5f, 0.95f));
    zzz->SetLoop(true);
    sleep->SetActive(false);
    monster.sleepVfx = sleep;
    look.NameWidgets(std::string(ToString(monster.monsterName)));
}

// A dark disc on the ground under the dragged monster.
GameObject* BuildDragShadow(World& world, Monster& monster) {
    // Works out at -0.25: with the monster lifted by 0.3, the disc lies 0.05 above the tile's top
    // and clears its surface.
    GameObject* shadow = Child(world, "dragShadow", monster.transform(), {0, -kDragLift + 0.05f, 0});
    shadow->transform().SetLocalScale({0.9f, 0.01f, 0.9f});
    AddMesh(*shadow, engine::MeshKind::Cylinder, Rgba(0.05f, 0.1f, 0.05f, 0.3f));
    shadow->SetActive(false);
    return shadow;
}

void DressTemplate(World& world, Monster& monster, const SpeciesArt& art) {
    // A press on the monster starts its drag; the collider is off the ground layer, so the
    // pointer ray that places the drag passes through it.
    monster.gameObject().AddComponent<engine::BoxCollider>();
    monster.bounds = BoundsOf(art);
    monster.trackScale = kRunnerScale;
    MonsterMaterials materials = MaterialsFor(std::string(ToString(monster.monsterName)));
    monster.normalMat = materials.normal;
    monster.shinyMat = materials.shiny;
    GameObject* tileLook = BuildLook(world, monster, "monsterForTile", materials.normal, monster.monsterRendererTile);
    auto* animator = tileLook->AddComponent<engine::Animator>();
    animator->Play("Idle");
    monster.monsterForTile = tileLook;
    GameObject* areaLook = BuildLook(world, monster, "monsterForArea", materials.normal, monster.monsterRendererRun);
    areaLook->AddComponent<engine::Animator>()->Play("Run");
    auto* gate = areaLook->AddComponent<engine::SphereCollider>();
    gate->isTrigger = true;
    areaLook->SetTag("MonsterGateDumb");
    areaLook->SetActive(false);
    monster.monsterForArea = areaLook;
    auto* look = monster.gameObject().AddComponent<MonsterLook>();
    look->monster = &monster;
    look->frontEdge = kTileDepth * 0.45f;
    look->sideEdge = kTileSize * 0.45f;
    look->dragShadow = BuildDragShadow(world, monster);
    BuildHeadDisplay(world, monster, *look);
}

// ---------------------------------------------------------------- buttons

// A press on the button calls the manager's operation.
void OnClick(Transform* button, engine::Ref<KelmManager> live, void (KelmManager::*operation)()) {
    // A missing object or one without a Button is passed over, so wiring copes with an interface
    // that lacks the widget.
    if (auto* control = button ? button->gameObject().GetComponent<engine::Button>() : nullptr)
        control->onClick.AddListener([live, operation] {
            if (live) (live.get()->*operation)();
        });
}

// The object of that name inside `root`, hidden or not.
Transform* Inside(Transform* root, const std::string& name) {
    if (!root || root->gameObject().name() == name) return root;
    for (Transform* child : root->children())
        if (Transform* found = Inside(child, name)) return found;
    return nullptr;
}

// Searches root objects in order and returns the first match, so a name used twice resolves to the
// earlier object. Null means no object has that name.
Transform* Named(World& world, const std::string& name) {
    for (GameObject* root : world.RootObjects())
        if (Transform* found = Inside(&root->transform(), name)) return found;
    return nullptr;
}

GameObject* NamedObject(World& world, const std::string& name) {
    Transform* found = Named(world, name);
    return found ? &found->gameObject() : nullptr;
}

void OnClick(GameObject* button, std::function<void()> action) {
    if (auto* control = button ? button->GetComponent<engine::Button>() : nullptr)
        control->onClick.AddListener(std::move(action));
}

void WireButtons(World& world, KelmManager& manager) {
    engine::Ref<KelmManager> live(&manager);
    const BoostsView& boosts = manager.boosts;
    auto named = [&world](const char* name) { return Named(world, name); };
    OnClick(named("collectionBookButton"), live, &KelmManager::OpenCollectionBook);
    OnClick(named("collectionBookClose"), live, &KelmManager::CloseCollectionBook);
    OnClick(named("collectionBookX"), live, &KelmManager::CloseCollectionBook);
    OnClick(named("speedUpButton"), live, &KelmManager::SpeedUp);
    OnClick(named("sleepyAdButton"), live, &KelmManager::HelpMeToRest);
    OnClick(named("settingsButton"), live, &KelmManager::ShowGDPR);
    for (bool byMoney : {true, false})
        if (auto* tileButton = named(byMoney ? "tileByCoinButton" : "tileByAdButton"))
            tileButton->gameObject().GetComponent<engine::Button>()->onClick.AddListener([live, byMoney] {
                if (live) live->TileUp(byMoney);
            });
    const engine::Ref<engine::Image>& picture = manager.spawn.starterImg;
    if (Transform* spawn = picture ? picture->transform().parent() : nullptr)
        if (auto* button = spawn->gameObject().GetComponent<engine::Button>())
            button->onClick.AddListener([live] {
                if (live) live->SpawnStarter();
            });
    auto hides = [](const engine::Ref<GameObject>& control, const engine::Ref<GameObject>& panel) {
        if (auto* button = control ? control->GetComponent<engine::Button>() : nullptr)
            button->onClick.AddListener([panel] {
                if (panel) panel->SetActive(false);
            });
    };
    hides(boosts.noThanksToNewTile, boosts.lackOfSpacePanel);
    if (Transform* close =
            boosts.sleepyUI ? boosts.sleepyUI->transform().Find("sleepyCard/sleepyCloseButton") : nullptr)
        hides(&close->gameObject(), boosts.sleepyUI);
}

// ---------------------------------------------------------------- shiny offer

// The showcase stands far off the board, where the main camera never looks; its own camera sees
// the species' shiny model turn on a plinth.
constexpr Vec3 kShowcasePoint{60, 0, 0};

// Uses the template's shinyMat and starts inactive, as the models all stand on the same spot and
// would overlap if shown together.
GameObject* BuildShowcaseModel(World& world, Transform& stage, const Monster& species) {
    GameObject* model = Child(world, "shiny_" + std::string(ToString(species.monsterName)), stage);
    auto* mesh = model->AddComponent<engine::MeshRenderer>();
    mesh->SetMesh(engine::MeshKind::Creature);
    mesh->SetCreatureArt(std::string(ToString(species.monsterName)));
    mesh->SetMaterial(species.shinyMat);
    model->AddComponent<engine::Animator>()->Play("Idle");
    model->SetActive(false);
    return model;
}

ShinyManager* BuildShinyManager(World& world, const ShinyTuning& tuning, KelmManager& manager) {
    auto* shiny = world.CreateObject("shinyManager")->AddComponent<ShinyManager>();
    shiny->host = &manager;
    shiny->shinyRates.assign(tuning.shinyRates.begin(), tuning.shinyRates.end());
    shiny->shinyBreedMax.assign(tuning.shinyBreedMax.begin(), tuning.shinyBreedMax.end());
    shiny->priceFactor = tuning.shinyPriceFactor;
    shiny->declineDelaySeconds = tuning.declineDelaySeconds;
    shiny->shinyUI = NamedObject(world, "shinyUI");
    shiny->loseItBtn = NamedObject(world, "loseItBtn");
    shiny->watchVideoBtn = NamedObject(world, "watchVideoBtn");
    shiny->buyShinyBtn = NamedObject(world, "buyShinyBtn");
    if (GameObject* price = NamedObject(world, "shinyBuyPriceText"))
        shiny->shinyBuyPriceText = price->GetComponent<engine::Text>();

    GameObject* stage = world.CreateObject("shinyStage");
    stage->transform().SetPosition(kShowcasePoint);
    GameObject* plinth = Child(world, "shinyPlinth", stage->transform(), {0, -0.05f, 0});
    plinth->transform().SetLocalScale({1.2f, 0.1f, 1.2f});
    AddMesh(*plinth, engine::MeshKind::Cylinder, Rgba(0.36f, 0.4f, 0.62f));
    for (const auto& entry : manager.fullMonsterList)
        shiny->shinies.emplace_back(entry ? BuildShowcaseModel(world, stage->transform(), *entry) : nullptr);
    GameObject* kamera = Child(world, "shinyKamera", stage->transform(), {0, 1.1f, -3.2f});
    kamera->transform().SetLocalEulerAngles({12, 0, 0});
    auto* view = kamera->AddComponent<engine::Camera>();
    view->SetFieldOfView(30);
    // The showcase fills the offer's window.
    if (GameObject* window = NamedObject(world, "shinyWindow")) {
        engine::Rect area = window->GetComponent<engine::RectTransform>()->WorldRect();
        Vec2 reference = engine::Canvas::SizeInUse();
        view->viewportMin = {area.x / reference.x, area.y / reference.y};
        view->viewportSize = {area.width / reference.x, area.height / reference.y};
    }
    kamera->SetActive(false);
    shiny->shinyKamera = kamera;

    engine::Ref<ShinyManager> live(shiny);
    OnClick(shiny->loseItBtn.get(), [live] {
        if (live) live->Close();
    });
    for (bool withMoney : {true, false})
        OnClick((withMoney ? shiny->buyShinyBtn : shiny->watchVideoBtn).get(), [live, withMoney] {
            if (live) live->WatchAd(withMoney);
        });
    return shiny;
}

// ---------------------------------------------------------------- extra doors

// A gate across the lap where it runs towards the player: two dark posts with coin-yellow caps
// and two striped bars between them; it pops up by its height.
constexpr float kGatePostX = 0.46f, kGatePostHeight = 0.9f;
constexpr int kGateStripes = 5;

Transform* BuildGate(World& world, const std::string& name, Transform& door) {
    const engine::Color post = Rgba(0.17f, 0.18f, 0.26f), cap = Rgba(1, 0.78f, 0.24f);
    const engine::Color stripes[2] = {Rgba(1, 0.35f, 0.37f), Rgba(1, 1, 1)};
    GameObject* vis = Child(world, name + "Vis", door);
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -kGatePostX : kGatePostX;
        std::string n = name + "Post" + std::to_string(i);
        GameObject* pole = Child(world, n, vis->transform(), {x, kGatePostHeight / 2, 0});
        pole->transform().SetLocalScale({0.14f, kGatePostHeight / 2, 0.14f});
        AddMesh(*pole, engine::MeshKind::Cylinder, post);
        GameObject* top = Child(world, n + "Cap", vis->transform(), {x, kGatePostHeight + 0.04f, 0});
        top->transform().SetLocalScale({0.22f, 0.22f, 0.22f});
        AddMesh(*top, engine::MeshKind::Sphere, cap);
    }
    const float stripe = 2 * kGatePostX / kGateStripes;
    for (int bar = 0; bar < 2; ++bar)
        for (int k = 0; k < kGateStripes; ++k) {
            Vec3 at{-kGatePostX + stripe * (static_cast<float>(k) + 0.5f), bar == 0 ? 0.68f : 0.38f, 0};
            GameObject* piece =
                Child(world, name + "Bar" + std::to_string(bar) + "Stripe" + std::to_string(k), vis->transform(), at);
            piece->transform().SetLocalScale({stripe, 0.11f, 0.07f});
            AddMesh(*piece, engine::MeshKind::Box, stripes[(k + bar) % 2]);
        }
    return &vis->transform();
}

// The unlock button stands on the track's island, between its door and the lap's middle: above the
// door it would sit under the top bar's panels, in front of it among the board's monsters. A kit
// advert button facing the camera, pressed through its collider like any scene button.
constexpr Vec2 kUnlockButtonSize{300, 110};
constexpr float kUnlockButtonInwards = 1.3f, kUnlockButtonHeight = 0.5f;

GameObject* BuildUnlockButton(World& world, const std::string& name, Transform& door, engine::Ref<GatesAB> gates,
                              const engine::StyleSheet& styles) {
    Vec3 inwards = -door.localPosition();
    inwards.y = 0;
    Vec3 on = door.localPosition() + inwards.Normalized() * kUnlockButtonInwards;
    Vec3 at = door.InverseTransformPoint(door.parent() ? door.parent()->TransformPoint(on) : on);
    GameObject* button = Child(world, name, door, {at.x, kUnlockButtonHeight, at.z});
    button->transform().SetRotation({});
    button->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    button->AddComponent<engine::BoxCollider>()->size = {kUnlockButtonSize.x * kPixelsToUnits,
                                                         kUnlockButtonSize.y * kPixelsToUnits, 0.4f};
    GameObject* label = WorldCanvas(world, name + "Label", button->transform(), {0, 0, 0}, kUnlockButtonSize);
    engine::BuildWidget(world,
                        engine::StyledWidget(styles, name + "Face", engine::WidgetKind::Image, "button.advert", {0, 0},
                                             kUnlockButtonSize),
                        label->transform());
    engine::WidgetDef text =
        engine::StyledWidget(styles, name + "Text", engine::WidgetKind::Text, "text.advert", {0, 0}, kUnlockButtonSize);
    text.textKey = "board.unlock";
    engine::BuildWidget(world, text, label->transform());
    button->AddComponent<engine::Button>()->onClick.AddListener([gates] {
        if (gates) gates->WatchForDoor();
    });
    return button;
}

struct DoorParts {
    Transform* vis;
    GameObject *door, *gate, *button;
};

// Door, gate trigger across the lap, and unlock button at `at` on the track, turned by `yaw` to
// stand across the lane there.
DoorParts BuildDoor(World& world, const std::string& name, Transform& doors, Vec3 at, float yaw,
                    engine::Ref<GatesAB> gates, const engine::StyleSheet& styles) {
    GameObject* door = Child(world, name, doors, at);
    door->transform().SetLocalEulerAngles({0, yaw, 0});
    DoorParts parts{BuildGate(world, name, door->transform()), door, nullptr, nullptr};
    parts.button = BuildUnlockButton(world, name == "door2" ? "d2b" : "d3b", door->transform(), gates, styles);
    parts.gate = Child(world, name + "Collision", doors, at);
    parts.gate->transform().SetLocalEulerAngles({0, yaw, 0});
    auto* trigger = parts.gate->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->center = {0, 0.5f, 0};
    trigger->size = {0.9f, 1, 0.3f};
    parts.gate->AddComponent<GateCollision>();
    return parts;
}

// Almost at the bend's back end: the back row's badges stand on the lap's front half.
Vec3 NearTheEnd(Vec3 a, Vec3 b) { return a + (b - a) * 0.95f; }
// Turned to stand across the lane running from a to b.
float YawAcross(Vec3 a, Vec3 b) { return std::atan2(b.x - a.x, b.z - a.z) * engine::kRadToDeg + 90; }

// Door 2 stands on the lap's back left bend, door 3 on its back right one: there the camera sees a
// gate across the lane nearly from the front, whole, away from the screen's edges and from the
// board's badges, with its unlock button beside it on the island.

void BuildDoors(World& world, const DoorTuning& tuning, RunArea& track, KelmManager& manager,
                const engine::StyleSheet& styles) {
    GameObject* doors = Child(world, "gatesAB", track.transform());
    auto* gates = doors->AddComponent<GatesAB>();
    gates->host = &manager;
    gates->showInterval = tuning.showInterval;
    gates->door3DelaySeconds = tuning.door3DelaySeconds;
    gates->retrySeconds = tuning.retrySeconds;
    gates->popSeconds = tuning.popSeconds;
    std::vector<Vec3> lap = LapPoints();
    DoorParts two = BuildDoor(world, "door2", doors->transform(), NearTheEnd(lap[5], lap[4]),
                              YawAcross(lap[4], lap[5]), gates, styles);
    DoorParts three = BuildDoor(world, "door3", doors->transform(), NearTheEnd(lap[1], lap[2]),
                                YawAcross(lap[1], lap[2]), gates, styles);
    gates->door2Vis = two.vis;
    gates->door2 = two.door;
    gates->door2Collision = two.gate;
    gates->d2b = two.button;
    gates->door3Vis = three.vis;
    gates->door3 = three.door;
    gates->door3Collision = three.gate;
    gates->d3b = three.button;
    for (GameObject* part : {two.door, two.gate, three.door, three.gate}) part->SetActive(false);
}

}  // namespace

// The shiny look keeps the species' own colours, so that it reads on every palette; the renderer
// adds a moving glint and a bright rim.
engine::Material ShinyMaterial(const std::string& species) {
    engine::Material shiny("monster/" + species + "/shiny");
    shiny.SetFloat("_Shiny", 1);
    return shiny;
}

engine::MeshRenderer* AddMesh(GameObject& object, engine::MeshKind kind, engine::Color color) {
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(kind);
    engine::Material material;
    material.SetColor(color);
    renderer->SetMaterial(material);
    return renderer;
}

// Maps channels of 0 to 255 to 0 to 1, with full opacity: 255 becomes 1 and 51 becomes 0.2.
engine::Color ToColor(Rgb c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; }

void BuildBoardScene(World& world, const GameData& data, KelmManager& manager) {
    manager.sounds = KeptOrNewSoundManager(world);
    manager.haptics = world.CreateObject("hapticController")->AddComponent<HapticController>();
    const Tuning& tuning = data.content.tuning;
    manager.runArea = BuildTrack(world, tuning.run, manager);
    float tallest = 0;  // the largest art at its stage's top
    for (const SpeciesData& s : data.content.species) tallest = std::max(tallest, s.art.size * tuning.monster.growthLast);
    manager.tileManager =
        BuildBoard(world, tuning.board, tuning.run.tilesPerRunner, std::max(tallest, 0.01f), manager, data.styles);
    for (const auto& entry : manager.fullMonsterList)
        if (Monster* monster = entry.get()) DressTemplate(world, *monster, ArtOf(data.content, monster->monsterName));
    manager.shinyManager = BuildShinyManager(world, tuning.shiny, manager);
    BuildDoors(world, tuning.doors, *manager.runArea, manager, data.styles);
    WireButtons(world, manager);
}

}  // namespace lapmon
