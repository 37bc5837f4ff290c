/*
 * Builds the battle arena and hands it to the manager: floor, standing points, close-up points,
 * effects, gauge, and a player and a rival template for each catalogue entry. BuildBattleScene
 * sets the order: the tuning numbers go in first, because the gauge copies its speed from them,
 * and the manager receives the battle last, when it is wired. The heights depend on one another: a
 * monster's point lies at the middle of its body, and whatever hangs on the monster is lowered by
 * kBodyMiddle to be measured from its feet.
 */
#include "game/scenes/battle_scene.h"

#include <algorithm>
#include <string>

#include "engine/render/animator.h"
#include "engine/render/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/battle/attack.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_monster.h"
#include "game/battle/gauge_bar_controller.h"
#include "game/manager/kelm_manager.h"
#include "game/scenes/board_scene.h"

namespace lapmon {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;

// The monsters stand on the arena's floor, in front of the battle viewpoint, close enough to its
// middle that the widest adults (wings, tails) stay in the picture. A battle monster's own point is
// the middle of its body, so that attacks strike it there and the close-up centres it.
constexpr float kBodyMiddle = 0.9f;
constexpr float kFloorHeight = kBattleFloorHeight;
constexpr Vec3 kFloorSize{7.4f, kFloorHeight, 3.4f};
// The height is the floor's top plus kBodyMiddle. The body hangs kBodyMiddle below the monster's
// own point, so its feet come out on the floor; a change to one side alone would sink it or leave
// it floating.
constexpr Vec3 kPlayerPoint = kBattleArenaCentre + Vec3{-1.25f, kFloorHeight + kBodyMiddle, -0.8f};
constexpr Vec3 kRivalPoint = kBattleArenaCentre + Vec3{1.25f, kFloorHeight + kBodyMiddle, 0.6f};
// Creatures face their -z. Each faces the other, turned a little towards the camera.
constexpr float kPlayerYaw = -60;
constexpr float kRivalYaw = 60;
// Close-ups look at a point this far from the winner towards the loser, from in front and a
// little above, near enough for the winner to fill the picture and far enough that both fighters
// stay whole at 9:16 with a tenth of the width to spare on each side; the confetti bursts up from
// the ground.
constexpr float kFocusTowardsLoser = 1.3f;
constexpr Vec3 kLookOffset{0, 1.8f, -33};
constexpr float kConfettiHeight = 0.3f;
// Creature meshes are about one unit tall.
constexpr float kBattleMonsterScale = 1.6f;
// Measured from the feet in the mesh's own units; BuildBattleMonster applies the scale and the
// shift to the body's middle.
constexpr Vec3 kLaunchPoint{0, 0.8f, -0.6f};

GameObject* Point(World& world, const char* name, Vec3 position, float yaw = 0) {
    GameObject* point = world.CreateObject(name);
    point->transform().SetPosition(position);
    point->transform().SetEulerAngles({0, yaw, 0});
    return point;
}

}  // namespace

// A sandy floor on a darker rim, like the track the monsters run on.
GameObject* BuildBattleFloor(World& world, Vec3 centre) {
    // The parent keeps its own scale, so that the rim and the floor can each be sized without
    // stretching the other.
    GameObject* arena = Point(world, "battleArena", centre);
    GameObject* rim = world.CreateObject("battleArenaRim", &arena->transform());
    rim->transform().SetLocalPosition({0, kFloorHeight / 4, 0});
    // For a unit box centred on its origin, half the floor's height centred at a quarter of it
    // spans from the ground to half-way up the floor. The extra 0.4 lets the rim stand out by 0.2
    // on each side.
    rim->transform().SetLocalScale(kFloorSize + Vec3{0.4f, -kFloorHeight / 2, 0.4f});
    AddMesh(*rim, engine::MeshKind::Box, {0.6f, 0.38f, 0.26f, 1});
    GameObject* floor = world.CreateObject("battleArenaFloor", &arena->transform());
    // Centred at half its height, the floor has its top at kFloorHeight, the level from which the
    // fighters' points are measured.
    floor->transform().SetLocalPosition({0, kFloorHeight / 2, 0});
    floor->transform().SetLocalScale(kFloorSize);
    AddMesh(*floor, engine::MeshKind::Box, {0.78f, 0.52f, 0.36f, 1});
    // The caller gets the floor itself; the arena that holds it and the rim is its parent.
    return floor;
}

namespace {

engine::ParticleSystem* AddParticles(GameObject& object, engine::ParticleKind kind, engine::Color color) {
    auto* particles = object.AddComponent<engine::ParticleSystem>();
    particles->SetKind(kind);
    particles->SetStartColor(color);
    return particles;
}

// A glowing ball that flies to its target, or a puff that stays on a healer.
Attack* BuildAttack(World& world, Transform& root, const std::string& name, bool heals, bool high,
                    engine::Color color) {
    // Attacks hang on the template root beside their monster, not under it, so they do not inherit
    // its position or turn.
    GameObject* object = world.CreateObject(name, &root);
    auto* attack = object->AddComponent<Attack>();
    // A healing attack stays where it is and lasts 0.8 before dissolving, against 0.5 for one that
    // flies. Its strength shows only in the size, 0.7 for high and 0.4 for low.
    attack->willMove = !heals;
    attack->dissolveTime = heals ? 0.8f : 0.5f;
    float size = high ? 0.7f : 0.4f;
    object->transform().SetLocalScale({size, size, size});
    auto* ball = object->AddComponent<engine::MeshRenderer>();
    ball->SetMesh(engine::MeshKind::Sphere);
    engine::Material material;
    material.SetColor(color);
    ball->SetMaterial(material);
    AddParticles(*object, heals ? engine::ParticleKind::Puff : engine::ParticleKind::Trail, color)->SetLoop(true);
    return attack;
}

engine::Color AttackColor(const SpeciesArt& art, bool heals) {
    // Healing is green for each species, so the player can tell it from a hit; other attacks take
    // the species' accent.
    if (heals) return {0.45f, 0.95f, 0.5f, 1};
    // The channels are scaled from 0-255 to 0-1: 204 becomes 0.8. The float divisor keeps
    // whole-number division from cutting them to 0.
    return {art.accent.r / 255.0f, art.accent.g / 255.0f, art.accent.b / 255.0f, 1};
}

BattleMonster* BuildBattleMonster(World& world, Transform& root, const Content& content, const BattleSide& side,
                                  const std::string& name) {
    // The art, levels and picture come from side.looks, while the shown name comes from
    // side.monsterName, so a side can look like a species other than the catalogue entry it is
    // built for.
    const SpeciesData& looks = content.species[static_cast<int>(side.looks)];
    GameObject* object = world.CreateObject(name, &root);
    auto* monster = object->AddComponent<BattleMonster>();
    monster->species = side.looks;
    monster->firstLevel = looks.startingLevel;
    // Keeps the range from turning round: a species starting at level 5 with an evolutionLevel of
    // 0 gets 5 to 5.
    monster->lastLevel = std::max(looks.startingLevel, looks.evolutionLevel);
    monster->isFinalEvolution = side.isFinalEvolution;
    monster->monsterName = side.monsterName;
    monster->healAttackNo = side.healAttackNo;
    monster->lowAttackStr = side.lowAttackStr;
    monster->highAttackStr = side.highAttackStr;
    monster->monsterSprite = "monster/" + looks.name + "/full";
    monster->bounds = BoundsOf(looks.art);

    GameObject* body = world.CreateObject(name + "Body", &object->transform());
    // Only the body is scaled, not the monster object, so the launch and self-hit points beside it
    // are placed in unscaled units.
    body->transform().SetLocalPosition({0, -kBodyMiddle, 0});
    body->transform().SetLocalScale({kBattleMonsterScale, kBattleMonsterScale, kBattleMonsterScale});
    auto* mesh = body->AddComponent<engine::MeshRenderer>();
    mesh->SetMesh(engine::MeshKind::Creature);
    mesh->SetCreatureArt(looks.name);
    mesh->SetMaterial(engine::Material("monster/" + looks.name + "/normal"));
    monster->monsterRenderer = mesh;
    monster->shinyMat = ShinyMaterial(looks.name);
    auto* animator = body->AddComponent<engine::Animator>();
    animator->Play("Idle");
    // The first pair is spelled out to give the list its type; the others convert to it. The
    // trigger names on the left must match those the battle code fires.
    for (auto [trigger, state] :
         {std::pair{"low_attack", "LowAttack"}, {"high_attack", "HighAttack"}, {"got_hit", "GotHit"}, {"die", "Die"}})
        animator->AddTriggerTransition(trigger, state, 0.1f);
    monster->anim = animator;

    GameObject* launch = world.CreateObject(name + "Launch", &object->transform());
    // The height comes to 0.8 * 1.6 - 0.9 = 0.38 above the body's middle, and the depth to -0.6 *
    // 1.6 = -0.96, in front of a creature that faces its -z.
    launch->transform().SetLocalPosition(kLaunchPoint * kBattleMonsterScale + Vec3{0, -kBodyMiddle, 0});
    monster->attackGeneratePoint = &launch->transform();
    GameObject* selfHit = world.CreateObject(name + "SelfHit", &object->transform());
    // At 0.6 of the creature's height: 1.6 * 0.6 - 0.9 = 0.06, almost exactly the body's middle.
    selfHit->transform().SetLocalPosition({0, kBattleMonsterScale * 0.6f - kBodyMiddle, 0});
    AddParticles(*selfHit, engine::ParticleKind::Burst, {1, 0.3f, 0.25f, 1})->SetBurstCount(24);
    // Starts inactive, so the burst does not go off when a monster first appears.
    selfHit->SetActive(false);
    monster->selfAttackFX = selfHit;

    // healAttackNo picks the attack that heals: 1 the low one, 2 the high one, and with another
    // value both fly at the rival. The same test sets the movement and the colour, so the two
    // arguments must stay alike.
    monster->lowAttack = BuildAttack(world, root, name + "Low", side.healAttackNo == 1, false,
                                     AttackColor(looks.art, side.healAttackNo == 1));
    monster->highAttack = BuildAttack(world, root, name + "High", side.healAttackNo == 2, true,
                                      AttackColor(looks.art, side.healAttackNo == 2));
    return monster;
}

// Templates wait under an inactive root, in catalogue order.
void BuildTemplates(World& world, const Content& content, const SceneCatalogue& scene, BattleManager& battle) {
    GameObject* root = world.CreateObject("battleTemplates");
    root->SetActive(false);
    // Both lists grow by one entry in each round, so the same index gives the player's and the
    // rival's side and matches the position in scene.catalogue. Skipping a species in one list
    // would shift all that follow.
    for (int species : scene.catalogue) {
        const BattleTemplate& t = content.battles[species];
        // Named after the catalogue species, even where the side's looks come from another one.
        const std::string& name = content.species[species].name;
        battle.playerMonsterObjects.emplace_back(
            BuildBattleMonster(world, root->transform(), content, t.player, "battlePlayer_" + name));
        battle.rivalMonsters.emplace_back(
            BuildBattleMonster(world, root->transform(), content, t.rival, "battleRival_" + name));
    }
}

void WireInterface(BattleManager& battle, const WidgetIndex& ui) {
    battle.infoUI = ui.Object("infoUI");
    battle.hitBtn = ui.Object("hitBtn");
    battle.playersTurnUI = ui.Object("playersTurnUI");
    battle.rivalsTurnUI = ui.Object("rivalsTurnUI");
    battle.infoText = ui.Get<engine::Text>("battleInfoText");
    battle.playerMNameText = ui.Get<engine::Text>("playerMNameText");
    battle.rivalMNameText = ui.Get<engine::Text>("rivalMNameText");
    battle.playerLvlText = ui.Get<engine::Text>("playerLvlText");
    battle.rivalLvlText = ui.Get<engine::Text>("rivalLvlText");
    battle.playerSpriteImg = ui.Get<engine::Image>("playerSpriteImg");
    battle.rivalSpriteImg = ui.Get<engine::Image>("rivalSpriteImg");
    battle.playerFill = ui.Get<engine::Slider>("playerFill");
    battle.rivalFill = ui.Get<engine::Slider>("rivalFill");
    // The needle's pivot and the gauge bar are dereferenced here, so both widgets must exist
    // before this runs.
    battle.needlePivot = &ui.Object("needlePivot")->transform();
    battle.gaugeBar = &ui.Object("gaugeBar")->transform();
}

void BuildGauge(const WidgetIndex& ui, BattleManager& battle) {
    auto* gauge = ui.Object("gaugeDial")->AddComponent<GaugeBarController>();
    // Copied once, so the battle's numbers must be filled in before the gauge is built; a later
    // change to them does not reach it.
    gauge->speed = battle.numbers.gaugeSpeed;
    gauge->battle = &battle;
    gauge->handle = &ui.Object("gaugeHandle")->transform();
}

}  // namespace

void BuildBattleScene(World& world, const GameData& data, const SceneCatalogue& scene, const WidgetIndex& ui,
                      KelmManager& manager) {
    auto* battle = world.CreateObject("battleManager")->AddComponent<BattleManager>();
    battle->numbers = data.content.tuning.battle;
    GameObject* player = Point(world, "playerPoint", kPlayerPoint, kPlayerYaw);
    GameObject* rival = Point(world, "rivalPoint", kRivalPoint, kRivalYaw);
    battle->playerPoint = &player->transform();
    battle->rivalPoint = &rival->transform();
    // The points differ by (2.5, 0, 1.4), a distance of about 2.87. Moving 1.3 along it puts the
    // player's focus at about (-0.12, -0.16) from the centre in x and z, and the rival's at about
    // (0.12, -0.04). Each stops a little short of the middle, on its own fighter's side.
    const Vec3 playerToRival = (kRivalPoint - kPlayerPoint).Normalized();
    const Vec3 playerFocus = kPlayerPoint + playerToRival * kFocusTowardsLoser;
    const Vec3 rivalFocus = kRivalPoint - playerToRival * kFocusTowardsLoser;
    battle->playerFocus = &Point(world, "playerFocus", playerFocus)->transform();
    battle->rivalFocus = &Point(world, "rivalFocus", rivalFocus)->transform();
    // Both look points add the same offset to their focus, so the two close-ups share one angle
    // and distance and differ only in what they centre on.
    battle->playerLookPoint = &Point(world, "playerLookPoint", playerFocus + kLookOffset)->transform();
    battle->rivalLookPoint = &Point(world, "rivalLookPoint", rivalFocus + kLookOffset)->transform();
    BuildBattleFloor(world, kBattleArenaCentre);
    GameObject* confetti = Point(world, "confettiFX", kBattleArenaCentre + Vec3{0, kConfettiHeight, 0});
    auto* slips = AddParticles(*confetti, engine::ParticleKind::Confetti, {1, 0.85f, 0.3f, 1});
    slips->SetBurstCount(70);
    slips->SetStartSize(0.12f);
    slips->SetStartLifetime(3);
    slips->SetDuration(1.2f);
    // The burst repeats for as long as the object is active, so switching the object is what
    // starts and ends the confetti.
    slips->SetLoop(true);
    confetti->SetActive(false);
    battle->confettiFX = &confetti->transform();
    auto* sound = world.CreateObject("selfHitSFX")->AddComponent<engine::AudioSource>();
    sound->SetClip("getBack");
    battle->selfHitSFX = sound;
    WireInterface(*battle, ui);
    BuildGauge(ui, *battle);
    BuildTemplates(world, data.content, scene, *battle);
    // StartBattle reaches the battle through this reference, so it is set only once the points,
    // interface and templates are in place.
    manager.battleManager = battle;
}

}  // namespace lapmon
