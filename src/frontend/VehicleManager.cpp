/*
 * Writes the car's current numbers to its labels, skipping absent ones; the labels do not follow
 * later changes, so SetVehicleStats has to be called again after one.
 */
#include "frontend/VehicleManager.h"

#include <string>
#include <utility>

#include "platform/ui/Text.h"

namespace ry {
namespace {

void Show(const Ref<Text>& label, std::string value) {
    if (label) label->SetText(std::move(value));
}

std::string Percent(int value) {
    return std::to_string(value) + "%";
}

}  // namespace

void VehicleManager::SetVehicleStats() {
    Show(priceTxt, std::to_string(price));
    Show(damageTxt, Percent(damage));
    Show(accuracyTxt, Percent(accuracy));
    Show(stabilityTxt, Percent(stability));
    Show(powerTxt, Percent(power));
}

}  // namespace ry
