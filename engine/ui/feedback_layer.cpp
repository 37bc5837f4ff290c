/*
 * Shows brief effects, either as temporary child objects or as motions of widgets that already
 * exist. For a temporary item, NewItem makes the child and records it in live_, the caller adds a
 * widget, and Drive feeds a step function until completion destroys the object. Punch, Pop and
 * Shake make no object: they first stop the earlier tween with the same identifier on the target,
 * then start from a given rest value. Items and Flying read live_, which may still hold entries
 * whose object has gone, so both test for that.
 */
#include "engine/ui/feedback_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;
constexpr float kFloatWidth = 600;
constexpr float kPopShare = 0.2f;  // a float text settles from its pop in this share of its life
constexpr float kFadeFrom = 0.85f;  // and fades over the rest after this share, read till then
constexpr float kShakeTurns = 6;   // back-and-forth swings over a shake
constexpr float kFlashFeather = 0.6f;  // share of a flash's radius its glow fades over
constexpr const char* kScaleId = "feedbackScale";  // punches and pops, one at a time on a target

// Runs `step` with the progress 0..1 each frame for `seconds`; the tween dies with `owner`.
Tween Drive(GameObject& owner, float seconds, std::function<void(float)> step) {
    // Going from a constant 0 to 1 makes the tweened value the progress itself, so an ease set on
    // the returned tween bends what `step` receives.
    return DOFloat([] { return 0.0f; }, std::move(step), 1, seconds, &owner);
}

RectTransform* RectOf(const Ref<GameObject>& object) {
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

// An item's motion runs every frame: it holds its widgets, not their object to search.
template <class Widget>
Ref<Widget> Held(GameObject& item) {
    return item.GetComponent<Widget>();
}

}  // namespace

GameObject& FeedbackLayer::NewItem(const std::string& kind, std::string text, Vec2 at, Vec2 size, bool flying) {
    // Entries of finished items are dropped only here, when the next item is made, which keeps
    // live_ from growing without end.
    Prune();
    // Each item is named apart, so that every widget of the canvas keeps its own name.
    GameObject* object = world().CreateObject(kind + "@fx" + std::to_string(++made_), &transform());
    auto* rect = object->AddComponent<RectTransform>();
    // With both anchors on the bottom-left corner, the position counts from that corner and the
    // size delta is the full size.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    live_.push_back({object, kind, std::move(text), flying});
    return *object;
}

void FeedbackLayer::Prune() {
    std::erase_if(live_, [](const Live& item) { return !item.object; });
}

void FeedbackLayer::FloatText(std::string kind, std::string text, Vec2 at, const FloatStyle& style) {
    // The record gets its own copy of the text, because the label moves from it below.
    GameObject& item = NewItem(kind, text, at, {kFloatWidth, static_cast<float>(style.fontSize) * 1.4f}, false);
    auto* label = item.AddComponent<Text>();
    label->SetText(std::move(text));
    label->SetRichText(false);
    label->SetFontSize(style.fontSize);
    label->SetColor(style.color);
    label->SetOutline(style.outline, style.outlineColor);
    label->SetRaycastTarget(false);
    Ref<GameObject> self(&item);
    // Position and style are captured by value, since the steps run long after this call has
    // returned.
    Drive(item, style.seconds, [rect = Held<RectTransform>(item), label = Ref<Text>(label), at, style](float t) {
        if (!rect || !label) return;
        rect->SetAnchoredPosition({at.x, at.y + style.rise * t});
        // With a pop of 1.5 the scale is 1.5 at t = 0, 1.25 at t = 0.1 and 1 from t = 0.2 on.
        float pop = t < kPopShare ? style.pop + (1 - style.pop) * (t / kPopShare) : 1;
        rect->transform().SetLocalScale({pop, pop, 1});
        // Full until 0.85, half at 0.925 and zero at 1; the style's own alpha is multiplied in, so
        // a translucent colour stays translucent.
        float alpha = t < kFadeFrom ? 1 : 1 - (t - kFadeFrom) / (1 - kFadeFrom);
        label->SetAlpha(style.color.a * alpha);
    }).OnComplete([self] {
        if (self) self->world().Destroy(self.get());
    });
}

void FeedbackLayer::Fly(std::string kind, Vec2 from, Vec2 to, int count, const FlyStyle& style,
                        std::function<void()> arrived) {
    // The factor 4t(1 - t) in the step is 0 at both ends and 1 halfway, so a 400 pixel path with a
    // bow of 0.25 is lifted by 100 pixels at its middle.
    Vec2 bow{0, std::hypot(to.x - from.x, to.y - from.y) * style.bow};
    // A count of zero or less makes no copies, and then `arrived` never runs.
    for (int i = 0; i < count; ++i) {
        GameObject& item = NewItem(kind, {}, from, {style.size, style.size}, true);
        auto* picture = item.AddComponent<Image>();
        picture->SetSprite(style.sprite);
        picture->SetColor(style.color);
        picture->SetRaycastTarget(false);
        // The copies start together and are spread by their durations: five copies between 0.5 and
        // 0.7 seconds take 0.5, 0.55, 0.6, 0.65 and 0.7. A single copy takes the shortest time,
        // which also avoids dividing by zero.
        float share = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
        float seconds = style.minSeconds + (style.maxSeconds - style.minSeconds) * share;
        Ref<GameObject> self(&item);
        Drive(item, seconds,
              [rect = Held<RectTransform>(item), from, to, bow](float t) {
                  if (rect) rect->SetAnchoredPosition(from + (to - from) * t + bow * (4 * t * (1 - t)));
              })
            .SetEase(Ease::InQuad)
            .OnComplete([self, arrived] {
                // Each copy holds its own copy of `arrived`, so a counter shared between landings
                // must be captured by reference or pointer.
                if (!self) return;
                self->world().Destroy(self.get());
                if (arrived) arrived();
            });
    }
}

// Evenly round the circle, so that a burst looks the same every time.
void FeedbackLayer::Burst(std::string kind, Vec2 at, int count, const BurstStyle& style) {
    for (int i = 0; i < count; ++i) {
        GameObject& item = NewItem(kind, {}, at, {style.size, style.size}, false);
        auto* picture = item.AddComponent<Image>();
        picture->SetSprite(style.sprite);
        picture->SetColor(style.color);
        picture->SetRaycastTarget(false);
        // Dividing by the count, not by one less, keeps the last picture off the first: eight
        // pictures lie 45 degrees apart, starting to the right.
        float angle = kTau * static_cast<float>(i) / static_cast<float>(std::max(1, count));
        Vec2 way{std::cos(angle) * style.distance, std::sin(angle) * style.distance};
        Ref<GameObject> self(&item);
        Drive(item, style.seconds,
              [rect = Held<RectTransform>(item), picture = Ref<Image>(picture), at, way, style](float t) {
                  if (!rect || !picture) return;
                  // Fast at first, then slowing: at t = 0.5 a picture has covered 75% of its
                  // distance.
                  float out = 1 - (1 - t) * (1 - t);
                  rect->SetAnchoredPosition(at + way * out);
                  rect->transform().SetLocalScale({1 - t * 0.5f, 1 - t * 0.5f, 1});
                  picture->SetAlpha(style.color.a * (1 - t));
              })
            .OnComplete([self] {
                if (self) self->world().Destroy(self.get());
            });
    }
}

void FeedbackLayer::Flash(std::string kind, Rect area, Color color, float seconds) {
    GameObject& item = NewItem(kind, {}, area.center(), {area.width, area.height}, false);
    auto* picture = item.AddComponent<Image>();
    picture->SetColor(color);
    picture->SetRaycastTarget(false);
    Frame glow;
    // Half the shorter side keeps the circle inside the area: 400x200 gives a radius of 100 and a
    // feather of 60.
    glow.radius = std::min(area.width, area.height) * 0.5f;
    glow.feather = glow.radius * kFlashFeather;
    picture->SetFrame(glow);
    Ref<GameObject> self(&item);
    Drive(item, seconds,
          [picture = Ref<Image>(picture), color](float t) {
              if (picture) picture->SetAlpha(color.a * (1 - t));
          })
        .OnComplete([self] {
            if (self) self->world().Destroy(self.get());
        });
}

void FeedbackLayer::Punch(Transform& target, float scale, float seconds, Vec3 rest) {
    // Pop uses the same identifier, so two tweens never write the scale at once. The target passed
    // to DOFloat as its lifetime is what lets DOKill find this tween.
    DOKill(target, kScaleId);
    Vec3 base = rest;
    Ref<Transform> self(&target);
    DOFloat([] { return 0.0f; },
            [self, base, scale](float t) {
                // Half a sine wave: a scale of 1.08 gives a factor of 1 at the start, 1.08 halfway
                // and 1 again at the end.
                float k = 1 + (scale - 1) * std::sin(t * kTau / 2);
                if (self) self->SetLocalScale(base * k);
            },
            1, seconds, &target)
        .SetId(kScaleId);
}

Tween FeedbackLayer::Pop(Transform& target, float scale, float seconds, Vec3 rest) {
    DOKill(target, kScaleId);
    // The jump must come before DOScale, which is given only the end value and starts from the
    // scale it finds on the target.
    target.SetLocalScale(rest * scale);
    return DOScale(target, rest, seconds).SetEase(Ease::OutQuad).SetId(kScaleId);
}

// A fixed zig-zag rather than random offsets, so that a seeded game draws the same numbers.
void FeedbackLayer::Shake(Transform& target, float pixels, float seconds, Vec3 rest) {
    // Kept apart from the scale identifier, so a shake and a punch can run together on one target.
    static constexpr const char* kShakeId = "feedbackShake";
    DOKill(target, kShakeId);
    Vec3 base = rest;
    Ref<Transform> self(&target);
    DOFloat([] { return 0.0f; },
            [self, base, pixels](float t) {
                // Six sideways swings run against three vertical ones of half the height, both
                // shrinking with 1 - t. For 10 pixels the target starts 5 above its rest, and the
                // last step sets the rest exactly.
                float swing = std::sin(t * kTau * kShakeTurns) * pixels * (1 - t);
                float lift = std::cos(t * kTau * kShakeTurns * 0.5f) * pixels * 0.5f * (1 - t);
                if (self) self->SetLocalPosition(t >= 1 ? base : base + Vec3{swing, lift, 0});
            },
            1, seconds, &target)
        .SetId(kShakeId);
}

Vec2 FeedbackLayer::CanvasPointOf(const Camera& camera, Vec3 world) const {
    Vec3 screen = camera.WorldToScreenPoint(world);
    return ScreenToCanvas({screen.x, screen.y});
}

Rect FeedbackLayer::CanvasRectOf(ScreenExtent extent) const {
    Vec2 low = ScreenToCanvas(extent.min), high = ScreenToCanvas(extent.max);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Vec2 FeedbackLayer::ScreenToCanvas(Vec2 screen) const {
    Vec2 screenSize = Input::HasCurrent() ? Input::Current().screenSize() : Input::kReferenceScreenSize;
    // Only the topmost ancestor is asked for a Canvas; without one the point comes back unchanged,
    // in screen pixels. On a 540x960 screen with a 1080x1920 reference the scale is 0.5, so (270,
    // 480) becomes (540, 960).
    const Transform* root = &transform();
    while (root->parent()) root = root->parent();
    const Canvas* canvas = root->gameObject().GetComponent<Canvas>();
    return canvas ? canvas->ScreenToCanvasPoint(screen, screenSize) : screen;
}

void FeedbackLayer::Pressed(Transform& control) const {
    // Punch keeps its default rest here, so the control is brought back to a scale of 1 whatever
    // it had before.
    Punch(control, pressPunch, pressPunchSeconds);
    if (onPressed) onPressed();
}

std::vector<FeedbackLayer::Item> FeedbackLayer::Items() const {
    std::vector<Item> items;
    // Items come in the order they were made, each at its present centre, so a moving one reports
    // a new place as it goes.
    for (const Live& item : live_)
        if (const RectTransform* rect = RectOf(item.object))
            items.push_back({item.kind, item.text, rect->WorldRect().center(), item.flying});
    return items;
}

// A landed copy can stay listed until the next item is made, hence the test of its object.
int FeedbackLayer::Flying(std::string_view kind) const {
    return static_cast<int>(
        std::count_if(live_.begin(), live_.end(), [kind](const Live& item) { return item.object && item.flying && item.kind == kind; }));
}

}  // namespace engine
