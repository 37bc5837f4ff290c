#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar whose value stays within its range. The fill rectangle, when set, is anchored to cover
// the filled part of the slider's area; give it a size delta of zero.
class Slider : public ComponentOf<Slider, Selectable> {
public:
    float value() const { return value_; }
    // Kept within the range; NaN reads as the minimum.
    void SetValue(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // A range whose maximum lies below its minimum is refused with a logged error.
    void SetRange(float minValue, float maxValue);
    // The value as a fraction of the range, 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction) { SetValue(Lerp(minValue_, maxValue_, Clamp01(fraction))); }

    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* fill);

private:
    void UpdateFill();

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
};

}  // namespace engine
