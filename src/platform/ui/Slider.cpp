/*
 * Keeps a slider's number inside its bounds on every write and again on every read, since the
 * public bounds may change in between.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ry {

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    if (wholeNumbers) {
        v = std::round(v);
        // Rounding may step outside non-integer bounds; the bounds win.
        lo = std::ceil(lo);
        // With bounds 0.5 and 3.5, 3.5 rounds to 4 and is brought back to 3.
        hi = std::max(lo, std::floor(hi));
    }
    return std::clamp(v, lo, hi);
}

float Slider::value() const {
    return Constrain(value_);
}

void Slider::SetValue(float v) {
    const float before = value();
    value_ = Constrain(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    if (span == 0) return 0;
    // Reversed bounds work too: from 10 to 0, value 2.5 gives -7.5 / -10 = 0.75.
    return (value() - minValue) / span;
}

}  // namespace ry
