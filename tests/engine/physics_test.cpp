/*
 * Checks cameras, ray casts, shape overlaps, trigger events and rigid bodies by building small
 * scenes and comparing the outcome with numbers worked out by hand. The fixtures hold a World and
 * a Physics for one test, and their helpers add objects with colliders, cameras or bodies.
 * Simulated time moves only when a test calls Step, which runs fixed steps out of the time it is
 * given and sends trigger events as it goes. Destroy marks an object and EndFrame removes it, so
 * tests that rebuild their scene in a loop call both before the next round.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// One frame is shorter than a fixed step: six frames give five steps. A frame may therefore run no
// step at all, and it runs at most one.
constexpr float kFrame = 1.0f / 60;

// The tolerance holds for each component on its own, not for the distance between the points. A
// failure is reported at these lines, so loops add SCOPED_TRACE to tell which case it belongs to.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsScene : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so objects don't leak between tests. Within
    // one test they pile up, and a leftover collider would be found by later casts and steps.
    World world;
    Physics physics;

    // The layer is an index from which masks are built as bits: layer 3 is matched by 1 << 3. The
    // size is the full edge length before the transform's scale, so the default box reaches 0.5
    // from its centre.
    BoxCollider* Box(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, int layer = 0) {
        GameObject* object = world.CreateObject(std::move(name));
        object->transform().SetPosition(position);
        object->SetLayer(layer);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    // The plane is solid below its height, not a thin sheet: rays starting under it miss, and
    // bodies sunk below it still overlap it.
    PlaneCollider* Ground(float height = 0) {
        GameObject* object = world.CreateObject("ground");
        object->transform().SetPosition({0, height, 0});
        return object->AddComponent<PlaneCollider>();
    }
    // Reduces a cast to the collider it found, or null on a miss, for tests that only ask which
    // object was hit. Triggers are skipped unless asked for.
    Collider* Cast(Ray ray, int mask = kAllLayers, bool triggers = false, float maxDistance = kInfinity) {
        RaycastHit hit;
        return physics.Raycast(ray, maxDistance, mask, hit, triggers) ? hit.collider : nullptr;
    }
};

// ---------------------------------------------------------------- camera

class CameraTest : public PhysicsScene {
protected:
    // The default tag is the one that Camera::main looks for, so a test that wants a camera to be
    // passed over must give another tag.
    Camera* MakeCamera(Vec3 position, Vec3 euler, std::string tag = "MainCamera") {
        GameObject* object = world.CreateObject("camera");
        object->SetTag(std::move(tag));
        object->transform().SetPosition(position);
        object->transform().SetEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
};

// No Input is set here, so the camera works with a screen of 1080 by 1920. That is where the
// centre (540, 960) and the factors 540 and 960 below come from.
TEST_F(CameraTest, ProjectionRayAndMatricesAgreeForAnyPose) {
    struct Pose {
        Vec3 position, euler;
        float fieldOfView;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60}, {{3, 8, -12}, {35, -20, 0}, 40}, {{-2, 1, 5}, {10, 200, 15}, 90}};
    for (const Pose& pose : poses) {
        Camera* camera = MakeCamera(pose.position, pose.euler);
        camera->SetFieldOfView(pose.fieldOfView);
        const Transform& t = camera->transform();
        SCOPED_TRACE("field of view " + std::to_string(pose.fieldOfView));

        // A point straight ahead lands on the centre of the screen whatever the pose, and its z is
        // the distance along the view direction.
        Vec3 ahead = camera->WorldToScreenPoint(t.position() + t.forward() * 7);
        ExpectNear(ahead, {540, 960, 7}, 1e-2f);

        // Moving sideways and down by the camera's own axes leaves the depth at 6, which the check
        // of screen.z relies on.
        Vec3 point = t.position() + t.forward() * 6 + t.right() * 1.5f - t.up() * 0.75f;
        Vec3 screen = camera->WorldToScreenPoint(point);
        Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        Vec3 toPoint = point - ray.origin;
        // Takes away the part of toPoint that runs along the ray; what is left is the point's
        // distance from the ray. This works only for a unit direction, so the check also fails if
        // ScreenPointToRay returns one of another length.
        float along = Vec3::Dot(toPoint, ray.direction);
        EXPECT_GT(along, 0);
        EXPECT_NEAR((toPoint - ray.direction * along).Length(), 0, 1e-3f);
        EXPECT_NEAR(screen.z, 6, 1e-4f);

        // The matrices must give the same place as WorldToScreenPoint. Normalized coordinates run
        // from -1 to 1, so (ndc.x + 1) * 540 maps them onto 0 to 1080.
        Vec3 ndc = (camera->ProjectionMatrix() * camera->ViewMatrix()).MultiplyPoint(point);
        EXPECT_NEAR((ndc.x + 1) * 540, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 960, screen.y, 0.05f);
        EXPECT_GT(ndc.z, -1);  // between the clip planes
        EXPECT_LT(ndc.z, 1);
        // Both calls are needed before the next pose: the first marks the camera, the second
        // removes it.
        world.Destroy(&camera->gameObject());
        world.EndFrame();
    }
}

TEST_F(CameraTest, ScreenAxesFollowTheCameraAndTheFieldOfViewScalesTheImage) {
    Input input;
    input.SetScreenSize({1000, 1000});
    // The camera reads the screen size from the current Input, which is a local here. It has to be
    // reset before the test returns, so this test uses EXPECT, which carries on after a failure,
    // and not ASSERT, which would skip the reset.
    Input::SetCurrent(&input);
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera->SetFieldOfView(90);
    // At 90 degrees the half angle has a tangent of 1, so at depth 1 the view reaches 1 up and, on
    // a square screen, 1 sideways. x = 0.5 gives 500 + 0.5 * 500 = 750, and y = 0.25 gives 625.
    ExpectNear(camera->WorldToScreenPoint({0.5f, 0.25f, 1}), {750, 625, 1}, 1e-2f);  // right and up
    camera->SetFieldOfView(60);
    // The tangent of 30 degrees is 0.577, so the same point moves outwards: 0.5 / 0.577 = 0.866,
    // and 500 + 433.01 = 933.01.
    ExpectNear(camera->WorldToScreenPoint({0.5f, 0.25f, 1}), {933.01f, 716.51f, 1}, 1e-1f);
    // A value out of range is clamped to the limit instead of being refused.
    camera->SetFieldOfView(400);
    EXPECT_EQ(camera->fieldOfView(), Camera::kMaxFieldOfView);
    Input::SetCurrent(nullptr);
}

// What the reference screen shows at its left and right edges stays at the edges of a taller
// screen, which shows more above and below; a wider screen keeps the top and bottom instead. The
// projection, the ray and Sees agree with WorldToScreenPoint at every shape.
TEST_F(CameraTest, AnyScreenShapeShowsAtLeastWhatTheReferenceShows) {
    Input input;
    Input::SetCurrent(&input);
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera->SetFieldOfView(60);
    // The field of view is the vertical angle on the reference screen. The half width at depth 1
    // follows from its shape: 0.577 * 1080 / 1920 = 0.325.
    const float tanHalf = std::tan(30 * kDegToRad), edgeX = tanHalf * 1080.0f / 1920.0f;
    // Points at depth 10 that lie exactly on the right and top edges of the reference view.
    const Vec3 right{edgeX * 10, 0, 10}, top{0, tanHalf * 10, 10};
    // On 1080 by 2340 the width is kept, so the old top edge falls to 0.5 + 0.5 * 1920 / 2340 =
    // 0.91 of the height. On 2560 by 1920 the height is kept, and the old right edge moves in to
    // 0.5 + 0.5 * 1080 / 2560 = 0.71 of the width.
    struct Case {
        Vec2 screen;
        Vec2 rightAt, topAt;  // as fractions of the screen
    } cases[] = {
        {{1080, 1920}, {1, 0.5f}, {0.5f, 1}},
        {{1080, 2340}, {1, 0.5f}, {0.5f, 0.5f + 0.5f * 1920 / 2340}},
        {{2560, 1920}, {0.5f + 0.5f * 1080 / 2560, 0.5f}, {0.5f, 1}},
    };
    for (const Case& c : cases) {
        input.SetScreenSize(c.screen);
        Vec3 r = camera->WorldToScreenPoint(right), t = camera->WorldToScreenPoint(top);
        EXPECT_NEAR(r.x / c.screen.x, c.rightAt.x, 1e-4f) << c.screen.y;
        EXPECT_NEAR(r.y / c.screen.y, c.rightAt.y, 1e-4f) << c.screen.y;
        EXPECT_NEAR(t.x / c.screen.x, c.topAt.x, 1e-4f) << c.screen.y;
        EXPECT_NEAR(t.y / c.screen.y, c.topAt.y, 1e-4f) << c.screen.y;
        Vec3 ndc = (camera->ProjectionMatrix() * camera->ViewMatrix()).MultiplyPoint(top);
        EXPECT_NEAR((ndc.y + 1) / 2, c.topAt.y, 1e-4f) << c.screen.y;
        Ray ray = camera->ScreenPointToRay({t.x, t.y});
        // The camera sits at the origin without rotation, so the slope of the ray through the top
        // point is the tangent of the half angle itself, on every screen shape.
        EXPECT_NEAR(ray.direction.y / ray.direction.z, tanHalf, 1e-4f) << c.screen.y;
        EXPECT_TRUE(camera->Sees(right * 0.99f)) << c.screen.y;
        // A point 5% beyond the reference edge is visible only if the screen is wide enough. The
        // bound is 0.5 + 0.5 / 1.05 = 0.976: the first two shapes have the edge at 1 and must not
        // see it, the wide one has it at 0.71 and must.
        EXPECT_EQ(camera->Sees({right.x * 1.05f, right.y, right.z}), c.rightAt.x < 0.5f + 0.5f / 1.05f) << c.screen.y;
    }
    Input::SetCurrent(nullptr);
}

// Each camera made before the null check fails one condition alone: inactive object, other tag,
// disabled component. If main ignored any of the three, it would return that camera.
TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMain) {
    Camera* hidden = MakeCamera({}, {});
    hidden->gameObject().SetActive(false);
    MakeCamera({}, {}, "Untagged");
    Camera* disabled = MakeCamera({}, {});
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), main);
}

// ---------------------------------------------------------------- ray casts

TEST_F(PhysicsScene, RaycastFindsTheNearestHitOnTheMasksLayers) {
    Box("far", {0, 0, 10}, {1, 1, 1}, 1);
    Box("near", {0, 0, 5}, {1, 1, 1}, 3);
    const Ray ahead{{0, 0, 0}, {0, 0, 2}};  // the direction need not be a unit vector

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(ahead, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "near");
    // The near box is centred at z = 5 and reaches 0.5 towards the ray, so its face is at 4.5. The
    // distance is in world units even though the direction has length 2; left unscaled it would
    // read 2.25.
    ExpectNear(hit.point, {0, 0, 4.5f}, 1e-5f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-5f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    // Without layer 3 the near box doesn't block the ray, and the box behind it is found. A mask
    // naming an empty layer finds nothing, and neither does a cast of length 4 that ends before
    // the face at 4.5.
    EXPECT_EQ(Cast(ahead, ~(1 << 3))->gameObject().name(), "far");
    EXPECT_EQ(Cast(ahead, 1 << 3)->gameObject().name(), "near");
    EXPECT_EQ(Cast(ahead, 1 << 5), nullptr);
    EXPECT_EQ(Cast(ahead, kAllLayers, false, 4), nullptr);
}

TEST_F(PhysicsScene, AMissLeavesNoColliderAndSkippedCollidersAreNotHit) {
    // The three colliders to be skipped stand in front of the solid one, each for a different
    // reason, so a cast that wrongly counts one of them returns it instead.
    BoxCollider* trigger = Box("trigger", {0, 0, 3});
    trigger->isTrigger = true;
    BoxCollider* disabled = Box("disabled", {0, 0, 4});
    disabled->SetEnabled(false);
    Box("inactive", {0, 0, 5})->gameObject().SetActive(false);
    Box("solid", {0, 0, 6});
    const Ray ahead{{0, 0, 0}, {0, 0, 1}};

    EXPECT_EQ(Cast(ahead)->gameObject().name(), "solid");
    EXPECT_EQ(Cast(ahead, kAllLayers, true), trigger);

    // Callers may reuse a hit, so a miss has to clear the old collider; otherwise it would look
    // like a fresh result.
    RaycastHit hit{{1, 1, 1}, {0, 1, 0}, 2, trigger};  // left over from an earlier cast
    EXPECT_FALSE(physics.Raycast({{0, 0, 0}, {0, 0, -1}}, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(physics.Raycast({{0, 0, 6}, {0, 0, 1}}, kInfinity, kAllLayers, hit));  // starts inside
}

TEST_F(PhysicsScene, RaycastHonoursRotationAndScale) {
    struct Case {
        Vec3 euler, scale, origin;
        bool hits;
        Vec3 point, normal;
    };
    // With a yaw of 45 degrees, the slanted face 0.5 from the centre is met 0.5 / cos 45 = 0.707
    // before the centre, and the parts of its normal have the same size. That is why one constant
    // serves both point and normal.
    const float d = std::sqrt(0.5f);
    // In the second case the ray runs at x = 0.8: a box still lying along x would reach 2 and be
    // hit, but the turned one reaches only 0.5. In the last case a height of 1.2 is inside only
    // because the y scale of 3 raises the half height to 1.5.
    const Case cases[] = {
        {{0, 90, 0}, {4, 1, 1}, {0, 0, 0}, true, {0, 0, 8}, {0, 0, -1}},  // the long axis now runs along z
        {{0, 90, 0}, {4, 1, 1}, {0.8f, 0, 0}, false, {}, {}},             // and no longer along x
        {{0, 45, 0}, {2, 1, 1}, {0, 0, 0}, true, {0, 0, 10 - d}, {-d, 0, -d}},  // through a slanted face
        {{0, 0, 0}, {1, 3, 1}, {0, 1.2f, 0}, true, {0, 1.2f, 9.5f}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        BoxCollider* box = Box("box", {0, 0, 10});
        box->transform().SetEulerAngles(c.euler);
        box->transform().SetLocalScale(c.scale);
        RaycastHit hit;
        SCOPED_TRACE("origin x " + std::to_string(c.origin.x) + " yaw " + std::to_string(c.euler.y));
        ASSERT_EQ(physics.Raycast({c.origin, {0, 0, 1}}, kInfinity, kAllLayers, hit), c.hits);
        // The point and normal of a miss are left unchecked; the table has only empty values for
        // them.
        if (c.hits) {
            ExpectNear(hit.point, c.point, 1e-4f);
            ExpectNear(hit.normal, c.normal, 1e-4f);
        }
        world.Destroy(&box->gameObject());
        world.EndFrame();
    }
}

TEST_F(PhysicsScene, RaycastMeetsThePlaneFromAboveAndSpheresByTheirScaledRadius) {
    Ground(2);
    RaycastHit hit;
    // The ray falls 8 from height 10 to the plane at 2 and moves as far along x, so it lands at x
    // = 8.
    ASSERT_TRUE(physics.Raycast({{0, 10, 0}, {1, -1, 0}}, kInfinity, kAllLayers, hit));
    ExpectNear(hit.point, {8, 2, 0}, 1e-4f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-6f);
    EXPECT_FALSE(physics.Raycast({{0, 1, 0}, {0, -1, 0}}, kInfinity, kAllLayers, hit));  // below: inside
    EXPECT_FALSE(physics.Raycast({{0, 5, 0}, {1, 0, 0}}, kInfinity, kAllLayers, hit));   // parallel

    GameObject* ball = world.CreateObject("ball");
    ball->transform().SetPosition({0, 5, 10});
    // A sphere stays round under uneven scale and takes the largest factor: 0.5 * 3 = 1.5, so a
    // ray along z meets it at 10 - 1.5 = 8.5, although the z scale is 1.
    ball->transform().SetLocalScale({1, 3, 1});
    ball->AddComponent<SphereCollider>();
    ASSERT_TRUE(physics.Raycast({{0, 5, 0}, {0, 0, 1}}, kInfinity, kAllLayers, hit));
    ExpectNear(hit.point, {0, 5, 8.5f}, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-4f);
}

// ---------------------------------------------------------------- overlaps

BoxShape OrientedBox(Vec3 center, Vec3 euler, Vec3 size = {1, 1, 1}) {
    // The box shape wants its three axes in world space and half sizes, so the unit axes are
    // rotated and the full size is halved.
    Quat q = Quat::Euler(euler);
    return {center, {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}}, size * 0.5f};
}

TEST(PhysicsOverlaps, TouchingCountsAndSeparationIsFoundOnEveryKindOfAxis) {
    struct Case {
        const char* name;
        Shape a, b;
        bool overlap;
    };
    // A plane shape fills everything behind its normal. This one fills y <= 0, and a ceiling with
    // a downward normal at height h fills y >= h, so the two overlap when h is at or below 0.
    const PlaneShape floor{{0, 0, 0}, {0, 1, 0}};
    // Pairs sit just inside and just outside the limit. A box turned by 45 degrees reaches 0.707,
    // so with a straight one the limit is 0.5 + 0.707 = 1.207, and for the edge pair it is 1.414.
    // The face axes miss the gap of the edge pair at 1.5; only the cross product of two edges
    // finds it. The sphere past the corner is 0.4 away on each axis, less than its radius 0.6, but
    // 0.69 away in a straight line.
    const Case cases[] = {
        {"boxes, face axis", OrientedBox({0, 0, 0}, {}), OrientedBox({1.2f, 0, 0}, {0, 0, 45}), true},
        {"boxes, face axis apart", OrientedBox({0, 0, 0}, {}), OrientedBox({1.25f, 0, 0}, {0, 0, 45}), false},
        {"boxes, edge axis", OrientedBox({0, 0, 0}, {0, 0, 45}), OrientedBox({1.3f, 0, 0}, {0, 45, 0}), true},
        {"boxes, edge axis apart", OrientedBox({0, 0, 0}, {0, 0, 45}), OrientedBox({1.5f, 0, 0}, {0, 45, 0}),
         false},
        {"spheres touching", SphereShape{{0, 0, 0}, 1}, SphereShape{{0, 1.5f, 0}, 0.5f}, true},
        {"spheres apart", SphereShape{{0, 0, 0}, 1}, SphereShape{{0, 1.6f, 0}, 0.5f}, false},
        {"sphere near a box corner", SphereShape{{0.8f, 0.8f, 0.8f}, 0.55f}, OrientedBox({0, 0, 0}, {}),
         true},
        {"sphere past a box corner", SphereShape{{0.9f, 0.9f, 0.9f}, 0.6f}, OrientedBox({0, 0, 0}, {}),
         false},
        {"box tipped onto the floor", OrientedBox({0, 0.7f, 0}, {45, 0, 0}), floor, true},
        {"box above the floor", OrientedBox({0, 0.72f, 0}, {45, 0, 0}), floor, false},
        {"sphere sunk below the floor", floor, SphereShape{{0, -5, 0}, 1}, true},
        {"sphere above the floor", floor, SphereShape{{0, 1.1f, 0}, 1}, false},
        {"ceiling sunk below the floor", floor, PlaneShape{{0, -2, 0}, {0, -1, 0}}, true},
        {"ceiling over the floor", floor, PlaneShape{{0, 2, 0}, {0, -1, 0}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlap) << c.name;
        // The test of two different shapes may take them in either order, so each pair is checked
        // both ways.
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

// ---------------------------------------------------------------- triggers

class TriggerLog : public ComponentOf<TriggerLog> {
public:
    // Holds the calls this one object received, in order. It can't show the order between two
    // objects.
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override { seen.push_back("enter " + other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { seen.push_back("stay " + other.gameObject().name()); }
};

using Calls = std::vector<std::string>;

class TriggerTest : public PhysicsScene {
protected:
    // The zone reaches 1 from the origin and the visitor 0.5 from its centre, so they are in
    // contact at the start and touch as long as their centres are at most 1.5 apart on x.
    void SetUp() override {
        BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
        zone->isTrigger = true;
        zoneLog = zone->gameObject().AddComponent<TriggerLog>();
        visitor = Box("visitor", {0.5f, 0, 0});
        visitorLog = visitor->gameObject().AddComponent<TriggerLog>();
    }
    TriggerLog* zoneLog = nullptr;
    TriggerLog* visitorLog = nullptr;
    BoxCollider* visitor = nullptr;
};

TEST_F(TriggerTest, EnterOnceThenStayOnLaterFixedStepsOfScaledTime) {
    for (int frame = 0; frame < 6; ++frame) physics.Step(kFrame);  // 0.1 s: five fixed steps
    const Calls expected = {"enter visitor", "stay visitor", "stay visitor", "stay visitor", "stay visitor"};
    EXPECT_EQ(zoneLog->seen, expected);
    EXPECT_EQ(visitorLog->seen, (Calls{"enter zone", "stay zone", "stay zone", "stay zone", "stay zone"}));

    // No time passes, so no fixed step runs and no further stay is sent, however many frames go
    // by.
    for (int frame = 0; frame < 30; ++frame) physics.Step(0);  // time scale 0
    EXPECT_EQ(zoneLog->seen.size(), 5u);
}

TEST_F(TriggerTest, LeavingOrDisablingEndsTheContactAndMeetingAgainEntersAgain) {
    physics.Step(Physics::kFixedDeltaTime);
    // At 2.1 the gap is 0.6, so the contact ends. The step in between is needed: contacts are
    // compared from step to step, and a visitor that left and came back without one would get a
    // stay.
    visitor->transform().SetPosition({2.1f, 0, 0});
    physics.Step(Physics::kFixedDeltaTime);
    visitor->transform().SetPosition({1.5f, 0, 0});  // faces touch
    physics.Step(Physics::kFixedDeltaTime);
    visitor->SetEnabled(false);
    physics.Step(Physics::kFixedDeltaTime);
    visitor->SetEnabled(true);
    physics.Step(Physics::kFixedDeltaTime);
    // No entry marks the ends of the contacts, and each new start is an enter, not a stay.
    EXPECT_EQ(zoneLog->seen, (Calls{"enter visitor", "enter visitor", "enter visitor"}));
}

TEST_F(TriggerTest, ADestroyedObjectEndsItsContactsQuietly) {
    physics.Step(Physics::kFixedDeltaTime);
    // A Ref turns false once its object is removed, whereas the plain visitorLog pointer must not
    // be used after EndFrame.
    Ref<TriggerLog> gone(visitorLog);
    world.Destroy(&visitor->gameObject());
    physics.Step(Physics::kFixedDeltaTime);  // marked, not yet removed: already out
    world.EndFrame();
    physics.Step(Physics::kFixedDeltaTime);
    // The newcomer takes the exact place of the destroyed visitor. It must get an enter of its own
    // and not inherit the old contact as a stay.
    Box("newcomer", {0.5f, 0, 0});
    physics.Step(Physics::kFixedDeltaTime);
    EXPECT_FALSE(gone);
    EXPECT_EQ(zoneLog->seen, (Calls{"enter visitor", "enter newcomer"}));
}

// Every listener writes to one log, so that the order across objects shows.
class OrderLog : public ComponentOf<OrderLog> {
public:
    // Must be set before the first step, since Write uses it without a check. OrderScene::Object
    // does this for the objects it makes.
    Calls* log = nullptr;
    // Runs after the call is logged, so whatever it changes can affect only the calls that follow
    // in the same step.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        Write("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }

private:
    void Write(const char* what, const Collider& other) {
        log->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

struct OrderScene {
    World world;
    Physics physics;
    Calls log;
    // Lets a later step find objects by name. An entry stays when its object is destroyed, so that
    // name must not be looked up once the frame has ended.
    std::map<std::string, GameObject*> objects;

    GameObject* Object(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        GameObject* object = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        // The position is relative to the parent, if there is one: a rider at 0 under a carrier at
        // 5 starts at 5.
        object->transform().SetLocalPosition(at);
        object->AddComponent<OrderLog>()->log = &log;
        return objects[name] = object;
    }
    BoxCollider* Box(const std::string& name, Vec3 at, bool trigger, Vec3 size = {1, 1, 1}) {
        auto* box = Object(name, at)->AddComponent<BoxCollider>();
        box->isTrigger = trigger;
        box->size = size;
        return box;
    }
    GameObject& operator[](const std::string& name) { return *objects.at(name); }
};

// The events of a fixed step, after what the step's action changed.
struct OrderStep {
    std::function<void(OrderScene&)> action;
    Calls events;
};

TEST(TriggerOrder, EventsComeInTheOrderOfTheCollidersCreationAndEndQuietly) {
    const auto nothing = [](OrderScene&) {};
    const auto zoneAndVisitor = [](OrderScene& s) {
        s.Box("zone", {0, 0, 0}, true, {2, 2, 2});
        s.Box("visitor", {0.5f, 0, 0}, false);
    };
    const Calls entered = {"zone enter visitor", "visitor enter zone"};
    struct Case {
        const char* name;
        std::function<void(OrderScene&)> build;
        std::vector<OrderStep> steps;
    };
    // Pairs are ordered by their earlier collider, then by the later one, and within a pair the
    // earlier one hears first. Enter and stay are not sorted apart: in the plane case the new
    // contact of zone and visitor comes before the older one of ground and deep.
    const Case cases[] = {
        {"a solid in a trigger: enter, then stay, on both sides",
         zoneAndVisitor,
         {{nothing, entered}, {nothing, {"zone stay visitor", "visitor stay zone"}}}},
        {"two solids hear nothing; two triggers hear each other",
         [](OrderScene& s) {
             s.Box("solidA", {0, 0, 0}, false);
             s.Box("solidB", {0.5f, 0, 0}, false);
             s.Box("triggerA", {10, 0, 0}, true);
             s.Box("triggerB", {10.5f, 0, 0}, true);
         },
         {{nothing, {"triggerA enter triggerB", "triggerB enter triggerA"}}}},
        {"parting ends the contact quietly; touching faces meet again",
         zoneAndVisitor,
         {{nothing, entered},
          {[](OrderScene& s) {
               s["visitor"].transform().SetPosition({2.1f, 0, 0});
           },
           {}},
          {[](OrderScene& s) {
               s["visitor"].transform().SetPosition({1.5f, 0, 0});
           },
           entered}}},
        {"disabled mid-contact: quiet; enabled again: enters again",
         zoneAndVisitor,
         {{nothing, entered},
          {[](OrderScene& s) { s["visitor"].GetComponent<BoxCollider>()->SetEnabled(false); }, {}},
          {[](OrderScene& s) { s["visitor"].GetComponent<BoxCollider>()->SetEnabled(true); }, entered}}},
        {"made inactive mid-contact: quiet; active again: enters again",
         zoneAndVisitor,
         {{nothing, entered},
          {[](OrderScene& s) { s["visitor"].SetActive(false); }, {}},
          {[](OrderScene& s) { s["visitor"].SetActive(true); }, entered}}},
        {"destroyed mid-contact: quiet; a newcomer in its place enters",
         zoneAndVisitor,
         {{nothing, entered},
          {[](OrderScene& s) { s.world.Destroy(&s["visitor"]); }, {}},
          {[](OrderScene& s) {
               s.Box("newcomer", {0.5f, 0, 0}, false);
           },
           {"zone enter newcomer", "newcomer enter zone"}}}},
        {"pairs in creation order, wherever the colliders lie",
         [](OrderScene& s) {
             // Early and late each meet the zone, one as the earlier and one as the later
             // collider, so the order can't come from position or from which of them is the
             // trigger. They also touch each other at x = 0, but two solids send nothing.
             s.Box("early", {0.5f, 0, 0}, false);
             s.Box("zone", {0, 0, 0}, true, {2, 2, 2});
             s.Box("far", {10, 0, 0}, false);
             s.Box("farZone", {10, 0, 0}, true);
             s.Box("late", {-0.5f, 0, 0}, false);
         },
         {{nothing,
           {"early enter zone", "zone enter early", "zone enter late", "late enter zone", "far enter farZone",
            "farZone enter far"}}}},
        {"a collider carried in by its parent",
         [](OrderScene& s) {
             s.Box("zone", {0, 0, 0}, true);
             GameObject* carrier = s.Object("carrier", {5, 0, 0});
             // The rider itself isn't moved by the later action; only its parent is. The contact
             // is found only if the step uses world positions.
             s.Object("rider", {0, 0, 0}, carrier)->AddComponent<BoxCollider>();
         },
         {{nothing, {}},
          {[](OrderScene& s) {
               s["carrier"].transform().SetPosition({0.5f, 0, 0});
           },
           {"zone enter rider", "rider enter zone"}}}},
        {"a collider that grows into the zone, and a trigger plane far along it",
         [](OrderScene& s) {
             s.Box("zone", {0, 0, 0}, true);
             s.Box("visitor", {3, 0, 0}, false);
             s.Object("ground", {0, -10, 0})->AddComponent<PlaneCollider>()->isTrigger = true;
             s.Box("deep", {1000, -50, 1000}, false);
         },
         {{nothing, {"ground enter deep", "deep enter ground"}},
          {[](OrderScene& s) {
               // Half of 5 is 2.5, so the box centred at 3 now reaches x = 0.5, exactly the zone's
               // face. Neither transform changed, so the step has to notice the new size alone.
               s["visitor"].GetComponent<BoxCollider>()->size = {5, 1, 1};
           },
           {"zone enter visitor", "visitor enter zone", "ground stay deep", "deep stay ground"}}}},
        {"an object's own colliders never touch; another hears each of them",
         [](OrderScene& s) {
             s.Box("double", {0, 0, 0}, true);
             // The two boxes overlap each other as triggers but share an object, so they send
             // nothing between them. The visitor meets each one separately, which gives two enters
             // on either side with the same names.
             auto* second = s["double"].AddComponent<BoxCollider>();
             second->isTrigger = true;
             second->center = {0.2f, 0, 0};
             s.Box("visitor", {0.5f, 0, 0}, false);
         },
         {{nothing, {"double enter visitor", "visitor enter double", "double enter visitor", "visitor enter double"}}}},
        {"a listener given to a quiet object mid-step hears that step's own contact",
         [](OrderScene& s) {
             s.Box("zone", {0, 0, 0}, true);
             // Made without the helper, so that it starts with no listener. It lies in the zone,
             // and the zone's enter gives it one before its own side of the contact is called.
             s.world.CreateObject("quiet")->AddComponent<BoxCollider>();
             s["zone"].GetComponent<OrderLog>()->onEnter = [&s](Collider& other) {
                 if (!other.GetComponent<OrderLog>()) other.gameObject().AddComponent<OrderLog>()->log = &s.log;
             };
         },
         {{nothing, {"zone enter quiet", "quiet enter zone"}}}},
        {"a listener that destroys the other on entering: its own call and the next steps are quiet",
         [](OrderScene& s) {
             s.Box("zone", {0, 0, 0}, true, {2, 2, 2});
             s.Box("visitor", {0.5f, 0, 0}, false);
             s.Box("bystander", {-0.5f, 0, 0}, false);
             s["zone"].GetComponent<OrderLog>()->onEnter = [&s](Collider& other) {
                 // The visitor is only marked at this point, but its own enter is dropped at once.
                 // The bystander's contact, which comes later in the same step, must go on
                 // unharmed.
                 if (other.gameObject().name() == "visitor") s.world.Destroy(&other.gameObject());
             };
         },
         {{nothing, {"zone enter visitor", "zone enter bystander", "bystander enter zone"}},
          {nothing, {"zone stay bystander", "bystander stay zone"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderScene scene;
        c.build(scene);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i].action(scene);
            // Cleared after the action, so that only the events of this step are compared.
            scene.log.clear();
            scene.physics.Step(Physics::kFixedDeltaTime);
            // Removes what was destroyed before the next action runs, as at the end of a real
            // frame.
            scene.world.EndFrame();
            EXPECT_EQ(scene.log, c.steps[i].events) << "step " << i + 1;
        }
    }
}

// ---------------------------------------------------------------- rigid bodies

class RigidBodyTest : public PhysicsScene {
protected:
    RigidBody* Die(Vec3 position, Vec3 euler) {
        BoxCollider* box = Box("die", position);
        box->transform().SetEulerAngles(euler);
        return box->gameObject().AddComponent<RigidBody>();
    }
    // Frames until the body, having moved, reads exactly zero velocity; -1 if not within the limit.
    int FramesUntilStill(RigidBody* body, int limit) {
        // A body dropped from rest reads zero before the first fixed step has run, and the first
        // frame runs none. Without this flag such a body would count as still at once.
        bool moved = false;
        for (int frame = 1; frame <= limit; ++frame) {
            physics.Step(kFrame);
            // Compares exactly, not within a tolerance: a body that goes on creeping slowly gives
            // -1.
            if (body->velocity != Vec3{})
                moved = true;
            else if (moved)
                return frame;
        }
        return -1;
    }
};

// The largest vertical part of the three axes, without its sign, so it doesn't matter which face
// is down. It is 1 for a die lying flat, the cosine of the tilt near that, and about 0.577 for a
// die balanced on a corner.
float Uprightness(const Transform& t) {
    return std::max({std::fabs(t.right().y), std::fabs(t.up().y), std::fabs(t.forward().y)});
}

TEST_F(RigidBodyTest, AThrownDieComesToRestFlatWithExactlyZeroVelocity) {
    struct Throw {
        const char* floor;
        Vec3 position, euler, velocity, torque;
    };
    const Throw throws[] = {
        {"plane", {0, 3, 0}, {30, 20, 45}, {1, 0, 0.5f}, {0, 0, 0}},
        {"plane", {0, 2, 0}, {70, 10, 5}, {-2, 4, 3}, {4990, 2500, 1200}},
        {"plane", {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"box", {0, 4, 0}, {10, 80, 33}, {0.5f, 0, -0.5f}, {300, 0, 2000}},
    };
    for (const Throw& t : throws) {
        SCOPED_TRACE(std::string(t.floor) + " throw at height " + std::to_string(t.position.y));
        float floorTop = 0;
        if (std::string(t.floor) == "plane") {
            Ground(0);
        } else {
            // A table centred at 0.5 with a height of 1 has its top at 1, so a die of size 1 comes
            // to rest with its centre at 1.5.
            Box("table", {0, 0.5f, 0}, {20, 1, 20});
            floorTop = 1;
        }
        RigidBody* die = Die(t.position, t.euler);
        die->velocity = t.velocity;
        die->AddTorque(t.torque);

        int frames = FramesUntilStill(die, 60 * 15);
        ASSERT_GT(frames, 0);
        EXPECT_TRUE(die->IsSleeping());
        EXPECT_EQ(die->angularVelocity, Vec3{});
        const Transform& pose = die->transform();
        EXPECT_NEAR(pose.position().y, floorTop + 0.5f, 0.01f);
        // Allows a tilt of less than 3 degrees from flat, that is, a value above 0.9986.
        EXPECT_GT(Uprightness(pose), std::cos(3 * kDegToRad));

        Vec3 rest = pose.position();
        for (int frame = 0; frame < 60; ++frame) physics.Step(kFrame);
        // One more second must not move the die at all, so the comparison is exact.
        EXPECT_EQ(pose.position(), rest);  // no creeping once asleep
        // Clears the floor as well as the die. Otherwise the next throw would meet the old floor
        // too.
        for (GameObject* root : world.RootObjects()) world.Destroy(root);
        world.EndFrame();
    }
}

TEST_F(RigidBodyTest, BouncinessDecidesTheReboundAndANewVelocityWakesASleeper) {
    Ground(0);
    GameObject* ballObject = world.CreateObject("ball");
    ballObject->transform().SetPosition({0, 3, 0});
    ballObject->AddComponent<SphereCollider>();
    RigidBody* ball = ballObject->AddComponent<RigidBody>();
    ball->bounciness = 0.8f;

    auto highestAfterImpact = [&] {
        // Set by the first upward velocity, which means the ball has bounced. Heights before that
        // don't count, or the starting height of 3 would always be the result; a ball that never
        // moves upward gives 0.
        bool fell = false;
        float highest = 0;
        for (int frame = 0; frame < 120; ++frame) {
            physics.Step(kFrame);
            if (ball->velocity.y > 0) fell = true;
            if (fell) highest = std::max(highest, ball->transform().position().y);
        }
        return highest;
    };
    // The centre drops from 3 to 0.5. A perfect rebound would climb 0.64 * 2.5 = 1.6, to 2.1; the
    // bound of 1.8 leaves room for what the fixed steps lose.
    EXPECT_GT(highestAfterImpact(), 1.8f);  // 0.8 of the impact speed: 0.64 of the 2.5 m drop
    ball->bounciness = 0;
    ball->transform().SetPosition({0, 3, 0});
    // The ball still carries speed from its bounces, which would spoil the second drop.
    ball->velocity = {};
    EXPECT_LT(highestAfterImpact(), 0.51f);

    for (int frame = 0; frame < 60 * 15 && !ball->IsSleeping(); ++frame) physics.Step(kFrame);
    ASSERT_TRUE(ball->IsSleeping());
    EXPECT_EQ(ball->velocity, Vec3{});
    // Writing the field is all the test does to wake the ball, so the step has to notice the new
    // velocity by itself.
    ball->velocity = {0, 3, 0};
    physics.Step(Physics::kFixedDeltaTime);
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_GT(ball->transform().position().y, 0.5f);
}

TEST_F(RigidBodyTest, TriggerStayOfTheRestingStepAlreadySeesZeroVelocity) {
    // The face reading of a die happens in trigger contacts; it must see the rest before any
    // per-frame check does.
    class RestReader : public ComponentOf<RestReader> {
    public:
        bool sawRest = false;
        void OnTriggerStay(Collider&) override {
            // Once true it stays true, so the test can read it after the run. Only stay is
            // watched, which starts one step after the enter.
            sawRest = sawRest || GetComponent<RigidBody>()->velocity == Vec3{};
        }
    };
    Ground(0);
    Box("marker", {0, 0.5f, 0}, {10, 2, 10})->isTrigger = true;
    RigidBody* die = Die({0, 2, 0}, {20, 0, 10});
    auto* reader = die->gameObject().AddComponent<RestReader>();
    // This returns right after the frame in which the velocity first reads zero, and that frame
    // holds a single fixed step. So the flag can be set only if the same step stopped the die
    // before sending its trigger events.
    ASSERT_GT(FramesUntilStill(die, 60 * 15), 0);
    EXPECT_TRUE(reader->sawRest);
}

TEST_F(RigidBodyTest, AKinematicBodyStaysAndABadMassIsRefused) {
    RigidBody* die = Die({0, 5, 0}, {});
    die->isKinematic = true;
    die->AddForce({0, 100, 0});
    for (int frame = 0; frame < 30; ++frame) physics.Step(kFrame);
    // Neither gravity nor the force may move it, so the position must be exactly the one it
    // started with.
    EXPECT_EQ(die->transform().position(), (Vec3{0, 5, 0}));

    die->SetMass(0);
    die->SetMass(std::nanf(""));
    // Zero and NaN leave the default mass of 1 in place.
    EXPECT_EQ(die->mass(), 1);
    die->SetMass(2);
    die->AddForce({0, 4, 0}, ForceMode::Impulse);
    // The impulse acts at once, without a step, and also on a body that is still kinematic: 4 / 2
    // = 2. An exact 2 also shows that the earlier force left no velocity behind.
    EXPECT_EQ(die->velocity, (Vec3{0, 2, 0}));
}

}  // namespace
}  // namespace engine
