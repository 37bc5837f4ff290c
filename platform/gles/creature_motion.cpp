/*
 * Turns the state of an animator into a pose for a creature mesh. MotionFor reads the state's name
 * and the time spent in it, picks one branch and fills in offset, scale and pitch; Matrix then
 * turns these into a transform. Nothing is kept between calls, so the same inputs give the same
 * pose.
 */
#include "platform/gles/creature_motion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace lapmon::gles {
namespace {

bool Contains(const std::string& state, const char* word) {
    std::string lower = state;
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

bool Sleeping(const engine::Animator& a) {
    return Contains(a.currentState(), "sleep") || a.GetBool("sleep") || a.GetBool("Sleep") || a.GetBool("isSleeping");
}

float Wave(double seconds, float period) { return static_cast<float>(std::sin(2 * engine::kPi * seconds / period)); }

}  // namespace

// A positive pitch has to tip the head towards -z, the way the mesh faces, hence the negated
// angle.
engine::Mat4 CreatureMotion::Matrix() const {
    return engine::Mat4::TRS(offset, engine::Quat::AngleAxis(-pitch, {1, 0, 0}), scale);
}

CreatureMotion MotionFor(const engine::Animator* animator, double time, float phase) {
    CreatureMotion m;
    double t = time + phase;
    if (animator && Sleeping(*animator)) {
        float breath = Wave(t, 3.2f);
        m.asleep = true;
        m.scale = {1.04f + 0.01f * breath, 0.88f + 0.02f * breath, 1.04f};
        return m;
    }
    // Without an animator the name is empty, matches no word below and ends in the idle pose.
    const std::string state = animator ? animator->currentState() : "";
    double inState = animator ? animator->stateTime() : t;
    // The first match wins, so a name holding both "run" and "attack" hops.
    if (Contains(state, "run") || Contains(state, "walk")) {
        float hop = std::fabs(Wave(inState, 0.5f));
        m.offset = {0, 0.12f * hop, 0};
        m.scale = {1.0f + 0.05f * (1 - hop), 0.95f + 0.08f * hop, 1};
        m.pitch = 8;
    } else if (Contains(state, "attack")) {
        // Rises and falls once in 0.6 s: at 0.3 s lunge is 1 (0.35 forward, 15 degrees), and from
        // 0.6 s the clamp holds it at about 0.
        float lunge = std::sin(engine::kPi * std::clamp(static_cast<float>(inState) / 0.6f, 0.0f, 1.0f));
        m.offset = {0, 0.05f * lunge, -0.35f * lunge};
        m.pitch = 15 * lunge;
    } else if (Contains(state, "hit") || Contains(state, "damage") || Contains(state, "hurt")) {
        float fade = std::max(0.0f, 1 - static_cast<float>(inState) / 0.5f);
        m.offset = {0.08f * fade * Wave(inState, 0.1f), 0, 0.05f * fade};
        m.pitch = -10 * fade;
    } else if (Contains(state, "die") || Contains(state, "dead")) {
        // Topples over backwards and stays down.
        float fall = std::clamp(static_cast<float>(inState) / 0.4f, 0.0f, 1.0f);
        m.offset = {0, -0.1f * fall, 0.2f * fall};
        m.pitch = -75 * fall;
    } else if (Contains(state, "victory") || Contains(state, "win") || Contains(state, "happy") ||
               Contains(state, "jump")) {
        float hop = std::fabs(Wave(inState, 0.7f));
        m.offset = {0, 0.3f * hop, 0};
        m.scale = {1, 0.94f + 0.1f * hop, 1};
    } else {
        float breath = Wave(t, 1.8f);
        m.scale = {1 - 0.012f * breath, 1 + 0.025f * breath, 1 - 0.012f * breath};
    }
    return m;
}

}  // namespace lapmon::gles
