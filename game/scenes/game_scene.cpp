/*
 * Builds a whole game scene in one call: viewpoints, camera, ground, interface, the manager with
 * its settings and monster templates, and then the board and the scenes around it. The manager is
 * the hub: widgets are looked up by name in an index over the canvas and stored in the manager's
 * view structs, and the later builders receive that same manager and index. The order in
 * BuildGameScene matters, since the lens marker and the first minutes read the track and tiles
 * from the manager, and the templates must exist before a picture is taken from them.
 * GameSceneWidgets is the matching list of the widgets the interface has to offer.
 */
#include "game/scenes/game_scene.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/feedback_layer.h"
#include "engine/ui/rolling_number.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/launch/fov_adjust.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/game_feedback.h"
#include "game/scenes/battle_scene.h"
#include "game/scenes/board_scene.h"
#include "game/scenes/first_minutes_scene.h"
#include "game/scenes/progression_scene.h"
#include "game/scenes/widget_index.h"

namespace lapmon {
namespace {

// An empty object that only holds a pose; the angles are in degrees.
engine::GameObject* Viewpoint(engine::World& world, const char* name, engine::Vec3 position, engine::Vec3 euler) {
    engine::GameObject* point = world.CreateObject(name);
    point->transform().SetPosition(position);
    point->transform().SetEulerAngles(euler);
    return point;
}

// Works in two passes: the first makes one template for each catalogue entry, the second links
// each to its next stage. The list keeps the order of the scene's catalogue, and other code picks
// monsters by that position.
std::vector<engine::Ref<Monster>> BuildCatalogue(engine::World& world, const GameData& data,
                                                 const SceneCatalogue& scene, BoardHost& host) {
    // Templates wait under an inactive root; copies made from them are placed elsewhere and run.
    engine::GameObject* root = world.CreateObject("monsterTemplates");
    // Switched off while still empty, so that each template is inactive from the moment it is
    // made.
    root->SetActive(false);
    std::vector<engine::Ref<Monster>> list;
    const MonsterTuning& tuning = data.content.tuning.monster;
    for (int species : scene.catalogue) {
        // Two numberings meet here: species counts in the content's full table, while a template's
        // place in the list counts in this scene's catalogue. A catalogue of 5, 6, 7 puts species
        // 5 at list position 0.
        const SpeciesData& s = data.content.species[species];
        auto* monster = world.CreateObject(s.name, &root->transform())->AddComponent<Monster>();
        monster->host = &host;
        // The cast takes the table's position as the enum's value, so MonsterName and the
        // content's species have to stay in the same order.
        monster->monsterName = static_cast<MonsterName>(species);
        monster->monsterNameText = s.displayName;
        monster->finalMonster = s.finalMonster;
        monster->stageNo = s.stage;
        monster->levelno = s.levelno;
        monster->evolutionLevel = s.evolutionLevel;
        monster->startingLevel = s.startingLevel;
        monster->earningPerRound = s.earningPerRound;
        monster->earningPerLevel = s.earningPerLevel;
        // Picture names are built from the species' internal name; the display name can change
        // without touching the art.
        monster->myMonsterSprite = "monster/" + s.name + "/full";
        monster->myHeadSprite = "monster/" + s.name + "/head";
        monster->myShinySprite = "monster/" + s.name + "/shinyFull";
        monster->expMultiplier = tuning.expMultiplier;
        monster->artSize = s.art.size;
        monster->growthFirst = tuning.growthFirst;
        monster->growthLast = tuning.growthLast;
        monster->detailSteps = tuning.detailSteps;
        // A monster starts fully rested, with all the payouts it can make before it sleeps.
        monster->exhaustRemaining = tuning.payoutsBeforeSleep;
        monster->payoutsBeforeSleep = tuning.payoutsBeforeSleep;
        monster->payoutLevelCap = tuning.payoutLevelCap;
        monster->restPerSecond = tuning.restPerSecond;
        list.emplace_back(monster);
    }
    // Runs once the list is complete, because a next stage may stand later in it. The map holds
    // list positions, with a negative number for none: 1, 2, -1 links the first to the second and
    // the second to the third, which stays last. It needs an entry for each template.
    for (size_t i = 0; i < list.size(); ++i)
        if (int next = scene.nextEvoMap[i]; next >= 0) list[i]->nextEvolution = list[next];
    return list;
}

// Sets each field of a view to the widget of that name: the object itself, or its component T.
template <class T, class View>
void Wire(View& view, const WidgetIndex& ui,
          std::initializer_list<std::pair<engine::Ref<T> View::*, const char*>> fields) {
    // Each row pairs a pointer to a member with a widget's name, and the member is set through
    // that pointer. T has to be given in the call, and a single call can only fill fields of that
    // one type, which is why the functions below call it once per type.
    for (auto [field, name] : fields) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            view.*field = ui.Object(name);
        else
            view.*field = ui.Get<T>(name);
    }
}

SpawnView WireSpawn(const WidgetIndex& ui) {
    using V = SpawnView;
    V v;
    Wire<engine::Text>(v, ui,
                       {{&V::coinMainText, "coinMainText"},
                        {&V::coinPerSpawnText, "coinPerSpawnText"},
                        {&V::starterLevelText, "starterLevelText"}});
    Wire<engine::Image>(v, ui, {{&V::starterImg, "starterImg"}, {&V::fightFill, "fightFill"}});
    // Taken as a rectangle, though GameSceneWidgets asks for this widget as a button.
    v.fightButton = ui.Get<engine::RectTransform>("fightButton");
    return v;
}

BoostsView WireBoosts(const WidgetIndex& ui, const engine::StyleSheet& styles) {
    using V = BoostsView;
    V v;
    Wire<engine::GameObject>(v, ui,
                             {{&V::speedUpText, "speedUpText"},
                              {&V::lackOfSpacePanel, "lackOfSpacePanel"},
                              {&V::noThanksToNewTile, "noThanksToNewTile"},
                              {&V::sleepyUI, "sleepyUI"}});
    Wire<engine::Text>(v, ui,
                       {{&V::coinForSpeedUpText, "coinForSpeedUpText"},
                        {&V::runnerCountText, "runnerCountText"},
                        {&V::coinForTileText, "coinForTileText"}});
    v.fasterBarFill = ui.Get<engine::Image>("fasterBarFill");
    v.speedUpFace = ui.Get<engine::Image>("speedUpButton");
    // The price colour is whatever the layout gave the button's face, so it must be read after
    // speedUpFace is set and before anything recolours the button. The advert colour has no widget
    // to be read from and comes from the style sheet.
    v.speedUpPriceColor = v.speedUpFace->color();
    v.speedUpAdvertColor = styles.Colour("advert");
    return v;
}

EvolutionView WireEvolution(const WidgetIndex& ui) {
    using V = EvolutionView;
    V v;
    v.evolutionUI = ui.Object("evolutionUI");
    Wire<engine::Image>(v, ui,
                        {{&V::preSprite, "preSprite"},
                         {&V::nextSprite, "nextSprite"},
                         {&V::preWhite, "preWhite"},
                         {&V::nextWhite, "nextWhite"}});
    v.evolutionText = ui.Get<engine::Text>("evolutionText");
    return v;
}

ScreensView WireScreens(const WidgetIndex& ui) {
    using V = ScreensView;
    V v;
    Wire<engine::GameObject>(v, ui,
                             {{&V::levelUI, "levelUI"},
                              {&V::battleUI, "battleUI"},
                              {&V::afterMatchUI, "afterMatchUI"},
                              {&V::waitForUpdatesUI, "waitForUpdatesUI"},
                              {&V::lineCompleteUI, "lineCompleteUI"},
                              {&V::resultCard, "resultCard"}});
    v.lineCompleteText = ui.Get<engine::Text>("lineCompleteText");
    v.lineCompletePicture = ui.Get<engine::Image>("lineCompletePicture");
    v.resultText = ui.Get<engine::Text>("resultText");
    v.resultPicture = ui.Get<engine::Image>("resultPicture");
    v.resultWinnerText = ui.Get<engine::Text>("resultWinnerText");
    return v;
}

// These two colours come from the content's tuning, not from the style sheet, and are converted to
// the engine's colour type.
TopBarView WireTopBar(const WidgetIndex& ui, const InterfaceColours& colours) {
    using V = TopBarView;
    V v;
    Wire<engine::Image>(v, ui,
                        {{&V::stage1img, "stage1img"},
                         {&V::stage2img, "stage2img"},
                         {&V::stage3img, "stage3img"},
                         {&V::stage2bo, "stage2bo"},
                         {&V::evoLineFillBar, "evoLineFillBar"}});
    Wire<engine::Text>(
        v, ui, {{&V::stage2evoLevelText, "stage2evoLevelText"}, {&V::stage3evoLevelText, "stage3evoLevelText"}});
    Wire<engine::Slider>(v, ui, {{&V::evoBar1Fill, "evoBar1Fill"}, {&V::evoBar2Fill, "evoBar2Fill"}});
    v.lockedColor = ToColor(colours.lockedColor);
    v.evolutionLineFillColor = ToColor(colours.evolutionLineFillColor);
    return v;
}

CollectionBookView WireCollectionBook(const WidgetIndex& ui) {
    CollectionBookView v;
    // Kept as a transform, because the slots are reached as its direct children, in their order.
    v.slotsParent = &ui.Object("slotsParent")->transform();
    // Each slot's frame lights only when the line reaches it.
    for (engine::Transform* slot : v.slotsParent->children())
        if (auto* frame = slot->gameObject().GetComponent<engine::Image>()) frame->SetEnabled(false);
    v.collectionBook = &ui.Object("collectionBook")->transform();
    v.newMonsterNotification = ui.Object("newMonsterNotification");
    // GameSceneWidgets lists this one among widgets of any kind, so its text is fetched from the
    // object and not through Get.
    v.collectionCount = ui.Object("collectionCount")->GetComponent<engine::Text>();
    return v;
}

// Replaces the manager's six views whole, so anything written into a view before this call is
// lost.
void WireInterface(KelmManager& m, const WidgetIndex& ui, const Tuning& tuning, const engine::StyleSheet& styles) {
    m.spawn = WireSpawn(ui);
    m.boosts = WireBoosts(ui, styles);
    m.evolution = WireEvolution(ui);
    m.screens = WireScreens(ui);
    m.topBar = WireTopBar(ui, tuning.colours);
    m.collection = WireCollectionBook(ui);
}

// A marker on the camera where the track's far outer corner stands when the scene starts: drawn
// by no camera once the first frame is, it widens the lens, and goes either way. The renderer it
// is judged by draws nothing.
void AttachFovAdjust(engine::World& world, engine::GameObject& camera, const RunArea& track) {
    // The track's box collider must exist by now, which makes this a step for after the board is
    // built.
    const auto* area = track.GetComponent<engine::BoxCollider>();
    engine::GameObject* marker = world.CreateObject("fovMarker", &camera.transform());
    // The collider's centre plus half its size is the corner with the greatest x, y and z: a box
    // of size 2, 1, 4 around the origin gives 1, 0.5, 2. The position is set in world space though
    // the marker hangs under the camera, so it marks the corner as seen from the camera's starting
    // pose.
    marker->transform().SetPosition(track.transform().TransformPoint(area->center + area->size * 0.5f));
    marker->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
    marker->AddComponent<FOVAdjust>()->Invoke(&FOVAdjust::AdjustFOV, 0);
}

// The answers to every action, on the layer drawn over the whole interface; the counter's label
// rolls. The end panel leads back to the board or into the finished book.
void BuildFeedback(engine::World& world, const WidgetIndex& ui, const Tuning& tuning, KelmManager& manager,
                   engine::Transform& camera) {
    auto* answers = world.CreateObject("gameFeedback")->AddComponent<GameFeedback>();
    answers->manager = &manager;
    answers->layer = ui.Object("feedbackLayer")->AddComponent<engine::FeedbackLayer>();
    // Sits on the same object as the coin text that WireSpawn handed to the manager, so both work
    // on one label.
    answers->counter = ui.Object("coinMainText")->AddComponent<engine::RollingNumber>();
    answers->coinIcon = ui.Get<engine::Image>("coinIcon");
    answers->spawnButton = ui.Get<engine::RectTransform>("spawnButton");
    // The camera itself is shaken, while the manager holds the rig above it. The two movements act
    // on different transforms and don't overwrite each other.
    answers->shaken = &camera;
    answers->tuning = tuning.feedback;
    // Taken from the boost settings, so the feedback works with the same speed as the boost
    // itself.
    answers->speedUpScale = tuning.boosts.speedUpTimeScale;
    // The link goes both ways: the feedback knows its manager, and the manager calls on the
    // feedback.
    manager.feedback = answers;
    engine::Ref<KelmManager> live(&manager);
    // The Ref and the panel are both tested at the press, as either may be gone by then.
    ui.Get<engine::Button>("endBackButton")->onClick.AddListener([live] {
        if (live && live->screens.waitForUpdatesUI) live->screens.waitForUpdatesUI->SetActive(false);
    });
    // The end panel is hidden first, so that it doesn't cover the book.
    ui.Get<engine::Button>("endBookButton")->onClick.AddListener([live] {
        if (!live) return;
        if (live->screens.waitForUpdatesUI) live->screens.waitForUpdatesUI->SetActive(false);
        live->OpenCollectionBook();
    });
}

}  // namespace

void BuildGameScene(engine::World& world, const GameData& data, const std::string& sceneName) {
    const SceneCatalogue* scene = data.content.FindScene(sceneName);
    // A name without a catalogue is a mistake in the program or its data; it stops here, before
    // any object has been made.
    if (!scene) throw std::logic_error("no catalogue for scene " + sceneName);

    // The board is seen from far away through a narrow lens, which flattens it like a board game.
    engine::GameObject* areaCamPoint = Viewpoint(world, "areaCamPoint", {0, 95, -95}, {45, 0, 0});
    // From 33 back, a pitch of 20 degrees drops the view by about 33 * tan 20 = 12, so from 14 up
    // it looks at a point about 2 above the arena's centre.
    engine::GameObject* battleCamPoint = Viewpoint(world, "battleCamPoint", kBattleArenaCentre + engine::Vec3{0, 14, -33}, {20, 0, 0});
    engine::GameObject* rig = world.CreateObject("kameraObject");
    // The rig starts on the board's viewpoint. From 95 up and 95 back at 45 degrees down, the view
    // meets the ground at the origin, about 134 units away, which is the distance at which the
    // first minutes hang their rain; move one and the other has to follow.
    rig->transform().SetPosition(areaCamPoint->transform().position());
    rig->transform().SetRotation(areaCamPoint->transform().rotation());
    engine::GameObject* cameraObject = world.CreateObject("Main Camera", &rig->transform());
    // The camera has to stand here before the later builders run, as the first minutes find it
    // through engine::Camera::main().
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->SetFieldOfView(5.5f);

    // A finite slab, so that a pointer beyond the playing field hits nothing.
    engine::GameObject* ground = world.CreateObject("ground");
    ground->SetLayer(kGroundLayer);
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* slab = ground->AddComponent<engine::BoxCollider>();
    // Centred half a unit below zero and 1 high, the slab has its top exactly at height 0. It
    // reaches from -20 to 20 in x and from -30 to 30 in z.
    slab->size = {40, 1, 60};

    engine::GameObject* canvas = engine::BuildLayout(world, data.gameLayout);
    // The index covers the canvas just built, and the builders below share it.
    WidgetIndex ui(*canvas, data.gameLayout, GameSceneWidgets());

    auto* manager = world.CreateObject("KelmManager")->AddComponent<KelmManager>();
    // A mask with one bit per layer, not the layer's number: layer 3 would give 8.
    manager->groundLayer = 1 << kGroundLayer;
    // The manager gets the rig, not the camera below it, and so moves both together.
    manager->kameraObject = &rig->transform();
    manager->areaCamPoint = &areaCamPoint->transform();
    manager->battleCamPoint = &battleCamPoint->transform();
    const Tuning& tuning = data.content.tuning;
    manager->economy = tuning.economy;
    manager->boostTuning = tuning.boosts;
    manager->offers.SetGap(tuning.offers.offerGapSeconds);
    // Only the starting price. It is a field of its own beside the economy settings, so it can
    // change in play while they stay as loaded.
    manager->coinPerSpawn = tuning.economy.startPrice;
    manager->levelUpPerTotalSpawnCount = tuning.economy.levelUpPerTotalSpawnCount;
    manager->nameToIndexMap.assign(scene->nameToIndexMap.begin(), scene->nameToIndexMap.end());
    // The same map that BuildCatalogue uses to link the templates, so the manager's copy counts in
    // positions of fullMonsterList too.
    manager->nextEvoMap.assign(scene->nextEvoMap.begin(), scene->nextEvoMap.end());
    // Has to come before the first minutes, which take the skip offer's picture from this list.
    manager->fullMonsterList = BuildCatalogue(world, data, *scene, *manager);
    WireInterface(*manager, ui, tuning, data.styles);
    // Gives the manager its track and tiles. The next two calls use them unchecked, so neither can
    // move above this line.
    BuildBoardScene(world, data, *manager);
    AttachFovAdjust(world, *cameraObject, *manager->runArea);
    BuildFirstMinutes(world, data, *manager, ui);
    BuildBattleScene(world, data, *scene, ui, *manager);
    BuildProgressionScene(world, data, *scene, ui, *manager);

    // The camera is passed, not the rig, so that a shake stays local to it.
    BuildFeedback(world, ui, tuning, *manager, cameraObject->transform());
}

// The list has to keep step with the builders: a widget fetched through Get as an image, text,
// button or slider belongs in the group of that type, and one used as a plain object or a
// rectangle can go under Any. A name missing here is not asked of the layout, although a builder
// may still rely on it.
const NeededWidgets& GameSceneWidgets() {
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const NeededWidgets needed{
        NeededWidgets::Any({"afterMatchUI",
                            "battleUI",
                            "blackOut",
                            "collectionBook",
                            "collectionCount",
                            "evolutionUI",
                            "feedbackLayer",
                            "gaugeBar",
                            "gaugeDial",
                            "gaugeHandle",
                            "hitBtn",
                            "infoUI",
                            "lackOfSpacePanel",
                            "levelUI",
                            "lineCompleteUI",
                            "needlePivot",
                            "newMonsterNotification",
                            "noThanksToNewTile",
                            "playersTurnUI",
                            "rainCard",
                            "rainPanel",
                            "resultCard",
                            "rivalsTurnUI",
                            "skipCard",
                            "skipOffer",
                            "skipPanel",
                            "sleepyUI",
                            "slotsParent",
                            "spawnBtnCover",
                            "spawnButton",
                            "speedUpText",
                            "starterUI",
                            "step2",
                            "step3",
                            "tutorialHand0",
                            "tutorialHand1",
                            "tutorialHand2",
                            "tutorialHand3",
                            "tutorialText0",
                            "tutorialText1",
                            "tutorialText2",
                            "tutorialText3",
                            "tutorialText4",
                            "tutorialText5",
                            "tutorialText6",
                            "tutorialUI",
                            "waitForUpdatesUI"}),
        NeededWidgets::Of<engine::Image>({"coinIcon", "evoLineFillBar", "fasterBarFill", "fightFill",
                                          "lineCompletePicture", "newMonsterImg", "nextSprite", "nextWhite", "noThx",
                                          "playerSpriteImg", "preSprite", "preWhite", "resultPicture", "rivalSpriteImg", "skipPicture", "speedUpButton",
                                          "stage1img", "stage2bo", "stage2img", "stage3img", "starterImg"}),
        NeededWidgets::Of<engine::Text>({"battleInfoText", "coinForSpeedUpText", "coinForTileText", "coinMainText",
                                         "coinPerSpawnText", "earnedText", "evolutionText", "infoText",
                                         "lineCompleteText", "playerLvlText", "playerMNameText", "resultText", "resultWinnerText",
                                         "rivalLvlText", "rivalMNameText", "runnerCountText", "stage2evoLevelText",
                                         "stage3evoLevelText", "starterLevelText"}),
        NeededWidgets::Of<engine::Button>({"endBackButton", "endBookButton", "fightButton", "get2x", "noThxB",
                                           "rainCloseBtn", "rainWatchBtn", "skipCloseBtn", "skipWatchBtn"}),
        NeededWidgets::Of<engine::Slider>({"evoBar1Fill", "evoBar2Fill", "playerFill", "rivalFill"})};
    return needed;
}

}  // namespace lapmon
