/*
 * Draws a creature into a texture of its own while another frame may be under way. Paint takes the
 * picture's name apart and asks the scene for the species' points before it touches GL, so a name
 * it refuses changes no state. SavedState then records the caller's bindings and switches, and its
 * destructor puts them back when Paint returns. In between, FramingView turns the points into a
 * camera that fits them, the scene draws through that camera, and the finished texture gets its
 * mipmaps.
 */
#include "platform/gles/creature_portraits.h"

#include <algorithm>
#include <vector>
#include <cmath>

namespace lapmon::gles {
namespace {

constexpr float kFieldOfView = 20;
constexpr float kTurn = -22;         // degrees: a three-quarter view, like the board's
constexpr float kMargin = 1.12f;     // room around the body for its outline
constexpr float kHeadShare = 0.55f;  // the upper part of the body a head picture shows

// The GL state a picture drawn in the middle of a frame must hand back.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        // This reads the binding of the unit that is active now, so the destructor selects that
        // unit again before it binds the texture.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_[3]);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        for (int i = 0; i < 4; ++i) enabled_[i] = glIsEnabled(kCapabilities[i]);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_);
    }
    ~SavedState() {
        // GL_FRAMEBUFFER binds for drawing and reading alike, so both end up on the framebuffer
        // that was bound for drawing.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glUseProgram(static_cast<GLuint>(program_));
        glBindVertexArray(static_cast<GLuint>(vertexArray_));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glBlendFuncSeparate(static_cast<GLenum>(blend_[0]), static_cast<GLenum>(blend_[1]),
                            static_cast<GLenum>(blend_[2]), static_cast<GLenum>(blend_[3]));
        glDepthMask(depthMask_);
        for (int i = 0; i < 4; ++i) (enabled_[i] ? glEnable : glDisable)(kCapabilities[i]);
        // The culled side is set to GL's default here, not to a recorded value.
        glCullFace(GL_BACK);
        glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    static constexpr GLenum kCapabilities[4] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};
    GLint framebuffer_ = 0, viewport_[4] = {}, program_ = 0, vertexArray_ = 0, arrayBuffer_ = 0, activeTexture_ = 0,
          texture_ = 0, blend_[4] = {};
    GLboolean depthMask_ = GL_TRUE, enabled_[4] = {};
    GLfloat clear_[4] = {};
};

// From in front of the turned creature (it faces -z), its points from height `low` up fill the
// picture: the eye is centred on them and steps back until each shows inside the margin, so a
// long body fills its square as a tall one does.
engine::Mat4 FramingView(const engine::Mat4& turn, const std::vector<engine::Vec3>& points, float low,
                         engine::Vec3& eye) {
    std::vector<engine::Vec3> shown;
    // The extremes start inside out, so the first point kept replaces both.
    engine::Vec3 least{1e30f, 1e30f, 1e30f}, most{-1e30f, -1e30f, -1e30f};
    for (const engine::Vec3& p : points) {
        // Points under `low` have no say in the framing and may fall outside the picture.
        if (p.y < low) continue;
        const engine::Vec3 q = turn.MultiplyPoint(p);
        shown.push_back(q);
        least = {std::min(least.x, q.x), std::min(least.y, q.y), std::min(least.z, q.z)};
        most = {std::max(most.x, q.x), std::max(most.y, q.y), std::max(most.z, q.z)};
    }
    // The lowest point kept may lie well above `low`. With points at heights 0 and 1 and `low` at
    // 0.45, only the upper one is kept, yet the framed range is 0.45 to 1 and its centre 0.725.
    least.y = std::min(least.y, low);
    const engine::Vec3 centre = (least + most) * 0.5f;
    // Half the field of view is 10 degrees, whose tangent is about 0.176; divided by 1.12 it is
    // about 0.157, which keeps points off the picture's border.
    const float tangent = std::tan(kFieldOfView / 2 * engine::kDegToRad) / kMargin;
    float distance = 0;
    // A point's depth is `distance + q.z`, and its offset from the centre may be at most `tangent`
    // times that. Solved for the distance, a point 0.5 off centre at z = 0 needs about 3.2 units,
    // and one nearer the eye (negative z) needs more. The greatest demand wins.
    for (const engine::Vec3& q : shown)
        distance = std::max(distance, std::max(std::abs(q.x - centre.x), std::abs(q.y - centre.y)) / tangent - q.z);
    eye = {centre.x, centre.y, -distance};
    engine::Mat4 view;  // rows: right, up and back, with the camera looking along +z
    const engine::Vec3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    for (int r = 0; r < 3; ++r) {
        view.at(r, 0) = rows[r].x;
        view.at(r, 1) = rows[r].y;
        view.at(r, 2) = rows[r].z;
        // This moves the eye to the origin. A point at z = 0 gets a view z of -distance, in front
        // of a camera that looks along -z in view space as GL's does.
        view.at(r, 3) = -engine::Vec3::Dot(rows[r], eye);
    }
    // The planes follow the depths of the points with room on both sides: at distance 3 and z from
    // -0.5 to 0.5, near is 1.25 and far is 7.
    return engine::Mat4::Perspective(kFieldOfView, 1, (distance + least.z) * 0.5f, (distance + most.z) * 2) * view;
}

}  // namespace

std::optional<GLuint> CreaturePortraits::Paint(const std::string& name, int pixels) {
    const std::string prefix = "monster/";
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    // The search starts behind the prefix, so the species is what stands between the second and
    // third parts of the name. A further slash stays in `view`, which then matches none of the
    // four pictures.
    size_t slash = name.find('/', prefix.size());
    if (slash == std::string::npos) return std::nullopt;
    std::string species = name.substr(prefix.size(), slash - prefix.size()), view = name.substr(slash + 1);
    bool shiny = view == "shinyFull" || view == "shinyHead";
    bool head = view == "head" || view == "shinyHead";
    if (!head && view != "full" && view != "shinyFull") return std::nullopt;
    std::optional<std::vector<engine::Vec3>> points = scene_.CreaturePoints(species);
    if (!points || points->empty()) return std::nullopt;

    // This must come before the first bind below, and it lives until the return, so the caller's
    // framebuffer is bound again after the clean-up at the end.
    SavedState saved;
    GLuint texture = 0, framebuffer = 0, depth = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels, pixels, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels, pixels);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, pixels, pixels);
    // Scissoring and the depth mask also govern glClear: left as the frame had them, they could
    // keep part of the new picture or its depth from being cleared.
    glDisable(GL_SCISSOR_TEST);
    // Zero alpha leaves the ground around the creature transparent.
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    float top = -1e30f, bottom = 1e30f;
    for (const engine::Vec3& p : *points) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
    // For a head the bottom rises by 0.45 of the height: a body from 0 to 2 is framed from 0.9 up.
    if (head) bottom += (top - bottom) * (1 - kHeadShare);
    engine::Vec3 eye;
    // Turning about y leaves heights alone, so `bottom`, measured on the unturned points, still
    // holds for the turned ones.
    const engine::Mat4 turn = engine::Mat4::TRS({}, engine::Quat::AngleAxis(kTurn, {0, 1, 0}), {1, 1, 1});
    engine::Mat4 viewProjection = FramingView(turn, *points, bottom, eye);
    scene_.DrawCreature(species, turn, viewProjection, eye, shiny);

    // Mipmaps are built for the texture bound at this moment, and the drawing above may have bound
    // another.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depth);
    // The caller owns the texture; the framebuffer and depth storage were needed just for the
    // drawing.
    return texture;
}

}  // namespace lapmon::gles
