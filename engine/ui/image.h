#pragma once

#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class Pattern { None, Stripes, Dots };

// How a plain panel is framed: corners, a border, a drop shadow and, for a control, the darker
// edge beneath it and how it answers a hold: sinking by `sink`, or else shrinking to `heldScale`
// about its centre. A negative radius leaves the renderer's own; no edge and no move unless asked.
struct Frame {
    float radius = -1;
    Color border{0, 0, 0, 0};
    float borderWidth = 0;
    Color shadow{0, 0, 0, 0};
    Vec2 shadowOffset;
    float shadowBlur = 0;
    float lip = 0;
    float sink = 0;
    float heldScale = 1;
    // Marks laid over the colour, so that a band reads without its hue.
    Pattern pattern = Pattern::None;
    Color patternColor{0, 0, 0, 0};
    // The face fades out over this many pixels inside its outline: with a radius of half its
    // side, a soft round glow.
    float feather = 0;
};

// A picture or a plain panel. The sprite is a name that the renderer knows how to draw; an
// empty name draws the colour alone. A filled image shows only the fill amount of itself,
// growing along the fill method.
class Image : public ComponentOf<Image, Graphic> {
public:
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1; NaN reads as empty.
    void SetFillAmount(float amount);
    const Frame& frame() const { return frame_; }
    void SetFrame(const Frame& frame) { frame_ = frame; }

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    Frame frame_;
};

}  // namespace engine
