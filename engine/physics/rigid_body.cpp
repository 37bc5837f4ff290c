/*
 * Advances one rigid body by a fixed step against planes and boxes that physics does not move.
 * Forces change the velocities first, then contact impulses correct them, and only then is the
 * body moved, pushed out of what it sank into and considered for sleep. Mass, centre and inertia
 * are gathered once per step in a MassFrame, taken from the first solid box or sphere collider on
 * the object. Bodies that physics moves are not obstacles to one another.
 */
#include "engine/physics/rigid_body.h"

#include <array>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {

constexpr int kSolverIterations = 10;
constexpr float kBounceThreshold = 0.5f;    // slower impacts do not bounce, so bodies can settle
constexpr float kPenetrationSlop = 0.002f;  // left in place so that resting contacts persist
constexpr float kRollingResistance = 2.0f;  // per second, times friction, while touching
constexpr float kSleepSpeed = 0.05f;
constexpr float kSleepSpin = 0.1f;
// Consecutive steps: 0.3 seconds at 50 steps a second.
constexpr int kStepsToSleep = 15;
constexpr float kSupportTolerance = 0.02f;  // points this close to a support bear on it
// Stands in for the radius of a body that has no box or sphere collider, so that torque can still
// turn it.
constexpr float kFreeBodyRadius = 0.5f;

// Gives 0 for a tiny or NaN value instead of a huge or invalid one; an axis with inverse inertia 0
// does not respond to torque.
float Inverse(float v) { return v > 1e-9f ? 1.0f / v : 0.0f; }

struct FaceDepth {
    Vec3 normal;
    float depth;
};
// The face of `box` nearest to a point inside it, and how deep the point lies under that face.
FaceDepth NearestFace(const BoxShape& box, Vec3 point) {
    Vec3 d = point - box.center;
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    FaceDepth best{box.axes[0], std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 3; ++i) {
        float along = Vec3::Dot(d, box.axes[i]);
        // With half extents (1, 2, 3) and an offset of (0.9, 0, 0) the depths are 0.1, 2 and 3, so
        // the +x face wins. A point just outside, let in by a tolerance, gets a negative depth.
        float depth = h[i] - std::fabs(along);
        if (depth < best.depth) best = {box.axes[i] * (along < 0 ? -1.0f : 1.0f), depth};
    }
    return best;
}

bool InsideBox(const BoxShape& box, Vec3 point, float tolerance) {
    Vec3 d = point - box.center;
    return std::fabs(Vec3::Dot(d, box.axes[0])) <= box.halfExtents.x + tolerance &&
           std::fabs(Vec3::Dot(d, box.axes[1])) <= box.halfExtents.y + tolerance &&
           std::fabs(Vec3::Dot(d, box.axes[2])) <= box.halfExtents.z + tolerance;
}

}  // namespace

// The body's mass data at one placement. The centre is the collider's centre, which need not be
// the transform's position.
struct RigidBody::MassFrame {
    Vec3 center;
    Quat rotation;
    float inverseMass;
    Vec3 inverseInertia;  // about the body's own axes

    // The inertia is known about the body's own axes, so the vector is turned into them, scaled
    // and turned back.
    Vec3 InverseInertiaTimes(Vec3 v) const { return rotation * Vec3::Scale(inverseInertia, rotation.Inverse() * v); }
};

// Where the body touches an obstacle.
struct BodyContact {
    Vec3 point;
    Vec3 normal;  // out of the obstacle
    float depth;  // negative: a gap
};

namespace {

void AddContacts(const BoxShape& body, const PlaneShape& plane, float tolerance, std::vector<BodyContact>& out) {
    for (Vec3 corner : Corners(body)) {
        // Height is positive above the plane, so its negative is how far the corner has sunk. A
        // box lying flat gives four contacts.
        float depth = -HeightAbove(plane, corner);
        if (depth >= -tolerance) out.push_back({corner, plane.normal, depth});
    }
}

void AddContacts(const SphereShape& body, const PlaneShape& plane, float tolerance, std::vector<BodyContact>& out) {
    float depth = body.radius - HeightAbove(plane, body.center);
    if (depth >= -tolerance) out.push_back({body.center - plane.normal * body.radius, plane.normal, depth});
}

// Corners of the body inside the obstacle, pushed out through the obstacle's nearest face.
void AddContacts(const BoxShape& body, const BoxShape& obstacle, float tolerance, std::vector<BodyContact>& out) {
    for (Vec3 corner : Corners(body))
        if (InsideBox(obstacle, corner, tolerance)) {
            FaceDepth face = NearestFace(obstacle, corner);
            out.push_back({corner, face.normal, face.depth});
        }
}

void AddContacts(const SphereShape& body, const BoxShape& obstacle, float tolerance, std::vector<BodyContact>& out) {
    Vec3 gap = body.center - ClosestPointInBox(obstacle, body.center);
    float distance = gap.Length();
    // With the centre inside the box the gap is zero and has no direction, so that case takes its
    // normal from the nearest face below.
    if (distance > 1e-6f) {
        Vec3 normal = gap / distance;
        if (distance <= body.radius + tolerance)
            out.push_back({body.center - normal * body.radius, normal, body.radius - distance});
        // Returns even without a contact: the code below holds only for a centre inside the box.
        return;
    }
    FaceDepth face = NearestFace(obstacle, body.center);
    // The whole sphere has to clear the face: a centre 0.2 under it with radius 0.5 gives a depth
    // of 0.7.
    out.push_back({body.center - face.normal * body.radius, face.normal, face.depth + body.radius});
}

std::vector<BodyContact> FindContacts(const Shape& body, const std::vector<Shape>& obstacles, float tolerance) {
    std::vector<BodyContact> contacts;
    for (const Shape& obstacle : obstacles)
        std::visit(
            [&](const auto& b, const auto& o) {
                // Pairs of shapes with no AddContacts overload compile to nothing and so never
                // touch. Adding an overload is enough to bring a pair in.
                if constexpr (requires { AddContacts(b, o, tolerance, contacts); })
                    AddContacts(b, o, tolerance, contacts);
            },
            body, obstacle);
    return contacts;
}

}  // namespace

void RigidBody::SetMass(float mass) {
    // The negated test also refuses NaN. Dividing by `mass_` elsewhere relies on it being positive
    // and finite.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("rigid body on " + gameObject().name() + ": mass " + std::to_string(mass) +
                   " refused (it must be positive)");
        return;
    }
    mass_ = mass;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    // An impulse changes the velocity at once; a force is summed until the next fixed step uses it
    // up.
    if (mode == ForceMode::Impulse)
        velocity += force / mass_;
    else
        force_ += force;
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    // Turning depends on the body's inertia as it is placed now, so the mass frame is built here
    // rather than taken from a step.
    if (mode == ForceMode::Impulse)
        angularVelocity += MassFrameOf(OwnCollider()).InverseInertiaTimes(torque);
    else
        torque_ += torque;
}

const Collider* RigidBody::OwnCollider() const {
    std::vector<Collider*> own;
    gameObject().GetComponents(own);
    for (const Collider* c : own)
        if (c->participates() && !c->isTrigger &&
            (dynamic_cast<const BoxCollider*>(c) || dynamic_cast<const SphereCollider*>(c)))
            return c;
    return nullptr;
}

RigidBody::MassFrame RigidBody::MassFrameOf(const Collider* own) const {
    MassFrame frame{transform().position(), transform().rotation(), 1.0f / mass_, {}};
    // A solid sphere's inertia, two fifths of mass times radius squared.
    float sphereInertia = 0.4f * mass_ * kFreeBodyRadius * kFreeBodyRadius;
    if (own) {
        Shape shape = own->WorldShape();
        if (const auto* box = std::get_if<BoxShape>(&shape)) {
            frame.center = box->center;
            Vec3 s = box->halfExtents * 2.0f;
            float k = mass_ / 12.0f;
            // A solid box's inertia about each axis comes from the two other sides. With mass 12
            // and sides 1, 2, 3, k is 1 and the inertias are 13, 10 and 5.
            frame.inverseInertia = {Inverse(k * (s.y * s.y + s.z * s.z)), Inverse(k * (s.x * s.x + s.z * s.z)),
                                    Inverse(k * (s.x * s.x + s.y * s.y))};
            return frame;
        }
        // Relies on OwnCollider returning only boxes and spheres; std::get throws for any other
        // shape.
        const auto& sphere = std::get<SphereShape>(shape);
        frame.center = sphere.center;
        sphereInertia = 0.4f * mass_ * sphere.radius * sphere.radius;
    }
    float inverse = Inverse(sphereInertia);
    frame.inverseInertia = {inverse, inverse, inverse};
    return frame;
}

// Planes and boxes that physics does not move, outside this body's own hierarchy.
std::vector<Shape> RigidBody::ObstacleShapes(const std::vector<Collider*>& colliders) const {
    std::vector<Shape> shapes;
    for (const Collider* c : colliders) {
        if (c->isTrigger || c->transform().IsChildOf(transform())) continue;
        if (!dynamic_cast<const PlaneCollider*>(c) && !dynamic_cast<const BoxCollider*>(c)) continue;
        const RigidBody* mover = c->GetComponentInParent<RigidBody>();
        // A collider carried by an enabled, non-kinematic body is skipped; under a kinematic or
        // disabled one it still blocks.
        if (mover && mover->enabled() && !mover->isKinematic) continue;
        shapes.push_back(c->WorldShape());
    }
    return shapes;
}

void RigidBody::FixedStep(float dt, const std::vector<Collider*>& colliders) {
    if (isKinematic) {
        // Dropped rather than kept, so that forces gathered while kinematic do not all act at once
        // when the body is released.
        force_ = torque_ = {};
        return;
    }
    const Collider* own = OwnCollider();
    std::vector<Shape> obstacles = ObstacleShapes(colliders);
    if (sleeping_ && StaysAsleep(own, obstacles)) return;
    // The count of still steps stays as it was, so a nudge too weak to pass the sleep limits puts
    // the body back to sleep in this same step.
    sleeping_ = false;

    MassFrame frame = MassFrameOf(own);
    ApplyForces(frame, dt);
    std::vector<BodyContact> contacts;
    if (own) contacts = FindContacts(own->WorldShape(), obstacles, 0);
    if (!contacts.empty()) {
        // Comes after the forces, so that the speed gravity has just added into a support is
        // cancelled before the body moves.
        SolveContacts(frame, contacts);
        SlowSpin(dt);
    }
    Integrate(frame, dt);
    if (own) PushOut(*own, obstacles);
    UpdateSleep(RestsOnSupport(own, obstacles));
}

// A box must lie on a face: one balanced on an edge or a corner is never put to sleep.
bool RigidBody::RestsOnSupport(const Collider* own, const std::vector<Shape>& obstacles) const {
    if (!own) return false;
    Shape shape = own->WorldShape();
    // On a flat support a face gives four corners, an edge two and a single corner one, so three
    // tells a face from the rest.
    size_t needed = std::holds_alternative<BoxShape>(shape) ? 3 : 1;
    return FindContacts(shape, obstacles, kSupportTolerance).size() >= needed;
}

bool RigidBody::StaysAsleep(const Collider* own, const std::vector<Shape>& obstacles) const {
    // Exact comparison with zero works because UpdateSleep sets both velocities to exactly zero.
    // Support is looked for again each step, so a body wakes when what it lay on is gone.
    bool disturbed = velocity != Vec3{} || angularVelocity != Vec3{} || force_ != Vec3{} || torque_ != Vec3{};
    return !disturbed && (!useGravity || RestsOnSupport(own, obstacles));
}

void RigidBody::ApplyForces(const MassFrame& frame, float dt) {
    if (useGravity) velocity.y -= kGravity * dt;
    velocity += force_ * (frame.inverseMass * dt);
    angularVelocity += frame.InverseInertiaTimes(torque_) * dt;
    force_ = torque_ = {};
    float spin = angularVelocity.Length();
    // A limit of 0 or less means no limit. Scaling the whole vector keeps the axis of the spin.
    if (maxAngularVelocity > 0 && spin > maxAngularVelocity) angularVelocity *= maxAngularVelocity / spin;
}

// Sequential impulses with accumulated clamping: the normal impulse only pushes, and friction
// along two tangents is held within the friction cone's square.
void RigidBody::SolveContacts(const MassFrame& frame, const std::vector<BodyContact>& contacts) {
    struct Row {
        Vec3 offset, normal;
        std::array<Vec3, 2> tangents;
        float target = 0, normalImpulse = 0;
        std::array<float, 2> tangentImpulse{};
    };
    // The impulse that changes the speed of the point at `offset` by one unit along `dir`. Along a
    // line through the centre it is the plain mass; off centre it is less, since part of the push
    // goes into turning.
    auto effectiveMass = [&frame](Vec3 offset, Vec3 dir) {
        Vec3 turn = frame.InverseInertiaTimes(Vec3::Cross(offset, dir));
        return Inverse(frame.inverseMass + Vec3::Dot(dir, Vec3::Cross(turn, offset)));
    };
    float restitution = Clamp01(bounciness), mu = std::max(0.0f, friction);
    std::vector<Row> rows;
    for (const BodyContact& c : contacts) {
        Row row{c.point - frame.center, c.normal};
        // The helper must not be nearly parallel to the normal, or the cross product would shrink
        // towards zero and leave no tangent.
        Vec3 helper = std::fabs(c.normal.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        row.tangents[0] = Vec3::Cross(c.normal, helper).Normalized();
        row.tangents[1] = Vec3::Cross(c.normal, row.tangents[0]);
        float approach = Vec3::Dot(PointVelocity(row.offset), c.normal);
        // Fixed before any impulse is applied, as the solver soon removes the approach speed it
        // depends on. Approaching at 4 with bounciness 0.5 gives a target of 2 outwards.
        if (approach < -kBounceThreshold) row.target = -restitution * approach;
        rows.push_back(row);
    }
    // Correcting one contact disturbs the others, so the passes are repeated to bring them into
    // agreement.
    for (int iteration = 0; iteration < kSolverIterations; ++iteration)
        for (Row& row : rows) {
            float vn = Vec3::Dot(PointVelocity(row.offset), row.normal);
            float normalImpulse =
                std::max(0.0f, row.normalImpulse + (row.target - vn) * effectiveMass(row.offset, row.normal));
            // The running total is what may not go negative, and only its change is applied, so a
            // later pass can take back part of an earlier push. If the total falls from 2 to 1.5,
            // an impulse of -0.5 is applied.
            ApplyImpulse(frame, row.normal * (normalImpulse - row.normalImpulse), row.offset);
            row.normalImpulse = normalImpulse;
            // Follows the normal impulse just solved, which is why friction comes second. With
            // friction 0.5 and a normal impulse of 2, each tangent gets at most 1 either way.
            float limit = mu * row.normalImpulse;
            for (int t = 0; t < 2; ++t) {
                Vec3 tangent = row.tangents[t];
                float vt = Vec3::Dot(PointVelocity(row.offset), tangent);
                float impulse =
                    std::clamp(row.tangentImpulse[t] - vt * effectiveMass(row.offset, tangent), -limit, limit);
                ApplyImpulse(frame, tangent * (impulse - row.tangentImpulse[t]), row.offset);
                row.tangentImpulse[t] = impulse;
            }
        }
}

void RigidBody::ApplyImpulse(const MassFrame& frame, Vec3 impulse, Vec3 offset) {
    velocity += impulse * frame.inverseMass;
    angularVelocity += frame.InverseInertiaTimes(Vec3::Cross(offset, impulse));
}

// A single contact point cannot stop a rolling ball; this stands in for rolling resistance.
void RigidBody::SlowSpin(float dt) {
    // With friction 0.5 and a step of 0.02 the factor is 0.98. It stops at 0 so that strong
    // friction cannot reverse the spin.
    angularVelocity *= std::max(0.0f, 1.0f - kRollingResistance * std::max(0.0f, friction) * dt);
}

// Moves the centre of mass along the velocity and turns the body about it.
void RigidBody::Integrate(const MassFrame& frame, float dt) {
    Transform& t = transform();
    float spin = angularVelocity.Length();
    // Without spin the vector has no direction to serve as an axis, hence the identity.
    Quat turn = spin > 0 ? Quat::AngleAxis(spin * dt * kRadToDeg, angularVelocity) : Quat::Identity();
    // The transform's origin may lie off the centre of mass, so its offset is turned along with
    // the body; otherwise the centre would drift as the body spins.
    t.SetPosition(frame.center + velocity * dt + turn * (t.position() - frame.center));
    t.SetRotation(turn * t.rotation());
}

// Lifts the body out of each obstacle it sank into, leaving the slop.
void RigidBody::PushOut(const Collider& own, const std::vector<Shape>& obstacles) {
    for (const Shape& obstacle : obstacles) {
        // Searched again for each obstacle, because being pushed out of one changes how deep the
        // body lies in the next.
        std::vector<BodyContact> contacts = FindContacts(own.WorldShape(), {obstacle}, 0);
        const BodyContact* deepest = nullptr;
        for (const BodyContact& c : contacts)
            if (!deepest || c.depth > deepest->depth) deepest = &c;
        // Only the position changes, not the velocity. A depth of 0.01 moves the body by 0.008.
        if (deepest && deepest->depth > kPenetrationSlop)
            transform().SetPosition(transform().position() + deepest->normal * (deepest->depth - kPenetrationSlop));
    }
}

void RigidBody::UpdateSleep(bool supported) {
    bool still = supported && velocity.Length() < kSleepSpeed && angularVelocity.Length() < kSleepSpin;
    // One step that is too fast or unsupported starts the count over.
    stillSteps_ = still ? stillSteps_ + 1 : 0;
    if (stillSteps_ < kStepsToSleep) return;
    sleeping_ = true;
    velocity = angularVelocity = {};
}

}  // namespace engine
