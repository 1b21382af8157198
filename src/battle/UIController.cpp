/*
 * Runs the battle screen during play: the kill counters, the health bar and the button handlers.
 * Start looks up the sound and music managers once, and the handlers test them before use, so a
 * scene without them still works. The counters are polled from the active level every frame, so
 * nothing has to announce a kill here. Pausing and resuming work through the global time scale.
 */
#include "battle/UIController.h"

#include <string>

#include "ads/AdsInappManager.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/sound/AudioListener.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"  // VehicleCamera.h needs it complete
#include "platform/vehicle/VehicleCamera.h"
#include "platform/weapon/Rocket.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
// The enum's number goes to LoadScene as it is, so SceneId must match the engine's scene
// numbering.
void UIController::Load(SceneId scene) {
    LoadScene(static_cast<int>(scene));
}

void UIController::SetNumber(const Ref<Text>& text, int value) {
    if (text) text->SetText(std::to_string(value));
}

void UIController::Start() {
    if (iscalled) return;
    iscalled = true;
    // A lost level silenced everything; a fresh battle is heard again.
    AudioListener::SetVolume(1);
    soundManager = FindObjectOfType<SoundManager>();
    musicManager = FindObjectOfType<MusicManager>();
    if (musicManager) {
        musicManager->resumeMusic();
        musicManager->MenuSound();
    }
    iscalled = false;
}

void UIController::Update() {
    // Until a level is found the counters keep the text they have.
    auto* level = FindObjectOfType<LevelManager>();
    if (!level) return;
    SetNumber(TotalEnemyTxt, level->TotalEnemies);
    SetNumber(TotalKillTxt, level->DeadEnemies);
}

void UIController::LateUpdate() {
    if (!X2CoinsBtn || !X2CoinsBtn->activeInHierarchy()) return;
    auto* button = X2CoinsBtn->GetComponent<Button>();
    if (!button) return;
    const AdsInappManager* ads = AdsInappManager::instance;
    // Refreshed every frame while the button shows, since the answer can change; without an ad
    // manager the button stays pressable.
    button->interactable = !ads || ads->CanAskForRewarded();
}

void UIController::DecreaseHealth(int amount) {
    // The amount is the level to show, not a loss to subtract: 75 fills the bar to 0.75. The cast
    // matters, as whole-number division would give 0.
    if (HealthImage) HealthImage->SetFillAmount(static_cast<float>(amount) / 100.0f);
}

void UIController::PauseGame() {
    SetActive(GameplayPanel, false);
    SetActive(PausePanel, true);
    // GameManager's slow motion restores the speed only if it still finds its own scale, so this 0
    // outlasts it.
    Time::SetTimeScale(0);
    if (AdsInappManager::instance) AdsInappManager::instance->ShowInterstitial();
    if (soundManager) soundManager->ButtonSoundClip();
}

void UIController::ResumeGame() {
    SetActive(GameplayPanel, true);
    SetActive(PausePanel, false);
    Time::SetTimeScale(1);
    if (soundManager) soundManager->ButtonSoundClip();
}

void UIController::Restart() {
    // Any stored mode other than Derby reloads WhirlPool. After a restart from the pause panel,
    // GameManager::Start sets time running again.
    if (Prefs().GetInt(keys::CurrentMode, 0) != static_cast<int>(GameMode::Derby)) {
        Load(SceneId::WhirlPool);
    } else {
        // The player has seen the intro already.
        Prefs().SetInt(keys::menuStart, 1);
        Load(SceneId::Derby);
    }
    if (soundManager) soundManager->ButtonSoundClip();
}

void UIController::Go_Menu() {
    Load(SceneId::Menu);
    if (soundManager) soundManager->ButtonSoundClip();
}

void UIController::MoreGames() {
    if (AdsInappManager::instance) AdsInappManager::instance->MoreGames();
    if (soundManager) soundManager->ButtonSoundClip();
}

void UIController::ChangeCamera() {
    if (auto* camera = FindObjectOfType<VehicleCamera>()) camera->ChangeCamera();
    if (soundManager) soundManager->ButtonSoundClip();
}

void UIController::ShootRocket() {
    auto* launcher = FindObjectOfType<LauncherController>();
    if (!launcher) return;
    launcher->Fire();
    // A car with a launcher of its own fires as often as the player likes.
    const int car = Prefs().GetInt(keys::CurrentCar, 0);
    // Past this point the shot came from a pick-up, so the button goes and the launcher is
    // lowered.
    if (Prefs().GetInt(keys::CarRocket(car), 0) == keys::kUnlockMarker) return;
    SetActive(RocketBtn, false);
    // The launcher sits somewhere below the car, while the health component is on its root.
    if (auto* health = launcher->gameObject().root().GetComponent<HealthManager>())
        health->StartCoroutine(health->disableKeroRocketSystem());
}

}  // namespace ry
