/*
 * Keeps a slider's value inside its range and mirrors it in the fill rectangle's anchors. The
 * setters end by laying out the fill again, SetRange by way of SetValue.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void Slider::SetValue(float value) {
    value_ = std::isnan(value) ? minValue_ : std::clamp(value, minValue_, maxValue_);
    UpdateFill();
}

void Slider::SetRange(float minValue, float maxValue) {
    // Written as a negation so that a NaN bound is refused too.
    if (!(minValue <= maxValue)) {
        Log::Error("Slider: the maximum lies below the minimum; kept the old range");
        return;
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Clamps the old value into the new range: 0.8 becomes 0.5 when the range shrinks to 0 to 0.5.
    SetValue(value_);
}

float Slider::normalizedValue() const {
    float span = maxValue_ - minValue_;
    return span > 0 ? (value_ - minValue_) / span : 0.0f;
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateFill();
}

void Slider::SetFillRect(RectTransform* fill) {
    fillRect_ = fill;
    UpdateFill();
}

void Slider::UpdateFill() {
    RectTransform* fill = fillRect_.get();
    if (!fill) return;
    float n = normalizedValue();
    switch (direction_) {
        case SliderDirection::LeftToRight:
            fill->SetAnchors({0, 0}, {n, 1});
            break;
        case SliderDirection::RightToLeft:
            // At a quarter full this spans 0.75 to 1.
            fill->SetAnchors({1 - n, 0}, {1, 1});
            break;
        case SliderDirection::BottomToTop:
            fill->SetAnchors({0, 0}, {1, n});
            break;
        case SliderDirection::TopToBottom:
            fill->SetAnchors({0, 1 - n}, {1, 1});
            break;
    }
}

}  // namespace engine
