/*
 * Turns surfaces into triangles and draws them in batches. Patch picks one of three shaders from
 * the surface's mode and appends vertices to a shared list; Flush uploads that list and draws it
 * in one call. Pending vertices share one program, matrix and, for textured surfaces, one texture,
 * so a change of these draws what is pending first, and surfaces reach the screen in the order
 * they were handed in. The destructor draws nothing, so the last batch needs a Flush.
 */
#include "platform/gles/sprite_batch.h"

#include <cstddef>

namespace lapmon::gles {
namespace {

// All three programs use this vertex stage, so its locations must match the attribute calls in the
// constructor. aLocal holds the offset from the quad's centre in xy and half its size in zw;
// aParams holds radius or edge, softness, and the mode as a float.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;
layout(location = 4) in vec3 aParams;
uniform mat4 uToClip;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
out vec3 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vParams = aParams;
    gl_Position = uToClip * vec4(aPosition, 1.0);
}
)";

// Rounded panels cover much of the interface: a shader of their own does nothing else.
const char* kShapeFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec3 vParams;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    // A blurred shape fades inside its outline, so that the quad never cuts it; a hole's colour
    // fades in outside its outline, reaching full at the quad's edges.
    bool hole = vParams.z > 4.5;
    float box = RoundedBox(vLocal.xy, hole ? vLocal.zw - vParams.y : vLocal.zw, vParams.x);
    float d = hole ? vParams.y * 0.5 - box : box + vParams.y * 0.5;
    // A blurred shape fades over its own width; only a sharp one takes a pixel's width from the
    // derivative, which the software driver gets wrong inside a wide fade: a thin ring showed there.
    float blur = vParams.y > 0.0 ? vParams.y : max(fwidth(d), 1e-4);
    // Eased at both ends, so that a soft glow or shadow shows no edge where its fade stops.
    float a = vColor.a * smoothstep(0.0, 1.0, 0.5 - d / blur);
    if (a <= 0.002) discard;
    fragColor = vec4(vColor.rgb * a, a);
}
)";

// The tests on vParams.z fall between SurfaceMode's integer values: Picture is 1, Glyph 2 and
// Outline 4, so reordering that enum breaks them. A picture's texels are already premultiplied, so
// only the tint is multiplied by its alpha first. A glyph fades across its edge: with edge 0.5 and
// w 0.1, coverage rises from 0 at 0.4 to 1 at 0.6.
const char* kTexturedFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec3 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
    vec4 color = vColor;
    if (vParams.z < 1.5) {
        color.rgb *= color.a;
        color *= texture(uTexture, vUv);
    } else if (vParams.z > 3.5) {
        color.a *= texture(uTexture, vUv).a;
        color.rgb *= color.a;
    } else {
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.75, vParams.y);
        color.a *= smoothstep(vParams.x - w, vParams.x + w, d);
        color.rgb *= color.a;
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// Flat surfaces fill large areas; a shader of their own keeps them cheap on software drivers.
const char* kFlatFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec3 vParams;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// The corners run bottom-left, top-left, top-right, bottom-right, so the bottom side joins 0 to 3
// and the top side 1 to 2. For st (0.5, 0) the result is the midpoint of corners 0 and 3.
engine::Vec3 Bilinear(const std::array<engine::Vec3, 4>& c, engine::Vec2 st) {
    engine::Vec3 bottom = engine::Vec3::Lerp(c[0], c[3], st.x), top = engine::Vec3::Lerp(c[1], c[2], st.x);
    return engine::Vec3::Lerp(bottom, top, st.y);
}

engine::Color Bilinear(const std::array<engine::Color, 4>& c, engine::Vec2 st) {
    engine::Color bottom = engine::Color::Lerp(c[0], c[3], st.x), top = engine::Color::Lerp(c[1], c[2], st.x);
    return engine::Color::Lerp(bottom, top, st.y);
}

}  // namespace

SpriteBatch::Program SpriteBatch::ProgramFor(SurfaceMode mode) {
    switch (mode) {
        case SurfaceMode::Shape:
        case SurfaceMode::Hole: return Program::shape;
        case SurfaceMode::Picture:
        case SurfaceMode::Glyph:
        case SurfaceMode::Outline: return Program::textured;
        case SurfaceMode::Flat: break;
    }
    return Program::flat;
}

// The order of the shaders must follow the enumerators of Program, whose values index both
// shaders_ and toClipLocations_. A GL context must be current here and in the destructor.
SpriteBatch::SpriteBatch()
    : shaders_{ShaderProgram("shape sprite", kVertexShader, kShapeFragmentShader),
               ShaderProgram("textured sprite", kVertexShader, kTexturedFragmentShader),
               ShaderProgram("flat sprite", kVertexShader, kFlatFragmentShader)} {
    for (size_t i = 0; i < shaders_.size(); ++i) toClipLocations_[i] = shaders_[i].Uniform("uToClip");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attribute = [stride](GLuint index, GLint count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(2, 4, offsetof(Vertex, r));
    attribute(3, 4, offsetof(Vertex, localX));
    // Reads param, softness and mode as one vec3, so these three must stay adjacent in Vertex.
    attribute(4, 3, offsetof(Vertex, param));
    glBindVertexArray(0);
    ShaderProgram& textured = shaders_[static_cast<size_t>(Program::textured)];
    // glUniform1i writes to the program in use. The sampler stays on unit 0, where Flush binds the
    // texture.
    textured.Use();
    glUniform1i(textured.Uniform("uTexture"), 0);
}

SpriteBatch::~SpriteBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void SpriteBatch::Begin(const engine::Mat4& toClip) {
    // The pending vertices were meant for the old matrix, so they are drawn before it is replaced.
    Flush();
    toClip_ = toClip;
}

// Builds the vertex at st by interpolating the surface's corners, colours and uv. Local
// coordinates are measured from the centre: for a 200 by 100 surface, st (1, 0) gives (100, -50)
// with half sizes 100 and 50.
SpriteBatch::Vertex SpriteBatch::Make(const Surface& surface, engine::Vec2 st) const {
    engine::Vec3 p = Bilinear(surface.corners, st);
    engine::Color c = Bilinear(surface.colors, st);
    float param = surface.mode == SurfaceMode::Glyph ? surface.edge : surface.radius;
    return {p.x,
            p.y,
            p.z,
            engine::Lerp(surface.uv[0], surface.uv[2], st.x),
            engine::Lerp(surface.uv[1], surface.uv[3], st.y),
            c.r,
            c.g,
            c.b,
            c.a,
            (st.x - 0.5f) * surface.size.x,
            (st.y - 0.5f) * surface.size.y,
            surface.size.x * 0.5f,
            surface.size.y * 0.5f,
            param,
            surface.softness,
            static_cast<float>(surface.mode)};
}

void SpriteBatch::Patch(const Surface& surface, const std::vector<engine::Vec2>& polygon) {
    if (polygon.size() < 3) return;
    Program program = ProgramFor(surface.mode);
    // The texture counts only for the textured program; shapes and flat fills batch together
    // whatever texture they carry.
    if (program != program_ || (program == Program::textured && surface.texture != texture_)) {
        Flush();
        program_ = program;
        if (program == Program::textured) texture_ = surface.texture;
    }
    Vertex first = Make(surface, polygon[0]);
    Vertex previous = Make(surface, polygon[1]);
    // Splits the polygon into a fan around its first point, which is right only for convex ones:
    // four points give the triangles 0-1-2 and 0-2-3, six vertices in all.
    for (size_t i = 2; i < polygon.size(); ++i) {
        Vertex next = Make(surface, polygon[i]);
        vertices_.insert(vertices_.end(), {first, previous, next});
        previous = next;
    }
    // One translucent corner or one surface that is not flat turns blending on for the whole
    // batch. This must come after the Flush above, which sets opaque_ back to true for the new
    // batch.
    for (const engine::Color& c : surface.colors) opaque_ = opaque_ && program == Program::flat && c.a >= 1;
}

void SpriteBatch::Flush() {
    if (vertices_.empty()) return;
    auto index = static_cast<size_t>(program_);
    shaders_[index].Use();
    glUniformMatrix4fv(toClipLocations_[index], 1, GL_FALSE, toClip_.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Opaque fills need no blending; the rest blends premultiplied and leaves the alpha opaque.
    if (opaque_) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
    // Whole lists its corners clockwise in st, which GL takes by default for a back face, so
    // culling left on by other drawing could drop the quads.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Fresh storage first: writing into storage an earlier draw still reads would make a software
    // driver finish everything queued before it.
    auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
    opaque_ = true;
    ++drawCalls_;
}

}  // namespace lapmon::gles
