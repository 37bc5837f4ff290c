#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Transform;

// Short answers drawn over an interface: texts that rise and fade, pictures that fly to a target,
// bursts of small pictures thrown outwards, flashes, and punches and shakes of widgets already
// there. The layer sits on a widget spanning its canvas; each item is a child of it placed in
// canvas pixels (origin bottom-left) that removes itself once its motion ends. Items run on
// scaled time beside whatever started them and never hold it up.
class FeedbackLayer : public ComponentOf<FeedbackLayer> {
public:
    struct FloatStyle {
        Color color{1, 1, 1, 1};
        int fontSize = 56;
        float rise = 90;      // pixels over its life
        float seconds = 0.8f;
        float pop = 1;        // starts this much larger and settles at 1 in the first fifth
        float outline = 0;    // a dark edge round the letters, in pixels
        Color outlineColor{0, 0, 0, 1};
    };
    struct FlyStyle {
        std::string sprite;
        Color color{1, 1, 1, 1};
        float size = 56;
        float minSeconds = 0.5f, maxSeconds = 0.7f;  // the first copy is the quickest
        float bow = 0.25f;                           // the path bows upwards by this share of its length
    };
    struct BurstStyle {
        std::string sprite;
        Color color{1, 1, 1, 1};
        float size = 40;
        float distance = 160;
        float seconds = 0.5f;
    };
    // One live item as an inspector sees it.
    struct Item {
        std::string kind, text;
        Vec2 at;
        bool flying = false;
    };

    void FloatText(std::string kind, std::string text, Vec2 at, const FloatStyle& style);
    // `count` copies leave `from` one after another and land on `to`; `arrived` runs as each one
    // lands (not for a copy whose layer went first).
    void Fly(std::string kind, Vec2 from, Vec2 to, int count, const FlyStyle& style,
             std::function<void()> arrived = {});
    void Burst(std::string kind, Vec2 at, int count, const BurstStyle& style);
    // A soft round glow of `color` over `area`, brightest at its middle, that fades out.
    void Flash(std::string kind, Rect area, Color color, float seconds);

    // A scale punch from `rest` up by the factor `scale` and back to `rest`; a punch started over
    // an unfinished one starts from `rest` again, so that repeated punches never drift.
    static void Punch(Transform& target, float scale, float seconds, Vec3 rest = {1, 1, 1});
    // Jumps to `rest` times `scale` and settles on `rest`; it replaces a punch under way, and a punch
    // replaces it.
    static Tween Pop(Transform& target, float scale, float seconds, Vec3 rest = {1, 1, 1});
    // Jitters the local position about `rest` within `pixels`, ending on `rest`.
    static void Shake(Transform& target, float pixels, float seconds, Vec3 rest = {});
    // Where a world point shows on the layer's canvas, seen through `camera`.
    Vec2 CanvasPointOf(const Camera& camera, Vec3 world) const;
    // A box on the screen, such as a camera's extent of a body, on the layer's canvas.
    Rect CanvasRectOf(ScreenExtent extent) const;

    std::vector<Item> Items() const;
    // How many copies of `kind` are flying now.
    int Flying(std::string_view kind) const;

    // The punch a released button answers with, when its canvas has a layer.
    float pressPunch = 1.08f;
    float pressPunchSeconds = 0.15f;
    // Heard with each punch (a click sound, say); empty for silence.
    std::function<void()> onPressed;
    // A button was released on: it punches.
    void Pressed(Transform& control) const;

private:
    struct Live {
        Ref<GameObject> object;
        std::string kind, text;
        bool flying = false;
    };
    Vec2 ScreenToCanvas(Vec2 screen) const;
    GameObject& NewItem(const std::string& kind, std::string text, Vec2 at, Vec2 size, bool flying);
    void Prune();

    std::vector<Live> live_;
    long long made_ = 0;
};

}  // namespace engine
