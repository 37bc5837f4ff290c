#include "platform/gles/renderer.h"

#include "engine/physics/camera.h"
#include "engine/ui/canvas.h"
#include "platform/gles/advert_card.h"

namespace lapmon::gles {
namespace {

const engine::Color kLetterbox{0.05f, 0.06f, 0.1f, 1};
// The meadow the board stands on, lighter far away.
const engine::Color kMeadowFar{0.42f, 0.64f, 0.4f, 1}, kMeadowNear{0.28f, 0.5f, 0.31f, 1};

}  // namespace

Renderer::Renderer(const Content& content, const std::string& fontPath)
    : font_(fontPath),
      sprites_(content),
      canvas_(batch_, sprites_, font_),
      scene_(content, batch_),
      particles_(batch_) {}

void Renderer::DrawBackdrop() {
    engine::Mat4 identity;
    batch_.Begin(identity);
    Surface s;
    s.corners = {engine::Vec3{-1, -1, 0}, engine::Vec3{-1, 1, 0}, engine::Vec3{1, 1, 0}, engine::Vec3{1, -1, 0}};
    s.size = {2, 2};
    s.colors = {kMeadowNear, kMeadowFar, kMeadowFar, kMeadowNear};
    s.mode = SurfaceMode::Flat;
    batch_.Whole(s);
    batch_.Flush();
}

// A second camera's picture over the interface, in its own part of the game's viewport.
void Renderer::DrawInset(const engine::World& world, const engine::Camera& camera, Viewport game) {
    auto x = static_cast<GLint>(static_cast<float>(game.x) + camera.viewportMin.x * static_cast<float>(game.width));
    auto y = static_cast<GLint>(static_cast<float>(game.y) + camera.viewportMin.y * static_cast<float>(game.height));
    auto width = static_cast<GLsizei>(camera.viewportSize.x * static_cast<float>(game.width));
    auto height = static_cast<GLsizei>(camera.viewportSize.y * static_cast<float>(game.height));
    glViewport(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);
    scene_.Draw(world, camera);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glViewport(game.x, game.y, game.width, game.height);
}

void Renderer::Render(const engine::World& world, engine::Vec2 drawable, Viewport game, const Overlay& overlay) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
    glClearColor(kLetterbox.r, kLetterbox.g, kLetterbox.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(game.x, game.y, game.width, game.height);
    glDisable(GL_DEPTH_TEST);
    DrawBackdrop();

    const engine::Camera* main = engine::Camera::main();
    if (const engine::Camera* camera = main) {
        scene_.Draw(world, *camera);
        engine::Mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        particles_.Draw(world, *camera, viewProjection);
        // Labels over the monsters stay readable whatever stands in front.
        glDisable(GL_DEPTH_TEST);
        canvas_.DrawWorldCanvases(world, viewProjection);
        glDepthMask(GL_TRUE);
    }
    engine::Vec2 viewport{static_cast<float>(game.width), static_cast<float>(game.height)};
    canvas_.DrawScreenCanvases(world, viewport);
    for (const engine::Camera* inset : world.FindObjectsOfType<engine::Camera>())
        if (inset != main && inset->isActiveAndEnabled()) DrawInset(world, *inset, game);
    if (overlay.advertSecondsLeft) {
        canvas_.BeginScreen(engine::Canvas::kReferenceResolution, viewport);
        DrawAdvertCard(canvas_, *overlay.advertSecondsLeft, overlay.advertCountdownSeconds);
        batch_.Flush();
    }
    // Blending leaves partial alpha behind; a compositor must not see through the window.
    glViewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace lapmon::gles
