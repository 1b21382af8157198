#include "frontend/MenuManager.h"

namespace ry {

// Placeholder bodies until the menu controller is built.
void MenuManager::Start() {}
void MenuManager::PlayBtn() {}
void MenuManager::Back_Menu() {}
void MenuManager::Back_MS() {}
void MenuManager::Back_LS() {}
void MenuManager::OpenExit() {}
void MenuManager::CloseExit() {}
void MenuManager::AcceptExit() {}
void MenuManager::OpenSettings() {}
void MenuManager::CloseSettigns() {}
void MenuManager::SettingsSetter() {}
void MenuManager::MusicSetter(float /*v*/) {}
void MenuManager::AudioSetter(float /*v*/) {}
void MenuManager::MoreGames() {}
void MenuManager::RateUs() {}
void MenuManager::PrivacyPolicy() {}
void MenuManager::SetAnimatorFalse() {}
void MenuManager::ModeSelected(int /*v*/) {}
void MenuManager::LevelSelected(int /*v*/) {}
void MenuManager::CheckUnlockedLevels() {}
void MenuManager::ModeUnlocked() {}
void MenuManager::ButtonsUnlockCheck() {}
void MenuManager::SetVirualCamera() {}
void MenuManager::RefreshCars() {}
void MenuManager::NextCar() {}
void MenuManager::PreviousCar() {}
void MenuManager::RefreshCoinsText() {}
void MenuManager::CheckUnlockedCars() {}
void MenuManager::BuyCar() {}
void MenuManager::BuyRocket() {}
void MenuManager::CarSelected() {}
void MenuManager::CheckingAcheivement() {}
void MenuManager::ClaimButton1() {}
void MenuManager::ClaimButton2() {}
void MenuManager::ClaimButton3() {}
void MenuManager::ClaimButton4() {}
void MenuManager::OpenAchivmentPanel() {}
void MenuManager::CloseAchivmentPanel() {}
void MenuManager::RefreshTotalCount() {}
void MenuManager::OpenProfilePanel() {}
void MenuManager::CloseProfilePanel() {}
void MenuManager::ToggleMale() {}
void MenuManager::ToggleFemale() {}
void MenuManager::Click() {}
Routine MenuManager::Go_MS() {
    co_return;
}
Routine MenuManager::Go_LS() {
    co_return;
}
Routine MenuManager::Go_CS() {
    co_return;
}
Routine MenuManager::LoadGP() {
    co_return;
}

}  // namespace ry
