/*
 * Runs the menu scene: Start brings the widgets in line with the stored progress, and the button
 * handlers take the player from the main menu through mode, level and car choice to a battle.
 * Forward steps are coroutines that hold a loading overlay between two panels, while back steps
 * switch panels at once. Choices travel through the preference store instead of arguments, so
 * LoadGP reads the mode that ModeSelected stored. The ads manager and the sound players may be
 * absent, and their calls are then skipped.
 */
#include "frontend/MenuManager.h"

#include "ads/AdsInappManager.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "crosspromo/CrossPromo.h"
#include "frontend/GraphicsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/fx/Animator.h"
#include "platform/sound/AudioListener.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

// The loading overlay's steps, in seconds of game time.
constexpr float kAdBeat = 1.0f;
// For steps without an interstitial. Steps with one wait kAdBeat twice, so both kinds last two
// seconds.
constexpr float kPanelLoad = 2.0f;
// From this Derby progress on (six levels won) the second mode opens on the way in.
constexpr int kSecondModeFromLevel = 6;

void Load(SceneId scene) {
    LoadScene(static_cast<int>(scene));
}

void ShowInterstitial() {
    if (AdsInappManager::instance) AdsInappManager::instance->ShowInterstitial();
}

}  // namespace

void MenuManager::Start() {
    if (AdsInappManager::instance) AdsInappManager::instance->ShowBanner();
    CrossPromo::ShowCrossPromotionIcon();
    // A paused or slowed battle may have left the clock stopped, and a lost one the sound off.
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    SetVirualCamera();
    RefreshCoinsText();
    CheckUnlockedCars();
    SettingsSetter();
    CheckUnlockedLevels();
    CheckingAcheivement();
    // This and ButtonsUnlockCheck read the same stored flag: 1 opens the second mode here, 0
    // closes it there, and another value leaves the button as it was.
    ModeUnlocked();
    RefreshTotalCount();
    ButtonsUnlockCheck();
    RefreshProfileName();
    // Until this lookup Click stays silent; none of the refreshes above needs it.
    soundManager = FindObjectOfType<SoundManager>();
    musicManager = FindObjectOfType<MusicManager>();
    if (musicManager) {
        musicManager->resumeMusic();
        musicManager->MenuSound();
    }
    if (Prefs().GetInt(keys::RewardedClose, 0) == 1) SetActive(RewardedCloseButton, false);
}

// The mode, level and car panels need no test, because the steps that show them hide MenuPanel.
// The loading overlay is in the list, so a step under way also answers false.
bool MenuManager::MainMenuShowsAlone() const {
    if (!MenuPanel || !MenuPanel->activeInHierarchy()) return false;
    for (const Ref<GameObject>& over : {LoadingPanel, ExitPanel, NotEnoughCoinsPanel, SettingsPanel,
                                        AchivementPanel, ProfilePanel})
        if (over && over->activeInHierarchy()) return false;
    return true;
}

void MenuManager::Click() {
    if (soundManager) soundManager->ButtonSoundClip();
}

// --- forward steps ------------------------------------------------------------------------------

void MenuManager::PlayBtn() {
    Click();
    StartCoroutine(Go_MS());
}

Routine MenuManager::Go_MS() {
    PreferenceStore& prefs = Prefs();
    prefs.SetString(keys::PanelName, keys::kPanelLevelSelect);
    if (prefs.GetInt(keys::LevelUnlocked, 0) >= kSecondModeFromLevel) {
        // Only a 0 is raised to 1, so the 2 stored by ClaimButton3 is kept.
        if (prefs.GetInt(keys::AchievmentComp, 0) == 0) {
            prefs.SetInt(keys::AchievmentComp, 1);
            prefs.Save();
        }
        SetWhirlPoolInteractable(true);
    }
    SetActive(LoadingPanel, true);
    SetActive(MenuPanel, false);
    CrossPromo::HideCrossPromotionIcon();
    // The waits count game time and would not end with the clock stopped, which is why Start sets
    // the time scale back to 1. The ad falls in the middle of the overlay, one second after it
    // appears and one before the mode panel.
    co_await WaitForSeconds{kAdBeat};
    ShowInterstitial();
    co_await WaitForSeconds{kAdBeat};
    SetActive(LoadingPanel, false);
    SetActive(MSPanel, true);
    RefreshTotalCount();
}

Routine MenuManager::Go_LS() {
    Prefs().SetString(keys::PanelName, keys::kPanelModeSelection);
    SetActive(MenuPanel, false);
    SetActive(MSPanel, false);
    CrossPromo::HideCrossPromotionIcon();
    SetActive(LoadingPanel, true);
    co_await WaitForSeconds{kPanelLoad};
    SetActive(LoadingPanel, false);
    SetActive(LSPanel, true);
    // ModeSelected may have changed CurrentMode, which decides whose progress the level buttons
    // show, so they are drawn again.
    CheckUnlockedLevels();
}

Routine MenuManager::Go_CS() {
    Prefs().SetString(keys::PanelName, keys::kPanelPLayerSelection);
    SetActive(LSPanel, false);
    SetActive(LoadingPanel, true);
    co_await WaitForSeconds{kPanelLoad};
    // The shown car's engine is heard from here on; Back_LS and CarSelected switch it off again.
    SetCarAudio(CarIndex, true);
    SetActive(LoadingPanel, false);
    SetActive(CSPanel, true);
}

Routine MenuManager::LoadGP() {
    SetActive(CSPanel, false);
    SetActive(LoadingPanel, true);
    co_await WaitForSeconds{kAdBeat};
    ShowInterstitial();
    co_await WaitForSeconds{kAdBeat};
    // The overlay is not taken down here, as the whole scene is replaced. With no mode stored,
    // mode 0 picks the battle.
    Load(BattleSceneFor(Prefs().GetInt(keys::CurrentMode, 0)));
}

// --- back steps ---------------------------------------------------------------------------------

void MenuManager::Back_Menu() {
    // The other two back steps leave PanelName as the last forward step set it.
    Prefs().SetString(keys::PanelName, keys::kPanelMenu);
    SetActive(MSPanel, false);
    SetActive(MenuPanel, true);
    CrossPromo::ShowCrossPromotionIcon();
    SetActive(LSPanel, false);
    Click();
}

void MenuManager::Back_MS() {
    SetActive(LSPanel, false);
    SetActive(MSPanel, true);
    Click();
}

void MenuManager::Back_LS() {
    // Browsing can leave more than one engine sound enabled, so the whole row is silenced, not
    // just the car on display.
    for (int i = 0; i < kCarCount; ++i) SetCarAudio(i, false);
    SetActive(CSPanel, false);
    SetActive(LSPanel, true);
    Click();
}

// --- exit ---------------------------------------------------------------------------------------

void MenuManager::OpenExit() {
    Click();
    SetActive(ExitPanel, true);
    ShowInterstitial();
    CrossPromo::HideCrossPromotionIcon();
}

void MenuManager::CloseExit() {
    Click();
    SetActive(ExitPanel, false);
    CrossPromo::ShowCrossPromotionIcon();
}

void MenuManager::AcceptExit() {
    Click();
    // Leaving goes through a scene of its own; nothing is shut down here.
    Load(SceneId::Quit);
}

// --- settings -----------------------------------------------------------------------------------

void MenuManager::OpenSettings() {
    // Drawn before the panel shows, so it opens with the quality in use already lit.
    RefreshGraphicsButtons();
    SetActive(SettingsPanel, true);
    Click();
    CrossPromo::HideCrossPromotionIcon();
}

void MenuManager::CloseSettigns() {
    SetActive(SettingsPanel, false);
    Click();
    CrossPromo::ShowCrossPromotionIcon();
}

void MenuManager::SettingsSetter() {
    // Only shows the stored volumes: the sliders' listeners would store them straight back.
    PreferenceStore& prefs = Prefs();
    if (MusicSlider)
        MusicSlider->SetValueWithoutNotify(prefs.GetFloat(keys::MusicVolume, keys::kDefaultVolume));
    if (SoundSlider)
        SoundSlider->SetValueWithoutNotify(prefs.GetFloat(keys::AudioVolume, keys::kDefaultVolume));
    // On only for a stored yes: a refusal and a question not yet answered both show as off.
    if (PersonalisedAdsToggle)
        PersonalisedAdsToggle->SetIsOnWithoutNotify(
            prefs.GetInt(keys::AdsConsent, keys::kConsentNotAnswered) == keys::kConsentGiven);
}

void MenuManager::MusicSetter(float value) {
    Prefs().SetFloat(keys::MusicVolume, value);
}

void MenuManager::AudioSetter(float value) {
    Prefs().SetFloat(keys::AudioVolume, value);
}

void MenuManager::AdsConsentSetter(bool personalised) {
    Prefs().SetInt(keys::AdsConsent, personalised ? keys::kConsentGiven : keys::kConsentRefused);
    // Without an ads manager the answer is still in the store, where SettingsSetter finds it.
    if (AdsInappManager::instance) AdsInappManager::instance->SetConsent(personalised);
    Click();
}

void MenuManager::GraphicsSetter(int quality) {
    // Dropped before the cast, so no number outside the enum reaches GraphicsManager; the press
    // then makes no click either.
    if (quality < 0 || quality > static_cast<int>(GraphicsQuality::High)) return;
    GraphicsManager::SetQuality(static_cast<GraphicsQuality>(quality));
    RefreshGraphicsButtons();
    Click();
}

// Changes only the picture's colour, so a dimmed button can still be pressed. A missing button, or
// one without an Image, is skipped.
void MenuManager::DrawChoice(const Ref<GameObject>& button, bool lit) {
    constexpr Color kLit{1, 1, 1, 1};
    constexpr Color kDim{0.55f, 0.55f, 0.55f, 0.45f};
    if (auto* image = button ? button->GetComponent<Image>() : nullptr)
        image->color = lit ? kLit : kDim;
}

void MenuManager::RefreshGraphicsButtons() {
    // The quality's number is also the button's index, so GraphicsBtn has to be filled in the
    // order Low, Medium, High.
    const auto shown = static_cast<std::size_t>(GraphicsManager::CurrentQuality());
    for (std::size_t q = 0; q < GraphicsBtn.size(); ++q) DrawChoice(GraphicsBtn[q], q == shown);
}

// --- outward links ------------------------------------------------------------------------------

void MenuManager::MoreGames() {
    if (AdsInappManager::instance) AdsInappManager::instance->MoreGames();
    Click();
}

void MenuManager::RateUs() {
    if (AdsInappManager::instance) AdsInappManager::instance->RateUs();
    Click();
}

void MenuManager::PrivacyPolicy() {
    if (AdsInappManager::instance) AdsInappManager::instance->PrivacyPolicy();
    Click();
}

void MenuManager::SetAnimatorFalse() {
    if (LSAnim) LSAnim->SetEnabled(false);
}

}  // namespace ry
