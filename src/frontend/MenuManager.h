#pragma once
// The menu scene's one controller: start-up refresh from the stored progress, the forward and
// back steps between the panels, exit, settings and outward links (MenuManager.cpp), mode and
// level selection (MenuManager_Selection.cpp), the garage (MenuManager_Garage.cpp), and the
// achievements, statistics and profile (MenuManager_Achievements.cpp).
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class Animator;
class Button;
class GameObject;
class Image;
class InputField;
class MusicManager;
class Slider;
class SoundManager;
class Text;
class Toggle;
class VehicleManager;
class VirtualCamera;

class MenuManager : public Component {
public:
    Ref<GameObject> MenuPanel;
    Ref<GameObject> LoadingPanel;
    Ref<GameObject> MSPanel;
    Ref<GameObject> LSPanel;
    Ref<GameObject> CSPanel;
    Ref<GameObject> ExitPanel;
    Ref<GameObject> NotEnoughCoinsPanel;
    Ref<GameObject> SettingsPanel;
    Ref<GameObject> AchivementPanel;
    Ref<GameObject> ProfilePanel;
    Ref<GameObject> MaleToggleImg;
    Ref<GameObject> FemaleToggleImg;
    Ref<InputField> NameInput;
    std::array<Ref<GameObject>, 4> AchivementClaimButton;
    std::array<Ref<GameObject>, 4> Tick;
    std::vector<Ref<Text>> CoinsTxt;
    // One per showroom car, same index as Cars.
    std::vector<Ref<VirtualCamera>> vCam;
    // The five showroom cars; each car's object also carries the AudioSource the garage switches.
    std::vector<Ref<VehicleManager>> Cars;
    Ref<GameObject> BuyBtn;
    Ref<GameObject> NextBtn;
    Ref<GameObject> LockImg;
    Ref<GameObject> CostContainer;
    Ref<Slider> SoundSlider;
    Ref<Slider> MusicSlider;
    // On: the player lets the ad networks personalise ads (the consent panel's answer).
    Ref<Toggle> PersonalisedAdsToggle;
    Ref<GameObject> WhirlPoolBtn;
    // Ten level buttons in level order; child 1 of each shows an open level, child 2 a closed one.
    std::vector<Ref<Button>> Levels;
    Ref<GameObject> RewardedCloseButton;
    Ref<Animator> LSAnim;
    Ref<GameObject> BuyRocketBtn;
    Ref<Text> Totalkillcount;
    Ref<Text> TotalCompletecount;
    Ref<Text> DerbyModeTxt;
    Ref<Text> WhirlPoolModeTxt;
    Ref<Image> TotalCompleteImg;
    Ref<Image> TotalKillImg;
    Ref<Image> DerbyModeImg;
    Ref<Image> WhirlPoolModeImg;

    // What the menu shows beyond its controller's fields, so that no mark misleads: the
    // garage's arrows, dimmed where they lead nowhere; over the second mode's card while it is
    // closed, a padlock whose press shows how it opens (the hint); the saved name on the main
    // menu; each achievement's progress toward its goal.
    Ref<GameObject> NextCarBtn;
    Ref<GameObject> PreviousCarBtn;
    Ref<GameObject> WhirlPoolLock;
    Ref<GameObject> ModeLockedHint;
    Ref<Text> ProfileNameTxt;
    std::array<Ref<Text>, 4> AchievementProgressTxt;
    std::array<Ref<Image>, 4> AchievementProgressImg;
    // The settings panel's Low, Medium and High, the one in use lit.
    std::array<Ref<GameObject>, 3> GraphicsBtn;

    void Start() override;  // the start-up sequence

    // --- navigation, exit, settings, links (MenuManager.cpp) --------------------------------
    void PlayBtn();
    void Back_Menu();
    void Back_MS();
    void Back_LS();
    void OpenExit();
    void CloseExit();
    void AcceptExit();
    void OpenSettings();
    void CloseSettigns();
    void SettingsSetter();
    void MusicSetter(float value);
    void AudioSetter(float value);
    void AdsConsentSetter(bool personalised);
    // The graphics setting, 0 Low to 2 High: stored, and drawn from the next frame on.
    void GraphicsSetter(int quality);
    void RefreshGraphicsButtons();
    void MoreGames();
    void RateUs();
    void PrivacyPolicy();
    void SetAnimatorFalse();

    // --- mode and level selection (MenuManager_Selection.cpp) ------------------------------
    void ModeSelected(int index);
    void LevelSelected(int index);
    void CheckUnlockedLevels();
    void ModeUnlocked();
    void ButtonsUnlockCheck();
    // A press on the closed mode's padlock: the hint shows for a few seconds.
    void ShowModeLockedHint();

    // --- garage (MenuManager_Garage.cpp) ---------------------------------------------------
    void SetVirualCamera();
    void RefreshCars();
    void NextCar();
    void PreviousCar();
    void RefreshCoinsText();
    void CheckUnlockedCars();
    void BuyCar();
    void BuyRocket();
    void CarSelected();

    // --- achievements, statistics, profile (MenuManager_Achievements.cpp) ------------------
    void CheckingAcheivement();
    void ClaimButton1();
    void ClaimButton2();
    void ClaimButton3();
    void ClaimButton4();
    void OpenAchivmentPanel();
    void CloseAchivmentPanel();
    void RefreshTotalCount();
    void OpenProfilePanel();
    void CloseProfilePanel();
    void ToggleMale();
    void ToggleFemale();
    void RefreshProfileName();
    void RefreshAchievementProgress();

    int carIndex() const { return CarIndex; }
    // The main menu with nothing over it and no step under way.
    bool MainMenuShowsAlone() const;

private:
    Routine Go_MS();
    Routine Go_LS();
    Routine Go_CS();
    Routine LoadGP();
    Routine HideModeLockedHint(int shown);
    // The button click; skipped while no sound player exists.
    void Click();
    // Scene references may be missing or short (an author's slip): these skip what is not
    // there instead of failing the whole menu.
    VehicleManager* CarAt(int index) const;
    void SetCarAudio(int index, bool enabled);
    void SetWhirlPoolInteractable(bool interactable);
    // The arrow that would leave the row of cars is dimmed.
    void RefreshArrows();
    // A button's picture lit (it leads somewhere, or is the choice in use) or dimmed.
    static void DrawChoice(const Ref<GameObject>& button, bool lit);

    Ref<SoundManager> soundManager;
    Ref<MusicManager> musicManager;
    int CarIndex = 0;
    int hintsShown_ = 0;
};

}  // namespace ry
