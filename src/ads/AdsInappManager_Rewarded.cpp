// Rewarded ads: the AdMob rewarded ad, the Ebrin Ads placement and the Audience Network video,
// the 5-second wait under the loading image, the no-ad-available image, and the reward itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/AdsInappManager.h"
#include "ads/CoinsRewardListener.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "progress/Counters.h"
#include "progress/Keys.h"

namespace ry {
namespace {

constexpr int kRewardCoins = 1000;
constexpr float kRewardedWaitSeconds = 5.0f;
constexpr float kNoAdImageSeconds = 1.5f;


}  // namespace

bool AdsInappManager::isAdmobRewardedAdAvailable() const {
    return rewardedAd && rewardedAd->IsLoaded();
}

bool AdsInappManager::IsRewardedAvailable() const {
    return isAdmobRewardedAdAvailable() || isEbrinAdsRewardedLoaded;
}

void AdsInappManager::FetchAndCheckRewardedAd(std::string rewardID) {
    if (isAdmobRewardedAdAvailable()) {
        ShowRewardedAd(rewardID);
        return;
    }
    if (!isLoadingRewarded && isAdmobInitialized) RequestAdmobRewardedAd();
    ChecEbrinRewardedORWait(rewardID);
}

void AdsInappManager::ChecEbrinRewardedORWait(std::string rewardID) {
    if (isEbrinAdsRewardedLoaded || isFacebookRewardedLoaded) {
        ShowRewardedAd(rewardID);
        return;
    }
    if (!isWaitingForRewarded) StartCoroutine(Wait5SecondsForRewardedAd(rewardID));
}

Routine AdsInappManager::Wait5SecondsForRewardedAd(std::string s) {
    isWaitingForRewarded = true;
    co_await WaitForSeconds{kRewardedWaitSeconds};
    isWaitingForRewarded = false;
    // A loaded Ebrin placement counts too: the no-ad image never covers an ad that is ready.
    if (isAdmobRewardedAdAvailable() || isFacebookRewardedLoaded || isEbrinAdsRewardedLoaded) {
        ShowRewardedAd(s);
        co_return;
    }
    isWaitingForNoAdAvailable = true;
    co_await WaitForSeconds{kNoAdImageSeconds};
    isWaitingForNoAdAvailable = false;
}

void AdsInappManager::ShowRewardedAd(std::string s) {
    sName = s;
    if (isAdmobRewardedAdAvailable()) {
        rewardedAd->Show();
        showAppOpenAd = false;
    } else if (isEbrinAdsRewardedLoaded) {
        EbrinSdk().Show(ebrinAdsRewardedId, this);
        showAppOpenAd = false;
    } else if (isFacebookRewardedLoaded) {
        ShowFacebookRewarded();
    } else {
        StartCoroutine(PermitAppOpenAdShow());
    }
}

void AdsInappManager::ShowFacebookRewarded() {
    if (isFacebookRewardedLoaded) {
        facebook_rewarded->Show();
        isFacebookRewardedLoaded = false;
    } else {
        LoadFacebookRewarded();
    }
}

void AdsInappManager::RequestAdmobRewardedAd() {
    if (isAdmobRewardedAdAvailable()) return;
    isLoadingRewarded = true;
    rewardedAd = AdMobSdk().CreateRewardedAd(admobRewardedID);
    rewardedAd->onUserEarnedReward = Callback(&AdsInappManager::HandleUserEarnedReward);
    rewardedAd->onClosed = Callback(&AdsInappManager::HandleRewardedAdClosed);
    rewardedAd->onFailedToLoad = Callback(&AdsInappManager::RewardedAd1FailedToLoad);
    rewardedAd->onLoaded = Callback(&AdsInappManager::RewardedAdLoaded);
    rewardedAd->LoadAd(admob::AdRequest{});
}

void AdsInappManager::CheckAdmobRewarded() {
    if (isAdmobInitialized && !isLoadingRewarded) RequestAdmobRewardedAd();
}

void AdsInappManager::RewardedAdLoaded() {
    isLoadingRewarded = false;
}

void AdsInappManager::RewardedAd1FailedToLoad(admob::AdError) {
    isLoadingRewarded = false;
    LoadFacebookRewarded();
}

void AdsInappManager::HandleUserEarnedReward(admob::Reward) {
    userGrantedReward = true;
}

void AdsInappManager::HandleRewardedAdClosed() {
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    RequestAdmobRewardedAd();
}

void AdsInappManager::LoadFacebookRewarded() {
    if (!AudienceSdk().IsInitialized() || isFacebookRewardedLoaded || isFacebookRewardedLoading)
        return;
    facebook_rewarded = AudienceSdk().CreateRewardedVideoAd(facebookRewardedID);
    facebook_rewarded->Register(gameObject());
    facebook_rewarded->onLoad = [this] {
        isFacebookRewardedLoaded = true;
        isFacebookRewardedLoading = false;
        didFacebookRewardedClosed = false;
    };
    facebook_rewarded->onError = [this](const std::string&) {
        isFacebookRewardedLoaded = false;
        isFacebookRewardedLoading = false;
    };
    facebook_rewarded->onImpression = [] {};
    facebook_rewarded->onClick = [] {};
    facebook_rewarded->onSucceed = [] {};
    facebook_rewarded->onFail = [] {};
    facebook_rewarded->onActivityDestroyed = [] {};
    facebook_rewarded->onClose = [this] {
        isFacebookRewardedLoaded = false;
        isFacebookRewardedLoading = false;
        didFacebookRewardedClosed = true;
        if (facebook_rewarded) facebook_rewarded->Dispose();
        userGrantedReward = true;
        RequestAdmobRewardedAd();
    };
    isFacebookRewardedLoading = true;
    facebook_rewarded->LoadAd();
}

void AdsInappManager::GetReward() {
    if (sName != keys::kCoinsRewardId) return;
    AddToInt(gameObject().engine().prefs(), keys::PlayerCurrentCoins, kRewardCoins);
    // The coins are stored before anything shows them; outside a battle nobody listens.
    CoinsRewardListener::Notify(kRewardCoins);
}

}  // namespace ry
