#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "platform/desktop/game_window.h"
#include "platform/frontend/letterbox.h"
#include "platform/gles/render_target.h"
#include "platform/gles/renderer.h"
#include "platform/session/session.h"

namespace lapmon::testing {
namespace {

using Pixels = std::vector<std::uint8_t>;

constexpr std::uint8_t kLetterbox[3] = {13, 15, 26};

// The renderer over a board with monsters on it, whose curved outlines the renderer smooths, in an
// invisible window's context.
class LetterboxedRender : public ::testing::Test {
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
        renderer_ = std::make_unique<gles::Renderer>(inputs_->data.content);
        for (int frame = 0; frame < 30; ++frame) session_->Frame(1.0f / 60, {});
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        session_.reset();
        inputs_.reset();
    }

    // One frame drawn into a target of `width` x `height` in `format`.
    static Pixels Draw(int width, int height, GLenum format) {
        gles::RenderTarget target(width, height, format);
        EXPECT_TRUE(target.complete()) << width << "x" << height;
        target.Bind();
        engine::Vec2 drawable{static_cast<float>(width), static_cast<float>(height)};
        renderer_->Render(session_->engine().world(), drawable,
                          frontend::Letterbox(drawable, engine::Canvas::kReferenceResolution));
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

// A wide or tall target, with alpha as a window has or without as a browser's page canvas, shows
// between its bars the picture a target of the game's own size shows, smoothing and all. Only
// outlines may round to other pixels at another offset.
TEST_F(LetterboxedRender, BetweenTheBarsIsThePictureOfTheGamesOwnSize) {
    struct Case {
        const char* name;
        int width, height;
        GLenum format;
    } cases[] = {
        {"wide with alpha", 1280, 720, GL_RGBA8},
        {"wide without alpha", 1280, 720, GL_RGB8},
        {"tall without alpha", 405, 900, GL_RGB8},
    };
    constexpr int kClearStep = 48;  // a change of colour no rounding of an outline makes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gles::Viewport game = frontend::Letterbox({static_cast<float>(c.width), static_cast<float>(c.height)},
                                                  engine::Canvas::kReferenceResolution);
        ASSERT_TRUE(game.x > 0 || game.y > 0);
        Pixels alone = Draw(game.width, game.height, GL_RGBA8);
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < alone.size(); i += 4)
            colours.insert(static_cast<std::uint32_t>(alone[i] << 16 | alone[i + 1] << 8 | alone[i + 2]));
        ASSERT_GT(colours.size(), 200u) << "the board was not drawn";

        Pixels boxed = Draw(c.width, c.height, c.format);
        int barsOff = 0, changed = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* p = &boxed[(static_cast<std::size_t>(y) * c.width + x) * 4];
                int gx = x - game.x, gy = y - game.y;
                if (gx < 0 || gy < 0 || gx >= game.width || gy >= game.height) {
                    barsOff += p[0] != kLetterbox[0] || p[1] != kLetterbox[1] || p[2] != kLetterbox[2];
                    continue;
                }
                const std::uint8_t* q = &alone[(static_cast<std::size_t>(gy) * game.width + gx) * 4];
                changed += std::abs(p[0] - q[0]) > kClearStep || std::abs(p[1] - q[1]) > kClearStep ||
                           std::abs(p[2] - q[2]) > kClearStep;
            }
        EXPECT_EQ(barsOff, 0) << "bar pixels not in the letterbox colour";
        EXPECT_LT(changed, game.width * game.height / 500) << "game pixels unlike the unboxed picture";
    }
}

}  // namespace
}  // namespace lapmon::testing
