#pragma once
// A showroom car in the garage: its price, ownership, launcher and the four stats shown as
// percentages and bars, with the labels and bars they are shown on and the confetti played on
// a purchase.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class Image;
class ParticleEffect;
class Text;

class VehicleManager : public Component {
public:
    std::int32_t price = 0;
    bool isUnlocked = false;
    bool hasRocket = false;
    std::int32_t damage = 0;
    std::int32_t accuracy = 0;
    std::int32_t stability = 0;
    std::int32_t power = 0;
    Ref<Text> damageTxt;
    Ref<Text> accuracyTxt;
    Ref<Text> stabilityTxt;
    Ref<Text> powerTxt;
    Ref<Text> priceTxt;
    // The four stats as bars too, full at 100 (optional: a scene may show the numbers alone).
    Ref<Image> damageBar;
    Ref<Image> accuracyBar;
    Ref<Image> stabilityBar;
    Ref<Image> powerBar;
    // At least two: index 1 plays first, then index 0.
    std::vector<Ref<ParticleEffect>> Confetti;

    void SetVehicleStats();
};

}  // namespace ry
