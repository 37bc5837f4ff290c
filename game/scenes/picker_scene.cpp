/*
 * Builds the starter picker's scene around one StarterPicker component. The component is created
 * first, because the builders for the dice, detector, models, bee, effects and camera store what
 * they make in it as they go. Scene positions are mostly offsets from one floor point, whose
 * height comes from the tuning. Dice faces, marker names and the list of starter models all count
 * in the order of kStarters. The interface comes last, from a layout, and its buttons call the
 * picker's methods.
 */
#include "game/scenes/picker_scene.h"

#include <array>
#include <string>

#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/launch/dice_collision.h"
#include "game/launch/starter_picker.h"
#include "game/scenes/board_scene.h"
#include "game/scenes/widget_index.h"

namespace lapmon {
namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec3;
using engine::World;

// Heights are above the floor, which lies where the starter lands at the end of the fight.
constexpr Vec3 kCamera{0, 2.4f, -8};
constexpr float kFieldOfView = 50;
constexpr Vec3 kDiceStart{0, 3, -1.5f};
// Half a dice size above the floor, so a dice of size 1 lying flat here touches the floor with its
// lower face.
constexpr Vec3 kDiceOnShow{0, 0.5f, 1};
constexpr Vec3 kStartersAt{0, 0, 1};
constexpr float kStarterScale = 1.6f;
constexpr Vec3 kFightMid{0, 1, 3.5f};
constexpr Vec3 kBeeFromMid{1.4f, 0, 0};
constexpr const char* kBeeArt = "bee";
// The creature's feet are at its origin: it hovers about its middle.
constexpr Vec3 kBeeBodyAt{0, -0.3f, 0};
constexpr Vec3 kBeeBox{0, 0, 7};
// The board is centred at z 7 + 0.15 = 7.15, so the picture at 7.05 lies nearer the camera at z
// -8. It has to stay in front, because its canvas is hidden by nearer meshes.
constexpr Vec3 kBeePicture{0, 1.5f, 7.05f};
constexpr engine::Vec2 kBeePictureSize{200, 200};
// Turns canvas pixels into world units: the 200 pixel bee picture becomes 2 units wide, and an 80
// pixel face picture 0.8, which fits inside its 0.84 plate.
constexpr float kPictureUnitsPerPixel = 0.01f;
constexpr Vec3 kCameraFightPoint{0, 1.6f, 3.6f};
constexpr float kDiceSize = 1;
constexpr engine::Vec2 kFacePictureSize{80, 80};
constexpr float kPictureLift = 0.02f;  // off the face's plate
constexpr int kGrassBands = 8;
constexpr float kFirstBandZ = -4, kBandStep = 3;
// Each marker is a bar through the dice along one of its axes, poking out of both faces of that
// axis; the detector rides just above the centre of the top face, so it sits in the upright bar.
constexpr float kMarkerLength = 1.3f, kMarkerWidth = 0.3f;
// Above the centre of a dice lying flat, the probe spans 0.55 to 0.65. That clears the top face at
// 0.5 and ends level with the upright bar, which reaches 1.3 / 2 = 0.65; the two lying bars reach
// up only 0.15.
constexpr float kDetectorHeight = 0.6f, kDetectorRadius = 0.05f;
constexpr Vec3 kDetectorParked{0, -100, 0};
// The index is also the dice axis: 0 is x, 1 is y and 2 is z. The face and marker loops run over
// three axes, so this needs three entries, and a new order changes faces and models together.
constexpr std::array<MonsterName, 3> kStarters = {MonsterName::spark, MonsterName::wolpupy, MonsterName::cheeck};

const Color kFloor{0.48f, 0.79f, 0.44f, 1};
const Color kGrassBand{0.37f, 0.68f, 0.35f, 1};
const Color kHill{0.42f, 0.72f, 0.4f, 1};
const Color kSky{0.72f, 0.87f, 0.97f, 1};
const Color kDiceBody{0.97f, 0.95f, 0.9f, 1};
const Color kPlateTint{1, 0.97f, 0.9f, 1};
constexpr float kPlateTintShare = 0.7f;
const Color kBoardFace{1, 0.965f, 0.9f, 1};
const Color kBoardRim{0.94f, 0.87f, 0.75f, 1};
const Color kBoardLeg{0.17f, 0.18f, 0.26f, 1};
const Color kPuff{1, 1, 1, 1};
const Color kHit{1, 0.6f, 0.15f, 1};

// With a parent the position is local to it, without one it is a world position. Callers therefore
// add the floor for root objects and leave it out for children of objects already placed on it.
GameObject* Point(World& world, const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject* point = world.CreateObject(name, parent);
    if (parent)
        point->transform().SetLocalPosition(position);
    else
        point->transform().SetPosition(position);
    return point;
}

// Adds no collider: the dice and the floor, which need one, add theirs themselves.
GameObject* Part(World& world, const std::string& name, Transform& parent, MeshKind kind, Color color, Vec3 at,
                 Vec3 scale) {
    GameObject* part = Point(world, name, at, &parent);
    part->transform().SetLocalScale(scale);
    AddMesh(*part, kind, color);
    return part;
}

engine::ParticleSystem* AddParticles(GameObject& object, engine::ParticleKind kind, Color color, int burst) {
    auto* particles = object.AddComponent<engine::ParticleSystem>();
    particles->SetKind(kind);
    particles->SetStartColor(color);
    particles->SetBurstCount(burst);
    // With no steady emission the burst is the whole effect.
    particles->SetEmissionRate(0);
    return particles;
}

// The starter's head, painted from its model, on a flat canvas just off a face, facing out.
Transform& FacePicture(World& world, const std::string& name, Transform& dice, Vec3 normal, MonsterName starter) {
    // The plate is centred on the face, 0.5 from the dice's centre, and is 0.02 thick, so it ends
    // at 0.51. The picture at 0.52 clears it by 0.01; level with it, the two would fight for the
    // same depth.
    GameObject* picture = Point(world, name, normal * (kDiceSize / 2 + kPictureLift), &dice);
    // A canvas shows its front along its own -z.
    Vec3 up = normal.y != 0 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // An up vector parallel to the viewing direction would leave the roll undefined, so the top
    // and bottom faces take z as up and the other four take y.
    picture->transform().SetLocalRotation(engine::Quat::LookRotation(normal * -1.0f, up));
    auto* canvas = picture->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    // Without this the pictures on the far faces would show through the dice.
    canvas->SetHiddenByNearerMeshes(true);
    picture->AddComponent<engine::RectTransform>()->SetSizeDelta(kFacePictureSize);
    picture->transform().SetLocalScale({kPictureUnitsPerPixel, kPictureUnitsPerPixel, kPictureUnitsPerPixel});
    auto* image = picture->AddComponent<engine::Image>();
    image->SetSprite("monster/" + std::string(ToString(starter)) + "/head");
    // Keeps the picture from catching pointer rays.
    image->SetRaycastTarget(false);
    return picture->transform();
}

// One plate per face in a pale tint of its starter's colour, with the starter's head on it;
// opposite faces show the same starter.
void DiceFaces(World& world, Transform& dice, const Content& content, StarterPicker& picker) {
    const float half = kDiceSize / 2;
    for (int axis = 0; axis < 3; ++axis) {
        // Goes 70 percent of the way from the species' body colour to the cream tint, so the
        // plates stay pale but can still be told apart by colour.
        const Color color =
            Color::Lerp(ToColor(content.species[static_cast<int>(kStarters[axis])].art.body), kPlateTint, kPlateTintShare);
        for (float side : {1.0f, -1.0f}) {
            // Only the component of the current axis is replaced. For axis 1 and side -1 the
            // normal becomes {0, -1, 0} and the plate {0.84, 0.02, 0.84}, a thin tile under the
            // dice named diceFace1n.
            Vec3 normal{}, plate{0.84f, 0.84f, 0.84f};
            (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = side;
            (axis == 0 ? plate.x : axis == 1 ? plate.y : plate.z) = 0.02f;
            const std::string face = "diceFace" + std::to_string(axis) + (side > 0 ? "p" : "n");
            Part(world, face, dice, MeshKind::Box, color, normal * half, plate);
            // Two pictures are added per axis, the positive side first, so picture i shows starter
            // i / 2: pictures 2 and 3 belong to kStarters[1].
            picker.facePictures.emplace_back(&FacePicture(world, face + "Picture", dice, normal, kStarters[axis]));
        }
    }
}

GameObject* BuildDice(World& world, const Content& content, Vec3 floor, StarterPicker& picker) {
    GameObject* dice = Point(world, "dice", floor + kDiceOnShow);
    AddMesh(*dice, MeshKind::Box, kDiceBody);
    dice->AddComponent<engine::BoxCollider>()->size = {kDiceSize, kDiceSize, kDiceSize};
    auto* body = dice->AddComponent<engine::RigidBody>();
    // A kinematic body is not moved by gravity or contacts, so the dice keeps its place until the
    // flag is cleared.
    body->isKinematic = true;
    DiceFaces(world, dice->transform(), content, picker);
    for (int axis = 0; axis < 3; ++axis) {
        // The name is the axis number as text, which is also the index into kStarters.
        GameObject* marker = Point(world, std::to_string(axis), {}, &dice->transform());
        auto* bar = marker->AddComponent<engine::BoxCollider>();
        // A trigger reports overlaps without pushing back. As solid colliders the bars, which
        // stick out of the faces, would hold the dice off the floor.
        bar->isTrigger = true;
        // Starts as a cube of 0.3 and is then stretched along its own axis to 1.3, which leaves
        // 0.15 outside the dice at each end.
        bar->size = {kMarkerWidth, kMarkerWidth, kMarkerWidth};
        (axis == 0 ? bar->size.x : axis == 1 ? bar->size.y : bar->size.z) = kMarkerLength;
    }
    return dice;
}

void BuildDetector(World& world, StarterPicker& picker) {
    // The parked position is absolute, not an offset from the floor, and lies far from the dice's
    // place on show.
    GameObject* detector = Point(world, "diceDetector", kDetectorParked);
    auto* probe = detector->AddComponent<engine::SphereCollider>();
    probe->isTrigger = true;
    probe->radius = kDetectorRadius;
    auto* reader = detector->AddComponent<DiceCollision>();
    reader->dataRef = &picker;
    reader->height = kDetectorHeight;
}

// The models face the camera; a creature's mesh faces its own -z, so it turns on its object.
void BuildStarters(World& world, StarterPicker& picker, Vec3 floor) {
    for (MonsterName starter : kStarters) {
        const std::string name(ToString(starter));
        GameObject* model = Point(world, name, floor + kStartersAt);
        // This half turn points the object's +z at the camera. The body's own half turn cancels it
        // for the mesh, whose front, along -z, then looks at the camera too.
        model->transform().SetEulerAngles({0, 180, 0});
        GameObject* body = world.CreateObject(name + "Body", &model->transform());
        // The size is set on the body, so the object handed to the picker keeps a scale of 1.
        body->transform().SetLocalScale({kStarterScale, kStarterScale, kStarterScale});
        body->transform().SetLocalEulerAngles({0, 180, 0});
        AddMesh(*body, MeshKind::Creature, {1, 1, 1, 1})->SetCreatureArt(name);
        body->AddComponent<engine::Animator>()->Play("Idle");
        // All three models stand on the same spot, so they start hidden rather than inside one
        // another.
        model->SetActive(false);
        // Filled in the order of kStarters, so entry i is the creature on dice axis i.
        picker.starters.emplace_back(&model->transform());
    }
}

// The bee is a creature of the one model, and its picture on the board is painted from it.
void BuildBee(World& world, StarterPicker& picker, Vec3 floor) {
    GameObject* mid = Point(world, "fightMid", floor + kFightMid);
    picker.fightMid = &mid->transform();
    // The offset is local to the fight's middle, so the bee starts at floor + {1.4, 1, 3.5} and
    // follows if that point moves.
    GameObject* bee = Point(world, "bee", kBeeFromMid, &mid->transform());
    GameObject* body = Point(world, "beeBody", kBeeBodyAt, &bee->transform());
    AddMesh(*body, MeshKind::Creature, {1, 1, 1, 1})->SetCreatureArt(kBeeArt);
    body->AddComponent<engine::Animator>()->Play("Idle");
    // The picker gets the outer object, so moving it leaves the body's offset below it intact.
    picker.bee = &bee->transform();

    GameObject* box = Point(world, "beeBox", floor + kBeeBox);
    // A cream poster in the kit's panel colours on two dark legs.
    Part(world, "beeBoardRim", box->transform(), MeshKind::RoundedBox, kBoardRim, {0, 1.5f, 0.22f}, {2.6f, 2.2f, 0.12f});
    // Smaller than the rim by 0.2 in width and height, which leaves a border of 0.1 all round, and
    // set 0.07 nearer the camera so that the rim does not cover it.
    Part(world, "beeBoard", box->transform(), MeshKind::RoundedBox, kBoardFace, {0, 1.5f, 0.15f}, {2.4f, 2.0f, 0.06f});
    for (int i = 0; i < 2; ++i)
        Part(world, "beeBoardLeg" + std::to_string(i), box->transform(), MeshKind::Cylinder, kBoardLeg,
             {i == 0 ? -0.9f : 0.9f, 0.2f, 0.25f}, {0.12f, 0.2f, 0.12f});
    // The picture made next is a root object, not a child of this box, so moving or hiding the box
    // does not carry the picture along.
    picker.beeBox = &box->transform();
    // The bee's picture, a flat canvas on the board's face.
    GameObject* picture = Point(world, "beeSprite", floor + kBeePicture);
    auto* canvas = picture->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    canvas->SetHiddenByNearerMeshes(true);
    picture->AddComponent<engine::RectTransform>()->SetSizeDelta(kBeePictureSize);
    picture->transform().SetLocalScale({kPictureUnitsPerPixel, kPictureUnitsPerPixel, kPictureUnitsPerPixel});
    picker.beeSprite = picture->AddComponent<engine::Image>();
    picker.beeSprite->SetSprite(std::string("monster/") + kBeeArt + "/full");
    picker.beeSprite->SetRaycastTarget(false);
}

// Grass in wide bands that recede from the camera, low hills behind them and a pale sky.
void BuildBackdrop(World& world, Vec3 floor) {
    GameObject* backdrop = Point(world, "pickerBackdrop", floor);
    Transform& at = backdrop->transform();
    // Bands start 3 apart but are only 1.5 deep, so the floor's lighter green shows between them
    // as the other stripe. They run from z -4 to z 17, and their tops lie 0.01 above the floor to
    // avoid sharing its depth.
    for (int band = 0; band < kGrassBands; ++band)
        Part(world, "grassBand" + std::to_string(band), at, MeshKind::Box, kGrassBand,
             {0, 0.005f, kFirstBandZ + kBandStep * static_cast<float>(band)}, {60, 0.01f, kBandStep / 2});
    // The hills stand at x -14, 0 and 14, the middle one 2 further back. Their centres are 2 below
    // the floor, so only the caps show.
    for (int hill = 0; hill < 3; ++hill) {
        float x = -14.0f + 14.0f * static_cast<float>(hill);
        Part(world, "hill" + std::to_string(hill), at, MeshKind::Sphere, kHill, {x, -2, 16 + 2.0f * (hill % 2)},
             {22, 8, 8});
    }
    // Leant back to face the light, so that it shows bright rather than shaded.
    Part(world, "sky", at, MeshKind::Box, kSky, {0, 30, 60}, {200, 160, 1})->transform().SetLocalEulerAngles({50, 0, 0});
}

void BuildEffects(World& world, StarterPicker& picker, Vec3 floor) {
    GameObject* puff = Point(world, "puffFx", floor + kDiceOnShow);
    AddParticles(*puff, engine::ParticleKind::Puff, kPuff, 24);
    // Switched off only after its particles are set up, so the puff waits until its object is made
    // active.
    puff->SetActive(false);
    picker.puffFx = &puff->transform();
    // The hit template waits under an inactive root; its copies play where it stands.
    GameObject* templates = world.CreateObject("pickerTemplates");
    templates->SetActive(false);
    GameObject* hit = Point(world, "fightFx", floor + kFightMid, &templates->transform());
    // Point took the position as local to the templates root. Setting it again in world space puts
    // the template at the fight's middle wherever that root stands.
    hit->transform().SetPosition(floor + kFightMid);
    AddParticles(*hit, engine::ParticleKind::Burst, kHit, 18);
    picker.fightFx = &hit->transform();
}

void BuildCamera(World& world, StarterPicker& picker, Vec3 floor) {
    GameObject* camera = Point(world, "kamera", floor + kCamera);
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->AddComponent<engine::Camera>()->SetFieldOfView(kFieldOfView);
    picker.kamera = &camera->transform();
    // A bare point without a camera component; the scene has one camera, and the picker holds both
    // transforms.
    picker.kameraFightPoint = &Point(world, "kameraFightPoint", floor + kCameraFightPoint)->transform();
}

template <class Method>
void OnClick(const WidgetIndex& ui, const char* button, StarterPicker& picker, Method method) {
    // The listener keeps a Ref and tests it at each click, so a click that comes when the picker
    // is gone does nothing.
    ui.Get<engine::Button>(button)->onClick.AddListener([ref = engine::Ref<StarterPicker>(&picker), method] {
        if (ref) (ref.get()->*method)();
    });
}

void WireInterface(World& world, const engine::Layout& layout, StarterPicker& picker) {
    // The index checks lookups against PickerWidgets, so a name fetched below must also be listed
    // there, with a kind that has the component asked for.
    WidgetIndex ui(*engine::BuildLayout(world, layout), layout, PickerWidgets());
    picker.startUI = ui.Object("startUI");
    picker.selectionUI = ui.Object("selectionUI");
    picker.pickBtn = ui.Get<engine::Button>("pickBtn");
    picker.continueText = ui.Get<engine::Text>("continueText");
    OnClick(ui, "startButton", picker, &StarterPicker::StartGame);
    OnClick(ui, "pickBtn", picker, &StarterPicker::PickCurrentStarter);
    OnClick(ui, "reRollButton", picker, &StarterPicker::ReRoll);
}

}  // namespace

void BuildPickerScene(World& world, const GameData& data) {
    const PickerTuning& tuning = data.content.tuning.picker;
    // The starter's landing height is the floor's height, so changing that tuning value shifts the
    // whole set, camera included, and not just the landing.
    const Vec3 floor{0, tuning.starterLandHeight, 0};
    auto* picker = world.CreateObject("StarterPicker")->AddComponent<StarterPicker>();
    picker->tuning = tuning;
    picker->targetVelocity = {tuning.targetVelocity[0], tuning.targetVelocity[1], tuning.targetVelocity[2]};
    picker->fadedColor = ToColor(tuning.fadedColor);

    GameObject* ground = Point(world, "floor", floor);
    ground->transform().SetLocalScale({4, 1, 4});
    ground->AddComponent<engine::PlaneCollider>();
    AddMesh(*ground, MeshKind::Plane, kFloor);
    GameObject* dice = BuildDice(world, data.content, floor, *picker);
    picker->dice = &dice->transform();
    picker->diceRB = dice->GetComponent<engine::RigidBody>();
    picker->diceStartPoint = &Point(world, "diceStartPoint", floor + kDiceStart)->transform();
    BuildDetector(world, *picker);
    BuildStarters(world, *picker, floor);
    BuildBee(world, *picker, floor);
    BuildBackdrop(world, floor);
    BuildEffects(world, *picker, floor);
    BuildCamera(world, *picker, floor);
    WireInterface(world, data.pickerLayout, *picker);
}

// The list is built on the first call and then shared; a name entered twice would throw at that
// point.
const NeededWidgets& PickerWidgets() {
    static const NeededWidgets needed{NeededWidgets::Any({"selectionUI", "startUI"}),
                                      NeededWidgets::Of<engine::Text>({"continueText"}),
                                      NeededWidgets::Of<engine::Button>({"pickBtn", "reRollButton", "startButton"})};
    return needed;
}

}  // namespace lapmon
