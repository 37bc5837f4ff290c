#pragma once

#include <string>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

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

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
};

}  // namespace engine
