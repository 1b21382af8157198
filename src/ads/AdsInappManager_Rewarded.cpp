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

bool AdsInappManager::CanAskForRewarded() const {
    return !isWaitingForRewarded && !isWaitingForNoAdAvailable && CanShowFullScreen();
}

bool AdsInappManager::RewardPanelLeft() const {
    return rewardAskedFromPanel_ && (!rewardPanel_ || !rewardPanel_->activeInHierarchy());
}

void AdsInappManager::CancelRewardedWait() {
    ++rewardedWait_;
    isWaitingForRewarded = false;
    isWaitingForNoAdAvailable = false;
}

void AdsInappManager::FetchAndCheckRewardedAd(std::string rewardID, GameObject* panel) {
    // A press while a request waits or an ad is up would be a second ad and a second reward.
    if (!CanAskForRewarded()) return;
    rewardPanel_ = panel;
    rewardAskedFromPanel_ = panel != nullptr;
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
    // One wait at a time: a second request during the wait starts no coroutine, and the ad shown
    // at the end carries the first request's id.
    if (!isWaitingForRewarded) StartCoroutine(Wait5SecondsForRewardedAd(rewardID));
}

Routine AdsInappManager::Wait5SecondsForRewardedAd(std::string s) {
    const std::uint64_t wait = rewardedWait_;
    isWaitingForRewarded = true;
    co_await WaitForSeconds{kRewardedWaitSeconds};
    // Left with its panel: the player is elsewhere now, and nothing of it may show there.
    if (wait != rewardedWait_) co_return;
    if (RewardPanelLeft()) {
        CancelRewardedWait();
        co_return;
    }
    isWaitingForRewarded = false;
    // A loaded Ebrin placement counts too: the no-ad image never covers an ad that is ready.
    if (isAdmobRewardedAdAvailable() || isFacebookRewardedLoaded || isEbrinAdsRewardedLoaded) {
        ShowRewardedAd(s);
        co_return;
    }
    isWaitingForNoAdAvailable = true;
    co_await WaitForSeconds{kNoAdImageSeconds};
    if (wait != rewardedWait_) co_return;
    isWaitingForNoAdAvailable = false;
}

void AdsInappManager::ShowRewardedAd(std::string s) {
    if (!CanShowFullScreen()) return;
    sName = s;
    if (isAdmobRewardedAdAvailable()) {
        FullScreenShown(Source::AdmobRewarded, rewardedAd.get());
        rewardedAd->Show();
        showAppOpenAd = false;
    } else if (isEbrinAdsRewardedLoaded) {
        FullScreenShown(Source::EbrinRewarded);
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
        FullScreenShown(Source::AudienceRewarded, facebook_rewarded.get());
        facebook_rewarded->Show();
        isFacebookRewardedLoaded = false;
    } else {
        LoadFacebookRewarded();
    }
}

void AdsInappManager::RequestAdmobRewardedAd() {
    if (isAdmobRewardedAdAvailable() || OnScreen(rewardedAd.get())) return;
    isLoadingRewarded = true;
    rewardedAd = AdMobSdk().CreateRewardedAd(admobRewardedID);
    rewardedAd->onUserEarnedReward = Callback(&AdsInappManager::HandleUserEarnedReward);
    rewardedAd->onClosed = Callback(&AdsInappManager::HandleRewardedAdClosed);
    rewardedAd->onFailedToLoad = Callback(&AdsInappManager::RewardedAd1FailedToLoad);
    rewardedAd->onLoaded = Callback(&AdsInappManager::RewardedAdLoaded);
    rewardedAd->onFailedToPresent = [self = Ref<Component>(this), this](const admob::AdError&) {
        if (self && onScreen_ == Source::AdmobRewarded) FullScreenEnded();
    };
    rewardedAd->LoadAd(admob::AdRequest{});
}

void AdsInappManager::CheckAdmobRewarded() {
    if (isAdmobInitialized && !isLoadingRewarded) RequestAdmobRewardedAd();
}

void AdsInappManager::RewardedAdLoaded() {
    isLoadingRewarded = false;
}

// The Audience Network video is requested only after AdMob has failed. The AdMob flag is lowered
// first so that a later call can try again.
void AdsInappManager::RewardedAd1FailedToLoad(admob::AdError) {
    isLoadingRewarded = false;
    LoadFacebookRewarded();
}

// Only records that the reward was earned; the coins themselves are added in GetReward.
void AdsInappManager::HandleUserEarnedReward(admob::Reward) {
    userGrantedReward = true;
}

void AdsInappManager::HandleRewardedAdClosed() {
    if (onScreen_ == Source::AdmobRewarded) FullScreenEnded();
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    RequestAdmobRewardedAd();
}

void AdsInappManager::LoadFacebookRewarded() {
    if (!AudienceSdk().IsInitialized() || isFacebookRewardedLoaded || isFacebookRewardedLoading ||
        OnScreen(facebook_rewarded.get()))
        return;
    facebook_rewarded = AudienceSdk().CreateRewardedVideoAd(facebookRewardedID);
    facebook_rewarded->Register(gameObject());
    facebook_rewarded->onLoad = [this] {
        isFacebookRewardedLoaded = true;
        isFacebookRewardedLoading = false;
        didFacebookRewardedClosed = false;
    };
    facebook_rewarded->onError = [this](const std::string&) {
        if (onScreen_ == Source::AudienceRewarded) FullScreenEnded();
        isFacebookRewardedLoaded = false;
        isFacebookRewardedLoading = false;
    };
    facebook_rewarded->onImpression = [] {};
    facebook_rewarded->onClick = [] {};
    // The network's word that the video was watched to the end: the only one that pays, as
    // with the other two networks; a skip or an early close earns nothing.
    facebook_rewarded->onSucceed = [this] { userGrantedReward = true; };
    facebook_rewarded->onFail = [] {};
    facebook_rewarded->onActivityDestroyed = [this] {
        if (onScreen_ == Source::AudienceRewarded) FullScreenEnded();
    };
    facebook_rewarded->onClose = [this] {
        if (onScreen_ == Source::AudienceRewarded) FullScreenEnded();
        isFacebookRewardedLoaded = false;
        isFacebookRewardedLoading = false;
        didFacebookRewardedClosed = true;
        if (facebook_rewarded) facebook_rewarded->Dispose();
        RequestAdmobRewardedAd();
    };
    isFacebookRewardedLoading = true;
    facebook_rewarded->LoadAd();
}

void AdsInappManager::GetReward() {
    // An ad that ends after the player left the panel it was asked from pays nothing: that
    // panel's reward is gone with it, and another panel's button is not this ad's.
    if (RewardPanelLeft()) return;
    if (sName != keys::kCoinsRewardId) return;
    AddToInt(gameObject().engine().prefs(), keys::PlayerCurrentCoins, kRewardCoins);
    // The coins are stored before anything shows them; outside a battle nobody listens.
    CoinsRewardListener::Notify(kRewardCoins);
}

}  // namespace ry
