/*
 * Composes a frame in the game's viewport from back to front. With a main camera, the scene is
 * drawn one sorting order at a time, its lowest order possibly through a smaller off-screen
 * target; without one, only the meadow is. Screen canvases, the other cameras' insets and the
 * advert card follow. The passes share OpenGL state and one sprite batch, so each sets the
 * viewport, depth test and depth mask it depends on.
 */
#include "platform/gles/renderer.h"

#include <algorithm>
#include <vector>

#include "engine/physics/camera.h"
#include "engine/ui/canvas.h"
#include "platform/gles/advert_card.h"

namespace lapmon::gles {
namespace {

// The meadow the board stands on, lighter far away.
const engine::Color kMeadowFar{0.42f, 0.64f, 0.4f, 1}, kMeadowNear{0.28f, 0.5f, 0.31f, 1};

}  // namespace

Renderer::Renderer(const Content& content, const engine::StyleSheet& styles, const std::string& fontPath)
    : styles_(styles),
      font_(fontPath),
      canvas_(batch_, sprites_, font_),
      scene_(content, batch_),
      portraits_(scene_),
      particles_(batch_),
      sceneScale_(content.tuning.render) {
    // The painter keeps this object's address, so the renderer must stay where it was built for as
    // long as the sprite cache may call it.
    sprites_.SetPainter([this](const std::string& name, int pixels) { return portraits_.Paint(name, pixels); });
}

void Renderer::DrawBackdrop() {
    // With an identity matrix the corners are clip coordinates, so the quad fills whatever
    // viewport is set.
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
    // The camera's rectangle is in shares of the game's viewport: with the game at x 100 and 800
    // wide, a minimum of 0.75 starts the inset at 100 + 600 = 700.
    auto x = static_cast<GLint>(static_cast<float>(game.x) + camera.viewportMin.x * static_cast<float>(game.width));
    auto y = static_cast<GLint>(static_cast<float>(game.y) + camera.viewportMin.y * static_cast<float>(game.height));
    auto width = static_cast<GLsizei>(camera.viewportSize.x * static_cast<float>(game.width));
    auto height = static_cast<GLsizei>(camera.viewportSize.y * static_cast<float>(game.height));
    glViewport(x, y, width, height);
    // glClear ignores the viewport but obeys the scissor, so depth is cleared inside the inset
    // alone, also when the scene clears it again between orders.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);
    scene_.Draw(world, camera);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glViewport(game.x, game.y, game.width, game.height);
}

// The scene, its particles and its labels, sorting order by order.
void Renderer::DrawScene(const engine::World& world, const engine::Camera& camera, Viewport game, float scale) {
    // Orders can come from meshes, from world canvases or from both, so the two sets are merged
    // before sorting. If a canvas has order -1 and the lowest mesh order is 0, the fronts differ
    // and the scene is drawn at full resolution.
    scene_.Gather(world, camera);
    engine::Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    std::vector<int> orders = scene_.sortingOrders();
    CanvasRenderer::AddWorldCanvasOrders(world, orders);
    std::sort(orders.begin(), orders.end());
    // The low picture holds the meadow, so it goes first or not at all.
    bool low = scale < 1 && !scene_.sortingOrders().empty() && scene_.sortingOrders().front() == orders.front();
    // Clearing depth has no effect while the depth mask is off.
    glDepthMask(GL_TRUE);
    // Otherwise the low picture brings its own depth.
    if (!low) {
        DrawBackdrop();
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    for (int order : orders) {
        if (low && order == orders.front())
            DrawLowOrder(order, game, scale);
        else
            scene_.DrawOrder(order);
        // Set here because DrawOrder returns at once for an order that only canvases use.
        // Particles are hidden by nearer meshes but write no depth themselves.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        if (order == orders.front()) particles_.Draw(world, camera, viewProjection);
        // Labels over the monsters stay readable whatever stands in front.
        glDisable(GL_DEPTH_TEST);
        canvas_.DrawWorldCanvases(world, viewProjection, order);
        glDepthMask(GL_TRUE);
    }
}

// The meadow and the order's meshes at `scale` of the viewport's resolution, then laid over it
// with their depth.
void Renderer::DrawLowOrder(int order, Viewport game, float scale) {
    // The frame may itself be going to an off-screen target, so the binding is read before it is
    // replaced and put back afterwards.
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    // Sizes round to the nearest pixel and stay at least 1: a width of 1001 at scale 0.5 gives
    // 501.
    sceneTarget_.Bind(std::max(1, static_cast<int>(static_cast<float>(game.width) * scale + 0.5f)),
                      std::max(1, static_cast<int>(static_cast<float>(game.height) * scale + 0.5f)));
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    DrawBackdrop();
    // Outline widths are set in pixels, so they shrink with the target and regain their size when
    // it is enlarged. The scale returns to 1 for the orders drawn straight to the screen.
    scene_.SetPixelScale(scale);
    scene_.DrawOrder(order);
    scene_.SetPixelScale(1);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glViewport(game.x, game.y, game.width, game.height);
    sceneTarget_.DrawOver();
}

void Renderer::Render(const engine::World& world, Viewport game, const Overlay& overlay) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(game.x, game.y, game.width, game.height);
    glDisable(GL_DEPTH_TEST);
    const engine::Camera* main = engine::Camera::main();
    // While a scale is held, the automatic one is not advanced.
    float scale = heldSceneScale_ ? *heldSceneScale_ : sceneScale_.Next(game.width, world.time().unscaledDeltaTime);
    if (main)
        DrawScene(world, *main, game, scale);
    else
        DrawBackdrop();
    glViewport(game.x, game.y, game.width, game.height);
    engine::Vec2 viewport{static_cast<float>(game.width), static_cast<float>(game.height)};
    canvas_.DrawScreenCanvases(world, viewport);
    for (const engine::Camera* inset : world.FindObjectsOfType<engine::Camera>())
        if (inset != main && inset->isActiveAndEnabled()) DrawInset(world, *inset, game);
    // Tests whether a value is present, so the card still shows at 0 seconds left.
    if (overlay.advertSecondsLeft) {
        canvas_.BeginScreen(engine::Canvas::SizeInUse(), viewport);
        DrawAdvertCard(canvas_, styles_, *overlay.advertSecondsLeft, overlay.advertCountdownSeconds);
        batch_.Flush();
    }
}

}  // namespace lapmon::gles
