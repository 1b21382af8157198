#pragma once
// Every key of the saved progress, with its kind and the default its readers pass, and the
// values that carry a fixed meaning across keys. Game code names keys only through these
// constants, so a misspelt key cannot silently start a second, always-default setting.
// Several keys are misspelt on purpose ("VehileUnlocked", "AchievmentComp", "UnlockedAlCars"):
// they are what shipped builds have on players' devices.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ry {

namespace keys {

// Selection and scene hand-over.
inline constexpr std::string_view CurrentMode = "CurrentMode";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view CurrentCar = "CurrentCar";
inline constexpr std::string_view menuStart = "menuStart";
inline constexpr std::string_view VehileUnlocked = "VehileUnlocked";
inline constexpr std::string_view PanelName = "PanelName";

// Progress and counters.
inline constexpr std::string_view LevelUnlocked = "LevelUnlocked";
inline constexpr std::string_view LevelUnlockedWhirlPool = "LevelUnlockedWhirlPool";
inline constexpr std::string_view ModeUnlocked = "ModeUnlocked";
inline constexpr std::string_view LevelCompleteCounter = "LevelCompleteCounter";
inline constexpr std::string_view KillsCount = "KillsCount";
inline constexpr std::string_view PickedCrate = "PickedCrate";

// Coins and garage.
inline constexpr std::string_view PlayerCurrentCoins = "PlayerCurrentCoins";
inline constexpr std::string_view CarPrefix = "Car";
inline constexpr std::string_view CarRocketPrefix = "CarRocket";
inline constexpr std::string_view UnlockedAlCars = "UnlockedAlCars";
inline constexpr std::string_view checkAchievement = "checkAchievement";

// Achievements and profile.
inline constexpr std::string_view FirstAchievementClaim = "FirstAchievementClaim";
inline constexpr std::string_view SecondAchievementClaim = "SecondAchievementClaim";
inline constexpr std::string_view ThirdAchievementClaim = "ThirdAchievementClaim";
inline constexpr std::string_view FourthAchievementClaim = "FourthAchievementClaim";
inline constexpr std::string_view AchievmentComp = "AchievmentComp";
inline constexpr std::string_view TickCheck0 = "TickCheck0";
inline constexpr std::string_view TickCheck1 = "TickCheck1";
inline constexpr std::string_view TickCheck2 = "TickCheck2";
inline constexpr std::string_view TickCheck3 = "TickCheck3";
inline constexpr std::string_view SaveName = "SaveName";
inline constexpr std::string_view ToggleSet = "ToggleSet";

// Settings.
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view AudioVolume = "AudioVolume";
// The player's last answer on the consent panel (or in the settings): the panel shows it
// chosen when it opens at the next launch, and the settings show it.
inline constexpr std::string_view AdsConsent = "AdsConsent";
// 0 Low, 1 Medium, 2 High; absent (or anything else) picks by the device's memory.
inline constexpr std::string_view GraphicsQuality = "GraphicsQuality";

// Daily reward and the menu's rewarded-close button.
inline constexpr std::string_view RewardDay = "RewardDay";
// Readers test HasKey first: an absent claim time means "never claimed", not time 0.
inline constexpr std::string_view LastClaim = "LastClaim";
inline constexpr std::string_view RewardedClose = "RewardedClose";

// Cross-promotion. Besides this key, each promoted app has an integer mark of its own, default
// 0: this prefix followed by the app's identifier as downloaded. No other key starts with it
// (none holds a colon), so no line of a downloaded list can name one of the game's keys.
inline constexpr std::string_view GameToShow = "GameToShow";
inline constexpr std::string_view PromoMarkPrefix = "promo:";

// Values of "PanelName": the last menu panel entered.
inline constexpr std::string_view kPanelMenu = "Menu";
inline constexpr std::string_view kPanelLevelSelect = "LevelSelect";
inline constexpr std::string_view kPanelModeSelection = "ModeSelection";
inline constexpr std::string_view kPanelPLayerSelection = "PLayerSelection";

// A car or launcher key holding exactly this is owned; any other value is not.
inline constexpr std::int32_t kUnlockMarker = 1001;
// "PickedCrate" and "UnlockedAlCars" count as set only at exactly this value.
inline constexpr std::int32_t kFlagSet = 10;
// The one reward id handed to rewarded ads: the coins of the double-coins button.
inline constexpr std::string_view kCoinsRewardId = PlayerCurrentCoins;
// Both volumes start at full until the settings sliders are first moved.
inline constexpr float kDefaultVolume = 1.0f;
// Values of "AdsConsent".
inline constexpr std::int32_t kConsentNotAnswered = 0;
inline constexpr std::int32_t kConsentGiven = 1;    // personalised ads
inline constexpr std::int32_t kConsentRefused = 2;  // ads that use no personal data
// "GraphicsQuality" until the player picks one: the device decides.
inline constexpr std::int32_t kGraphicsByDevice = -1;

// "Car3", "CarRocket3": the index in decimal, no leading zeros.
std::string Car(int index);
std::string CarRocket(int index);
// The key of a promoted app's mark.
std::string PromoMark(std::string_view identifier);

enum class KeyKind { Int, Float, String };

// The default a reader of the key passes; alternatives in the order of KeyKind.
using KeyDefault = std::variant<std::int32_t, float, std::string_view>;

struct KeySpec {
    std::string_view name;
    KeyKind kind;
    KeyDefault defaultValue;
};

// Every key with a fixed name.
inline constexpr std::array kCatalogue{
    KeySpec{CurrentMode, KeyKind::Int, std::int32_t{0}},
    KeySpec{CurrentLevel, KeyKind::Int, std::int32_t{0}},
    KeySpec{CurrentCar, KeyKind::Int, std::int32_t{0}},
    KeySpec{menuStart, KeyKind::Int, std::int32_t{0}},
    KeySpec{VehileUnlocked, KeyKind::Int, std::int32_t{0}},
    KeySpec{PanelName, KeyKind::String, std::string_view{}},
    KeySpec{LevelUnlocked, KeyKind::Int, std::int32_t{0}},
    KeySpec{LevelUnlockedWhirlPool, KeyKind::Int, std::int32_t{0}},
    KeySpec{ModeUnlocked, KeyKind::Int, std::int32_t{0}},
    KeySpec{LevelCompleteCounter, KeyKind::Int, std::int32_t{0}},
    KeySpec{KillsCount, KeyKind::Int, std::int32_t{0}},
    KeySpec{PickedCrate, KeyKind::Int, std::int32_t{0}},
    KeySpec{PlayerCurrentCoins, KeyKind::Int, std::int32_t{0}},
    KeySpec{UnlockedAlCars, KeyKind::Int, std::int32_t{0}},
    KeySpec{checkAchievement, KeyKind::Int, std::int32_t{0}},
    KeySpec{FirstAchievementClaim, KeyKind::Int, std::int32_t{0}},
    KeySpec{SecondAchievementClaim, KeyKind::Int, std::int32_t{0}},
    KeySpec{ThirdAchievementClaim, KeyKind::Int, std::int32_t{0}},
    KeySpec{FourthAchievementClaim, KeyKind::Int, std::int32_t{0}},
    KeySpec{AchievmentComp, KeyKind::Int, std::int32_t{0}},
    KeySpec{TickCheck0, KeyKind::Int, std::int32_t{0}},
    KeySpec{TickCheck1, KeyKind::Int, std::int32_t{0}},
    KeySpec{TickCheck2, KeyKind::Int, std::int32_t{0}},
    KeySpec{TickCheck3, KeyKind::Int, std::int32_t{0}},
    KeySpec{SaveName, KeyKind::String, std::string_view{}},
    KeySpec{ToggleSet, KeyKind::Int, std::int32_t{0}},
    KeySpec{MusicVolume, KeyKind::Float, kDefaultVolume},
    KeySpec{AudioVolume, KeyKind::Float, kDefaultVolume},
    KeySpec{AdsConsent, KeyKind::Int, kConsentNotAnswered},
    KeySpec{GraphicsQuality, KeyKind::Int, kGraphicsByDevice},
    KeySpec{RewardDay, KeyKind::Int, std::int32_t{0}},
    KeySpec{LastClaim, KeyKind::String, std::string_view{}},
    KeySpec{RewardedClose, KeyKind::Int, std::int32_t{0}},
    KeySpec{GameToShow, KeyKind::Int, std::int32_t{0}},
};

// The per-car keys: the prefix followed by a car index, 0 to kCarCount - 1.
inline constexpr std::array kPerCarCatalogue{
    KeySpec{CarPrefix, KeyKind::Int, std::int32_t{0}},
    KeySpec{CarRocketPrefix, KeyKind::Int, std::int32_t{0}},
};

// The promoted apps' marks: the prefix followed by an app identifier.
inline constexpr std::array kPerAppCatalogue{
    KeySpec{PromoMarkPrefix, KeyKind::Int, std::int32_t{0}},
};

namespace detail {
template <std::size_t N>
constexpr bool KindsMatchDefaults(const std::array<KeySpec, N>& entries) {
    for (const KeySpec& entry : entries) {
        if (static_cast<std::size_t>(entry.kind) != entry.defaultValue.index()) return false;
    }
    return true;
}
template <std::size_t N>
constexpr bool NoneInPromoMarks(const std::array<KeySpec, N>& entries) {
    for (const KeySpec& entry : entries)
        if (entry.name.starts_with(PromoMarkPrefix)) return false;
    return true;
}
}  // namespace detail

static_assert(detail::KindsMatchDefaults(kCatalogue));
static_assert(detail::KindsMatchDefaults(kPerCarCatalogue));
static_assert(detail::KindsMatchDefaults(kPerAppCatalogue));
// A mark can never be one of the game's keys.
static_assert(detail::NoneInPromoMarks(kCatalogue));
static_assert(detail::NoneInPromoMarks(kPerCarCatalogue));

}  // namespace keys
}  // namespace ry
