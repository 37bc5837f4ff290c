#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/canvas.h"
#include "platform/desktop/game_window.h"
#include "platform/frontend/window_mapping.h"
#include "platform/gles/render_target.h"
#include "platform/gles/renderer.h"
#include "platform/session/session.h"

namespace lapmon::testing {
namespace {

using Pixels = std::vector<std::uint8_t>;

// The renderer over a board with monsters on it, whose curved outlines the renderer smooths, in an
// invisible window's context.
class AnyShapeRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        video_ = new desktop::SdlVideo(true);
        window_ = new desktop::GameWindow;
        Options options = ParseOptions({"--memory", "--seed", "3", "--scene", "starter1"});
        std::istringstream noScript;
        inputs_ = std::make_unique<session::SessionInputs>(session::ReadSessionInputs(options, noScript));
        for (int tile = 0; tile < 4; ++tile) {
            inputs_->prefs.push_back({"monster" + std::to_string(tile), 0});
            inputs_->prefs.push_back({"monsterlevel" + std::to_string(tile), 1 + 3 * tile});
        }
        session_ = std::make_unique<session::Session>(options, *inputs_, out_);
        renderer_ = std::make_unique<gles::Renderer>(inputs_->data.content, inputs_->data.styles);
        for (int frame = 0; frame < 30; ++frame) session_->Frame(1.0f / 60, {});
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        session_.reset();
        inputs_.reset();
    }

    // One frame of a screen of that shape drawn into a target of `width` x `height` in `format`,
    // cleared to magenta first.
    static Pixels Draw(int width, int height, GLenum format) {
        gles::RenderTarget target(width, height, format);
        EXPECT_TRUE(target.complete()) << width << "x" << height;
        target.Bind();
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Vec2 drawable{static_cast<float>(width), static_cast<float>(height)};
        session_->SetScreenShape(drawable);
        session_->Frame(1.0f / 60, {});
        renderer_->Render(session_->engine().world(), frontend::WholeDrawable(drawable));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << width << "x" << height;
        return target.Pixels();
    }

    // The context stays to the end of the process: Mesa's drivers, once unloaded, leave
    // allocations of their own that LeakSanitizer reports without knowing whose they were.
    static inline desktop::SdlVideo* video_ = nullptr;
    static inline desktop::GameWindow* window_ = nullptr;
    static inline std::unique_ptr<session::SessionInputs> inputs_;
    static inline std::ostringstream out_;
    static inline std::unique_ptr<session::Session> session_;
    static inline std::unique_ptr<gles::Renderer> renderer_;
};

// A wide or tall target, with alpha as a window has or without as a browser's page canvas, is
// the game's from edge to edge: no bars, and the board drawn.
TEST_F(AnyShapeRender, AnyShapeIsDrawnFromEdgeToEdge) {
    struct Case {
        const char* name;
        int width, height;
        GLenum format;
    } cases[] = {
        {"wide with alpha", 1280, 720, GL_RGBA8},
        {"wide without alpha", 1280, 720, GL_RGB8},
        {"tall without alpha", 405, 900, GL_RGB8},
        {"the reference's shape", 540, 960, GL_RGBA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels drawn = Draw(c.width, c.height, c.format);
        std::set<std::uint32_t> colours;
        int undrawn = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 4) {
            colours.insert(static_cast<std::uint32_t>(drawn[i] << 16 | drawn[i + 1] << 8 | drawn[i + 2]));
            undrawn += drawn[i] == 255 && drawn[i + 1] == 0 && drawn[i + 2] == 255;
        }
        EXPECT_GT(colours.size(), 200u) << "the board was not drawn";
        EXPECT_EQ(undrawn, 0) << "pixels left as they were before the frame";
    }
    session_->SetScreenShape({1080, 1920});
}

// A dense screen's scene drawn at half its resolution looks as the sharp one does: the meadow and
// the meshes in place (laid with their depth, so labels and particles behind meshes stay hidden),
// only their edges softer, and the interface exactly as sharp.
TEST_F(AnyShapeRender, AHalfResolutionSceneLooksAsTheSharpOneDoes) {
    constexpr int width = 1080, height = 1920;
    Pixels sharp = Draw(width, height, GL_RGBA8);
    renderer_->HoldSceneScale(0.5f);
    Pixels low = Draw(width, height, GL_RGBA8);
    renderer_->HoldSceneScale(std::nullopt);
    int differing = 0, farOff = 0, undrawn = 0;
    for (std::size_t i = 0; i < sharp.size(); i += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(sharp[i + c] - low[i + c]));
        differing += most > 0;
        farOff += most > 96;
        undrawn += low[i] == 255 && low[i + 1] == 0 && low[i + 2] == 255;
    }
    double pixels = static_cast<double>(width) * height;
    EXPECT_EQ(undrawn, 0);
    EXPECT_GT(differing / pixels, 0.01) << "the scene was drawn sharp";
    EXPECT_LT(farOff / pixels, 0.01) << "the low scene is not the sharp one's picture";
    // The top bar is interface over the meadow alone: its text and panels come out the same.
    int barDiffers = 0;
    for (int y = height - 200; y < height - 60; ++y)
        for (int x = 60; x < width - 60; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
            barDiffers += std::abs(sharp[i] - low[i]) > 8;
        }
    EXPECT_EQ(barDiffers, 0) << "the interface lost its sharpness";
    session_->SetScreenShape({1080, 1920});
}

// A dimming backdrop darkens the whole screen alike at any shape, up to its very edges: the band
// along the top, one colour before, is one colour under the backdrop too.
TEST_F(AnyShapeRender, ABackdropDimsTheScreenToItsEdges) {
    engine::GameObject* settings = nullptr;
    for (const auto& object : session_->engine().world().objects())
        if (object->name() == "settingsContent") settings = object.get();
    ASSERT_NE(settings, nullptr);
    for (auto [width, height] : {std::pair{540, 960}, {540, 1170}, {1080, 1920}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Pixels plain = Draw(width, height, GL_RGBA8);
        settings->SetActive(true);
        Pixels dimmed = Draw(width, height, GL_RGBA8);
        settings->SetActive(false);
        // The target's rows run upwards: the band is the last of them. Near in colour to the middle
        // of the top edge, as the meadow's shading and the smoothing of its edges allow.
        const std::size_t top = static_cast<std::size_t>(width) * (height - height / 40) * 4;
        const std::size_t edge = plain.size() - static_cast<std::size_t>(width / 2) * 4;
        const auto Near = [edge](const Pixels& p, std::size_t i) {
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(p[i + c] - p[edge + c]) > 4) return false;
            return true;
        };
        ASSERT_GT(plain[edge + 1] - dimmed[edge + 1], 40) << "the top edge was not dimmed";
        int alike = 0, unlike = 0;
        for (std::size_t i = top; i < plain.size(); i += 4) {
            if (!Near(plain, i)) continue;
            ++alike;
            unlike += !Near(dimmed, i);
        }
        EXPECT_GT(alike, width) << "the band is not the meadow";
        // A raindrop falls between the two frames; a strip left undimmed is rows of the band.
        EXPECT_LT(unlike, alike / 100) << "the backdrop leaves part of the band undimmed, of " << alike;
    }
    session_->SetScreenShape({1080, 1920});
}

}  // namespace
}  // namespace lapmon::testing
