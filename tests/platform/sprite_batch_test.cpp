#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "platform/desktop/game_window.h"
#include "platform/gles/render_target.h"
#include "platform/gles/sprite_batch.h"

namespace lapmon::testing {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

constexpr int kSide = 160;

// Canvas units to clip space over a kSide-pixel target, `pixel` units to a pixel at the bottom,
// farther away up the target by `perspective`.
engine::Mat4 CanvasToClip(float pixel, float perspective) {
    engine::Mat4 m;
    m.at(0, 0) = m.at(1, 1) = 2 / (kSide * pixel);
    m.at(0, 3) = m.at(1, 3) = -1;
    m.at(3, 1) = perspective;
    return m;
}

struct ShapeCase {
    const char* name;
    float pixel;  // canvas units to a target pixel
    Vec2 lowerLeft, right, up;  // the quad: a corner and its two sides
    float radius, softness;
    Color bottom, top;
    float perspective = 0;
};

gles::Surface SurfaceOf(const ShapeCase& c) {
    gles::Surface s;
    Vec2 corners[4] = {c.lowerLeft, c.lowerLeft + c.up, c.lowerLeft + c.up + c.right, c.lowerLeft + c.right};
    for (size_t i = 0; i < 4; ++i) s.corners[i] = Vec3{corners[i].x, corners[i].y, 0};
    s.size = {std::hypot(c.right.x, c.right.y), std::hypot(c.up.x, c.up.y)};
    s.colors = {c.bottom, c.top, c.top, c.bottom};
    s.radius = c.radius;
    s.softness = c.softness;
    return s;
}

// The shape over a grey ground and a second, overlapping panel above it, drawn as whole quads or
// split at their edges.
std::vector<std::uint8_t> Draw(gles::SpriteBatch& batch, const ShapeCase& c, bool split) {
    gles::RenderTarget target(kSide, kSide);
    target.Bind();
    glViewport(0, 0, kSide, kSide);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.4f, 0.45f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batch.Begin(CanvasToClip(c.pixel, c.perspective));
    const ShapeCase over{"", c.pixel, c.lowerLeft + c.right * 0.5f, c.right * 0.6f, c.up * 0.4f, c.radius * 0.5f, 0,
                   {0.9f, 0.8f, 0.2f, 0.7f}, {0.9f, 0.8f, 0.2f, 0.7f}};
    for (const ShapeCase* shape : {&c, &over})
        if (split)
            batch.Whole(SurfaceOf(*shape));
        else
            batch.Patch(SurfaceOf(*shape), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    batch.Flush();
    return target.Pixels();
}

// Filling a shape's inside with the flat shader leaves every pixel as the shape's own shader
// draws it, its smoothed edge included, at any radius, blur, pixel size, tilt and gradient.
TEST(SpriteBatch, AShapeSplitAtItsEdgeLooksAsTheWholeShapeDoes) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static auto* video = new desktop::SdlVideo(true);
    static auto* window = new desktop::GameWindow;
    (void)video;
    (void)window;
    gles::SpriteBatch batch;
    const Color navy{0.1f, 0.15f, 0.3f, 0.9f}, cream{1, 0.95f, 0.8f, 1}, shade{0, 0, 0, 0.35f};
    const ShapeCase cases[] = {
        {"a rounded panel", 1, {20, 30}, {110, 0}, {0, 70}, 28, 0, navy, navy},
        {"an opaque square-cornered one", 1, {20, 30}, {110, 0}, {0, 70}, 0, 0, cream, cream},
        {"a soft shadow", 1, {15, 20}, {120, 0}, {0, 90}, 36, 24, shade, shade},
        {"a panel at half the pixels", 2, {40, 60}, {220, 0}, {0, 150}, 28, 0, navy, navy},
        {"a panel at twice the pixels", 0.5f, {10, 15}, {55, 0}, {0, 40}, 12, 0, navy, navy},
        {"a vertical gradient", 1, {20, 30}, {110, 0}, {0, 70}, 20, 0, navy, cream},
        {"a tilted panel", 1, {50, 10}, {80, 40}, {-30, 60}, 16, 0, navy, navy},
        {"a half-pixel offset", 1, {20.5f, 30.25f}, {101.3f, 0}, {0, 66.6f}, 28, 2, navy, navy},
        {"a panel in perspective", 1, {20, 20}, {110, 0}, {0, 100}, 24, 0, navy, navy, 0.006f},
    };
    for (const ShapeCase& c : cases) {
        std::vector<std::uint8_t> whole = Draw(batch, c, false), split = Draw(batch, c, true);
        ASSERT_EQ(whole.size(), split.size());
        int worst = 0;
        size_t shown = 0;
        for (size_t i = 0; i < whole.size(); ++i) worst = std::max(worst, std::abs(whole[i] - split[i]));
        for (size_t i = 0; i < whole.size(); i += 4) shown += whole[i] != whole[0] || whole[i + 2] != whole[2];
        EXPECT_GT(shown, whole.size() / 4 / 10) << c.name << " shows";
        EXPECT_LE(worst, 1) << c.name;
    }
    // The split is taken: the insides go to the flat shader, in calls of their own.
    int before = batch.drawCalls();
    Draw(batch, cases[0], true);
    EXPECT_GT(batch.drawCalls() - before, 2);
    before = batch.drawCalls();
    Draw(batch, cases[0], false);
    EXPECT_EQ(batch.drawCalls() - before, 1);
}

}  // namespace
}  // namespace lapmon::testing
