#pragma once
// A slider between minValue and maxValue (the volume settings).
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace ry {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    // Always within [minValue, maxValue] (rounded when wholeNumbers), even after the bounds
    // change.
    float value() const;
    // Clamps (NaN counts as minValue) and runs the listeners only when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 along the track.
    float normalizedValue() const;

private:
    float Constrain(float v) const;
    float value_ = 0;
};

}  // namespace ry
