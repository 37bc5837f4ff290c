#include "platform/gles/creature_portraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/game_data.h"
#include "platform/desktop/game_window.h"
#include "platform/gles/render_target.h"
#include "platform/gles/sprite_batch.h"
#include "platform/gles/sprite_cache.h"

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

// A context for the rest of the process: Mesa's drivers, once unloaded, leave allocations of
// their own that LeakSanitizer reports without knowing whose they were.
void OpenContext() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static auto* video = new desktop::SdlVideo(true);
    static auto* window = new desktop::GameWindow;
    (void)video;
    (void)window;
}

// The species pictures' painter over the shipped content; needs OpenContext first.
struct Painter {
    GameData data = LoadGameData(DefaultContentFolder());
    gles::SpriteBatch batch;
    gles::SceneRenderer scene{data.content, batch};
    gles::CreaturePortraits portraits{scene};
};

// A picture painted and read back, or nothing where there is no such picture.
std::vector<std::uint8_t> PaintedPixels(gles::CreaturePortraits& portraits, const std::string& name, int side) {
    std::optional<GLuint> texture = portraits.Paint(name, side);
    if (!texture) return {};
    std::vector<std::uint8_t> read = TexturePixels(*texture, side);
    glDeleteTextures(1, &*texture);
    return read;
}

// A species picture is its creature model drawn into a texture in the middle of a frame: the
// body's colour on a clear ground, and the frame's target and viewport as they were.
TEST(CreaturePortraits, APictureIsTheModelAndLeavesTheFrameAsItWas) {
    OpenContext();
    Painter painter;
    gles::CreaturePortraits& portraits = painter.portraits;
    gles::RenderTarget frame(64, 48);
    frame.Bind();
    glViewport(3, 4, 50, 40);

    std::optional<GLuint> picture = portraits.Paint("monster/spark/full", 256);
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
        EXPECT_FALSE(portraits.Paint(other, 256)) << other;

    // The stages of a line: each its own shape, all in the line's body colour.
    std::vector<std::vector<std::uint8_t>> stages;
    for (const char* species : {"wolpupy", "wolph", "werewolph"}) {
        stages.push_back(PaintedPixels(portraits, std::string("monster/") + species + "/full", size));
        ASSERT_FALSE(stages.back().empty()) << species;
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

    // Drawn larger for a larger use, the body fills the same share of it; a shiny one glints
    // white where the plain one keeps its colours.
    auto paint = [&](const char* name, int side) { return PaintedPixels(portraits, name, side); };
    auto share = [](const std::vector<std::uint8_t>& p, auto test) {
        size_t hits = 0, opaque = 0;
        for (size_t i = 0; i < p.size(); i += 4)
            if (p[i + 3] > 200) {
                ++opaque;
                hits += test(&p[i]);
            }
        return opaque ? static_cast<float>(hits) / static_cast<float>(opaque) : 0.0f;
    };
    std::vector<std::uint8_t> small = paint("monster/spark/full", 256), large = paint("monster/spark/full", 1024);
    ASSERT_EQ(large.size(), 1024u * 1024u * 4u);
    auto coverOf = [](const std::vector<std::uint8_t>& p) {
        size_t n = 0;
        for (size_t i = 3; i < p.size(); i += 4) n += p[i] > 200;
        return static_cast<float>(n) / static_cast<float>(p.size() / 4);
    };
    EXPECT_NEAR(coverOf(large), coverOf(small), 0.02f);
    std::vector<std::uint8_t> shiny = paint("monster/spark/shinyFull", 256);
    ASSERT_FALSE(shiny.empty());
    auto bright = [](const std::uint8_t* c) { return c[0] + c[1] + c[2] > 600; };
    EXPECT_GT(share(shiny, bright), share(small, bright) + 0.05f) << "the shiny one glints";
    EXPECT_FALSE(paint("monster/spark/shinySide", 256).size());

    // The picker's bee, no species, is painted from its model as well: mostly its yellow.
    std::vector<std::uint8_t> bee = paint("monster/bee/full", 256);
    ASSERT_FALSE(bee.empty());
    auto yellow = [](const std::uint8_t* c) { return c[0] > 120 && c[1] > 90 && c[2] + 50 < c[1]; };
    EXPECT_GT(share(bee, yellow), 0.4f);
}

// Every species' picture fills its square alike, a long body as well as a tall one: the opaque
// pixels' bounds reach across most of the picture the long way, and about as far for each.
TEST(CreaturePortraits, EverySpeciesFillsItsPictureToTheSameShare) {
    OpenContext();
    Painter painter;
    gles::CreaturePortraits& portraits = painter.portraits;
    const GameData& data = painter.data;
    const int side = 256;
    float least = 1, most = 0;
    for (const SpeciesData& species : data.content.species) {
        std::vector<std::uint8_t> pixels = PaintedPixels(portraits, "monster/" + species.name + "/full", side);
        ASSERT_FALSE(pixels.empty()) << species.name;
        int left = side, right = -1, bottom = side, top = -1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (pixels[(static_cast<size_t>(y) * side + x) * 4 + 3] > 40) {
                    left = std::min(left, x), right = std::max(right, x);
                    bottom = std::min(bottom, y), top = std::max(top, y);
                }
        const float reach = static_cast<float>(std::max(right - left, top - bottom) + 1) / side;
        least = std::min(least, reach), most = std::max(most, reach);
        EXPECT_GT(reach, 0.8f) << species.name;
        EXPECT_LT(reach, 0.97f) << species.name << ": the outline keeps clear of the edge";
        EXPECT_GT(left, 0) << species.name;
        EXPECT_LT(right, side - 1) << species.name;
    }
    EXPECT_LT(most - least, 0.05f) << "from " << least << " to " << most;
}

// A painted picture is kept for each size it is shown at, rounded up to a power of two from 256
// to 1024; a drawn one is drawn once whatever its size.
TEST(CreaturePortraits, ThePictureCacheKeepsAPaintedPictureForEachSizeItIsShownAt) {
    struct Case {
        float pixels;
        int side;
    };
    for (Case c : {Case{0, 256}, Case{120, 256}, Case{256, 256}, Case{257, 512}, Case{460, 512}, Case{900, 1024},
                   Case{4000, 1024}})
        EXPECT_EQ(gles::SpriteCache::PaintedSide(c.pixels), c.side) << c.pixels;

    OpenContext();
    std::vector<std::pair<std::string, int>> asked;
    gles::SpriteCache cache;
    cache.SetPainter([&](const std::string& name, int side) -> std::optional<GLuint> {
        asked.emplace_back(name, side);
        if (name.rfind("monster/", 0) != 0) return std::nullopt;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        return texture;
    });
    GLuint small = cache.Get("monster/spark/full", 100);
    EXPECT_EQ(cache.Get("monster/spark/full", 200), small);
    GLuint large = cache.Get("monster/spark/full", 800);
    EXPECT_NE(large, small);
    EXPECT_EQ(cache.Get("monster/spark/full", 1000), large);
    GLuint coin = cache.Get("coin", 50);
    EXPECT_NE(coin, 0u);
    EXPECT_EQ(cache.Get("coin", 900), coin);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{
                         {"monster/spark/full", 256}, {"monster/spark/full", 1024}, {"coin", 256}}));
}

}  // namespace
}  // namespace lapmon::testing
