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

constexpr float kTileSize = 1.4f;
constexpr float kTileHeight = 0.2f;
constexpr float kColumnStep = 1.6f;
// Seen through the board camera, the front row clears the quick-battle button, the back row's
// heads reach the track, and the tallest runner at the track's far side stays below the top panels.
constexpr float kBackRowZ = -0.6f;
constexpr float kFrontRowZ = -2.4f;
constexpr Vec3 kTrackCentre{0, 0, 3.0f};
constexpr Vec3 kTrackSize{6.6f, 0.1f, 2.6f};
// The lap keeps this far inside the track's edge.
constexpr float kPathInset = 0.4f;
// Creature meshes are about one unit tall; the looks shrink them to the level's size.
constexpr float kCreatureMeshScale = 10;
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
    return sounds;
}

// ---------------------------------------------------------------- track and board

// A rounded loop inside the track's edge, counter-clockwise seen from above; it ends where it
// starts, so that one lap runs on into the next.
std::vector<Vec3> LapPoints() {
    float x = kTrackSize.x / 2 - kPathInset;
    float z = kTrackSize.z / 2 - kPathInset;
    float y = kTrackSize.y;
    float bend = x - z;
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

RunArea* BuildTrack(World& world, const RunTuning& tuning, KelmManager& host) {
    GameObject* track = world.CreateObject(kTrackName);
    track->SetLayer(kGroundLayer);
    track->SetTag("RunArea");
    track->transform().SetPosition(kTrackCentre);
    auto* area = track->AddComponent<engine::BoxCollider>();
    area->center = {0, kTrackSize.y / 2, 0};
    area->size = kTrackSize;
    GameObject* surface = Child(world, "trackSurface", track->transform(), {0, kTrackSize.y / 2, 0});
    surface->transform().SetLocalScale(kTrackSize);
    AddMesh(*surface, engine::MeshKind::Box, Rgba(0.78f, 0.52f, 0.36f));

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
GameObject* BuildCard(World& world, Tile& tile, const std::string& n) {
    GameObject* card = Child(world, "monsterReturnPart" + n, tile.transform(), {0, kTileHeight, 0});
    auto* press = card->AddComponent<engine::BoxCollider>();
    press->center = {0, 0.4f, 0};
    press->size = {kTileSize, 0.8f, kTileSize};
    card->AddComponent<TileReturn>(&tile);
    GameObject* panel = WorldCanvas(world, "monsterCard" + n, card->transform(), {0, 0.5f, 0}, {140, 140});
    panel->AddComponent<engine::Image>()->SetColor(Rgba(0.12f, 0.16f, 0.28f, 0.85f));
    GameObject* picture = Widget(world, "monsterImg" + n, panel->transform(), {0, 15}, {100, 100});
    tile.monsterImg = picture->AddComponent<engine::Image>();
    GameObject* level = Widget(world, "monsterLevelText" + n, panel->transform(), {0, -50}, {140, 36});
    tile.monsterLevelText = AddLabel(*level, 26);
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
    target->size = {kTileSize, kTileHeight, kTileSize};
    part->AddComponent<TileMerge>()->myTile = &tile;
    GameObject* rim = Child(world, "monsterMergeRim" + n, part->transform(), {0, kTileHeight + 0.01f, 0});
    rim->transform().SetLocalScale({kTileSize * 0.9f, 0.02f, kTileSize * 0.9f});
    AddMesh(*rim, engine::MeshKind::Cylinder, Rgba(1, 0.84f, 0.4f));
    part->SetActive(false);
    return part;
}

Tile* BuildTile(World& world, Transform& board, int id, KelmManager& host) {
    std::string n = std::to_string(id);
    GameObject* object = Child(world, "tile" + n, board);
    auto* tile = object->AddComponent<Tile>();
    tile->host = &host;
    tile->tileID = id;
    GameObject* slab = Child(world, "tileSlab" + n, object->transform(), {0, kTileHeight / 2, 0});
    slab->transform().SetLocalScale({kTileSize, kTileHeight, kTileSize});
    AddMesh(*slab, engine::MeshKind::Box, Rgba(0.55f, 0.78f, 0.45f));
    tile->monsterParent = &Child(world, "monsterParent" + n, object->transform(), {0, kTileHeight, 0})->transform();
    tile->monsterMergePart = BuildMergePart(world, *tile, n);
    tile->monsterReturnPart = BuildCard(world, *tile, n);
    return tile;
}

// Two rows; the back row takes the larger half of the tiles.
std::vector<Vec3> LayoutPositions(int count) {
    std::vector<Vec3> positions;
    auto row = [&positions](int tiles, float z) {
        for (int i = 0; i < tiles; ++i)
            positions.push_back({(static_cast<float>(i) - static_cast<float>(tiles - 1) / 2) * kColumnStep, 0, z});
    };
    row((count + 1) / 2, kBackRowZ);
    row(count / 2, kFrontRowZ);
    return positions;
}

// One layout for every tile count the content allows, and a tile for each place.
TileManager* BuildBoard(World& world, const BoardTuning& tuning, int tilesPerRunner, KelmManager& host) {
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
        for (size_t i = 0; i < positions.size(); ++i)
            Child(world, name + "_" + std::to_string(i), layout->transform(), positions[i]);
        layout->SetActive(false);
        manager->tilePositionsParents.emplace_back(&layout->transform());
    }
    for (int id = 0; id < tuning.maxTiles; ++id) {
        Tile* tile = BuildTile(world, board->transform(), id, host);
        tile->gameObject().SetActive(false);
        manager->tiles.emplace_back(tile);
    }
    return manager;
}

// ---------------------------------------------------------------- the monsters' looks

SpeciesArt ArtOf(const Content& content, MonsterName name) {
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
    look->transform().SetLocalScale({monster.initialScale, monster.initialScale, monster.initialScale});
    GameObject* body = Child(world, name + "Body", look->transform());
    body->transform().SetLocalScale({kCreatureMeshScale, kCreatureMeshScale, kCreatureMeshScale});
    auto* mesh = body->AddComponent<engine::MeshRenderer>();
    mesh->SetMesh(engine::MeshKind::Creature);
    mesh->SetCreatureArt(std::string(ToString(monster.monsterName)));
    mesh->SetMaterial(material);
    renderer = mesh;
    return look;
}

// The head display: a badge with the level, the level bar, and the sleep bar in its place.
constexpr Vec2 kHudSize{130, 46};
// Seen through the board camera, a front-row monster this tall stops short of the feet of the
// row behind; taller levels keep this size on the tile (they run at their full size).
constexpr float kTallestOnTile = 1.25f;
// A creature's head, ears and horns rise at most this far above its art size.
constexpr float kArtHeadroom = 1.35f;
// The dragged monster floats this high over the tile's top; its shadow stays on the ground.
constexpr float kDragLift = 0.3f;

void BuildHeadDisplay(World& world, Monster& monster, MonsterLook& look) {
    GameObject* hud = WorldCanvas(world, "hud", monster.transform(), {}, kHudSize);
    look.hud = hud->GetComponent<engine::Canvas>();
    GameObject* levelBar = Widget(world, "levelBar", hud->transform(), {0, 0}, kHudSize);
    auto* badge = Widget(world, "levelBadge", levelBar->transform(), {-40, 0}, {46, 46})->AddComponent<engine::Image>();
    badge->SetRaycastTarget(false);
    look.levelBadge = badge;
    monster.levelUpFill = AddBar(world, *Widget(world, "levelUpFill", levelBar->transform(), {24, 0}, {76, 16}),
                                 Rgba(0.56f, 0.89f, 0.53f));
    monster.levelText = AddLabel(*Widget(world, "levelText", levelBar->transform(), {-40, 0}, {70, 46}), 26);
    monster.levelText->SetAlignment(engine::TextAnchor::MiddleCenter);
    GameObject* pop = Widget(world, "levelUpPop", hud->transform(), {0, 0}, {220, 50});
    look.levelUpPop = AddLabel(*pop, 34);
    look.levelUpPop->SetColor(Rgba(1, 0.86f, 0.3f));
    look.levelUpPop->SetAlignment(engine::TextAnchor::MiddleCenter);
    pop->SetActive(false);
    GameObject* sleeping = Widget(world, "Sleeping", hud->transform(), {0, 0}, kHudSize);
    sleeping->AddComponent<engine::CanvasGroup>();
    AddBar(world, *Widget(world, "sleepFill", sleeping->transform(), {24, 0}, {76, 16}), Rgba(0.49f, 0.7f, 1));
    GameObject* sleep = Child(world, "sleep", monster.transform(), {0, 1.2f, 0});
    auto* zzz = sleep->AddComponent<engine::ParticleSystem>();
    zzz->SetKind(engine::ParticleKind::Puff);
    // White puffs vanish against the pale board.
    zzz->SetStartColor(Rgba(0.45f, 0.5f, 0.95f));
    zzz->SetLoop(true);
    sleep->SetActive(false);
}

// A dark disc on the ground under the dragged monster.
GameObject* BuildDragShadow(World& world, Monster& monster) {
    GameObject* shadow = Child(world, "dragShadow", monster.transform(), {0, -kDragLift + 0.05f, 0});
    shadow->transform().SetLocalScale({0.9f, 0.01f, 0.9f});
    AddMesh(*shadow, engine::MeshKind::Cylinder, Rgba(0.05f, 0.1f, 0.05f, 0.3f));
    shadow->SetActive(false);
    return shadow;
}

void DressTemplate(World& world, Monster& monster, const SpeciesArt& art) {
    // A press on the monster starts its drag; the collider is off the ground layer, so the
    // pointer ray that places the drag passes through it.
    auto* body = monster.gameObject().AddComponent<engine::BoxCollider>();
    body->center = {0, 0.6f, 0};
    body->size = {1, 1.2f, 1};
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
    look->heightPerScale = kArtHeadroom * art.size * kCreatureMeshScale;
    monster.maxTileScale = kTallestOnTile / look->heightPerScale;
    look->dragShadow = BuildDragShadow(world, monster);
    engine::ParticleSystem* burst =
        Effect(world, "mergeBurst", monster.transform(), engine::ParticleKind::Burst, Rgba(1, 0.86f, 0.35f), 0.22f);
    burst->SetEmissionRate(0);
    burst->SetStartLifetime(0.6f);
    burst->transform().SetLocalPosition({0, 0.5f, 0});
    look->mergeBurst = burst;
    BuildHeadDisplay(world, monster, *look);
}

// ---------------------------------------------------------------- buttons

// A press on the button calls the manager's operation.
void OnClick(Transform* button, engine::Ref<KelmManager> live, void (KelmManager::*operation)()) {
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
        Vec2 reference = engine::Canvas::kReferenceResolution;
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

// An arch across the lap where it runs towards the player; it pops up by its height.
Transform* BuildArch(World& world, const std::string& name, Transform& door, engine::Color colour) {
    GameObject* vis = Child(world, name + "Vis", door);
    for (float side : {-0.42f, 0.42f}) {
        GameObject* post = Child(world, name + "Post", vis->transform(), {side, 0.45f, 0});
        post->transform().SetLocalScale({0.18f, 0.9f, 0.18f});
        AddMesh(*post, engine::MeshKind::Box, colour);
    }
    GameObject* lintel = Child(world, name + "Lintel", vis->transform(), {0, 0.95f, 0});
    lintel->transform().SetLocalScale({1.06f, 0.2f, 0.22f});
    AddMesh(*lintel, engine::MeshKind::Box, colour);
    return &vis->transform();
}

// The unlock button stands on the track in front of its door, towards the lap's middle: above the
// door it would sit under the top bar's panels. Pressed through its collider like any scene button.
GameObject* BuildUnlockButton(World& world, const std::string& name, Transform& door, engine::Ref<GatesAB> gates) {
    float inwards = door.localPosition().x > 0 ? -1.0f : 1.0f;
    GameObject* button = Child(world, name, door, {inwards * 0.7f, 0.35f, -1.0f});
    button->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    AddMesh(*button, engine::MeshKind::Sphere, Rgba(0.3f, 0.49f, 1));
    button->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    GameObject* label = WorldCanvas(world, name + "Label", button->transform(), {0, 1.1f, 0}, {220, 70});
    AddLabel(*Widget(world, name + "Text", label->transform(), {0, 0}, {220, 70}), 44)->SetTextKey("board.unlock");
    button->AddComponent<engine::Button>()->onClick.AddListener([gates] {
        if (gates) gates->WatchForDoor();
    });
    return button;
}

struct DoorParts {
    Transform* vis;
    GameObject *door, *gate, *button;
};

// Door, gate trigger across the lap, and unlock button at `at` on the track.
DoorParts BuildDoor(World& world, const std::string& name, Transform& doors, Vec3 at, engine::Ref<GatesAB> gates) {
    GameObject* door = Child(world, name, doors, at);
    DoorParts parts{BuildArch(world, name, door->transform(), Rgba(0.98f, 0.74f, 0.2f)), door, nullptr, nullptr};
    parts.button = BuildUnlockButton(world, name == "door2" ? "d2b" : "d3b", door->transform(), gates);
    parts.gate = Child(world, name + "Collision", doors, at);
    auto* trigger = parts.gate->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->center = {0, 0.5f, 0};
    trigger->size = {0.9f, 1, 0.3f};
    parts.gate->AddComponent<GateCollision>();
    return parts;
}

// Door 2 stands on the lap's left bend, door 3 on its right one.
void BuildDoors(World& world, const DoorTuning& tuning, RunArea& track, KelmManager& manager) {
    GameObject* doors = Child(world, "gatesAB", track.transform());
    auto* gates = doors->AddComponent<GatesAB>();
    gates->host = &manager;
    gates->showInterval = tuning.showInterval;
    gates->door3DelaySeconds = tuning.door3DelaySeconds;
    gates->retrySeconds = tuning.retrySeconds;
    gates->popSeconds = tuning.popSeconds;
    std::vector<Vec3> lap = LapPoints();
    DoorParts two = BuildDoor(world, "door2", doors->transform(), lap[5], gates);
    DoorParts three = BuildDoor(world, "door3", doors->transform(), lap[1], gates);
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

engine::Color ToColor(Rgb c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; }

void BuildBoardScene(World& world, const GameData& data, KelmManager& manager) {
    manager.sounds = KeptOrNewSoundManager(world);
    manager.haptics = world.CreateObject("hapticController")->AddComponent<HapticController>();
    const Tuning& tuning = data.content.tuning;
    manager.runArea = BuildTrack(world, tuning.run, manager);
    manager.tileManager = BuildBoard(world, tuning.board, tuning.run.tilesPerRunner, manager);
    for (const auto& entry : manager.fullMonsterList)
        if (Monster* monster = entry.get()) DressTemplate(world, *monster, ArtOf(data.content, monster->monsterName));
    manager.shinyManager = BuildShinyManager(world, tuning.shiny, manager);
    BuildDoors(world, tuning.doors, *manager.runArea, manager);
    WireButtons(world, manager);
}

}  // namespace lapmon
