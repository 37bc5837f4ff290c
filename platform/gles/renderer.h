#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/style_sheet.h"
#include "game/core/content.h"
#include "platform/gles/canvas_renderer.h"
#include "platform/gles/font_atlas.h"
#include "platform/gles/particle_renderer.h"
#include "platform/gles/creature_portraits.h"
#include "platform/gles/scene_renderer.h"
#include "platform/gles/scene_scale.h"
#include "platform/gles/scene_target.h"
#include "platform/gles/sprite_batch.h"
#include "platform/gles/sprite_cache.h"
#include "platform/gles/viewport.h"

namespace lapmon::gles {

// What the platform lays over the game.
struct Overlay {
    std::optional<float> advertSecondsLeft;  // the advert card, while one shows
    float advertCountdownSeconds = 5;
};

// Draws a frame: the 3D scene from the main camera, particles, world-space canvases, then the
// screen-space canvases and the overlay, into the game's viewport. Every shader smooths its own
// edges, so no pass goes over the picture again. On a dense screen that draws too slowly, the
// meadow and the lowest order's meshes are drawn at a lower resolution and laid under the rest. Needs a current OpenGL ES 3 context for its whole life.
class Renderer {
public:
    // Throws RenderError when a shader does not build or the font cannot be read.
    // `styles` is the interface kit the platform's own overlays are drawn in.
    Renderer(const Content& content, const engine::StyleSheet& styles,
             const std::string& fontPath = FontAtlas::DefaultPath());

    void Render(const engine::World& world, Viewport game, const Overlay& overlay = {});
    // For frames that are stepped but not drawn, such as a script's before its screenshot.
    void RememberTrails(const engine::World& world) { particles_.RememberTrails(world); }

    CanvasRenderer& canvas() { return canvas_; }
    // Holds the 3D scene at this share of the screen's resolution, whatever the frames take.
    void HoldSceneScale(std::optional<float> scale) { heldSceneScale_ = scale; }

private:
    void DrawBackdrop();
    void DrawScene(const engine::World& world, const engine::Camera& camera, Viewport game, float scale);
    void DrawLowOrder(int order, Viewport game, float scale);
    void DrawInset(const engine::World& world, const engine::Camera& camera, Viewport game);

    engine::StyleSheet styles_;
    FontAtlas font_;
    SpriteBatch batch_;
    SpriteCache sprites_;
    CanvasRenderer canvas_;
    SceneRenderer scene_;
    CreaturePortraits portraits_;
    ParticleRenderer particles_;
    SceneScale sceneScale_;
    std::optional<float> heldSceneScale_;
    SceneTarget sceneTarget_;
};

}  // namespace lapmon::gles
