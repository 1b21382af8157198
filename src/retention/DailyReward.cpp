#include "retention/DailyReward.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "ads/AdsInappManager.h"
#include "audio/SoundManager.h"
#include "crosspromo/CrossPromo.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/fx/ShineEffect.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/Counters.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "progress/Texts.h"
#include "retention/Rating.h"

namespace ry {
namespace {

// The scene's sound player, looked up at each press: the panel may be used before the
// calendar's own start, and the static operations have no start of their own.
void Click() {
    if (auto* sound = FindObjectOfType<SoundManager>()) sound->ButtonSoundClip();
}

// The banner and the promotion icon would sit over the calendar: they go while it is open,
// however it opened, and come back when it closes.
void MenuExtras(bool show) {
    if (show) {
        if (AdsInappManager::instance) AdsInappManager::instance->ShowBanner();
        CrossPromo::ShowCrossPromotionIcon();
    } else {
        if (AdsInappManager::instance) AdsInappManager::instance->HideBanner();
        CrossPromo::HideCrossPromotionIcon();
    }
}

// A store edited from outside may hold any number; above the range reads as finished, below
// it as the first reward, so no index ever leaves the seven buttons.
std::int32_t StoredDay() {
    return std::clamp(Prefs().GetInt(keys::RewardDay, 0), 0, DailyReward::kLastDay + 1);
}

// The whole text as a signed decimal integer, as SetUpTime writes it.
std::optional<std::int64_t> ParseSeconds(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

template <class T>
T* At(const std::vector<Ref<T>>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

Image* ImageOf(const std::vector<Ref<Button>>& buttons, std::int32_t index) {
    Button* b = At(buttons, index);
    return b ? b->gameObject().GetComponent<Image>() : nullptr;
}

void SetSprite(const std::vector<Ref<Button>>& buttons, std::int32_t index,
               const std::string& sprite) {
    if (Image* image = ImageOf(buttons, index)) image->sprite = sprite;
}

void SetColor(const std::vector<Ref<Button>>& buttons, std::int32_t index, Color color) {
    if (Image* image = ImageOf(buttons, index)) image->color = color;
}

void SetShine(const std::vector<Ref<Button>>& buttons, std::int32_t index, bool on) {
    if (Button* b = At(buttons, index))
        if (auto* shine = b->gameObject().GetComponent<ShineEffect>()) shine->SetEnabled(on);
}

// The star prompt over the menu: the calendar does not open over it by itself.
bool PromptShows() {
    const Rating* prompt = FindObjectOfType<Rating>();
    return prompt && prompt->rateUs && prompt->rateUs->activeInHierarchy();
}

bool OwnsCar(MenuManager* menu, int car) {
    if (Prefs().GetInt(keys::Car(car), 0) == keys::kUnlockMarker) return true;
    VehicleManager* shown = menu ? At(menu->Cars, car) : nullptr;
    return shown && shown->isUnlocked;
}

struct CoinReward {
    std::int32_t day;
    std::int32_t coins;
    std::string_view message;
};
constexpr CoinReward kCoinRewards[] = {
    {0, 500, texts::Earned500Coins},   {1, 1000, texts::Earned1000Coins},
    {3, 1500, texts::Earned1500Coins}, {4, 2000, texts::Earned2000Coins},
    {5, 2500, texts::Earned2500Coins},
};
constexpr std::int32_t kModeDay = 2;
// Paid on the seventh day instead of a car once the player owns all five.
constexpr std::int32_t kAllCarsOwnedCoins = 2500;

}  // namespace

void DailyReward::Start() {
    if (!i) i = this;
    MenuManager* menu = FindObjectOfType<MenuManager>();
    if (day <= kLastDay && menu) SetActive(menu->RewardedCloseButton, false);
    day = StoredDay();
    CheckReward();
    StartCoroutine(WatchForReward());
}

void DailyReward::OnApplicationPause(bool paused) {
    if (!paused) Recheck();
}

Routine DailyReward::WatchForReward() {
    for (;;) {
        co_await WaitForSecondsRealtime{kRecheckSeconds};
        Recheck();
    }
}

void DailyReward::Recheck() {
    if (isRewardAvailable) return;
    day = StoredDay();
    if (day > kLastDay) return;
    if (Prefs().HasKey(keys::LastClaim)) {
        const std::optional<bool> passed = CheckTimeDifference();
        if (!passed || !*passed) return;
    }
    ActivateReward();
    if (!autoOpenIfAvailable || (dailyRewardPanel && dailyRewardPanel->activeSelf())) return;
    const MenuManager* menu = FindObjectOfType<MenuManager>();
    if (menu && menu->MainMenuShowsAlone() && !PromptShows()) {
        SetActive(dailyRewardPanel, true);
        MenuExtras(false);
    }
}

void DailyReward::OnDestroy() {
    if (i == this) i = nullptr;
}

void DailyReward::CheckReward() {
    if (Prefs().HasKey(keys::LastClaim)) {
        const std::optional<bool> passed = CheckTimeDifference();
        // An unreadable claim time leaves the panel as the scene made it.
        if (!passed) return;
        if (!*passed) {
            isRewardAvailable = false;
            GetDisplay();
            SetActive(claimButton, false);
            SetActive(closeButton, true);
            return;
        }
    }
    ActivateReward();
    if (autoOpenIfAvailable && day <= kLastDay) {
        SetActive(dailyRewardPanel, true);
        MenuExtras(false);
    }
}

// Hours and minutes count boundaries of whole hours and minutes since the epoch, not elapsed
// time: a claim at 10:59:59 is a claim in the tenth hour.
std::optional<bool> DailyReward::CheckTimeDifference() const {
    const std::optional<std::int64_t> last = ParseSeconds(Prefs().GetString(keys::LastClaim));
    if (!last) return std::nullopt;
    const std::int64_t now = GetDevice().Now();
    // Wide enough that no stored time, however far out, overflows the sum.
    const __int128 period = time;
    switch (selectTimeFrame) {
        case TimeFrame::Hours:
            return static_cast<__int128>(now / 3600) >= *last / 3600 + period;
        case TimeFrame::Minutes:
            return static_cast<__int128>(now / 60) > *last / 60 + period;
        case TimeFrame::Seconds:
            return static_cast<__int128>(now) > static_cast<__int128>(*last) + period;
    }
    return false;
}

void DailyReward::ActivateReward() {
    if (day > kLastDay) return;
    isRewardAvailable = true;
    SetActive(claimButton, true);
    SetActive(closeButton, false);
    GetDisplay();
}

void DailyReward::GetDisplay() {
    const std::int32_t count = static_cast<std::int32_t>(rewardButtons.size());
    const bool current = day >= 0 && day <= kLastDay;
    // Whatever the look, the day that is due is pressed to claim it and the others are no
    // buttons at all.
    for (const Ref<Button>& button : rewardButtons)
        if (button) button->interactable = false;
    if (current && isRewardAvailable)
        if (Button* b = At(rewardButtons, day)) b->interactable = true;
    switch (selectIndicatorType) {
        case IndicatorType::Sprite:
            for (std::int32_t b = 0; b < count; ++b)
                SetSprite(rewardButtons, b, b < day ? claimedSprite : lockedSprite);
            if (current)
                SetSprite(rewardButtons, day,
                          isRewardAvailable ? activeSprite : nextToBeUnlockedSprite);
            break;
        case IndicatorType::Color:
            for (std::int32_t b = 0; b < count; ++b)
                SetColor(rewardButtons, b, b < day ? claimedColor : lockedColor);
            if (current) {
                if (isRewardAvailable) {
                    SetColor(rewardButtons, day, activeColor);
                } else {
                    SetColor(rewardButtons, day, claimedColor);
                    const std::int32_t stored = StoredDay();
                    if (stored <= kLastDay) SetColor(rewardButtons, stored, nextToBeUnlockedColor);
                }
            }
            break;
        case IndicatorType::Interactible:
            break;
        case IndicatorType::EnableObject: {
            for (const Ref<GameObject>& marker : collectedObjects) SetActive(marker, false);
            const std::int32_t stored = StoredDay();
            for (std::int32_t m = 0; m < stored; ++m) {
                if (GameObject* marker = At(collectedObjects, m)) marker->SetActive(true);
            }
            break;
        }
    }
    // Also after the last claim, so the seventh button does not keep shining once claimed.
    if (shiningSlideOnAvailable) {
        for (std::int32_t b = 0; b < count; ++b) SetShine(rewardButtons, b, false);
        if (current && isRewardAvailable) SetShine(rewardButtons, day, true);
    }
}

void DailyReward::ClaimReward() {
    Click();
    SetActive(claimButton, false);
    SetActive(closeButton, true);

    MenuManager* menu = FindObjectOfType<MenuManager>();
    const bool claimable = day >= 0 && day <= kLastDay;
    if (claimable) {
        const std::string_view message = PayReward(menu);
        if (description) description->SetText(std::string(message));
        SetActive(rewardPopup, true);
        if (day == kLastDay) Prefs().SetInt(keys::RewardedClose, 1);
    }

    if (menu) menu->RefreshCoinsText();
    if (claimable) {
        SetUpTime(day + 1);
        // The buttons show what was just stored: the claimed day as claimed, the next one
        // as waiting.
        day += 1;
        isRewardAvailable = false;
    }
    GetDisplay();
    isRewardAvailable = false;
}

std::string_view DailyReward::PayReward(MenuManager* menu) {
    for (const CoinReward& reward : kCoinRewards) {
        if (reward.day != day) continue;
        AddToInt(Prefs(), keys::PlayerCurrentCoins, reward.coins);
        Prefs().Save();
        return reward.message;
    }
    if (day == kModeDay) {
        Prefs().SetInt(keys::ModeUnlocked, 1);
        Prefs().SetInt(keys::AchievmentComp, 1);
        Prefs().Save();
        if (menu) {
            menu->CheckingAcheivement();
            menu->ModeUnlocked();
        }
        return texts::UnlockedNewMode;
    }

    // The seventh day: a car the player does not own yet, drawn evenly, or coins once all
    // five are owned, so the popup never announces an unlock that did not happen.
    std::vector<int> notOwned;
    for (int car = 0; car < kCarCount; ++car)
        if (!OwnsCar(menu, car)) notOwned.push_back(car);
    if (notOwned.empty()) {
        AddToInt(Prefs(), keys::PlayerCurrentCoins, kAllCarsOwnedCoins);
        Prefs().Save();
        return texts::Earned2500Coins;
    }
    const int r =
        notOwned[static_cast<std::size_t>(Random::Range(0, static_cast<int>(notOwned.size())))];
    Prefs().SetInt(keys::Car(r), keys::kUnlockMarker);
    Prefs().Save();
    if (VehicleManager* car = menu ? At(menu->Cars, r) : nullptr) {
        car->isUnlocked = true;
        car->price = 0;
    }
    return texts::UnlockedNewTruck;
}

void DailyReward::SetUpTime(int nextDay) {
    Prefs().SetInt(keys::RewardDay, nextDay);
    Prefs().SetString(keys::LastClaim, std::to_string(GetDevice().Now()));
}

void DailyReward::ShowDailyRewardPanel() {
    Click();
    if (i) SetActive(i->dailyRewardPanel, true);
    MenuExtras(false);
}

void DailyReward::HideDailyRewardPanel() {
    Click();
    if (i) SetActive(i->dailyRewardPanel, false);
}

void DailyReward::ClosePanel() {
    Click();
    SetActive(dailyRewardPanel, false);
    MenuExtras(true);
}

void DailyReward::RewardPopupPanel() {
    Click();
    SetActive(rewardPopup, false);
    SetActive(closeButton, true);
    ClosePanel();
}

}  // namespace ry
