#include "ads/AdsInappManager.h"

namespace ry {

// No network is wired yet: these are reached only once an instance exists.
void AdsInappManager::ShowBanner() {}
void AdsInappManager::HideBanner() {}
void AdsInappManager::ShowInterstitial() {}
void AdsInappManager::MoreGames() {}
void AdsInappManager::RateUs() {}
void AdsInappManager::PrivacyPolicy() {}
void AdsInappManager::FetchAndCheckRewardedAd(std::string) {}

}  // namespace ry
