#pragma once
// The menu's seven-reward daily calendar: one reward a claim, the next one only after the
// waiting period since the last claim has passed, however long the player stayed away.
// Progress lives in "RewardDay" and "LastClaim"; the clock is the device's (UTC seconds).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace ry {

class Button;
class GameObject;
class MenuManager;
class Text;

class DailyReward : public Component {
public:
    enum class TimeFrame : std::int32_t { Hours = 0, Minutes = 1, Seconds = 2 };
    enum class IndicatorType : std::int32_t {
        Sprite = 0,
        Color = 1,
        Interactible = 2,
        EnableObject = 3
    };

    // The calendar of the scene; the static panel operations act on it.
    static inline DailyReward* i = nullptr;

    // One marker and one button per reward, index 0..6.
    std::vector<Ref<GameObject>> collectedObjects;
    std::vector<Ref<Button>> rewardButtons;
    std::string activeSprite;
    std::string claimedSprite;
    std::string lockedSprite;
    std::string nextToBeUnlockedSprite;
    Color activeColor{0, 0, 0, 0};
    Color claimedColor{0, 0, 0, 0};
    Color lockedColor{0, 0, 0, 0};
    Color nextToBeUnlockedColor{0, 0, 0, 0};
    Ref<GameObject> claimButton;
    Ref<GameObject> closeButton;
    Ref<GameObject> dailyRewardPanel;
    Ref<GameObject> rewardPopup;
    Ref<Text> description;
    TimeFrame selectTimeFrame = TimeFrame::Hours;
    IndicatorType selectIndicatorType = IndicatorType::Sprite;
    // The waiting period, in units of selectTimeFrame.
    std::int32_t time = 0;
    // The next reward, 0..6, or 7 once all are claimed. What the scene gives it decides only
    // whether the menu's RewardedCloseButton is hidden at start; the store replaces it then.
    std::int32_t day = 0;
    bool autoOpenIfAvailable = true;
    bool shiningSlideOnAvailable = false;

    static constexpr std::int32_t kLastDay = 6;
    // How often the open menu looks again whether the next reward has fallen due, in real
    // seconds: a player who leaves the menu up overnight is offered it in the morning.
    static constexpr double kRecheckSeconds = 60;

    void Start() override;  // the scene-start sequence
    void OnDestroy() override;
    // Back from the background: a reward may have fallen due while the game was away.
    void OnApplicationPause(bool paused) override;

    void ClaimReward();
    void ClosePanel();
    void RewardPopupPanel();
    static void ShowDailyRewardPanel();
    static void HideDailyRewardPanel();
    void SetUpTime(int nextDay);

    bool rewardAvailable() const { return isRewardAvailable; }

private:
    void CheckReward();
    // Whether the waiting period since "LastClaim" has passed; nothing when the stored time
    // is not a decimal integer (a store edited from outside).
    std::optional<bool> CheckTimeDifference() const;
    void ActivateReward();
    // Offers the next reward once its period has passed since the scene started waiting;
    // opens the calendar by itself only over the bare main menu.
    void Recheck();
    Routine WatchForReward();
    void GetDisplay();
    // Pays reward `day` (0..6) with its save and returns the popup's message.
    std::string_view PayReward(MenuManager* menu);

    bool isRewardAvailable = false;
};

}  // namespace ry
