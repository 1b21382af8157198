/*
 * Shows one car at a time and sells cars and rockets for coins. CarIndex is the state the methods
 * share: the arrows move it, and SetVirualCamera then brings cameras, statistics and buttons into
 * line with it. Ownership is kept in the preference store, CheckUnlockedCars copies it into the
 * car objects, and RefreshCars reads those copies. A purchase therefore writes the store first and
 * calls the two in that order. CarSelected stores the choice and starts the way into battle.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/VirtualCamera.h"
#include "platform/sound/AudioSource.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "progress/Counters.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr int kRocketPrice = 10000;
constexpr int kShownCameraPriority = 15;
constexpr int kHiddenCameraPriority = 5;
constexpr int kLastCar = kCarCount - 1;

// Gives null both for an index outside the list and for an empty entry, so callers need a single
// check.
template <class T>
T* At(const std::vector<Ref<T>>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

// Only the exact marker counts as owned; another non-zero value does not.
bool Owned(const PreferenceStore& prefs, const std::string& key) {
    return prefs.GetInt(key, 0) == keys::kUnlockMarker;
}

// The purchase is celebrated on the car that got it.
void Celebrate(const VehicleManager& car) {
    GetDevice().Vibrate();
    for (int effect : {1, 0})
        if (ParticleEffect* confetti = At(car.Confetti, effect)) confetti->Play();
}

}  // namespace

VehicleManager* MenuManager::CarAt(int index) const {
    return At(Cars, index);
}

void MenuManager::SetCarAudio(int index, bool enabled) {
    VehicleManager* car = CarAt(index);
    if (!car) return;
    if (auto* engineSound = car->gameObject().GetComponent<AudioSource>())
        engineSound->SetEnabled(enabled);
}

void MenuManager::SetVirualCamera() {
    // With CarIndex at 2, camera 2 gets priority 15 and the others 5.
    for (std::size_t i = 0; i < vCam.size(); ++i)
        if (VirtualCamera* camera = vCam[i].get())
            camera->priority =
                static_cast<int>(i) == CarIndex ? kShownCameraPriority : kHiddenCameraPriority;
    if (VehicleManager* car = CarAt(CarIndex)) car->SetVehicleStats();
    RefreshCars();
    RefreshArrows();
}

// Dimmed, not disabled: a press still runs the step, which keeps the end car on display.
void MenuManager::RefreshArrows() {
    DrawChoice(PreviousCarBtn, CarIndex > 0);
    DrawChoice(NextCarBtn, CarIndex < kLastCar);
}

void MenuManager::RefreshCars() {
    VehicleManager* car = CarAt(CarIndex);
    if (!car) return;
    const bool owned = car->isUnlocked;
    SetActive(LockImg, !owned);
    SetActive(BuyBtn, !owned);
    SetActive(CostContainer, !owned);
    SetActive(NextBtn, owned);
    // The rocket is offered only on an owned car that lacks one, never beside the car's own buy
    // button.
    SetActive(BuyRocketBtn, owned && !car->hasRocket);
}

void MenuManager::NextCar() {
    Click();
    // With five cars, index 3 still moves on to 4, and at 4 the index stays.
    if (CarIndex <= kLastCar - 1) {
        SetCarAudio(CarIndex, true);
        ++CarIndex;
    }
    SetVirualCamera();
}

void MenuManager::PreviousCar() {
    Click();
    if (CarIndex >= 1) {
        --CarIndex;
        SetCarAudio(CarIndex, false);
        SetCarAudio(0, true);
    }
    SetVirualCamera();
}

void MenuManager::RefreshCoinsText() {
    const std::string coins = std::to_string(Prefs().GetInt(keys::PlayerCurrentCoins, 0));
    for (const Ref<Text>& label : CoinsTxt)
        if (label) label->SetText(coins);
}

void MenuManager::CheckUnlockedCars() {
    PreferenceStore& prefs = Prefs();
    // The first car belongs to the player from the start, so its marker is written before
    // ownership is read.
    prefs.SetInt(keys::Car(0), keys::kUnlockMarker);
    for (std::size_t i = 0; i < Cars.size(); ++i) {
        VehicleManager* car = Cars[i].get();
        if (!car) continue;
        const int index = static_cast<int>(i);
        if (Owned(prefs, keys::Car(index))) {
            car->isUnlocked = true;
            // An owned car costs nothing, so BuyCar would take no coins for it.
            car->price = 0;
        }
        if (Owned(prefs, keys::CarRocket(index))) {
            car->hasRocket = true;
            // Hidden for a rocket on whichever car; after a purchase RefreshCars settles the
            // button for the car on display.
            SetActive(BuyRocketBtn, false);
        }
    }
    // Before the flag below: the achievement shows at the next check, not within this buy.
    CheckingAcheivement();
    bool all = true;
    // Goes by the stored keys, not by Cars, so a car missing from the scene still has to be owned.
    for (int i = 0; i < kCarCount; ++i) all = all && Owned(prefs, keys::Car(i));
    if (all) {
        prefs.SetInt(keys::checkAchievement, 1);
        prefs.SetInt(keys::UnlockedAlCars, keys::kFlagSet);
    }
}

void MenuManager::BuyCar() {
    if (VehicleManager* car = CarAt(CarIndex)) {
        PreferenceStore& prefs = Prefs();
        if (prefs.GetInt(keys::PlayerCurrentCoins, 0) < car->price) {
            SetActive(NotEnoughCoinsPanel, true);
        } else {
            // Widened to 64 bits before the minus sign, so the negation cannot overflow.
            AddToInt(prefs, keys::PlayerCurrentCoins, -std::int64_t{car->price});
            prefs.SetInt(keys::Car(CarIndex), keys::kUnlockMarker);
            // Sets isUnlocked from the marker just stored; without it RefreshCars would still draw
            // the car as locked.
            CheckUnlockedCars();
            RefreshCoinsText();
            RefreshCars();
            Celebrate(*car);
        }
    }
    Click();
}

void MenuManager::BuyRocket() {
    if (VehicleManager* car = CarAt(CarIndex)) {
        PreferenceStore& prefs = Prefs();
        // The exact price is enough: 10000 coins buy the rocket and leave 0.
        if (prefs.GetInt(keys::PlayerCurrentCoins, 0) >= kRocketPrice) {
            AddToInt(prefs, keys::PlayerCurrentCoins, -kRocketPrice);
            prefs.SetInt(keys::CarRocket(CarIndex), keys::kUnlockMarker);
            CheckUnlockedCars();
            RefreshCoinsText();
            RefreshCars();
            Celebrate(*car);
        } else {
            SetActive(NotEnoughCoinsPanel, true);
        }
    }
    Click();
}

void MenuManager::CarSelected() {
    PreferenceStore& prefs = Prefs();
    prefs.SetInt(keys::menuStart, 0);
    SetCarAudio(CarIndex, false);
    if (soundManager) soundManager->ENGsOUND();
    // Stored before the coroutine starts, so the choice is in place when the battle scene loads.
    prefs.SetInt(keys::CurrentCar, CarIndex);
    StartCoroutine(LoadGP());
}

}  // namespace ry
