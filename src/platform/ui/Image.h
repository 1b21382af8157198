#pragma once
// A sprite, optionally filled part way (health and statistics bars). The fill amount always
// lies in 0..1, whatever it is set to, so game code can divide freely.
#include <string>

#include "platform/ui/Graphic.h"

namespace ry {

class Image : public Graphic {
public:
    std::string sprite;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; NaN gives 0.
    void SetFillAmount(float value);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace ry
