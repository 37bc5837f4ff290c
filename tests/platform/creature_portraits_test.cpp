#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/scenes/game_data.h"
#include "platform/desktop/game_window.h"
#include "platform/gles/creature_portraits.h"
#include "platform/gles/render_target.h"
#include "platform/gles/sprite_batch.h"

namespace lapmon::testing {
namespace {

// The pixels of a texture, read through a framebuffer of its own.
std::vector<std::uint8_t> TexturePixels(GLuint texture, int size) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// A species picture is its creature model drawn into a texture in the middle of a frame: the
// body's colour on a clear ground, and the frame's target and viewport as they were.
TEST(CreaturePortraits, APictureIsTheModelAndLeavesTheFrameAsItWas) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The context stays to the end of the process: Mesa's drivers, once unloaded, leave
    // allocations of their own that LeakSanitizer reports without knowing whose they were.
    static auto* video = new desktop::SdlVideo(true);
    static auto* window = new desktop::GameWindow;
    (void)video;
    (void)window;
    const GameData data = LoadGameData(DefaultContentFolder());
    gles::SpriteBatch batch;
    gles::SceneRenderer scene(data.content, batch);
    gles::CreaturePortraits portraits(scene);
    gles::RenderTarget frame(64, 48);
    frame.Bind();
    glViewport(3, 4, 50, 40);

    std::optional<GLuint> picture = portraits.Paint("monster/spark/full");
    ASSERT_TRUE(picture);
    GLint bound = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_NE(bound, 0);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 40}));

    const int size = 256;
    std::vector<std::uint8_t> pixels = TexturePixels(*picture, size);
    EXPECT_EQ(pixels[3], 0) << "a corner stays clear";
    size_t covered = 0, reddish = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i + 3] > 200) {
            ++covered;
            reddish += pixels[i] > pixels[i + 2] + 40;
        }
    EXPECT_GT(covered, pixels.size() / 4 / 8) << "the body fills a good part of the picture";
    EXPECT_GT(reddish, covered / 3) << "in the line's red";
    glDeleteTextures(1, &*picture);

    for (const char* other : {"coin", "monster/nobody/full", "monster/spark/side", "monster/spark"})
        EXPECT_FALSE(portraits.Paint(other)) << other;

    // The stages of a line: each its own shape, all in the line's body colour.
    std::vector<std::vector<std::uint8_t>> stages;
    for (const char* species : {"wolpupy", "wolph", "werewolph"}) {
        std::optional<GLuint> stage = portraits.Paint(std::string("monster/") + species + "/full");
        ASSERT_TRUE(stage) << species;
        stages.push_back(TexturePixels(*stage, size));
        glDeleteTextures(1, &*stage);
        size_t opaque = 0, bluish = 0;
        for (size_t i = 0; i < stages.back().size(); i += 4)
            if (stages.back()[i + 3] > 200) {
                ++opaque;
                bluish += stages.back()[i + 2] > stages.back()[i] + 20;
            }
        EXPECT_GT(bluish, opaque / 3) << species;
    }
    EXPECT_NE(stages[0], stages[1]);
    EXPECT_NE(stages[1], stages[2]);
}

}  // namespace
}  // namespace lapmon::testing
