#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "platform/gles/gl.h"
#include "platform/gles/shader.h"

namespace lapmon::gles {

enum class SurfaceMode {
    Shape,    // a flat colour inside a rounded rectangle, edges smoothed
    Picture,  // a premultiplied RGBA texture times the colour
    Glyph,    // a signed-distance glyph: the colour inside `edge`
    Flat,     // the colours alone over the whole quad, the cheapest to fill (backdrops)
    Outline,  // the colour inside the texture's shape: a picture flashed one colour
    Hole,     // the colour outside a rounded rectangle `softness` inside the quad's edges, fading
              // in over that margin (a lit opening in a dark overlay)
};

// A quad to draw a part of: canvas panels, pictures, glyphs and particle billboards alike.
struct Surface {
    std::array<engine::Vec3, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    engine::Vec2 size;                    // side lengths, the units the radius is in
    std::array<engine::Color, 4> colors;  // straight alpha, at the corners
    SurfaceMode mode = SurfaceMode::Shape;
    float radius = 0;    // Shape: the corner radius
    float edge = 0.5f;   // Glyph: the atlas value of the outline
    float softness = 0;  // extra blur: Shape and Hole in its units, Glyph in atlas values
    GLuint texture = 0;
    std::array<float, 4> uv{0, 0, 1, 1};  // u and v at the bottom-left and at the top-right
};

// Collects triangles of surfaces and draws them in as few calls as the textures allow. Colours are
// blended premultiplied; the caller sets depth state.
class SpriteBatch {
public:
    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Draws what is pending and maps the coming positions to clip space through `toClip`.
    void Begin(const engine::Mat4& toClip);
    // The convex polygon of (s, t) points, 0..1 across the surface from its bottom-left corner.
    void Patch(const Surface& surface, const std::vector<engine::Vec2>& polygon);
    void Whole(const Surface& surface) { Patch(surface, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}); }
    void Flush();

    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float localX, localY;
        float halfWidth, halfHeight;
        float param, softness, mode;
    };
    enum class Program { shape, textured, flat };
    static Program ProgramFor(SurfaceMode mode);
    Vertex Make(const Surface& surface, engine::Vec2 st) const;

    std::array<ShaderProgram, 3> shaders_;
    GLuint vao_ = 0, vbo_ = 0;
    std::array<GLint, 3> toClipLocations_{-1, -1, -1};
    Program program_ = Program::shape;
    bool opaque_ = true;  // every pending surface a flat one of full alpha
    engine::Mat4 toClip_;
    GLuint texture_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace lapmon::gles
