#include "platform/gles/canvas_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "platform/gles/art_colors.h"
#include "platform/gles/cutout_overlay.h"
#include "platform/gles/text_layout.h"

namespace lapmon::gles {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPanelRadius = 28;
// A held-down control shrinks and darkens; one that cannot be used is drawn faded and grey.
constexpr float kHeldScale = 0.94f;
constexpr float kHeldShade = 0.18f;
constexpr int kRadialSteps = 72;

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

Vec2 SizeOf(const Corners& c) { return {Distance(c[0], c[3]), Distance(c[0], c[1])}; }

Surface SurfaceOf(const Corners& c, Vec2 size, Color color) {
    Surface s;
    for (size_t i = 0; i < 4; ++i) s.corners[i] = {c[i].x, c[i].y, 0};
    s.size = size;
    s.colors = {color, color, color, color};
    return s;
}

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The boundary of the unit square around its centre, `degrees` clockwise from the top.
Vec2 SquareEdge(float degrees) {
    float r = degrees * engine::kDegToRad;
    Vec2 direction{std::sin(r), std::cos(r)};
    float reach = 0.5f / std::max(std::fabs(direction.x), std::fabs(direction.y));
    return Vec2{0.5f, 0.5f} + direction * reach;
}

// The part of the quad an image shows, as (s, t) points; clockwise from the top for radial fills.
std::vector<Vec2> FillPolygon(const engine::Image& image) {
    if (image.type() != engine::ImageType::Filled) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    float f = image.fillAmount();
    if (f <= 0) return {};
    switch (image.fillMethod()) {
        case engine::FillMethod::Horizontal: return {{0, 0}, {0, 1}, {f, 1}, {f, 0}};
        case engine::FillMethod::Vertical: return {{0, 0}, {0, f}, {1, f}, {1, 0}};
        case engine::FillMethod::Radial360: break;
    }
    std::vector<float> angles;
    int steps = std::max(1, static_cast<int>(std::ceil(f * kRadialSteps)));
    for (int i = 0; i <= steps; ++i) angles.push_back(360 * f * static_cast<float>(i) / static_cast<float>(steps));
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < 360 * f) angles.push_back(corner);
    std::sort(angles.begin(), angles.end());
    std::vector<Vec2> polygon{{0.5f, 0.5f}};
    for (float a : angles) polygon.push_back(SquareEdge(a));
    return polygon;
}

// Panels round their corners; one that covers the whole canvas is a backdrop and stays square.
float RadiusFor(Vec2 size, Vec2 canvasSize, bool radial) {
    float half = std::min(size.x, size.y) * 0.5f;
    if (radial) return half;
    if (size.x >= canvasSize.x - 1 && size.y >= canvasSize.y - 1) return 0;
    return std::min(half, kPanelRadius);
}

// The control whose look this graphic carries, when there is one.
const engine::Selectable* TintSource(const engine::Graphic& graphic) {
    std::vector<engine::Selectable*> controls;
    graphic.gameObject().GetComponents(controls);
    for (const engine::Selectable* control : controls)
        if (control->enabled() && control->targetGraphic() == &graphic) return control;
    return nullptr;
}

// The picture an image without one of its own covers: its parent's.
const engine::Image* PictureBeneath(const engine::Image& image) {
    const engine::Transform* parent = image.transform().parent();
    const engine::Image* beneath = parent ? parent->gameObject().GetComponent<engine::Image>() : nullptr;
    return beneath && !beneath->sprite().empty() ? beneath : nullptr;
}

bool IsTopCanvas(const engine::Canvas& canvas) {
    for (const engine::Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<engine::Canvas>()) return false;
    return true;
}

std::vector<engine::Canvas*> WorldCanvases(const engine::World& world) {
    std::vector<engine::Canvas*> found;
    for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>())
        if (canvas->enabled() && canvas->renderMode() == engine::CanvasRenderMode::WorldSpace && IsTopCanvas(*canvas))
            found.push_back(canvas);
    return found;
}

engine::Mat4 CanvasToClip(Vec2 reference, Vec2 viewport) {
    float scale = std::min(viewport.x / reference.x, viewport.y / reference.y);
    Vec2 offset = (viewport - reference * scale) * 0.5f;
    engine::Mat4 m;
    m.at(0, 0) = 2 * scale / viewport.x;
    m.at(1, 1) = 2 * scale / viewport.y;
    m.at(0, 3) = 2 * offset.x / viewport.x - 1;
    m.at(1, 3) = 2 * offset.y / viewport.y - 1;
    return m;
}

GLuint UploadAtlas(const FontAtlas& font) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

Corners CornersOf(engine::Rect r) {
    return {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x + r.width, r.y}};
}

CanvasRenderer::CanvasRenderer(SpriteBatch& batch, SpriteCache& sprites, const FontAtlas& font)
    : batch_(batch), sprites_(sprites), font_(font), fontTexture_(UploadAtlas(font)) {}

CanvasRenderer::~CanvasRenderer() { glDeleteTextures(1, &fontTexture_); }

void CanvasRenderer::BeginScreen(Vec2 reference, Vec2 viewport) {
    batch_.Begin(CanvasToClip(reference, viewport));
    canvasSize_ = reference;
}

void CanvasRenderer::DrawScreenCanvases(const engine::World& world, Vec2 viewport) {
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>())
        if (canvas->enabled() && canvas->renderMode() == engine::CanvasRenderMode::ScreenSpace && IsTopCanvas(*canvas))
            canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto* a, auto* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (engine::Canvas* canvas : canvases) {
        BeginScreen(canvas->size(), viewport);
        DrawTree(canvas->gameObject());
    }
    batch_.Flush();
}

void CanvasRenderer::AddWorldCanvasOrders(const engine::World& world, std::vector<int>& orders) {
    for (const engine::Canvas* canvas : WorldCanvases(world))
        if (std::find(orders.begin(), orders.end(), canvas->sortingOrder()) == orders.end())
            orders.push_back(canvas->sortingOrder());
}

void CanvasRenderer::DrawWorldCanvases(const engine::World& world, const engine::Mat4& viewProjection,
                                       std::optional<int> order) {
    struct Placed {
        engine::Canvas* canvas;
        engine::Mat4 toClip;
        float depth;
    };
    std::vector<Placed> placed;
    for (engine::Canvas* canvas : WorldCanvases(world))
        if (!order || canvas->sortingOrder() == *order) {
            engine::Mat4 toClip = viewProjection * canvas->transform().LocalToWorld();
            placed.push_back({canvas, toClip, toClip.at(3, 3)});
        }
    // Far ones first, so that nearer panels blend over them.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (const Placed& p : placed) {
        bool tested = p.canvas->hiddenByNearerMeshes();
        if (tested) {
            batch_.Flush();
            glEnable(GL_DEPTH_TEST);
        }
        batch_.Begin(p.toClip);
        canvasSize_ = {1e9f, 1e9f};
        DrawTree(p.canvas->gameObject());
        if (tested) {
            batch_.Flush();
            glDisable(GL_DEPTH_TEST);
        }
    }
    batch_.Flush();
}

Corners CanvasRenderer::Pressed(Corners corners) const {
    if (held_)
        for (Vec2& c : corners) c = heldCentre_ + (c - heldCentre_) * kHeldScale;
    return corners;
}

void CanvasRenderer::DrawTree(const engine::GameObject& object) {
    if (!object.activeSelf()) return;
    const engine::Selectable* control = object.GetComponent<engine::Selectable>();
    bool holds = !held_ && control && control->heldDown() && control->IsInteractable();
    if (holds) {
        if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
            Corners c = rect->WorldCorners();
            heldCentre_ = (c[0] + c[2]) * 0.5f;
            held_ = control;
        }
    }
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (auto* image = dynamic_cast<const engine::Image*>(component.get())) {
            // An overlay that leaves its parent's opening clear.
            if (auto* cutout = dynamic_cast<const CutoutMask*>(image))
                DrawCutout(batch_, *cutout);
            else
                DrawImage(*image);
        } else if (auto* text = dynamic_cast<const engine::Text*>(component.get()))
            DrawText(*text);
    }
    for (const engine::Transform* child : object.transform().children()) DrawTree(child->gameObject());
    if (holds) held_ = nullptr;
}

void CanvasRenderer::DrawImage(const engine::Image& image) {
    const engine::RectTransform* rect = image.rectTransform();
    if (!rect) return;
    Color color = image.EffectiveColor();
    const engine::Selectable* control = TintSource(image);
    if (control) color = Color::Scale(color, control->CurrentTint());
    if (control && control == held_) color = Darker(color, kHeldShade);
    if (color.a <= 0.002f) return;
    Corners corners = Pressed(rect->WorldCorners());
    Vec2 size = SizeOf(corners);
    if (size.x < 0.5f || size.y < 0.5f) return;
    std::vector<Vec2> polygon = FillPolygon(image);
    Surface surface = SurfaceOf(corners, size, color);
    if (GLuint texture = image.sprite().empty() ? 0 : sprites_.Get(image.sprite())) {
        surface.mode = SurfaceMode::Picture;
        surface.texture = texture;
        batch_.Patch(surface, polygon);
        return;
    }
    // An image of its own laid over a picture tints that picture's shape (the evolution's flash).
    if (const engine::Image* picture = PictureBeneath(image))
        if (GLuint texture = sprites_.Get(picture->sprite())) {
            surface.mode = SurfaceMode::Outline;
            surface.texture = texture;
            batch_.Patch(surface, polygon);
            return;
        }
    bool radial = image.type() == engine::ImageType::Filled && image.fillMethod() == engine::FillMethod::Radial360;
    surface.radius = RadiusFor(size, canvasSize_, radial);
    if (control && image.type() == engine::ImageType::Simple) DrawButtonLip(corners, size, color, surface.radius);
    batch_.Patch(surface, polygon);
}

// A darker edge beneath a button, so that it reads as something to press.
void CanvasRenderer::DrawButtonLip(const Corners& corners, Vec2 size, Color color, float radius) {
    float depth = std::min(10.0f, size.y * 0.08f);
    Vec2 down = (corners[0] - corners[1]) * (depth / size.y);
    Corners lip = corners;
    for (Vec2& c : lip) c = c + down;
    Surface surface = SurfaceOf(lip, size, Darker(color, 0.35f));
    surface.radius = radius;
    batch_.Whole(surface);
}

void CanvasRenderer::DrawText(const engine::Text& text) {
    const engine::RectTransform* rect = text.rectTransform();
    if (!rect || text.text().empty()) return;
    engine::Rect local = rect->rect();
    if (local.width <= 0 || local.height <= 0) return;
    Label(Pressed(rect->WorldCorners()), {local.width, local.height}, text.Lines(), static_cast<float>(text.fontSize()),
          text.alignment(), engine::CanvasGroup::EffectiveAlpha(text.gameObject()));
}

void CanvasRenderer::Panel(const Corners& corners, Color color, float radius) {
    Surface surface = SurfaceOf(corners, SizeOf(corners), color);
    surface.radius = radius;
    batch_.Whole(surface);
}

void CanvasRenderer::Picture(const Corners& corners, const std::string& sprite, Color color) {
    Surface surface = SurfaceOf(corners, SizeOf(corners), color);
    surface.mode = SurfaceMode::Picture;
    surface.texture = sprites_.Get(sprite);
    if (surface.texture) batch_.Whole(surface);
}

void CanvasRenderer::Label(const Corners& corners, Vec2 box, const std::vector<engine::TextLine>& lines, float size,
                           engine::TextAnchor anchor, float alpha) {
    std::vector<GlyphQuad> quads = LayoutText(font_, lines, size, box, anchor);
    auto map = [&](Vec2 p) {
        return corners[0] + (corners[3] - corners[0]) * (p.x / box.x) + (corners[1] - corners[0]) * (p.y / box.y);
    };
    auto glyph = [&](const GlyphQuad& q, Vec2 offset, Color color, float edge, float softness) {
        auto at = [&](float x, float y) { return map(Vec2{x + q.slant * (y - q.baseline), y} + offset); };
        Corners c = {at(q.min.x, q.min.y), at(q.min.x, q.max.y), at(q.max.x, q.max.y), at(q.max.x, q.min.y)};
        Surface surface = SurfaceOf(c, {1, 1}, color);
        surface.mode = SurfaceMode::Glyph;
        surface.texture = fontTexture_;
        surface.edge = edge;
        surface.softness = softness;
        surface.uv = {q.u0, q.v1, q.u1, q.v0};
        batch_.Whole(surface);
    };
    // Light text gets a soft shadow so that it reads over pictures and the board.
    for (const GlyphQuad& q : quads) {
        if (Luminance(q.color) < 0.55f || q.color.a * alpha <= 0.002f) continue;
        float drop = q.scale * FontAtlas::kBakeSize * 0.06f;
        glyph(q, {drop * 0.3f, -drop}, {0, 0, 0, 0.45f * q.color.a * alpha}, FontAtlas::EdgeAt(2.5f), 0.08f);
    }
    for (const GlyphQuad& q : quads) {
        Color color = q.color;
        color.a *= alpha;
        if (color.a > 0.002f) glyph(q, {}, color, FontAtlas::EdgeAt(0), 0);
    }
}

}  // namespace lapmon::gles
