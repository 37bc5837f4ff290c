#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/gles/font_atlas.h"
#include "platform/gles/sprite_batch.h"
#include "platform/gles/sprite_cache.h"

namespace lapmon::gles {

// A canvas-pixel quad: bottom-left, top-left, top-right, bottom-right.
using Corners = std::array<engine::Vec2, 4>;
Corners CornersOf(engine::Rect rect);

// Draws widget trees: rounded panels, pictures with their fills and tints, buttons in their
// interactable state, canvas-group alpha and rich text.
class CanvasRenderer {
public:
    CanvasRenderer(SpriteBatch& batch, SpriteCache& sprites, const FontAtlas& font);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // The screen-space canvases over a viewport of this many pixels, in sorting order.
    void DrawScreenCanvases(const engine::World& world, engine::Vec2 viewport);
    // The world-space canvases where the camera's view-projection puts them: those of one
    // sorting order, or all.
    void DrawWorldCanvases(const engine::World& world, const engine::Mat4& viewProjection,
                           std::optional<int> order = std::nullopt);
    // Adds the world-space canvases' sorting orders that `orders` lacks.
    static void AddWorldCanvasOrders(const engine::World& world, std::vector<int>& orders);

    // Primitives in the space the last Begin set up, for overlays the platform draws itself.
    void BeginScreen(engine::Vec2 reference, engine::Vec2 viewport);
    void Panel(const Corners& corners, engine::Color color, float radius);
    // A panel in a kit style's frame: its shadow, border and a button's darker edge beneath.
    void Card(const Corners& corners, engine::Color color, const engine::Frame& frame);
    void Picture(const Corners& corners, const std::string& sprite, engine::Color color);
    // A picture beside a label's text, centred with it.
    struct LabelIcon {
        std::string sprite;
        engine::Color color;
    };
    // A dark edge round the letters, in canvas pixels.
    struct LabelEdge {
        float pixels;
        engine::Color color;
    };
    void Label(const Corners& corners, engine::Vec2 box, const std::vector<engine::TextLine>& lines, float size,
               engine::TextAnchor anchor, float alpha, const LabelIcon* icon = nullptr, LabelEdge edge = {});

private:
    void DrawTree(const engine::GameObject& object);
    void DrawImage(const engine::Image& image);
    void DrawText(const engine::Text& text);
    void DrawFrame(const engine::Frame& frame, const Corners& corners, engine::Vec2 size, float radius, float fade);
    void DrawButtonLip(const Corners& corners, engine::Vec2 size, engine::Color color, float radius, float depth);
    void DrawPattern(const engine::Frame& frame, const Corners& corners, engine::Vec2 size, float radius, float alpha);
    Corners Pressed(Corners corners) const;

    SpriteBatch& batch_;
    SpriteCache& sprites_;
    const FontAtlas& font_;
    GLuint fontTexture_ = 0;
    float pixelsPerUnit_ = 1;  // of the target, for a unit of the canvas drawn
    // While a control is held down, it and what it holds move down by its style's sink, or else
    // shrink about its centre to its held scale.
    const engine::Selectable* held_ = nullptr;
    engine::Vec2 heldCentre_;
    engine::Vec2 heldSink_;
    float heldScale_ = 1;
    // The control, not usable now, whose face and contents are being drawn in the kit's disabled look.
    const engine::Selectable* dimmed_ = nullptr;
};

}  // namespace lapmon::gles
