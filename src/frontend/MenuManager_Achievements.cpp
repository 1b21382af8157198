/*
 * Works out the achievements, the statistics and the profile from the preference store and draws
 * them. A slot number ties each achievement to its claim flag, its reward and its places in the
 * menu's arrays, so all of these share one order. CheckingAcheivement offers the claim button once
 * a goal is met; the claim handler then sets the flag, pays the coins and swaps the button for a
 * tick. The figures are read from the store at each refresh, so callers must write there before
 * they redraw.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "crosspromo/CrossPromo.h"
#include "frontend/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/Tween.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progress/Counters.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "progress/Texts.h"

namespace ry {
namespace {

// The stored progress is the index of the highest open level, from 0: with ten levels, 9 means
// that all are open. The last one need not be won.
constexpr int kAllLevelsOpen = kLevelsPerMode - 1;
constexpr int kKillsForFourth = 100;
// Kills and won levels fill their bars at this count; a mode's bar holds its ten levels.
constexpr float kCountBarFull = 100.0f;
constexpr float kModeBarFull = 10.0f;
// A name needs more than this many characters, else the player is a guest.
constexpr std::size_t kShortestName = 1;
constexpr int kToggleMale = 1;
constexpr int kToggleFemale = 2;

// A new slot goes before kSlots and needs an entry in each table below, a case in both switches
// and room in MenuManager's arrays of four. A forgotten table entry still compiles, as an empty
// key or a reward of 0.
enum Slot : std::size_t { kAllCars, kAllDerby, kAllWhirlPool, kKiller, kSlots };

constexpr std::array<std::string_view, kSlots> kClaimFlag{
    keys::FirstAchievementClaim, keys::SecondAchievementClaim, keys::ThirdAchievementClaim,
    keys::FourthAchievementClaim};
constexpr std::array<std::string_view, kSlots> kTickCheck{keys::TickCheck0, keys::TickCheck1,
                                                          keys::TickCheck2, keys::TickCheck3};
constexpr std::array<int, kSlots> kReward{10000, 9000, 5000, 50000};

bool Available(const PreferenceStore& prefs, Slot slot) {
    switch (slot) {
        case kAllCars:
            // Set by CheckUnlockedCars once each car is owned; the cars are not counted here.
            return prefs.GetInt(keys::UnlockedAlCars, 0) == keys::kFlagSet;
        case kAllDerby:
            return prefs.GetInt(keys::LevelUnlocked, 0) >= kAllLevelsOpen;
        case kAllWhirlPool:
            return prefs.GetInt(keys::LevelUnlockedWhirlPool, 0) >= kAllLevelsOpen;
        case kKiller:
            return prefs.GetInt(keys::KillsCount, 0) >= kKillsForFourth;
        // With this case listed and no default, a compiler can warn about a slot that has no case.
        case kSlots:
            break;
    }
    return false;
}

// How far the player is toward a slot's goal, and the goal, in its own unit.
struct Progress {
    // The count may pass the goal, as kills are not capped here; RefreshAchievementProgress does
    // that.
    int count, goal;
    std::string_view unit;
};

Progress ProgressOf(const PreferenceStore& prefs, Slot slot) {
    // Open levels, the first counted: the goal is all ten open.
    auto levels = [&prefs](std::string_view key) {
        // Turns the index into a number of levels: 3 gives 4 open levels. An edited store stays
        // within 1 to 10, as -1 gives 1 and 20 gives 10.
        return std::clamp(prefs.GetInt(key, 0), 0, kLevelsPerMode - 1) + 1;
    };
    switch (slot) {
        case kAllCars: {
            int owned = 0;
            for (int car = 0; car < kCarCount; ++car)
                owned += prefs.GetInt(keys::Car(car), 0) == keys::kUnlockMarker;
            return {owned, kCarCount, texts::ProgressCars};
        }
        case kAllDerby:
            return {levels(keys::LevelUnlocked), kLevelsPerMode, texts::ProgressLevels};
        case kAllWhirlPool:
            return {levels(keys::LevelUnlockedWhirlPool), kLevelsPerMode, texts::ProgressLevels};
        case kKiller:
            return {std::max(prefs.GetInt(keys::KillsCount, 0), 0), kKillsForFourth,
                    texts::ProgressKills};
        case kSlots:
            break;
    }
    // A goal of 1 keeps the caller's division away from zero.
    return {0, 1, {}};
}

// What the player typed, counted in characters rather than bytes.
std::size_t Characters(const std::string& text) {
    // In UTF-8 each byte after a character's first has 10 as its top two bits, and those are not
    // counted. A letter stored as C3 A9 counts once: C3 masks to C0, A9 to 80.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The label has no upper limit but the bar does: 37 fills it to 0.37, while 250 still reads 250
// over a full bar.
void SetCount(const Ref<Text>& label, const Ref<Image>& bar, int count) {
    if (label) label->SetText(std::to_string(count));
    if (bar) bar->SetFillAmount(static_cast<float>(count) / kCountBarFull);
}

// The label shows what the bar really shows, after the bar kept itself within 0..1.
void SetModeProgress(const Ref<Text>& label, const Ref<Image>& bar, int unlocked) {
    const float share = static_cast<float>(unlocked) / kModeBarFull;
    // The label falls back on this value when there is no bar. For example, 4 open levels past the
    // first give 0.4 and the text 40%.
    float fill = std::clamp(share, 0.0f, 1.0f);
    if (bar) {
        bar->SetFillAmount(share);
        fill = bar->fillAmount();
    }
    if (label) label->SetText(std::to_string(static_cast<int>(fill * 100.0f)) + "%");
}

// The steps of a claim; each claim runs them in its own order.
struct Claim {
    MenuManager& menu;
    Slot slot;

    void Flag() const { Prefs().SetInt(kClaimFlag[slot], 1); }
    void Coins() const { AddToInt(Prefs(), keys::PlayerCurrentCoins, kReward[slot]); }
    void Save() const { Prefs().Save(); }
    // Touches the screen only. The pulse is paused because the button it animates is now hidden.
    void Done() const {
        const Ref<GameObject>& button = menu.AchivementClaimButton[slot];
        SetActive(menu.Tick[slot], true);
        SetActive(button, false);
        if (button)
            if (auto* pulse = button->GetComponent<Tween>()) pulse->Pause();
    }
    // Reads the balance back from the store, so it has to run after Coins.
    void Labels() const { menu.RefreshCoinsText(); }
};

}  // namespace

// Only switches things on: a slot short of its goal keeps the state the scene gave it, and hiding
// a claimed button is left to Claim::Done.
void MenuManager::CheckingAcheivement() {
    PreferenceStore& prefs = Prefs();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const int claimed = prefs.GetInt(kClaimFlag[slot], 0);
        if (Available(prefs, static_cast<Slot>(slot)) && claimed == 0)
            SetActive(AchivementClaimButton[slot], true);
        else if (claimed == 1)
            SetActive(Tick[slot], true);
    }
}

void MenuManager::ClaimButton1() {
    const Claim c{*this, kAllCars};
    c.Flag();
    c.Coins();
    c.Done();
    c.Save();
    c.Labels();
}

void MenuManager::ClaimButton2() {
    const Claim c{*this, kAllDerby};
    c.Flag();
    c.Coins();
    c.Save();
    c.Done();
    c.Labels();
}

void MenuManager::ClaimButton3() {
    const Claim c{*this, kAllWhirlPool};
    c.Flag();
    // This 2 is final for Go_MS, which writes its own mark only over a 0.
    Prefs().SetInt(keys::AchievmentComp, 2);
    // The first save keeps the flag and the mark, the second the coins added in between.
    c.Save();
    c.Coins();
    c.Save();
    c.Done();
    c.Labels();
}

void MenuManager::ClaimButton4() {
    const Claim c{*this, kKiller};
    c.Flag();
    c.Coins();
    c.Save();
    c.Done();
    c.Labels();
}

void MenuManager::OpenAchivmentPanel() {
    Click();
    PreferenceStore& prefs = Prefs();
    // These keys are separate from the claim flags; a 1 in either brings up the tick.
    for (std::size_t slot = 0; slot < kSlots; ++slot)
        if (prefs.GetInt(kTickCheck[slot], 0) == 1) SetActive(Tick[slot], true);
    RefreshAchievementProgress();
    CrossPromo::HideCrossPromotionIcon();
    SetActive(AchivementPanel, true);
}

void MenuManager::CloseAchivmentPanel() {
    Click();
    CrossPromo::ShowCrossPromotionIcon();
    SetActive(AchivementPanel, false);
}

// "37 / 100 kills": the count stops at the goal, as the bar does.
void MenuManager::RefreshAchievementProgress() {
    PreferenceStore& prefs = Prefs();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const Progress p = ProgressOf(prefs, static_cast<Slot>(slot));
        // 130 kills are shown as 100 of 100 and fill the bar to exactly 1.
        const int count = std::min(p.count, p.goal);
        if (const Ref<Text>& label = AchievementProgressTxt[slot])
            label->SetText(std::to_string(count) + " / " + std::to_string(p.goal) + " " +
                           std::string(p.unit));
        if (const Ref<Image>& bar = AchievementProgressImg[slot])
            bar->SetFillAmount(static_cast<float>(count) / static_cast<float>(p.goal));
    }
}

void MenuManager::RefreshTotalCount() {
    PreferenceStore& prefs = Prefs();
    SetCount(Totalkillcount, TotalKillImg, prefs.GetInt(keys::KillsCount, 0));
    SetCount(TotalCompletecount, TotalCompleteImg, prefs.GetInt(keys::LevelCompleteCounter, 0));
    // The index of the highest open level equals the number of levels won below it, so a fresh
    // store shows 0%.
    SetModeProgress(DerbyModeTxt, DerbyModeImg, prefs.GetInt(keys::LevelUnlocked, 0));
    SetModeProgress(WhirlPoolModeTxt, WhirlPoolModeImg,
                    prefs.GetInt(keys::LevelUnlockedWhirlPool, 0));
}

// --- profile ------------------------------------------------------------------------------------

void MenuManager::OpenProfilePanel() {
    Click();
    CrossPromo::HideCrossPromotionIcon();
    PreferenceStore& prefs = Prefs();
    if (NameInput) NameInput->SetText(prefs.GetString(keys::SaveName));
    // With nothing stored this is 0, neither branch runs, and both marks stay as they were.
    const int gender = prefs.GetInt(keys::ToggleSet, 0);
    if (gender == kToggleMale) {
        SetActive(MaleToggleImg, true);
        SetActive(FemaleToggleImg, false);
    } else if (gender == kToggleFemale) {
        SetActive(FemaleToggleImg, true);
        SetActive(MaleToggleImg, false);
    }
    SetActive(ProfilePanel, true);
}

void MenuManager::CloseProfilePanel() {
    Click();
    CrossPromo::ShowCrossPromotionIcon();
    const std::string typed = NameInput ? NameInput->text() : std::string();
    const std::size_t length = Characters(typed);
    SetActive(ProfilePanel, false);
    PreferenceStore& prefs = Prefs();
    // An empty or one-character name is replaced by the guest name. Since characters are counted,
    // a single letter of two bytes is still too short.
    prefs.SetString(keys::SaveName, length > kShortestName ? typed : std::string(texts::Guest));
    prefs.Save();
    // Filled from the store again, so the field also shows the guest name if that was put in.
    if (NameInput) NameInput->SetText(prefs.GetString(keys::SaveName));
    RefreshProfileName();
}

// The name the profile saved, where the player sees it from the main menu.
void MenuManager::RefreshProfileName() {
    if (!ProfileNameTxt) return;
    const std::string name = Prefs().GetString(keys::SaveName);
    ProfileNameTxt->SetText(name.empty() ? std::string(texts::NoNameYet) : name);
}

void MenuManager::ToggleMale() {
    SetActive(MaleToggleImg, true);
    SetActive(FemaleToggleImg, false);
    Click();
    // Saved at once, so the choice does not depend on how the profile panel is left.
    Prefs().SetInt(keys::ToggleSet, kToggleMale);
    Prefs().Save();
}

void MenuManager::ToggleFemale() {
    SetActive(FemaleToggleImg, true);
    SetActive(MaleToggleImg, false);
    Click();
    Prefs().SetInt(keys::ToggleSet, kToggleFemale);
    Prefs().Save();
}

}  // namespace ry
