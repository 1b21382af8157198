/*
 * Copies a car's price and its four stats, as percentages and bar fills, to whichever labels and
 * bars are assigned, skipping the others; after a stat changes, SetVehicleStats must run again for
 * it to show.
 */
#include "frontend/VehicleManager.h"

#include <string>
#include <utility>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ry {
namespace {

void Show(const Ref<Text>& label, std::string value) {
    if (label) label->SetText(std::move(value));
}

void Fill(const Ref<Image>& bar, int percent) {
    // Dividing as floats keeps the fraction: 75 fills 0.75 of the bar.
    if (bar) bar->SetFillAmount(static_cast<float>(percent) / 100.0f);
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
    Fill(damageBar, damage);
    Fill(accuracyBar, accuracy);
    Fill(stabilityBar, stability);
    Fill(powerBar, power);
}

}  // namespace ry
