#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/AdsInappManager.h"
#include "audio/SoundManager.h"
#include "battle/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/UIController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/sound/AudioListener.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "progress/Counters.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "progress/Texts.h"

namespace ry {
namespace {

// Paid on top of the level's reward when an unpaid treasure crate was picked up.
constexpr int kCrateBonus = 1000;
constexpr int kLastLevel = kLevelsPerMode - 1;
// The win and lose panels show a made-up hit count in this range, both ends included.
constexpr int kShownHitsMin = 5;
constexpr int kShownHitsMax = 21;

int ShownHits() {
    return Random::Range(kShownHitsMin, kShownHitsMax + 1);
}

// The level being played; the scene's controller stands in when none was wired.
LevelManager* PlayedLevel(const Ref<GameManager>& wired) {
    GameManager* gm = wired ? wired.get() : GameManager::intance;
    if (!gm || gm->CurrentLevel < 0 ||
        static_cast<std::size_t>(gm->CurrentLevel) >= gm->Levels.size())
        return nullptr;
    GameObject* level = gm->Levels[gm->CurrentLevel].get();
    return level ? level->GetComponent<LevelManager>() : nullptr;
}

}  // namespace

void UIController::BeginResult(bool won) {
    if (resultStarted_) return;
    resultStarted_ = true;
    if (won)
        StartCoroutine(LevelComplete());
    else
        StartCoroutine(LevelFail());
}

void UIController::LevelCompleted() {
    BeginResult(true);
}

void UIController::LevelFailed() {
    BeginResult(false);
}

Routine UIController::LevelComplete() {
    co_await WaitForSeconds{0.75f};
    SetActive(GameplayPanel, false);
    co_await WaitForSeconds{0.75f};
    if (soundManager) soundManager->LevelCompleted();
    SetActive(Victory, true);
    co_await WaitForSeconds{3.5f};
    SetActive(Victory, false);
    co_await WaitForSeconds{0.5f};

    LevelManager* level = PlayedLevel(Gm);
    const int reward = level ? level->levelReward : 0;
    PreferenceStore& prefs = Prefs();
    if (prefs.GetInt(keys::PickedCrate, 0) == keys::kFlagSet) {
        prefs.SetInt(keys::PickedCrate, 0);
        AddToInt(prefs, keys::PlayerCurrentCoins, std::int64_t{reward} + kCrateBonus);
        SetActive(TreasireCompletePanel, true);
        SetActive(TreasureCompleteSystem, true);
    } else {
        AddToInt(prefs, keys::PlayerCurrentCoins, reward);
        SetActive(LevelCompletePanel, true);
    }
    CheckLevelLock();
    if (AdsInappManager* ads = AdsInappManager::instance) {
        ads->BattleFinished();
        ads->ShowInterstitial();
    }
    // The crate's bonus has a panel of its own; the reward shown is the level's alone.
    SetNumber(EnemyDestroyTxt, level ? level->TotalEnemies : 0);
    SetNumber(TotalHitTxt, ShownHits());
    SetNumber(TotalRewardTxt, reward);
}

void UIController::CloseTreasurePanel() {
    if (soundManager) soundManager->ButtonSoundClip();
    SetActive(TreasireCompletePanel, false);
    SetActive(LevelCompletePanel, true);
}

Routine UIController::LevelFail() {
    if (soundManager) soundManager->LevelFailed();
    co_await WaitForSeconds{0.75f};
    SetActive(GameplayPanel, false);
    co_await WaitForSeconds{2.0f};
    SetActive(LevelFailPanel, true);
    if (AdsInappManager* ads = AdsInappManager::instance) {
        ads->BattleFinished();
        ads->ShowInterstitial();
    }
    // Silent until the next scene's start turns the listener up again.
    AudioListener::SetVolume(0);
    LevelManager* level = PlayedLevel(Gm);
    SetNumber(EnemyDestroyTxt1, level ? level->DeadEnemies : 0);
    SetNumber(TotalHitTxt1, ShownHits());
    if (TotalRewardTxt1) TotalRewardTxt1->SetText(std::string(texts::LossReward));
}

void UIController::CheckLevelLock() {
    PreferenceStore& prefs = Prefs();
    const int mode = prefs.GetInt(keys::CurrentMode, 0);
    const int level = prefs.GetInt(keys::CurrentLevel, 0);
    const std::string_view key = mode == static_cast<int>(GameMode::Derby)
                                     ? keys::LevelUnlocked
                                     : keys::LevelUnlockedWhirlPool;
    // Only a win on the highest unlocked level opens the next one.
    if (level == prefs.GetInt(key, 0)) AddToInt(prefs, key, 1);
    if (prefs.GetInt(key, 0) > kLastLevel) prefs.SetInt(key, kLastLevel);
    AddToInt(prefs, keys::LevelCompleteCounter, 1);
    prefs.Save();
}

void UIController::LoadnextLevel() {
    if (soundManager) soundManager->ButtonSoundClip();
    PreferenceStore& prefs = Prefs();
    const int mode = prefs.GetInt(keys::CurrentMode, 0);
    const int level = prefs.GetInt(keys::CurrentLevel, 0);
    if (mode == static_cast<int>(GameMode::Derby)) {
        if (level > kLastLevel - 1) {
            // Past the last Derby level the game goes on in WhirlPool.
            prefs.SetInt(keys::CurrentLevel, 0);
            prefs.SetInt(keys::CurrentMode, static_cast<int>(GameMode::WhirlPool));
            Load(SceneId::WhirlPool);
        } else {
            prefs.SetInt(keys::menuStart, 1);
            prefs.SetInt(keys::CurrentLevel, level + 1);
            Load(SceneId::Derby);
        }
    } else if (mode == static_cast<int>(GameMode::WhirlPool)) {
        if (level <= kLastLevel - 1) {
            prefs.SetInt(keys::CurrentLevel, level + 1);
            Load(SceneId::WhirlPool);
        } else {
            // Past the last WhirlPool level the game wraps round to the first Derby level.
            prefs.SetInt(keys::menuStart, 1);
            prefs.SetInt(keys::CurrentLevel, 0);
            prefs.SetInt(keys::CurrentMode, static_cast<int>(GameMode::Derby));
            Load(SceneId::Derby);
        }
    }
}

void UIController::DoubleCoins() {
    // The wait for the ad belongs to the win panel: leaving it (next level, restart, menu)
    // gives the ad up.
    if (AdsInappManager::instance)
        AdsInappManager::instance->FetchAndCheckRewardedAd(std::string(keys::kCoinsRewardId),
                                                           LevelCompletePanel.get());
}

void UIController::FetchandCheckRewarded() {
    DoubleCoins();
}

void UIController::OnCoinsRewarded(int coins) {
    // The scene's controller, found as the ad manager always found it.
    GameManager* gm = gameObject().engine().FindObjectOfType<GameManager>();
    if (!gm) return;
    if (const LevelManager* level = PlayedLevel(gm); level && TotalRewardTxt)
        TotalRewardTxt->SetText(std::to_string(std::int64_t{level->levelReward} + coins));
    SetActive(X2CoinsBtn, false);
}

}  // namespace ry
