/*
 * Builds a self-contained battle scene around one CPIBattle component: camera rig, two monsters,
 * props, effects and interface. The component is the shared state; each build step creates objects
 * and leaves pointers to them in its fields, and later steps read what earlier ones stored. The
 * numbers, texture names and panel scale are therefore set first, then the camera and the monsters
 * are made, and the framing that needs both comes after them. Once built, control comes in through
 * the two attack buttons, whose listeners call the battle.
 */
#include "game/scenes/standalone_battle_scene.h"

#include <string>

#include "engine/physics/camera.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/cpi_battle.h"
#include "game/battle/fighters_in_view.h"
#include "game/battle/fx_lifetime.h"
#include "game/scenes/battle_scene.h"
#include "game/scenes/widget_index.h"

namespace lapmon {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;

// The player rests in the air on the left, the enemy stands on the right; the idle viewpoint sees
// both from the front.
constexpr Vec3 kPlayerAtFly{-1.6f, 1.6f, 0};
// Shares its height of 0.6 with the enemy's home, so that both bodies stand on the ground when the
// player is here.
constexpr Vec3 kPlayerAtBase{-1, 0.6f, 0.6f};
constexpr Vec3 kEnemyHome{1.7f, 0.6f, 1};
// Used for both the rig's start and the camIdle mark, so the scene opens exactly in the idle shot.
constexpr Vec3 kCamIdle{0, 5, -12};
constexpr Vec3 kCamIdleEuler{18, 0, 0};
// Each monster's viewpoint stands on the other's side, so that a close-up sees it from the front.
constexpr Vec3 kCamPlayer{8.3f, 3.5f, -3.2f};
constexpr Vec3 kCamEnemy{-5.7f, 4, -5.8f};
constexpr float kFieldOfView = 45;
constexpr float kMonsterScale = 1.6f;
constexpr Vec3 kRockHome{-2.3f, 0.4f, 1.8f};
// The dig runs between the fighters: x falls from 1.4, just short of the enemy at 1.7, to -0.7,
// just short of the player's attacking point at -1.
constexpr Vec3 kDigTStart{1.4f, 0.05f, 0.8f};
constexpr Vec3 kDigTEnd{-0.7f, 0.05f, 0.4f};
// Added to each fighter's home, this puts the player's panel at (-1.6, 3.8, 0) and the enemy's at
// (1.7, 2.8, 1).
constexpr Vec3 kStatusAbove{0, 2.2f, 0};
// The floor lies under both fighters, the rock and the dig's path; holes sit just on it.
constexpr Vec3 kArenaCentre{0, 0, 0.6f};
constexpr float kHoleLift = 0.01f;
// The panels' layout is in canvas pixels; this many world units a pixel, mirrored to face the camera.
constexpr Vec3 kStatusScale{-0.006f, 0.006f, 0.006f};
constexpr float kFxSeconds = 1.2f;
// Each name serves twice: as the creature art of the mesh and as the species name by which
// KeepFightersInView finds the bounds. A new look must therefore also be a species in the content.
constexpr const char* kPlayerLooks = "inferno";
constexpr const char* kEnemyLooks = "fleeck";  // a teen, as its level says

// These colours are only handed to the battle's fields; no object is painted with them while the
// scene is built.
const Color kBurned{0.25f, 0.12f, 0.08f, 1};
const Color kBurnedHighlight{1, 0.45f, 0.1f, 1};
const Color kRegular{0.55f, 0.85f, 0.55f, 1};
const Color kRegularHighlight{1, 0.75f, 0.85f, 1};
const Color kPressed{1, 0.8f, 0.3f, 1};

// The position is set in world space after parenting, so a caller that passes a parent still gives
// scene coordinates, as BuildMonsters does for the mouths.
GameObject* Point(World& world, const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* point = world.CreateObject(name, parent);
    point->transform().SetPosition(position);
    return point;
}

engine::MeshRenderer* AddMesh(GameObject& object, engine::MeshKind kind, engine::Material material) {
    auto* mesh = object.AddComponent<engine::MeshRenderer>();
    mesh->SetMesh(kind);
    mesh->SetMaterial(std::move(material));
    return mesh;
}

engine::Material Coloured(const std::string& name, Color color) {
    engine::Material material(name);
    material.SetColor(color);
    return material;
}

// `loop` separates two uses: the effects placed in the scene loop and start switched off, while
// the templates play once and carry an FxLifetime.
engine::ParticleSystem* AddParticles(GameObject& object, engine::ParticleKind kind, Color color, bool loop) {
    auto* particles = object.AddComponent<engine::ParticleSystem>();
    particles->SetKind(kind);
    particles->SetStartColor(color);
    particles->SetLoop(loop);
    return particles;
}

// An effect template that removes its copies once played; templates wait under an inactive root.
GameObject* FxTemplate(World& world, Transform& root, const std::string& name, engine::ParticleKind kind, Color color) {
    GameObject* fx = world.CreateObject(name, &root);
    AddParticles(*fx, kind, color, false);
    fx->AddComponent<FxLifetime>()->lifetime = kFxSeconds;
    return fx;
}

// A monster: its object turns and moves, its body carries the look, the material and the animator.
GameObject* Monster(World& world, const std::string& name, const std::string& looks, Vec3 position,
                    engine::Material material, CPIBattle& battle, bool player) {
    GameObject* object = Point(world, name, position);
    GameObject* body = world.CreateObject(name + "Body", &object->transform());
    // Cancels the 0.6 height of the ground positions: an object at y 0.6 has its body's origin at
    // 0, the floor's top, and the player resting at 1.6 has it at 1.0.
    body->transform().SetLocalPosition({0, -0.6f, 0});
    body->transform().SetLocalScale({kMonsterScale, kMonsterScale, kMonsterScale});
    // Creatures face their -z; the object's forward is +z.
    body->transform().SetLocalEulerAngles({0, 180, 0});
    AddMesh(*body, engine::MeshKind::Creature, material)->SetCreatureArt(looks);
    auto* animator = body->AddComponent<engine::Animator>();
    animator->Play("Idle");
    // Each pair is a trigger and the state it leads to: "rock_throw" starts LowAttack, and
    // "toIdle" goes back to the Idle state played above. Only the first entry spells out
    // std::pair; the others take their type from it.
    for (auto [trigger, state] : {std::pair{"rock_throw", "LowAttack"},
                                  {"fire_attack", "HighAttack"},
                                  {"spit", "SpitAttack"},
                                  {"dig", "DigAttack"},
                                  {"digup", "DigUpAttack"},
                                  {"run", "Run"},
                                  {"got_hit", "GotHit"},
                                  {"lost", "Die"},
                                  {"toIdle", "Idle"}})
        animator->AddTriggerTransition(trigger, state, 0.1f);
    (player ? battle.playerAnim : battle.enemyAnim) = animator;
    (player ? battle.playerMat : battle.enemyMat) = material;
    return object;
}

// A status panel standing in the scene above its monster, holding the layout's widgets.
Transform* StatusPanel(World& world, const std::string& name, GameObject& widgets, Vec3 position, Vec3 scale) {
    // At the battle's scale of 0.006 units a pixel, the 360 by 120 panel is 2.16 units wide and
    // 0.72 high. The widgets are not copied: their object moves from the layout's canvas to this
    // one.
    GameObject* panel = Point(world, name, position);
    panel->AddComponent<engine::RectTransform>()->SetSizeDelta({360, 120});
    panel->AddComponent<engine::Canvas>()->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    panel->transform().SetLocalScale(scale);
    widgets.transform().SetParent(&panel->transform(), false);
    return &panel->transform();
}

void BuildCamera(World& world, CPIBattle& battle) {
    GameObject* rig = Point(world, "cam", kCamIdle);
    rig->transform().SetEulerAngles(kCamIdleEuler);
    // The rig takes the shots' moves, its first child the shakes, the lens the framing's step back.
    GameObject* shake = world.CreateObject("camShake", &rig->transform());
    // KeepFightersInView finds the lens by this exact name, so renaming one means renaming both.
    GameObject* lens = world.CreateObject("Main Camera", &shake->transform());
    lens->SetTag("MainCamera");
    lens->AddComponent<engine::Camera>()->SetFieldOfView(kFieldOfView);
    battle.cam = &rig->transform();
    // A mark of its own and not the rig: the rig moves with the shots, and this keeps the idle
    // pose to return to.
    GameObject* idle = Point(world, "camIdle", kCamIdle);
    idle->transform().SetEulerAngles(kCamIdleEuler);
    battle.camIdle = &idle->transform();
    // The two close-up marks carry a position only; just the idle mark is given a rotation.
    battle.camPlayer = &Point(world, "camPlayer", kCamPlayer)->transform();
    battle.camEnemy = &Point(world, "camEnemy", kCamEnemy)->transform();
}

// Creates both fighters and the marks they move between. Monster also fills the battle's animator
// and material fields for the side its last argument picks.
void BuildMonsters(World& world, CPIBattle& battle) {
    engine::Material playerMat = Coloured("cpi/player", {1, 1, 1, 1});
    // Reads two names that BuildStandaloneBattleScene has to set before this runs. Only the
    // player's material gets this texture here.
    playerMat.SetTexture(battle.hitFxString, battle.playerOrjTexture);
    battle.playerObj = &Monster(world, "playerObj", kPlayerLooks, kPlayerAtFly, playerMat, battle, true)->transform();
    engine::Material enemyMat = Coloured("cpi/enemy", {1, 1, 1, 1});
    GameObject* enemy = Monster(world, "enemyObj", kEnemyLooks, kEnemyHome, enemyMat, battle, false);
    battle.enemyObj = &enemy->transform();
    battle.playerAtFly = &Point(world, "playerAtFly", kPlayerAtFly)->transform();
    battle.playerAtBase = &Point(world, "playerAtBase", kPlayerAtBase)->transform();
    // The mouths sit at x 1.4, on the player's side of the enemy, at heights 1.0, 1.15 and 1.3 and
    // depths 1.0, 0.8 and 0.6. As children they follow the enemy. They are added after Monster has
    // made the body, which must stay child 0 for KeepFightersInView.
    for (int k = 0; k < 3; ++k)
        battle.mouths.emplace_back(&Point(world, "mouth" + std::to_string(k),
                                          kEnemyHome + Vec3{-0.3f, 0.4f + 0.15f * k, -0.2f * k}, &enemy->transform())
                                        ->transform());
}

// The game's battle floor, its top at the ground's height.
void BuildProps(World& world, CPIBattle& battle) {
    BuildBattleFloor(world, kArenaCentre - Vec3{0, kBattleFloorHeight, 0});

    GameObject* rock = Point(world, "rock", kRockHome);
    rock->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    // The mesh sits on a child, so the object the battle holds as `rock` is a plain transform.
    GameObject* stone = world.CreateObject("rockStone", &rock->transform());
    engine::Material stoneMat = Coloured("cpi/rock", {0.55f, 0.5f, 0.45f, 1});
    AddMesh(*stone, engine::MeshKind::Sphere, stoneMat);
    battle.rock = &rock->transform();

    // The fire bursts from the player's mouth at its attacking point; the spit flies there too.
    GameObject* fire = Point(world, "fireAttackFx", kPlayerAtBase + Vec3{0.6f, 0.3f, 0});
    AddParticles(*fire, engine::ParticleKind::Burst, {1, 0.5f, 0.1f, 1}, true)->SetBurstCount(40);
    // A looping effect left active would show from the first frame, so it waits switched off; the
    // burnt smoke and the dig trail below do the same.
    fire->SetActive(false);
    battle.fireAttackFx = fire;
    GameObject* burnt = Point(world, "fireAttackBurntFx", kEnemyHome + Vec3{0, 0.5f, 0});
    AddParticles(*burnt, engine::ParticleKind::Puff, {0.3f, 0.3f, 0.3f, 1}, true);
    burnt->SetActive(false);
    battle.fireAttackBurntFx = burnt;

    GameObject* trail = Point(world, "digTrail", kDigTStart);
    AddParticles(*trail, engine::ParticleKind::Trail, {0.45f, 0.33f, 0.2f, 1}, true);
    trail->SetActive(false);
    battle.digTrail = &trail->transform();
    battle.digTStart = &Point(world, "digTStart", kDigTStart)->transform();
    battle.digTEnd = &Point(world, "digTEnd", kDigTEnd)->transform();
    // The pointer to member lets one loop fill two fields of the battle. The first hole lies under
    // the enemy's home, not at the start of the dig trail; the second lies at the trail's end.
    for (auto [field, name, at] : {std::tuple{&CPIBattle::dugHoleStart, "dugHoleStart", kEnemyHome},
                                   {&CPIBattle::dugHoleEnd, "dugHoleEnd", kDigTEnd}}) {
        // Only x and z come from the mark; the height is replaced, so the enemy's home at y 0.6
        // gives a hole at (1.7, 0.01, 1).
        GameObject* hole = Point(world, name, {at.x, kHoleLift, at.z});
        GameObject* pit = world.CreateObject(std::string(name) + "Pit", &hole->transform());
        // The flattening to a thin disc is on the child, so the hole's own scale stays even.
        pit->transform().SetLocalScale({1.2f, 0.02f, 1.2f});
        AddMesh(*pit, engine::MeshKind::Cylinder, Coloured("cpi/hole", {0.2f, 0.14f, 0.08f, 1}));
        hole->SetActive(false);
        battle.*field = hole;
    }

    GameObject* templates = world.CreateObject("cpiTemplates");
    // Switched off before any template is added, so none of them is ever active under this root,
    // not even while it is being built.
    templates->SetActive(false);
    Transform& root = templates->transform();
    battle.rockSmashFx = FxTemplate(world, root, "rockSmashFx", engine::ParticleKind::Burst, {0.6f, 0.55f, 0.5f, 1});
    battle.groundDrillFx =
        FxTemplate(world, root, "groundDrillFx", engine::ParticleKind::Burst, {0.5f, 0.36f, 0.2f, 1});
    GameObject* spit = FxTemplate(world, root, "spitFx", engine::ParticleKind::Trail, {0.6f, 0.9f, 0.3f, 1});
    // The blob's own scale is what the attack grows, so its look sits on a child.
    GameObject* blob = world.CreateObject("spitBlob", &spit->transform());
    blob->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    AddMesh(*blob, engine::MeshKind::Sphere, Coloured("cpi/spit", {0.55f, 0.85f, 0.25f, 1}));
    battle.spitFx = spit;
}

// The lens keeps both fighters whole through every shot of the attacks.
void KeepFightersInView(World& world, const Content& content, const CPIBattle& battle) {
    // Needs BuildCamera and BuildMonsters to have run. Without the lens the scene simply goes
    // without framing.
    GameObject* lens = world.Find("Main Camera");
    if (!lens) return;
    auto* framing = lens->AddComponent<FightersInView>();
    for (auto [side, looks] : {std::pair{battle.playerObj, kPlayerLooks}, {battle.enemyObj, kEnemyLooks}}) {
        // The body is the first child that Monster gave the object. It is tracked in place of the
        // object because it carries the mesh and its scale; a missing fighter or one without
        // children gives null and is left out.
        Transform* body = side && side->childCount() > 0 ? side->GetChild(0) : nullptr;
        // Searches by name through all the species; when none matches, the fighter is not added to
        // the framing and no error is raised.
        for (const SpeciesData& species : content.species)
            if (body && species.name == looks)
                framing->fighters.push_back({body->gameObject().name(), body, BoundsOf(species.art)});
    }
}

// Builds the layout's canvas, stores its widgets in the battle and connects the two attack
// buttons. battle.uiScale must already be set, as both status panels take their scale from it.
void WireInterface(World& world, const engine::Layout& layout, CPIBattle& battle) {
    GameObject* canvas = engine::BuildLayout(world, layout);
    WidgetIndex ui(*canvas, layout, StandaloneBattleWidgets());
    battle.buttons = &ui.Object("buttons")->transform();
    battle.fireBtn = ui.Get<engine::Image>("fireBtn");
    battle.groundBtn = ui.Get<engine::Image>("groundBtn");
    // Each button's kit face lies over it and lets presses through: the battle colours the button
    // beneath, white at rest, and the face keeps the kit's look.
    for (const char* face : {"fireBtnFace", "groundBtnFace"}) ui.Get<engine::Image>(face)->SetRaycastTarget(false);
    // The Ref is made inside the capture, since the listener outlives the `battle` parameter; a
    // press while it is empty is ignored.
    ui.Get<engine::Button>("fireBtn")->onClick.AddListener([ref = engine::Ref<CPIBattle>(&battle)] {
        if (ref) ref->PlayerFireAttack();
    });
    ui.Get<engine::Button>("groundBtn")->onClick.AddListener([ref = engine::Ref<CPIBattle>(&battle)] {
        if (ref) ref->PlayerGroundAttack();
    });
    battle.playerHealthFill = ui.Get<engine::Image>("playerHealthFill");
    battle.playerExpFill = ui.Get<engine::Image>("playerExpFill");
    battle.enemyHealthFill = ui.Get<engine::Image>("enemyHealthFill");
    battle.enemyExpFill = ui.Get<engine::Image>("enemyExpFill");
    battle.playerLevelText = ui.Get<engine::Text>("playerLevelText");
    battle.enemyLevelText = ui.Get<engine::Text>("enemyLevelText");
    // Done after the fills and level texts are looked up, because StatusPanel takes the status
    // widgets out of the canvas built above. The player's panel starts over its resting place in
    // the air.
    battle.playerUI =
        StatusPanel(world, "playerUI", *ui.Object("playerStatus"), kPlayerAtFly + kStatusAbove, battle.uiScale);
    battle.enemyUI =
        StatusPanel(world, "enemyUI", *ui.Object("enemyStatus"), kEnemyHome + kStatusAbove, battle.uiScale);
}

// Copies the tuning into the battle field by field, so a new tuning value has no effect until a
// line is added here.
void SetNumbers(CPIBattle& battle, const StandaloneBattleTuning& t) {
    battle.playerLevel = t.playerLevel;
    battle.enemyLevel = t.enemyLevel;
    battle.playerStartHealth = t.playerStartHealth;
    battle.enemyStartHealth = t.enemyStartHealth;
    battle.playerExp = t.playerExp;
    battle.enemyExp = t.enemyExp;
    battle.playerDamageAmount = t.playerDamageAmount;
    battle.enemyDamageAmount = t.enemyDamageAmount;
    battle.toIdleSpeed = t.toIdleSpeed;
    battle.toPlayerSpeed = t.toPlayerSpeed;
    battle.toEnemySpeed = t.toEnemySpeed;
    battle.digTime = t.digTime;
    // Only the exact text "spit" picks the spit attack; any other value gives digGround.
    battle.firstEnemyAttack = t.firstEnemyAttack == "spit" ? EnemyAttack::spit : EnemyAttack::digGround;
}

}  // namespace

void BuildStandaloneBattleScene(World& world, const GameData& data) {
    auto* battle = world.CreateObject("CPIBattle")->AddComponent<CPIBattle>();
    SetNumbers(*battle, data.content.tuning.standaloneBattle);
    // The names, colours and scale are set before the build steps because some of them are read
    // there: BuildMonsters takes hitFxString and playerOrjTexture, and WireInterface takes
    // uiScale.
    battle->hitFxString = "_HitTex";
    battle->whiteTexture = "white";
    battle->playerOrjTexture = "cpi/player";
    battle->enemyOrjTexture = "cpi/enemy";
    battle->rockOriginalTexture = "cpi/rock";
    battle->blossomBurnedColor = kBurned;
    battle->blossomBurnedHighlightColor = kBurnedHighlight;
    battle->blossomRegularColor = kRegular;
    battle->blossomRegularHighlightColor = kRegularHighlight;
    battle->active = kPressed;
    battle->uiScale = kStatusScale;
    // The camera and the monsters must come before the framing, which looks up the lens and reads
    // playerObj and enemyObj.
    BuildCamera(world, *battle);
    BuildMonsters(world, *battle);
    KeepFightersInView(world, data.content, *battle);
    BuildProps(world, *battle);
    WireInterface(world, data.standaloneBattleLayout, *battle);
}

// Made once on the first call and then shared by WireInterface's index and CheckNeededWidgets. A
// widget newly looked up in WireInterface needs its name here as well, under the kind it must
// have.
const NeededWidgets& StandaloneBattleWidgets() {
    static const NeededWidgets needed{
        NeededWidgets::Any({"buttons", "enemyStatus", "playerStatus"}),
        NeededWidgets::Of<engine::Image>(
            {"enemyExpFill", "enemyHealthFill", "fireBtnFace", "groundBtnFace", "playerExpFill", "playerHealthFill"}),
        NeededWidgets::Of<engine::Text>({"enemyLevelText", "playerLevelText"}),
        NeededWidgets::Of<engine::Button>({"fireBtn", "groundBtn"})};
    return needed;
}

}  // namespace lapmon
