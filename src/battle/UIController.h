#pragma once
// The battle screen: HUD, pause, restart and menu, camera and rocket buttons (in-play side,
// UIController.cpp) and the win and loss sequences with payment, unlocks and the next level
// (UIController_Results.cpp).
#include "ads/CoinsRewardListener.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {

class GameManager;
class GameObject;
class Image;
class MusicManager;
class SoundManager;
class Text;

class UIController : public Component, private CoinsRewardListener {
public:
    Ref<GameObject> GameplayPanel;
    Ref<GameObject> PausePanel;
    Ref<GameObject> LevelCompletePanel;
    Ref<GameObject> LevelFailPanel;
    Ref<GameObject> TreasireCompletePanel;
    Ref<GameObject> Victory;
    Ref<GameObject> TreasureCompleteSystem;
    Ref<GameObject> PopupPanel;
    Ref<GameManager> Gm;
    Ref<Image> HealthImage;
    Ref<Text> EnemyDestroyTxt;
    Ref<Text> TotalHitTxt;
    Ref<Text> TotalRewardTxt;
    Ref<Text> EnemyDestroyTxt1;
    Ref<Text> TotalHitTxt1;
    Ref<Text> TotalRewardTxt1;
    Ref<GameObject> X2CoinsBtn;
    Ref<GameObject> RocketBtn;
    bool iscalled = false;
    Ref<Text> TotalEnemyTxt;
    Ref<Text> TotalKillTxt;

    void Start() override;   // the start step
    void Update() override;  // the per-frame step
    // The double-coins button takes a press only while the ad manager can take one.
    void LateUpdate() override;
    void OnEnable() override { StartListening(*this); }
    void OnDisable() override { StopListening(*this); }

    void PauseGame();
    void ResumeGame();
    void Restart();
    void Go_Menu();
    void MoreGames();
    void ChangeCamera();
    void ShootRocket();
    void DecreaseHealth(int amount);

    void LevelCompleted();
    void CloseTreasurePanel();
    void LevelFailed();
    void CheckLevelLock();
    void LoadnextLevel();
    void DoubleCoins();
    void FetchandCheckRewarded();

    // A battle has one result: once the win or the loss sequence has begun, neither begins
    // again (one collision can destroy the last enemy and the player's car together).
    bool resultStarted() const { return resultStarted_; }

private:
    friend class GameManager;    // starts the win sequence on the last kill
    friend class HealthManager;  // starts the loss sequence when the player's car is destroyed

    Routine LevelComplete();
    Routine LevelFail();
    // Starts LevelComplete or LevelFail unless a result already began.
    void BeginResult(bool won);
    // A figure on the HUD or a result panel, in decimal digits.
    static void SetNumber(const Ref<Text>& text, int value);
    static void Load(SceneId scene);
    // A rewarded ad paid its coins: the win panel shows the doubled total.
    void OnCoinsRewarded(int coins) override;

    Ref<SoundManager> soundManager;
    Ref<MusicManager> musicManager;
    bool resultStarted_ = false;
};

}  // namespace ry
