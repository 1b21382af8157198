/*
 * Checks how SetVehicleStats turns a car's numbers into label texts. The fields and labels are set
 * first, and one call then writes them all; a label that was never assigned is passed over without
 * stopping the rest.
 */
#include "frontend/VehicleManager.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

TEST(VehicleManagerTest, StatsShowAsPercentagesAndThePriceAsPlainDigits) {
    TestWorld w;
    auto label = [&](const char* name) {
        return w.engine.CreateGameObject(name)->AddComponent<Text>();
    };
    auto* car = w.engine.CreateGameObject("Car1")->AddComponent<VehicleManager>();
    car->price = 3000;
    car->damage = 80;
    // 0, 100 and the single digit 7 show that the numbers are written without padding or special
    // cases at the ends of the scale.
    car->accuracy = 0;
    car->stability = 100;
    car->power = 7;
    car->priceTxt = label("priceTxt");
    car->damageTxt = label("damageTxt");
    car->accuracyTxt = label("accuracyTxt");
    car->stabilityTxt = label("stabilityTxt");
    car->powerTxt = label("powerTxt");

    car->SetVehicleStats();
    EXPECT_EQ(car->priceTxt->text, "3000");
    EXPECT_EQ(car->damageTxt->text, "80%");
    EXPECT_EQ(car->accuracyTxt->text, "0%");
    EXPECT_EQ(car->stabilityTxt->text, "100%");
    EXPECT_EQ(car->powerTxt->text, "7%");
}

TEST(VehicleManagerTest, MissingLabelsAreSkipped) {
    TestWorld w;
    auto* car = w.engine.CreateGameObject("Car1")->AddComponent<VehicleManager>();
    // Only this label is assigned, so the call has to get past the other four and still write 55%.
    car->damageTxt = w.engine.CreateGameObject("damageTxt")->AddComponent<Text>();
    car->damage = 55;
    EXPECT_NO_THROW(car->SetVehicleStats());
    EXPECT_EQ(car->damageTxt->text, "55%");
}

}  // namespace
}  // namespace ry::test
