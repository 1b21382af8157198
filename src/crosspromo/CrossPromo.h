#pragma once
// The long-lived cross-promotion icon. Only the two icon operations the menu calls are here so
// far; the feed, the pictures and the rotation come with the promotion work. Until a scene
// creates the component both operations do nothing.
#include "platform/engine/Component.h"

namespace ry {

class CrossPromo : public Component {
public:
    static void ShowCrossPromotionIcon();
    static void HideCrossPromotionIcon();

private:
    static inline CrossPromo* i = nullptr;
};

}  // namespace ry
