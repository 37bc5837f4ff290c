/*
 * Turns particle systems into camera-facing sprites whose place, size and colour are direct
 * functions of the system's time. For each system ParticlesOf lists the births still alive and
 * passes each to the function for its kind, which draws its variety from a hash of the particle's
 * number. Trails are the exception: they need past positions, which RememberTrails keeps in
 * trails_. Draw updates those first, then sends the sprites through the shared batch between one
 * Begin and one Flush. DrawScene calls it after the lowest sorting order, with depth testing on
 * and depth writes off.
 */
#include "platform/gles/particle_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::ParticleKind;
using engine::ParticleSystem;
using engine::Vec3;

// Limits births from the emission rate only, keeping the newest; bursts and trail points are not
// held to it.
constexpr int kMaxParticles = 300;
constexpr float kGravity = 9;

// Confetti picks among these five plus the system's own colour, so its factor 6 and its modulo 5
// must change along with the length of this list.
const Color kConfetti[] = {
    {0.3f, 0.49f, 1, 1}, {1, 0.36f, 0.4f, 1}, {0.56f, 0.89f, 0.53f, 1}, {1, 0.84f, 0.25f, 1}, {0.7f, 0.55f, 1, 1}};

// A value in [0, 1) that depends only on the particle, the system and which draw this is.
float Random(std::uint32_t particle, std::uint32_t salt, std::uint32_t draw) {
    std::uint32_t h = particle * 0x9E3779B1u ^ salt * 0x85EBCA77u ^ draw * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the top 24 bits are used because a float holds them exactly. All 32 could round up to
    // 1.0, which would break the range that Confetti's colour pick relies on.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The time is on the system's own clock. The number is the particle's identity: it must come out
// the same in each frame, or the particle would jump to another path.
struct Birth {
    float time;
    std::uint32_t number;
};

// Who is alive now: bursts at the start of each cycle, then one every 1/rate seconds.
std::vector<Birth> AliveBirths(const ParticleSystem& s) {
    std::vector<Birth> births;
    float t = s.time(), life = s.startLifetime(), duration = s.duration();
    // Skips cycles whose burst has died out. With t = 5.5, a life of 2 and a duration of 1 this
    // starts at cycle 3; the age test below drops it (2.5 s old) and keeps 4 and 5.
    int firstCycle = s.loop() ? std::max(0, static_cast<int>(std::floor((t - life) / duration))) : 0;
    int lastCycle = s.loop() ? static_cast<int>(std::floor(t / duration)) : 0;
    auto burst = static_cast<std::uint32_t>(s.burstCount());
    for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        float at = static_cast<float>(cycle) * duration;
        if (t - at < life)
            for (std::uint32_t i = 0; i < burst; ++i)
                births.push_back({at, static_cast<std::uint32_t>(cycle) * burst + i});
    }
    if (s.emissionRate() > 0) {
        // Without looping, births stop at the duration, but particles already born live out their
        // time.
        float emitUntil = s.loop() ? t : std::min(t, duration);
        float step = 1.0f / s.emissionRate();
        // The k-th birth comes at k steps, starting with k = 1. At rate 10, life 1 and t = 2.55
        // the living ones are k = 16 to 25, born from 1.6 to 2.5.
        auto first = static_cast<long>(std::max(1.0f, std::ceil((t - life) / step)));
        auto last = static_cast<long>(std::floor(emitUntil / step));
        first = std::max(first, last - kMaxParticles);
        // The offset of a million keeps these numbers apart from ordinary burst numbers, so the
        // two sorts do not share random draws.
        for (long k = first; k <= last; ++k)
            births.push_back({static_cast<float>(k) * step, 1000000u + static_cast<std::uint32_t>(k)});
    }
    return births;
}

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Plain ballistic flight: at an upward speed of 3 a particle peaks 0.5 above the origin after a
// third of a second. The colour holds until 70% of the life and then fades to nothing, so at u =
// 0.85 half the alpha is left.
ParticleSprite Burst(const ParticleSystem& s, Vec3 origin, float age, float u, std::uint32_t n, std::uint32_t salt) {
    float angle = Random(n, salt, 0) * 2 * engine::kPi, out = 0.8f + Random(n, salt, 1) * 1.2f;
    float up = 3 + Random(n, salt, 2) * 1.8f;
    Vec3 p =
        origin + Vec3{std::cos(angle) * out * age, up * age - 0.5f * kGravity * age * age, std::sin(angle) * out * age};
    float size = s.startSize() * (1 - 0.3f * u);
    return {p, {size, size}, Faded(s.startColor(), u > 0.7f ? (1 - u) / 0.3f : 1), 0, true};
}

ParticleSprite Confetti(const ParticleSystem& s, Vec3 origin, float age, float u, std::uint32_t n, std::uint32_t salt) {
    float angle = Random(n, salt, 0) * 2 * engine::kPi, out = 1 + Random(n, salt, 1) * 2.5f;
    float up = 4 + Random(n, salt, 2) * 3;
    // Air slows the slips until they flutter down.
    float drag = (1 - std::exp(-2.5f * age)) / 2.5f;
    // The drag factor levels off at 1 / 2.5 = 0.4, so even the fastest slip (3.5) drifts less than
    // 1.4 sideways, while the falling term keeps growing with the square of the age.
    Vec3 p = origin + Vec3{std::cos(angle) * out * drag, up * drag - 0.35f * kGravity * age * age * 0.5f,
                           std::sin(angle) * out * drag};
    // Gives 0 to 5: 0 is the system's own colour, 1 to 5 are the list entries 0 to 4.
    size_t pick = static_cast<size_t>(Random(n, salt, 3) * 6);
    Color color = pick == 0 ? s.startColor() : kConfetti[(pick - 1) % 5];
    float spin = (Random(n, salt, 4) - 0.5f) * 1440 * age;
    // Narrows the slip as it spins to suggest tumbling: full width at spin 0, 35% at 180 degrees.
    float flutter = 0.35f + 0.65f * std::fabs(std::cos(spin * engine::kDegToRad * 0.5f));
    return {
        p, {s.startSize() * flutter, s.startSize() * 0.6f}, Faded(color, u > 0.8f ? (1 - u) / 0.2f : 1), spin, false};
}

// The number serves as the phase of the sway, so that puffs do not swing in step. A puff grows
// from 0.6 to 1.4 times the start size while it fades.
ParticleSprite Puff(const ParticleSystem& s, Vec3 origin, float age, float u, std::uint32_t n, std::uint32_t salt) {
    float drift = (Random(n, salt, 0) - 0.5f) * 0.6f;
    Vec3 p = origin + Vec3{drift * age + 0.08f * std::sin(age * 4 + static_cast<float>(n)), 0.45f * age, 0};
    float size = s.startSize() * (0.6f + 0.8f * u);
    return {p, {size, size}, Faded(s.startColor(), 0.85f * (1 - u)), 0, true};
}

// The fall follows the share of life spent, not seconds: each drop covers 8 * 1.6 = 12.8 units in
// one lifetime, so a shorter life means faster rain. Drops start 4.8 to 8 above the origin.
ParticleSprite Rain(const ParticleSystem& s, Vec3 origin, float u, std::uint32_t n, std::uint32_t salt) {
    float spread = 6 * std::max(s.transform().lossyScale().x, 0.1f);
    float height = 8;
    Vec3 start = origin + Vec3{(Random(n, salt, 0) - 0.5f) * 2 * spread, height * (0.6f + 0.4f * Random(n, salt, 1)),
                               (Random(n, salt, 2) - 0.5f) * 2 * spread};
    Vec3 p = start - Vec3{0, height * u * 1.6f, 0};
    Color tint{0.72f, 0.82f, 1, 0.6f};
    Color c = s.startColor();
    return {p,
            {s.startSize() * 0.2f, s.startSize() * 2.5f},
            {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a},
            0,
            false};
}

std::vector<ParticleSprite> TrailSprites(const ParticleSystem& s, const std::deque<std::pair<float, Vec3>>& trail) {
    std::vector<ParticleSprite> sprites;
    // The lower limit keeps the division below from dividing by zero.
    float life = std::max(s.startLifetime(), 0.01f);
    for (const auto& [time, position] : trail) {
        float u = std::clamp((s.time() - time) / life, 0.0f, 1.0f);
        float size = s.startSize() * (1 - 0.7f * u);
        sprites.push_back({position, {size, size}, Faded(s.startColor(), 0.9f * (1 - u)), 0, true});
    }
    return sprites;
}

}  // namespace

std::vector<ParticleSprite> ParticlesOf(const ParticleSystem& s, const std::deque<std::pair<float, Vec3>>& trail) {
    if (s.kind() == ParticleKind::Trail) return TrailSprites(s, trail);
    std::vector<ParticleSprite> sprites;
    float life = std::max(s.startLifetime(), 0.01f);
    // The present position serves for particles of any age, so a moving system carries its whole
    // cloud along; only trails stay behind.
    Vec3 origin = s.transform().position();
    // Makes systems with equal settings but different indices scatter differently.
    std::uint32_t salt = s.id().index;
    for (const Birth& b : AliveBirths(s)) {
        float age = s.time() - b.time, u = std::clamp(age / life, 0.0f, 1.0f);
        // AliveBirths can still return a birth whose age equals the life exactly, when (t - life)
        // / step is a whole number; it ends here.
        if (age < 0 || age >= life) continue;
        switch (s.kind()) {
            case ParticleKind::Burst: sprites.push_back(Burst(s, origin, age, u, b.number, salt)); break;
            case ParticleKind::Confetti: sprites.push_back(Confetti(s, origin, age, u, b.number, salt)); break;
            case ParticleKind::Puff: sprites.push_back(Puff(s, origin, age, u, b.number, salt)); break;
            case ParticleKind::Rain: sprites.push_back(Rain(s, origin, u, b.number, salt)); break;
            case ParticleKind::Trail: break;
        }
    }
    return sprites;
}

void ParticleRenderer::Remember(ParticleSystem& s) {
    Trail& trail = trails_[&s];
    trail.system = &s;
    // A point is added only after a move of more than a quarter of the start size, so a slow
    // system does not pile up sprites. Points past their lifetime then leave from the front, which
    // relies on the oldest being first.
    Vec3 here = s.transform().position();
    if (trail.points.empty() || Vec3::Distance(trail.points.back().second, here) > s.startSize() * 0.25f)
        trail.points.emplace_back(s.time(), here);
    while (!trail.points.empty() && s.time() - trail.points.front().first > s.startLifetime()) trail.points.pop_front();
}

void ParticleRenderer::RememberTrails(const engine::World& world) {
    // Entries whose Ref no longer holds a system go first, since the key is a bare address that a
    // later system could take over. The key is only compared, not followed.
    for (auto it = trails_.begin(); it != trails_.end();) it = it->second.system ? std::next(it) : trails_.erase(it);
    for (ParticleSystem* s : world.FindObjectsOfType<ParticleSystem>())
        if (s->enabled() && s->isPlaying() && s->kind() == ParticleKind::Trail) Remember(*s);
}

void ParticleRenderer::Draw(const engine::World& world, const engine::Camera& camera,
                            const engine::Mat4& viewProjection) {
    RememberTrails(world);
    engine::Quat facing = camera.transform().rotation();
    // The camera's right and up axes in world space; quads built from them face the camera.
    Vec3 right = facing * Vec3{1, 0, 0}, up = facing * Vec3{0, 1, 0};
    static const std::deque<std::pair<float, Vec3>> kNoTrail;
    batch_.Begin(viewProjection);
    for (ParticleSystem* s : world.FindObjectsOfType<ParticleSystem>()) {
        if (!s->enabled() || !s->isPlaying()) continue;
        auto found = trails_.find(s);
        for (const ParticleSprite& p : ParticlesOf(*s, found != trails_.end() ? found->second.points : kNoTrail)) {
            if (p.color.a <= 0.002f) continue;
            float turn = p.spin * engine::kDegToRad;
            // Half the width and half the height, turned together by the spin. At 90 degrees the
            // width runs along the camera's up axis and the height along its left.
            Vec3 across = (right * std::cos(turn) + up * std::sin(turn)) * (p.size.x * 0.5f);
            Vec3 along = (up * std::cos(turn) - right * std::sin(turn)) * (p.size.y * 0.5f);
            Surface surface;
            // Bottom-left, top-left, top-right, bottom-right for a sprite without spin, the same
            // order as the backdrop's corners.
            surface.corners = {p.position - across - along, p.position - across + along, p.position + across + along,
                               p.position + across - along};
            surface.size = p.size;
            // Half the shorter side turns a square sprite into a full disc; a fifth only rounds
            // the corners of a slip.
            surface.radius = p.round ? std::min(p.size.x, p.size.y) * 0.5f : std::min(p.size.x, p.size.y) * 0.2f;
            surface.colors = {p.color, p.color, p.color, p.color};
            batch_.Whole(surface);
        }
    }
    batch_.Flush();
}

}  // namespace lapmon::gles
