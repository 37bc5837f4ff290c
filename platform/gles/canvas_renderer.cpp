/*
 * Draws the game's interface by walking each canvas's objects and turning images and texts into
 * textured or rounded quads for a shared sprite batch. A canvas first sets the batch's matrix;
 * then the tree is drawn parent before child, so children lie on top. While a held or unusable
 * control's subtree is being drawn, the renderer remembers that control, and the image and text
 * code reads this to move, darken or fade what the control holds. Panel, Card, Picture and Label
 * draw single items straight from corners, and need the batch begun beforehand, as BeginScreen
 * does.
 */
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

// In canvas pixels; used where a frame's own radius is negative.
constexpr float kPanelRadius = 28;
// A held-down control darkens and moves as its style asks. One that cannot be used, or whose
// action cannot be had now, keeps its shape, word and price but stands flat, without its darker
// edge, with most of its colour gone and what it holds faded.
constexpr float kHeldShade = 0.12f;
constexpr float kDisabledSaturation = 0.45f;
constexpr float kDisabledContentAlpha = 0.6f;
constexpr float kLipShade = 0.3f;
// Pattern marks, in canvas pixels.
constexpr float kStripeWidth = 14, kStripeStep = 34, kDotRadius = 6, kDotStep = 30;
// An icon beside a text is this many times the font size, and stands this far from it.
constexpr float kIconScale = 1.05f, kIconGap = 0.22f;
// For a full circle, so a step is at most 5 degrees.
constexpr int kRadialSteps = 72;

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Measured along the quad's own edges, so a turned or scaled quad still gives its true width and
// height.
Vec2 SizeOf(const Corners& c) { return {Distance(c[0], c[3]), Distance(c[0], c[1])}; }

// The corners lie at depth 0, in the canvas's plane; the batch's matrix places that plane. The
// size is passed apart from the corners because glyphs give a dummy one.
Surface SurfaceOf(const Corners& c, Vec2 size, Color color) {
    Surface s;
    for (size_t i = 0; i < 4; ++i) s.corners[i] = {c[i].x, c[i].y, 0};
    s.size = size;
    s.colors = {color, color, color, color};
    return s;
}

// The weights add up to 1, so white gives 1 and a grey gives its own value.
float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Pulls each channel towards the colour's grey, which leaves its luminance unchanged. At a
// saturation of 0.45, pure red has a grey of 0.3 and becomes (0.615, 0.165, 0.165).
Color Desaturated(Color c, float saturation) {
    float grey = Luminance(c);
    auto keep = [&](float channel) { return grey + (channel - grey) * saturation; };
    return {keep(c.r), keep(c.g), keep(c.b), c.a};
}

// The quad grown by `amount` on every side (negative shrinks it).
Corners Grown(const Corners& c, float amount) {
    Vec2 size = SizeOf(c);
    // Each edge is scaled to a step `amount` long, so growth follows the quad's own axes; the
    // floor avoids dividing by zero on a flat quad.
    Vec2 right = (c[3] - c[0]) * (amount / std::max(size.x, 1e-3f));
    Vec2 up = (c[1] - c[0]) * (amount / std::max(size.y, 1e-3f));
    return {c[0] - right - up, c[1] - right + up, c[2] + right + up, c[3] + right - up};
}

// The quad moved by `offset` canvas pixels along its own axes.
Corners Moved(const Corners& c, Vec2 offset) {
    Vec2 size = SizeOf(c);
    Vec2 shift = (c[3] - c[0]) * (offset.x / std::max(size.x, 1e-3f)) + (c[1] - c[0]) * (offset.y / std::max(size.y, 1e-3f));
    return {c[0] + shift, c[1] + shift, c[2] + shift, c[3] + shift};
}

// The convex polygon cut to the box [lo, hi] (Sutherland-Hodgman, one side at a time).
std::vector<Vec2> Clipped(std::vector<Vec2> polygon, Vec2 lo, Vec2 hi) {
    // Keeps the points inside one side and adds a point wherever an edge crosses it. A polygon
    // wholly outside comes out empty, and later cuts then have nothing to loop over.
    auto cut = [&polygon](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < polygon.size(); ++i) {
            Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cross(a, b));
        }
        polygon = out;
    };
    // The division cannot be by zero: a crossing is asked for only when the two ends lie on
    // different sides, so their x differs. The same holds for y below.
    auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    cut([&](Vec2 p) { return p.x >= lo.x; }, atX(lo.x));
    cut([&](Vec2 p) { return p.x <= hi.x; }, atX(hi.x));
    cut([&](Vec2 p) { return p.y >= lo.y; }, atY(lo.y));
    cut([&](Vec2 p) { return p.y <= hi.y; }, atY(hi.y));
    return polygon;
}

// The boundary of the unit square around its centre, `degrees` clockwise from the top.
Vec2 SquareEdge(float degrees) {
    // Sine gives x and cosine y, which makes the angle run clockwise from the top. Dividing by the
    // larger part stretches the direction out to the square: 90 degrees gives (1, 0.5), and 45
    // gives the corner (1, 1).
    float r = degrees * engine::kDegToRad;
    Vec2 direction{std::sin(r), std::cos(r)};
    float reach = 0.5f / std::max(std::fabs(direction.x), std::fabs(direction.y));
    return Vec2{0.5f, 0.5f} + direction * reach;
}

// The part of the quad an image shows, as (s, t) points; clockwise from the top for radial fills.
std::vector<Vec2> FillPolygon(const engine::Image& image) {
    if (image.type() != engine::ImageType::Filled) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    float f = image.fillAmount();
    // An empty polygon, so nothing of the image shows.
    if (f <= 0) return {};
    switch (image.fillMethod()) {
        // Fills from the left; the vertical case below fills from the bottom.
        case engine::FillMethod::Horizontal: return {{0, 0}, {0, 1}, {f, 1}, {f, 0}};
        case engine::FillMethod::Vertical: return {{0, 0}, {0, f}, {1, f}, {1, 0}};
        case engine::FillMethod::Radial360: break;
    }
    std::vector<float> angles;
    // A fill of 0.25 takes 18 steps over 90 degrees, 5 degrees each; at least one step keeps the
    // division below valid.
    int steps = std::max(1, static_cast<int>(std::ceil(f * kRadialSteps)));
    for (int i = 0; i <= steps; ++i) angles.push_back(360 * f * static_cast<float>(i) / static_cast<float>(steps));
    // A straight line between two steps on either side of a corner would cut it off, so the
    // corners passed so far become points too. They are appended out of order, hence the sort.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < 360 * f) angles.push_back(corner);
    std::sort(angles.begin(), angles.end());
    // The centre comes first, so a fan from the first point covers the slice even past half a
    // turn, where the shape is no longer convex.
    std::vector<Vec2> polygon{{0.5f, 0.5f}};
    for (float a : angles) polygon.push_back(SquareEdge(a));
    return polygon;
}

// Panels round their corners unless their style says otherwise (a backdrop stays square).
float RadiusFor(Vec2 size, bool radial) {
    // Half the shorter side is the largest radius that fits: a 20 by 100 panel gets 10, which
    // makes a pill. A radial fill takes that limit outright, so that a square one is a disc.
    float half = std::min(size.x, size.y) * 0.5f;
    return radial ? half : std::min(half, kPanelRadius);
}

// The control whose look this graphic carries, when there is one.
const engine::Selectable* TintSource(const engine::Graphic& graphic) {
    // Only controls on the graphic's own object count, and only an enabled one that names this
    // graphic as its target. Null means the graphic is mere content, with no tint or held shade of
    // its own.
    std::vector<engine::Selectable*> controls;
    graphic.gameObject().GetComponents(controls);
    for (const engine::Selectable* control : controls)
        if (control->enabled() && control->targetGraphic() == &graphic) return control;
    return nullptr;
}

// The picture an image without one of its own covers: its parent's.
const engine::Image* PictureBeneath(const engine::Image& image) {
    // Looks one level up only; null when there is no parent, no image there, or that image has no
    // sprite.
    const engine::Transform* parent = image.transform().parent();
    const engine::Image* beneath = parent ? parent->gameObject().GetComponent<engine::Image>() : nullptr;
    return beneath && !beneath->sprite().empty() ? beneath : nullptr;
}

// A canvas nested in another is drawn by DrawTree as part of the outer one, so listing it as well
// would draw it twice.
bool IsTopCanvas(const engine::Canvas& canvas) {
    for (const engine::Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<engine::Canvas>()) return false;
    return true;
}

// Both world canvas methods select through here, so the orders that one reports match what the
// other draws.
std::vector<engine::Canvas*> WorldCanvases(const engine::World& world) {
    std::vector<engine::Canvas*> found;
    for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>())
        if (canvas->enabled() && canvas->renderMode() == engine::CanvasRenderMode::WorldSpace && IsTopCanvas(*canvas))
            found.push_back(canvas);
    return found;
}

// Fits the whole reference area into the viewport at one scale and centres it. A reference of 1080
// by 1920 in a viewport of 1080 by 2400 has scale 1 and offset (0, 240), so y 0 lands at -0.8 in
// clip space and y 1920 at 0.8.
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
    // Rows of one-byte pixels are packed tightly, while GL expects rows aligned to four bytes by
    // default; a width not divisible by four would be read skewed.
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

// Bottom-left, then clockwise: top-left, top-right, bottom-right. The drawing code relies on this
// order, taking corner 3 minus 0 as the width and corner 1 minus 0 as the height.
Corners CornersOf(engine::Rect r) {
    return {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x + r.width, r.y}};
}

// Uploads the atlas at once, so a GL context must be current here, and again in the destructor,
// which deletes the texture.
CanvasRenderer::CanvasRenderer(SpriteBatch& batch, SpriteCache& sprites, const FontAtlas& font)
    : batch_(batch), sprites_(sprites), font_(font), fontTexture_(UploadAtlas(font)) {}

CanvasRenderer::~CanvasRenderer() { glDeleteTextures(1, &fontTexture_); }

void CanvasRenderer::BeginScreen(Vec2 reference, Vec2 viewport) {
    batch_.Begin(CanvasToClip(reference, viewport));
    // The same scale as in CanvasToClip; DrawImage uses it to ask for a picture at its size on the
    // screen.
    pixelsPerUnit_ = std::min(viewport.x / reference.x, viewport.y / reference.y);
}

void CanvasRenderer::DrawScreenCanvases(const engine::World& world, Vec2 viewport) {
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>())
        if (canvas->enabled() && canvas->renderMode() == engine::CanvasRenderMode::ScreenSpace && IsTopCanvas(*canvas))
            canvases.push_back(canvas);
    // Lower orders are drawn first and so lie beneath; equal ones keep the order in which they
    // were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto* a, auto* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (engine::Canvas* canvas : canvases) {
        // Done for each canvas, as their sizes may differ and with them the matrix.
        BeginScreen(canvas->size(), viewport);
        DrawTree(canvas->gameObject());
    }
    batch_.Flush();
}

// Adds only the orders not yet listed and leaves the existing entries where they are, without
// sorting. Each can then be given to DrawWorldCanvases to draw that layer alone.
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
    // Without an order, every top world canvas is drawn.
    for (engine::Canvas* canvas : WorldCanvases(world))
        if (!order || canvas->sortingOrder() == *order) {
            engine::Mat4 toClip = viewProjection * canvas->transform().LocalToWorld();
            // This element is the clip-space w of the canvas's origin, which under a perspective
            // view grows with distance. One depth stands for the whole canvas.
            placed.push_back({canvas, toClip, toClip.at(3, 3)});
        }
    // Far ones first, so that nearer panels blend over them.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (const Placed& p : placed) {
        bool tested = p.canvas->hiddenByNearerMeshes();
        if (tested) {
            // What is batched so far must go out before the depth test comes on, and this canvas
            // must go out before it is turned off again. Without the two flushes, quads would be
            // drawn under the wrong setting.
            batch_.Flush();
            glEnable(GL_DEPTH_TEST);
        }
        batch_.Begin(p.toClip);
        pixelsPerUnit_ = 0;  // small on the screen: pictures at their smallest size
        DrawTree(p.canvas->gameObject());
        if (tested) {
            batch_.Flush();
            glDisable(GL_DEPTH_TEST);
        }
    }
    batch_.Flush();
}

// Moves a graphic with the held control around it. A sink shifts it; otherwise it scales about the
// control's centre, not its own, so face, icon and words keep their places: at 0.95, a corner 100
// from that centre ends 95 away.
Corners CanvasRenderer::Pressed(Corners corners) const {
    if (!held_) return corners;
    if (heldSink_ != Vec2{}) {
        for (Vec2& c : corners) c = c + heldSink_;
        return corners;
    }
    for (Vec2& c : corners) c = heldCentre_ + (c - heldCentre_) * heldScale_;
    return corners;
}

void CanvasRenderer::DrawTree(const engine::GameObject& object) {
    // Returning here hides the whole subtree, while a disabled component below hides only itself.
    if (!object.activeSelf()) return;
    const engine::Selectable* control = object.GetComponent<engine::Selectable>();
    const auto* rect = object.GetComponent<engine::RectTransform>();
    // Only the outermost held control counts; one nested in it moves along and must not replace
    // the stored centre, sink and scale.
    bool holds = !held_ && control && control->heldDown() && control->IsInteractable() && rect;
    if (holds) {
        Corners c = rect->WorldCorners();
        heldCentre_ = (c[0] + c[2]) * 0.5f;
        const auto* look = dynamic_cast<const engine::Image*>(control->targetGraphic());
        float sink = look ? look->frame().sink : 0;
        // The sink runs down the control's own axis. Moving the quad and taking the difference of
        // one corner turns it into an offset that Pressed can add to any point.
        heldSink_ = sink > 0 ? Moved(c, {0, -sink})[0] - c[0] : Vec2{};
        heldScale_ = look ? look->frame().heldScale : 1;
        held_ = control;
    }
    // A control with a face of its own (not a bar that only shows a value).
    bool dims = !dimmed_ && control && control->targetGraphic() && !control->LooksUsable();
    // Stays set while the subtree is drawn, so everything inside the control fades with it.
    if (dims) dimmed_ = control;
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
    // Only the call that set the state clears it, so siblings drawn next are not affected.
    if (holds) held_ = nullptr;
    if (dims) dimmed_ = nullptr;
}

// Settles the colour first, then takes the first form that applies: the image's own picture, a
// tint in the shape of its parent's picture, or a rounded panel with its frame, lip and pattern.
void CanvasRenderer::DrawImage(const engine::Image& image) {
    const engine::RectTransform* rect = image.rectTransform();
    if (!rect) return;
    Color color = image.EffectiveColor();
    const engine::Selectable* control = TintSource(image);
    // The face of an unusable control loses colour but keeps its alpha and skips the control's
    // tint; the other graphics inside it lose colour and fade as well.
    bool dimmedFace = control && control == dimmed_;
    if (control && !dimmedFace) color = Color::Scale(color, control->CurrentTint());
    if (dimmed_) color = Desaturated(color, kDisabledSaturation);
    if (dimmed_ && !dimmedFace) color.a *= kDisabledContentAlpha;
    bool held = control && control == held_;
    if (held) color = Darker(color, kHeldShade);
    const engine::Frame& frame = image.frame();
    // An invisible image is skipped unless it is clear by its own colour and has a visible border:
    // then the frame is still drawn. An image that has merely faded out takes its border with it.
    if (color.a <= 0.002f && (frame.border.a <= 0.002f || image.color().a > 0.002f)) return;
    Corners corners = Pressed(rect->WorldCorners());
    Vec2 size = SizeOf(corners);
    if (size.x < 0.5f || size.y < 0.5f) return;
    std::vector<Vec2> polygon = FillPolygon(image);
    Surface surface = SurfaceOf(corners, size, color);
    // The longer side in screen pixels, which tells the cache how large a picture is wanted.
    float pixels = std::max(size.x, size.y) * pixelsPerUnit_;
    // A texture of 0 does not end the drawing: the image falls through to the forms below.
    if (GLuint texture = image.sprite().empty() ? 0 : sprites_.Get(image.sprite(), pixels)) {
        surface.mode = SurfaceMode::Picture;
        surface.texture = texture;
        batch_.Patch(surface, polygon);
        return;
    }
    // An image of its own laid over a picture tints that picture's shape (the evolution's flash).
    if (const engine::Image* picture = PictureBeneath(image))
        if (GLuint texture = sprites_.Get(picture->sprite(), pixels)) {
            surface.mode = SurfaceMode::Outline;
            surface.texture = texture;
            batch_.Patch(surface, polygon);
            return;
        }
    bool radial = image.type() == engine::ImageType::Filled && image.fillMethod() == engine::FillMethod::Radial360;
    // A frame radius of 0 or more is used, capped at half the shorter side; a negative one means
    // the default. Radial fills ignore it.
    surface.radius = frame.radius >= 0 && !radial ? std::min(std::min(size.x, size.y) * 0.5f, frame.radius)
                                                   : RadiusFor(size, radial);
    surface.softness = frame.feather;
    bool simple = image.type() == engine::ImageType::Simple;
    bool framed = frame.shadow.a > 0.002f || (frame.borderWidth > 0 && frame.border.a > 0.002f);
    bool patterned = simple && frame.pattern != engine::Pattern::None;
    // Needed only by frames and patterns, which fade with the canvas groups above the image rather
    // than with its face colour.
    float alpha = framed || patterned ? engine::CanvasGroup::EffectiveAlpha(image.gameObject()) : 1;
    // The border and the shadow fade with the panel.
    if (simple && framed) DrawFrame(frame, corners, size, surface.radius, image.color().a > 0.002f ? color.a : alpha);
    // A face whose style gives it a darker edge stands on it, except while it sinks under a hold
    // or cannot be used.
    bool sinks = held && frame.sink > 0;
    if (frame.lip > 0 && simple && !sinks && !dimmedFace && color.a > 0.002f)
        DrawButtonLip(corners, size, color, surface.radius, frame.lip);
    // Drawn after the shadow, border and lip so that it covers them; a clear face with only a
    // border has nothing to draw here.
    if (color.a > 0.002f) batch_.Patch(surface, polygon);
    // Comes last, to lie on the face.
    if (patterned) DrawPattern(frame, corners, size, surface.radius, alpha);
}

// The shadow and the border behind a framed panel, in the panel's own alpha.
void CanvasRenderer::DrawFrame(const engine::Frame& frame, const Corners& corners, Vec2 size, float radius,
                               float fade) {
    Color shadowColor = frame.shadow, borderColor = frame.border;
    shadowColor.a *= fade;
    borderColor.a *= fade;
    if (shadowColor.a > 0.002f) {
        // Half the blur goes into the growth, and the same sum goes into the radius, so the
        // corners stay concentric. A border of 4 and a blur of 20 grow both by 14.
        Corners shadow = Grown(Moved(corners, frame.shadowOffset), frame.borderWidth + frame.shadowBlur * 0.5f);
        Surface surface = SurfaceOf(shadow, SizeOf(shadow), shadowColor);
        surface.radius = radius + frame.borderWidth + frame.shadowBlur * 0.5f;
        surface.softness = frame.shadowBlur;
        batch_.Whole(surface);
    }
    if (frame.borderWidth > 0 && borderColor.a > 0.002f) {
        Corners border = Grown(corners, frame.borderWidth);
        // Painted as a whole shape, larger by the border width on each side; the face drawn over
        // it leaves just the rim in view.
        Surface surface = SurfaceOf(border, {size.x + 2 * frame.borderWidth, size.y + 2 * frame.borderWidth}, borderColor);
        surface.radius = radius + frame.borderWidth;
        batch_.Whole(surface);
    }
}

// A darker edge beneath a button, so that it reads as something to press.
void CanvasRenderer::DrawButtonLip(const Corners& corners, Vec2 size, Color color, float radius, float depth) {
    if (depth <= 0) return;
    // The downward edge cut to `depth` pixels: a lip of 10 on a height of 100 is a tenth of it.
    // The lip is a full copy of the face shifted by this, and the face then covers all but the
    // strip beneath.
    Vec2 down = (corners[0] - corners[1]) * (depth / size.y);
    Corners lip = corners;
    for (Vec2& c : lip) c = c + down;
    Surface surface = SurfaceOf(lip, size, Darker(color, kLipShade));
    surface.radius = radius;
    batch_.Whole(surface);
}

// Slanted stripes or a grid of dots over the panel, kept off its rounded ends.
void CanvasRenderer::DrawPattern(const engine::Frame& frame, const Corners& corners, Vec2 size, float radius,
                                 float alpha) {
    Color color = frame.patternColor;
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    // Fractions of the panel: a width of 200 with a radius of 20 keeps the pattern between 0.1 and
    // 0.9 across, over the full height.
    Vec2 lo{radius / size.x, 0}, hi{1 - radius / size.x, 1};
    if (frame.pattern == engine::Pattern::Stripes) {
        Surface surface = SurfaceOf(corners, size, color);
        surface.mode = SurfaceMode::Flat;
        // A stripe leans right by the panel's height, so the first must start that far left of the
        // edge to reach the top-left corner. With a step of 34 and a width of 14, the gaps are 20
        // wide.
        for (float x = -size.y; x < size.x; x += kStripeStep) {
            std::vector<Vec2> stripe = {{x / size.x, 0}, {(x + size.y) / size.x, 1},
                                        {(x + size.y + kStripeWidth) / size.x, 1}, {(x + kStripeWidth) / size.x, 0}};
            batch_.Patch(surface, Clipped(stripe, lo, hi));
        }
        return;
    }
    // Steps of one canvas pixel along the panel's axes, so dots follow a turned panel.
    Vec2 right = (corners[3] - corners[0]) * (1 / size.x), up = (corners[1] - corners[0]) * (1 / size.y);
    float usable = size.x - 2 * radius;
    // At least one dot each way, however small the panel.
    int columns = std::max(1, static_cast<int>(usable / kDotStep)), rows = std::max(1, static_cast<int>(size.y / kDotStep));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // The leftover space is shared between both ends: a width of 200 with a radius of 20
            // leaves 160, which takes 5 columns, at x 40 to 160.
            float x = radius + (usable - kDotStep * static_cast<float>(columns - 1)) * 0.5f + kDotStep * static_cast<float>(column);
            float y = (size.y - kDotStep * static_cast<float>(rows - 1)) * 0.5f + kDotStep * static_cast<float>(row);
            // Every other row is set off by half a step, as dots on a cloth.
            if (row % 2) x += kDotStep * 0.5f;
            // The shift can push a row's last dot into the rounded end. In that example it would
            // sit at 175 and reach 181, past the limit of 180, so it is left out.
            if (x + kDotRadius > size.x - radius) continue;
            Vec2 centre = corners[0] + right * x + up * y;
            Corners dot = {centre - right * kDotRadius - up * kDotRadius, centre - right * kDotRadius + up * kDotRadius,
                           centre + right * kDotRadius + up * kDotRadius, centre + right * kDotRadius - up * kDotRadius};
            Surface surface = SurfaceOf(dot, {2 * kDotRadius, 2 * kDotRadius}, color);
            surface.radius = kDotRadius;
            batch_.Whole(surface);
        }
}

void CanvasRenderer::DrawText(const engine::Text& text) {
    const engine::RectTransform* rect = text.rectTransform();
    if (!rect || text.text().empty()) return;
    engine::Rect local = rect->rect();
    // Label divides by the box's size, so an empty box must stop here.
    if (local.width <= 0 || local.height <= 0) return;
    LabelIcon icon{text.icon(), text.iconColor()};
    LabelEdge edge{text.outline(), text.outlineColor()};
    float alpha = engine::CanvasGroup::EffectiveAlpha(text.gameObject()) * (dimmed_ ? kDisabledContentAlpha : 1);
    // Layout uses the unpressed box and only the corners are pressed, so holding a control moves
    // or scales its words without wrapping them anew.
    Label(Pressed(rect->WorldCorners()), {local.width, local.height}, text.Lines(), static_cast<float>(text.fontSize()),
          text.alignment(), alpha, icon.sprite.empty() ? nullptr : &icon, edge);
}

// The radius is used as given; callers cap it to the panel's size.
void CanvasRenderer::Panel(const Corners& corners, Color color, float radius) {
    Surface surface = SurfaceOf(corners, SizeOf(corners), color);
    surface.radius = radius;
    batch_.Whole(surface);
}

void CanvasRenderer::Card(const Corners& corners, Color color, const engine::Frame& frame) {
    Vec2 size = SizeOf(corners);
    // A negative radius counts as 0 here, unlike in DrawImage, where it asks for the default.
    float radius = std::min(std::min(size.x, size.y) * 0.5f, std::max(frame.radius, 0.0f));
    DrawFrame(frame, corners, size, radius, color.a);
    if (frame.lip > 0) DrawButtonLip(corners, size, color, radius, frame.lip);
    Panel(corners, color, radius);
}

void CanvasRenderer::Picture(const Corners& corners, const std::string& sprite, Color color) {
    Surface surface = SurfaceOf(corners, SizeOf(corners), color);
    surface.mode = SurfaceMode::Picture;
    // No size is given here, and a texture of 0 draws nothing.
    surface.texture = sprites_.Get(sprite);
    if (surface.texture) batch_.Whole(surface);
}

void CanvasRenderer::Label(const Corners& corners, Vec2 box, const std::vector<engine::TextLine>& lines, float size,
                           engine::TextAnchor anchor, float alpha, const LabelIcon* icon, LabelEdge outline) {
    // Glyphs are laid out in the box's own coordinates, and `map` carries each point onto the quad
    // by its fraction of the box, so text follows a turned or scaled quad.
    std::vector<GlyphQuad> quads = LayoutText(font_, lines, size, box, anchor);
    auto map = [&](Vec2 p) {
        return corners[0] + (corners[3] - corners[0]) * (p.x / box.x) + (corners[1] - corners[0]) * (p.y / box.y);
    };
    if (icon && !quads.empty()) {
        // The icon and the text make one block, placed where the text alone would be.
        float left = quads.front().min.x, bottom = quads.front().min.y, top = quads.front().max.y;
        for (const GlyphQuad& q : quads) {
            left = std::min(left, q.min.x);
            bottom = std::min(bottom, q.min.y);
            top = std::max(top, q.max.y);
        }
        // At a font size of 50 the icon is 52.5 wide and the gap 11, so the text must make room
        // for 63.5.
        float side = size * kIconScale, room = side + size * kIconGap;
        float shift = 0;
        switch (anchor) {
            case engine::TextAnchor::UpperLeft:
            case engine::TextAnchor::MiddleLeft:
            case engine::TextAnchor::LowerLeft: shift = room; break;
            case engine::TextAnchor::UpperRight:
            case engine::TextAnchor::MiddleRight:
            case engine::TextAnchor::LowerRight: shift = 0; break;
            // Centred text moves by half the room, which keeps the block centred. Left-aligned
            // text gives up its place to the icon, and right-aligned text stays while the icon
            // goes on its left.
            default: shift = room * 0.5f;
        }
        for (GlyphQuad& q : quads) {
            q.min.x += shift;
            q.max.x += shift;
        }
        // The icon ends one gap before the leftmost glyph and is centred on the height of all
        // lines together.
        float x = left + shift - room, y = (bottom + top - side) * 0.5f;
        Color color = icon->color;
        color.a *= alpha;
        Picture({map({x, y}), map({x, y + side}), map({x + side, y + side}), map({x + side, y})}, icon->sprite, color);
    }
    auto glyph = [&](const GlyphQuad& q, Vec2 offset, Color color, float edge, float softness) {
        // Slants a glyph by moving points sideways in proportion to their height above the
        // baseline: a slant of 0.2 moves a point 10 above it by 2 to the right.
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
    // An outline within the atlas's padding, drawn beneath the letters.
    if (outline.pixels > 0)
        for (const GlyphQuad& q : quads) {
            Color color = outline.color;
            color.a *= q.color.a * alpha;
            // The scale turns canvas pixels into atlas pixels: an outline of 4 at a scale of 0.5
            // needs 8. The cap keeps it inside the padding around each glyph.
            float baked = std::min(outline.pixels / std::max(q.scale, 0.01f), FontAtlas::kPadding - 1.0f);
            if (color.a > 0.002f) glyph(q, {}, color, FontAtlas::EdgeAt(baked), 0.04f);
        }
    // Light text gets a soft shadow so that it reads over pictures and the board.
    for (const GlyphQuad& q : quads) {
        // White has a luminance of 1 and gets the shadow; pure red, at 0.3, does not.
        if (Luminance(q.color) < 0.55f || q.color.a * alpha <= 0.002f) continue;
        // Where scale times bake size is 50, the drop is 3, so the shadow lies 0.9 to the right
        // and 3 down.
        float drop = q.scale * FontAtlas::kBakeSize * 0.06f;
        glyph(q, {drop * 0.3f, -drop}, {0, 0, 0, 0.45f * q.color.a * alpha}, FontAtlas::EdgeAt(2.5f), 0.08f);
    }
    // The letters go in a pass of their own after all outlines and shadows, so that one letter's
    // shadow cannot darken its neighbour.
    for (const GlyphQuad& q : quads) {
        Color color = q.color;
        color.a *= alpha;
        if (color.a > 0.002f) glyph(q, {}, color, FontAtlas::EdgeAt(0), 0);
    }
}

}  // namespace lapmon::gles
