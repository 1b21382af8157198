#include "crosspromo/CrossPromo.h"

namespace ry {

// No scene creates the component yet: with no instance there is no icon to show or hide.
void CrossPromo::ShowCrossPromotionIcon() {
    if (!i) return;
}
void CrossPromo::HideCrossPromotionIcon() {
    if (!i) return;
}

}  // namespace ry
