/*
 * Draws the world's mesh renderers with a plain or a shiny program, and gives creatures an outline
 * and a ground shadow. Gather takes a snapshot of the frame: camera, clock and one item per
 * visible mesh, split into opaque and see-through lists. DrawOrder then draws a single sorting
 * order from those lists, so Gather must come first, and the world's renderers must outlive the
 * drawing because items point to them. GPU meshes are built on first use and kept. DrawCreature
 * stands apart from the snapshot and paints one creature with a camera of its own.
 */
#include "platform/gles/scene_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "platform/gles/creature_motion.h"

namespace lapmon::gles {
namespace {

// The world position goes on to the fragment shader, which needs it for the view direction and for
// the shiny pattern. The normal is not normalised here, since interpolation would change its
// length again.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uNormalMatrix;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Compiled twice, with SHINY defined and without: a software driver runs both sides of a branch.
const char* kFragmentShader = R"(
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uTint;
uniform vec4 uHighlight;
uniform float uFlash;
uniform vec3 uToLight;
uniform vec3 uEye;
uniform float uTime;
uniform float uRim;
uniform vec4 uEdge;
out vec4 fragColor;
// Turns a colour's hue about the grey axis, keeping its brightness.
vec3 TurnHue(vec3 c, float angle) {
    const vec3 k = vec3(0.57735);
    float cosA = cos(angle);
    return c * cosA + cross(k, c) * sin(angle) + k * dot(k, c) * (1.0 - cosA);
}
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = vColor * uTint;
#ifdef SHINY
    base.rgb = TurnHue(base.rgb, 0.6 * sin(uTime * 0.9 + vWorld.y * 1.5));
#endif
    vec3 v = normalize(uEye - vWorld);
    float wrapped = max((dot(n, uToLight) + 0.35) / 1.35, 0.0);
    vec3 ambient = mix(vec3(0.40, 0.37, 0.34), vec3(0.66, 0.72, 0.82), n.y * 0.5 + 0.5) * 0.55;
    vec3 color = base.rgb * (ambient + vec3(1.0, 0.96, 0.88) * wrapped * 0.72);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = facing * facing * facing;
    // A soft warm rim (strong on creatures) keeps outlines readable on the grass.
    color += rim * mix(vec3(1.0, 0.96, 0.86) * uRim, uHighlight.rgb * 0.9, uHighlight.a);
#ifdef SHINY
    {
        // White light over the species' own colours: a bright rim, a band that sweeps up the
        // body and twinkling specks, so that a shiny reads on any palette.
        vec3 h = normalize(uToLight + v);
        color += vec3(1.0) * pow(max(dot(n, h), 0.0), 28.0) * 0.8;
        color += vec3(1.0, 0.97, 0.9) * facing * facing * 0.55;
        float band = smoothstep(0.93, 1.0, sin(dot(vWorld, vec3(2.0, 7.0, 1.0)) - uTime * 4.0));
        color = mix(color, vec3(1.0), band * 0.55);
        vec3 cell = floor(vWorld * 18.0);
        float seed = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
        float twinkle = step(0.985, fract(seed + uTime * 0.7));
        color = mix(color, vec3(1.0), twinkle * 0.8);
    }
#endif
    color = mix(color, vec3(1.0), uFlash * 0.85);
    // Where it has one, the body melts into its outline's colour over the last pixel before its
    // silhouette, which smooths the edge between them.
    float toward = dot(n, v);
    float inside = clamp(toward / max(fwidth(toward), 1e-3), 0.0, 1.0);
    color = mix(uEdge.rgb, color, mix(1.0, inside, uEdge.a));
    fragColor = vec4(color * base.a, base.a);
}
)";

// The dark outline: the silhouette's back faces, pushed out along their normals by a share of the
// creature's size but never by more than a few pixels, drawn behind the body.
const char* kOutlineVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform float uWidth;
uniform vec2 uMaxOffset;
uniform vec3 uEye;
out float vFacing;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vFacing = dot(normalize(mat3(uModel) * aNormal), normalize(uEye - world.xyz));
    vec4 inner = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vec4 outer = uViewProjection * (uModel * vec4(aPosition + aNormal * uWidth, 1.0));
    vec2 offset = outer.xy / outer.w - inner.xy / inner.w;
    float reach = length(offset / uMaxOffset);
    if (reach > 1.0) offset /= reach;
    gl_Position = vec4(inner.xy + offset * inner.w, outer.z / outer.w * inner.w, inner.w);
}
)";
// Back faces have a negative vFacing that reaches 0 at the silhouette. With a fade of 1.5 and a
// change of 0.1 per pixel, -0.075 gives half coverage and -0.15 or below gives full. Discarded
// pixels leave no depth behind, and the colour is multiplied by coverage to suit premultiplied
// blending.
const char* kOutlineFragmentShader = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform float uFade;
in float vFacing;
out vec4 fragColor;
// The outer edge is the shell's silhouette, where its back faces turn side-on: coverage fades
// over the pixels before it (fewer in a low picture, which its enlargement smooths again).
void main() {
    float a = clamp(-vFacing / max(uFade * fwidth(vFacing), 1e-3), 0.0, 1.0);
    if (a <= 0.002) discard;
    fragColor = uColor * a;
}
)";
// Outline width: this share of the creature's height, at most this many pixels of the target.
constexpr float kOutlineShare = 0.028f;
// Both pixel measures are multiplied by the pixel scale before use, so they hold for the final
// picture and not for a reduced target.
constexpr float kOutlinePixels = 4;
constexpr float kOutlineFadePixels = 1.5f;
const engine::Color kOutlineColor{0.14f, 0.1f, 0.13f, 1};
// Rim strength for meshes with an outline and for those without. A highlight colour replaces this
// rim in proportion to its alpha.
constexpr float kCreatureRim = 0.42f, kPlainRim = 0.1f;

// Materials may carry a base colour that tints their main one and a highlight colour for the rim;
// a texture property set to the white texture flashes the whole mesh white.
constexpr std::string_view kBaseColor = "_BaseColor";
constexpr std::string_view kHighlightColor = "_HColor";
constexpr std::string_view kWhiteTexture = "white";
// A renderer's own tint, set through its property block, stands in for its material's colour.
constexpr std::string_view kTintColor = "_MainColor";

// From the upper left, behind the player's shoulder.
const engine::Vec3 kToLight = engine::Vec3{-0.35f, 0.85f, -0.4f}.Normalized();

// The shimmer's clock for a picture: the sweeping band lies across the body.
constexpr float kPortraitMoment = 0.6f;

// Spreads creatures over the motion's cycle by their object index: index 100 gives 3 * 0.37 =
// 1.11. Indices 97 apart share a phase.
float Phase(const engine::Object& object) { return static_cast<float>(object.id().index % 97) * 0.37f; }

}  // namespace

// GLSL wants the version line before anything else, so it is joined on here, ahead of the defines,
// and is absent from the fragment source. The joined string lives only until the program's
// constructor returns. The locations are read from the program, so it must be the member
// initialised first.
SceneRenderer::MeshProgram::MeshProgram(const std::string& name, const std::string& defines)
    : program(name, kVertexShader, ("#version 300 es\n" + defines + kFragmentShader).c_str()),
      model(program.Uniform("uModel")),
      viewProjection(program.Uniform("uViewProjection")),
      normalMatrix(program.Uniform("uNormalMatrix")),
      tint(program.Uniform("uTint")),
      highlight(program.Uniform("uHighlight")),
      flash(program.Uniform("uFlash")),
      toLight(program.Uniform("uToLight")),
      eye(program.Uniform("uEye")),
      time(program.Uniform("uTime")),
      rim(program.Uniform("uRim")),
      edge(program.Uniform("uEdge")) {}

SceneRenderer::SceneRenderer(const Content& content, SpriteBatch& batch)
    : content_(content),
      batch_(batch),
      plain_("mesh", ""),
      shiny_("shiny mesh", "#define SHINY 1\n"),
      outline_("creature outline", kOutlineVertexShader, kOutlineFragmentShader),
      outlineModel_(outline_.Uniform("uModel")),
      outlineViewProjection_(outline_.Uniform("uViewProjection")),
      outlineWidth_(outline_.Uniform("uWidth")),
      outlineMaxOffset_(outline_.Uniform("uMaxOffset")),
      outlineColor_(outline_.Uniform("uColor")),
      outlineEye_(outline_.Uniform("uEye")),
      outlineFade_(outline_.Uniform("uFade")) {}

// The frame's camera, light and clock on both programs.
void SceneRenderer::UseFrameUniforms() {
    // Uniform values belong to a program, so both get the frame's values up front and DrawItem can
    // switch between them without sending these again.
    for (const MeshProgram* p : {&plain_, &shiny_}) {
        p->program.Use();
        glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, viewProjection_.m);
        glUniform3f(p->toLight, kToLight.x, kToLight.y, kToLight.z);
        glUniform3f(p->eye, eye_.x, eye_.y, eye_.z);
        glUniform1f(p->time, realtime_);
    }
    // The loop leaves the shiny program in use. This must name the loop's last program, or
    // DrawItem would skip a needed switch and set its uniforms on the wrong one.
    current_ = &shiny_;
}

// Builds the mesh on the first request, which therefore needs a current context. Items keep the
// address of the returned mesh.
const GpuMesh& SceneRenderer::Stock(engine::MeshKind kind) {
    auto& slot = stock_[kind];
    if (!slot) slot = std::make_unique<GpuMesh>(StockMesh(kind));
    return *slot;
}

const SceneRenderer::CreatureGpu& SceneRenderer::Creature(const std::string& species, CreatureFace face,
                                                           int details) {
    // Clamped before the lookup, so out-of-range detail levels share the entry of the nearest
    // valid one.
    details = std::clamp(details, 0, kMeshDetails);
    auto& slot = creatures_[{species, face, details}];
    if (slot) return *slot;
    if (const SpeciesArt* art = content_.FindArt(species)) {
        CreatureMeshes meshes = CreatureMesh(*art, face, details);
        return *(slot = std::make_unique<CreatureGpu>(meshes.body, meshes.outline));
    }
    // The sphere is stored under the same key, so the warning comes once for each combination of
    // species, face and detail and not on every frame.
    engine::Log::Warning("renderer: no species '" + species + "' for a creature mesh; drawn as a sphere");
    MeshData sphere = SphereMesh(12, 18);
    return *(slot = std::make_unique<CreatureGpu>(sphere, sphere));
}

SceneRenderer::Item SceneRenderer::Prepare(const engine::MeshRenderer& renderer, const engine::Mat4& view,
                                           double time) {
    engine::Mat4 model = renderer.transform().LocalToWorld();
    const GpuMesh* mesh = nullptr;
    const GpuMesh* outline = nullptr;
    if (renderer.mesh() == engine::MeshKind::Creature) {
        CreatureMotion motion =
            MotionFor(renderer.GetComponentInParent<engine::Animator>(), time, Phase(renderer.gameObject()));
        // The motion is multiplied on the right, so it acts in the mesh's own space before the
        // object's place, turn and size are applied.
        model = model * motion.Matrix();
        const CreatureGpu& creature = Creature(renderer.creatureArt(),
                                               motion.asleep ? CreatureFace::asleep : CreatureFace::awake,
                                               renderer.creatureDetails());
        mesh = &creature.body;
        outline = &creature.outline;
    } else {
        mesh = &Stock(renderer.mesh());
    }
    engine::Vec3 p{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
    // View space looks down negative z, so the sign is turned to make depth grow with distance: a
    // z of -5 becomes 5.
    float depth = -view.MultiplyPoint(p).z;
    const engine::Material material = renderer.material();
    // The property block's tint replaces the main colour, and the material's base colour then
    // multiplies whichever of the two was chosen.
    engine::Color color = renderer.DrawnColor(engine::Material::kMainColor);
    if (renderer.propertyBlock().HasColor(kTintColor)) color = renderer.propertyBlock().GetColor(kTintColor);
    if (material.HasColor(kBaseColor)) color = engine::Color::Scale(color, renderer.DrawnColor(kBaseColor));
    // An alpha of 0 leaves the shader's warm rim as it is, so a mesh without a highlight colour
    // needs no separate case.
    engine::Color highlight{0, 0, 0, 0};
    if (material.HasColor(kHighlightColor) || renderer.propertyBlock().HasColor(kHighlightColor))
        highlight = renderer.DrawnColor(kHighlightColor);
    // Filled by position, as is the item in DrawCreature, so both must follow any change to the
    // order of Item's fields.
    return {&renderer,
            mesh,
            outline,
            model,
            color,
            highlight,
            material.UsesTexture(kWhiteTexture),
            material.GetFloat("_Shiny") > 0.5f,
            depth,
            renderer.sortingOrder()};
}

// Relies on UseFrameUniforms having run since the camera or clock last changed, because only the
// item's own values are set here.
void SceneRenderer::DrawItem(const Item& item) {
    const MeshProgram& p = item.shiny ? shiny_ : plain_;
    if (current_ != &p) {
        p.program.Use();
        current_ = &p;
    }
    // The view mirrors z, so faces wound counter-clockwise in the world arrive clockwise.
    glFrontFace(Determinant3(item.model) > 0 ? GL_CW : GL_CCW);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model.m);
    // The inverse transpose keeps normals at right angles to the surface under unequal scaling.
    // Their length may change, which the fragment shader puts right.
    glUniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, NormalMatrix(item.model).m);
    glUniform4f(p.tint, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform4f(p.highlight, item.highlight.r, item.highlight.g, item.highlight.b, item.highlight.a);
    glUniform1f(p.flash, item.flashed ? 1.0f : 0.0f);
    // Having an outline mesh is what marks an item as a creature here: it gets the stronger rim,
    // and an edge alpha of 1 turns on the melt into the outline colour.
    glUniform1f(p.rim, item.outline ? kCreatureRim : kPlainRim);
    glUniform4f(p.edge, kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, item.outline ? 1.0f : 0.0f);
    item.mesh->Draw();
    // Counts bodies, not outline shells, from the last Gather on, including creatures painted by
    // DrawCreature in between.
    ++meshesDrawn_;
}

// Back faces only, so the body hides all but the rim around it.
void SceneRenderer::DrawOutlines(const std::vector<const Item*>& items) {
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    outline_.Use();
    // The outline program is now in use, so the next DrawItem must select its own again.
    current_ = nullptr;
    glUniformMatrix4fv(outlineViewProjection_, 1, GL_FALSE, viewProjection_.m);
    glUniform3f(outlineEye_, eye_.x, eye_.y, eye_.z);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    float pixels = kOutlinePixels * pixelScale_;
    glUniform1f(outlineFade_, kOutlineFadePixels * pixelScale_);
    // Clip coordinates span 2 across the viewport, so 4 pixels of 800 make 2 * 4 / 800 = 0.01. The
    // lower bound of 1 avoids dividing by zero in an empty viewport.
    glUniform2f(outlineMaxOffset_, 2 * pixels / static_cast<float>(std::max(1, viewport[2])),
                2 * pixels / static_cast<float>(std::max(1, viewport[3])));
    glCullFace(GL_FRONT);
    for (const Item* item : items) {
        if (!item->outline) continue;
        // A mirroring model matrix, such as a scale of (-1, 1, 1), has a negative determinant and
        // reverses the winding. Without the switch the culling would keep the shell's near side.
        glFrontFace(Determinant3(item->model) > 0 ? GL_CW : GL_CCW);
        glUniformMatrix4fv(outlineModel_, 1, GL_FALSE, item->model.m);
        // The width is in the mesh's own units and is scaled along with the model: a body whose
        // top is at 1.5 gets 0.028 * 1.5 = 0.042.
        glUniform1f(outlineWidth_, kOutlineShare * item->mesh->boundsMax().y);
        glUniform4f(outlineColor_, kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, 1);
        item->outline->Draw();
    }
    // DrawOrder and DrawCreature enable culling without choosing a side, so back-face culling has
    // to be restored here.
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
}

// Builds the awake mesh afresh on each call, past the GPU cache. An unknown species gives nothing
// here, where Creature would fall back to a sphere.
std::optional<std::vector<engine::Vec3>> SceneRenderer::CreaturePoints(const std::string& species) const {
    const SpeciesArt* art = content_.FindArt(species);
    if (!art) return std::nullopt;
    std::vector<engine::Vec3> points;
    // The loop runs over a member of the returned temporary, which the language keeps alive until
    // the loop ends.
    for (const MeshVertex& v : CreatureMesh(*art, CreatureFace::awake).body.vertices) points.push_back(v.position);
    return points;
}

// The caller chooses the target, viewport and depth mask; the outline's width limit is taken from
// that viewport. Depth testing and face culling are left on.
void SceneRenderer::DrawCreature(const std::string& species, const engine::Mat4& model,
                                 const engine::Mat4& viewProjection, engine::Vec3 eye, bool shiny) {
    const CreatureGpu& creature = Creature(species, CreatureFace::awake, 0);
    // A picture may be painted between two orders of a frame, which go on with the frame's own.
    struct Kept {
        SceneRenderer& scene;
        engine::Mat4 viewProjection;
        engine::Vec3 eye;
        float realtime;
        // Runs on every way out, exceptions included. It restores the members only; the programs
        // keep the picture's values until UseFrameUniforms is called again, as DrawOrder does at
        // its start.
        ~Kept() {
            scene.viewProjection_ = viewProjection;
            scene.eye_ = eye;
            scene.realtime_ = realtime;
        }
    } kept{*this, viewProjection_, eye_, realtime_};
    viewProjection_ = viewProjection;
    eye_ = eye;
    realtime_ = kPortraitMoment;
    UseFrameUniforms();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // There is no renderer behind this item. DrawItem and DrawOutlines never read that pointer,
    // but DrawShadows does, so the item must not be passed there.
    Item item{nullptr, &creature.body, &creature.outline, model, {1, 1, 1, 1}, {0, 0, 0, 0}, false, shiny, 0, 0};
    DrawItem(item);
    DrawOutlines({&item});
}

void SceneRenderer::Draw(const engine::World& world, const engine::Camera& camera) {
    Gather(world, camera);
    for (int order : orders_) DrawOrder(order);
}

// Replaces the previous snapshot completely, so drawing through a second camera discards the first
// one's items.
void SceneRenderer::Gather(const engine::World& world, const engine::Camera& camera) {
    meshesDrawn_ = 0;
    opaque_.clear();
    clear_.clear();
    creatureItems_.clear();
    orders_.clear();
    engine::Mat4 view = camera.ViewMatrix();
    viewProjection_ = camera.ProjectionMatrix() * view;
    eye_ = camera.transform().position();
    // The shimmer follows real time, while creature motion follows the world's own time.
    realtime_ = static_cast<float>(world.time().realtimeSinceStartup);
    double time = world.time().time;
    for (const engine::MeshRenderer* renderer : world.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        Item item = Prepare(*renderer, view, time);
        // Skipped before its order is noted, so a fully faded mesh neither casts a shadow nor
        // creates a sorting order.
        if (item.color.a <= 0.002f) continue;
        (item.color.a < 0.999f ? clear_ : opaque_).push_back(item);
        // Holds see-through creatures as well as opaque ones, so a fading creature keeps a shadow
        // that fades with it.
        if (renderer->mesh() == engine::MeshKind::Creature) creatureItems_.push_back(item);
        if (std::find(orders_.begin(), orders_.end(), item.order) == orders_.end()) orders_.push_back(item.order);
    }
    // Ascending, because DrawOrder takes the front as the lowest order.
    std::sort(orders_.begin(), orders_.end());
    // Farthest first, since see-through meshes blend over what is already drawn. Picking out one
    // order later keeps this sequence.
    std::sort(clear_.begin(), clear_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void SceneRenderer::DrawOrder(int order) {
    // Without this return, an order that has no meshes would still clear the depth buffer.
    if (std::find(orders_.begin(), orders_.end(), order) == orders_.end()) return;
    // The picked pointers lead into the gathered lists and hold until the next Gather.
    auto inOrder = [order](const std::vector<Item>& items) {
        std::vector<const Item*> picked;
        for (const Item& item : items)
            if (item.order == order) picked.push_back(&item);
        return picked;
    };
    glDepthMask(GL_TRUE);
    // Each order above the lowest starts with empty depth, so its meshes cover lower orders even
    // when they stand farther away. The lowest keeps the existing depth, which the caller must
    // have cleared.
    if (!orders_.empty() && order != orders_.front()) glClear(GL_DEPTH_BUFFER_BIT);
    UseFrameUniforms();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    std::vector<const Item*> opaque = inOrder(opaque_);
    for (const Item* item : opaque) DrawItem(*item);
    // Drawn after the bodies, so the depth test rejects most of each shell. Meshes below an alpha
    // of 0.999 are in the other list and get no shell.
    DrawOutlines(opaque);

    // From here on depth is tested but not written, so shadows and see-through meshes do not cut
    // holes in one another.
    glDepthMask(GL_FALSE);
    // Over a cleared depth buffer a shadow would hang in the air; a raised order casts its own.
    if (order == orders_.front()) DrawShadows(inOrder(creatureItems_), viewProjection_);
    // The outline pass left its own program in use and the shadows went through the sprite batch,
    // so a mesh program is selected again and current_ made to match.
    UseFrameUniforms();
    glEnable(GL_BLEND);
    // Premultiplied over what is there; the picture's alpha stays opaque for the compositor.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_CULL_FACE);
    for (const Item* item : inOrder(clear_)) DrawItem(*item);
    // The mask goes back on because a later depth clear depends on it.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

// A dark soft disc on the ground beneath each creature, sized by its footprint.
void SceneRenderer::DrawShadows(const std::vector<const Item*>& creatures, const engine::Mat4& viewProjection) {
    batch_.Begin(viewProjection);
    for (const Item* creature : creatures) {
        const Item& item = *creature;
        const engine::Transform& t = item.renderer->transform();
        // Lifted by 0.01 so the disc does not flicker against ground at the same height. The
        // transform's position is used instead of the item's matrix, so the body's motion does not
        // move the shadow.
        engine::Vec3 feet = t.position() + engine::Vec3{0, 0.01f, 0};
        // The wider horizontal scale decides: x 1 and z 1.5 give 0.42 * 1.5 = 0.63.
        float radius = 0.42f * std::max(t.lossyScale().x, t.lossyScale().z);
        Surface s;
        s.corners = {feet + engine::Vec3{-radius, 0, -radius}, feet + engine::Vec3{-radius, 0, radius},
                     feet + engine::Vec3{radius, 0, radius}, feet + engine::Vec3{radius, 0, -radius}};
        // A 2 by 2 surface with a corner radius of 1 is a full disc. These are the shape's own
        // units, independent of the world size set by the corners.
        s.size = {2, 2};
        s.radius = 1;
        s.softness = 0.7f;
        // The shadow's strength follows the creature's alpha: at 0.5 it is 0.14.
        engine::Color shade{0.05f, 0.1f, 0.05f, 0.28f * item.color.a};
        s.colors = {shade, shade, shade, shade};
        batch_.Whole(s);
    }
    // Flushed here, while the depth mask is still off and before DrawOrder changes the blending
    // and culling.
    batch_.Flush();
}

}  // namespace lapmon::gles
