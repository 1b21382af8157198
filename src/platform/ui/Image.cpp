/*
 * Keeps the fill amount in 0..1, testing NaN first because clamp's comparisons would let it
 * through.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace ry {

void Image::SetFillAmount(float value) {
    fillAmount_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

}  // namespace ry
