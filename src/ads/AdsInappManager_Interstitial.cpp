// Interstitials: AdMob slots 1, 2, 3, the Ebrin Ads placement and the Audience Network
// interstitial. Loading falls back slot 1 -> slot 2 -> Audience Network -> slot 3; showing
// picks slot 1, slot 2, Ebrin, Audience Network, slot 3, after half a second of real time
// under the loading image.
#include "ads/AdsInappManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ry {
namespace {

constexpr float kLoadingImageSeconds = 0.5f;

}  // namespace

bool AdsInappManager::Loaded(const std::unique_ptr<admob::InterstitialAd>& slot) {
    return slot && slot->IsLoaded();
}

// Each request moves one step past whatever is still loading. With nothing loaded, three calls in
// a row start slot 1, then slot 2, then the Audience Network interstitial. A loaded slot 1 ends
// the chain at once.
void AdsInappManager::RequestAdmobInterstitial() {
    if (Loaded(interstitial)) return;
    if (isInterstitial1Loading) {
        RequestAdmobInterstitial2();
        return;
    }
    RequestInterstitialSlot(1);
}

void AdsInappManager::RequestAdmobInterstitial2() {
    if (Loaded(interstitial2)) return;
    if (isInterstitial2Loading) {
        LoadFacebookInterstitial();
        return;
    }
    RequestInterstitialSlot(2);
}

// The last link: if slot 3 is loaded or loading there is nowhere further to fall back to, so the
// request simply ends.
void AdsInappManager::RequestAdmobInterstitial3() {
    if (Loaded(interstitial3) || isInterstitial3Loading) return;
    RequestInterstitialSlot(3);
}

void AdsInappManager::RequestInterstitialSlot(int slot) {
    // Gathers the members that belong to one slot. The first three are references, so writing
    // through them changes the manager's own fields. Any number other than 1 or 2 selects slot 3.
    struct Slot {
        bool& loading;
        std::unique_ptr<admob::InterstitialAd>& ad;
        const std::string& id;
        void (AdsInappManager::*failed)(admob::AdError);
        void (AdsInappManager::*loaded)();
        void (AdsInappManager::*closed)();
    };
    Slot s = slot == 1   ? Slot{isInterstitial1Loading,
                              interstitial,
                              admobInterstitialID1,
                              &AdsInappManager::Interstitial1FailedToLoad,
                              &AdsInappManager::Interstitial1Loaded,
                              &AdsInappManager::HandleOnAdClosed}
             : slot == 2 ? Slot{isInterstitial2Loading,
                                interstitial2,
                                admobInterstitialID2,
                                &AdsInappManager::Interstitial2FailedToLoad,
                                &AdsInappManager::Interstitial2Loaded,
                                &AdsInappManager::HandleOnAdClosed2}
                         : Slot{isInterstitial3Loading,
                                interstitial3,
                                admobInterstitialID3,
                                &AdsInappManager::Interstitial3FailedToLoad,
                                &AdsInappManager::Interstitial3Loaded,
                                &AdsInappManager::HandleOnAdClosed3};
    // Must come before the loading flag is raised. A flag raised without a load would have no
    // callback to lower it, and later requests would pass this slot by.
    if (OnScreen(s.ad.get())) return;
    s.loading = true;
    // The assignment destroys whatever ad the slot held before, together with its callbacks.
    s.ad = AdMobSdk().CreateInterstitialAd(s.id);
    s.ad->onFailedToLoad = Callback(s.failed);
    s.ad->onLoaded = Callback(s.loaded);
    s.ad->onClosed = Callback(s.closed);
    // Not in the chain's description, but an ad that never came on screen is off it again.
    s.ad->onFailedToPresent = [self = Ref<Component>(this), this](const admob::AdError&) {
        // The source is checked so that a late failure does not clear the mark of another
        // network's ad.
        if (self && onScreen_ == Source::AdmobInterstitial) FullScreenEnded();
    };
    s.ad->LoadAd(admob::AdRequest{});
}

void AdsInappManager::Interstitial1Loaded() {
    // Only the flag changes. Whether the ad can be shown is asked of the object itself, through
    // Loaded.
    isInterstitial1Loading = false;
}

void AdsInappManager::Interstitial1FailedToLoad(admob::AdError) {
    isInterstitial1Loading = false;
    RequestAdmobInterstitial2();
}

void AdsInappManager::Interstitial2Loaded() {
    isInterstitial2Loading = false;
}

void AdsInappManager::Interstitial2FailedToLoad(admob::AdError) {
    isInterstitial2Loading = false;
    LoadFacebookInterstitial();
}

void AdsInappManager::Interstitial3Loaded() {
    isInterstitial3Loading = false;
}

void AdsInappManager::Interstitial3FailedToLoad(admob::AdError) {
    // Nothing is retried from here; slot 3 gets its next chance when a later request comes down
    // the chain.
    isInterstitial3Loading = false;
}

void AdsInappManager::HandleOnAdClosed() {
    CloseInterstitial(interstitial);
}

void AdsInappManager::HandleOnAdClosed2() {
    CloseInterstitial(interstitial2);
}

void AdsInappManager::HandleOnAdClosed3() {
    CloseInterstitial(interstitial3);
}

// The slot is emptied before the new request, so the chain finds neither a loaded nor an on-screen
// ad in it. If slot 2 closes while slot 1 is loaded, the request stops at slot 1 and slot 2 stays
// empty for now.
void AdsInappManager::CloseInterstitial(std::unique_ptr<admob::InterstitialAd>& slot) {
    if (slot) slot->Destroy();
    slot.reset();
    if (onScreen_ == Source::AdmobInterstitial) FullScreenEnded();
    isDisplayingAd = false;
    // Whichever slot closed, the chain starts again from the first.
    RequestAdmobInterstitial();
    StartCoroutine(PermitAppOpenAdShow());
}

void AdsInappManager::LoadFacebookInterstitial() {
    // The on-screen test is needed besides the flags: ShowFacebookInterstitial lowers the loaded
    // flag at once, and a request during the ad would otherwise replace the object being shown.
    if (!AudienceSdk().IsInitialized() || isFacebookInterstitalLoading ||
        isFacebookInterstitialLoaded || OnScreen(facebook_interstital.get()))
        return;
    facebook_interstital = AudienceSdk().CreateInterstitialAd(facebookInterstitialID);
    facebook_interstital->Register(gameObject());
    facebook_interstital->onLoad = [this] {
        isFacebookInterstitialLoaded = true;
        isFacebookInterstitalLoading = false;
        didFacebookInterstitialClosed = false;
    };
    facebook_interstital->onError = [this](const std::string&) {
        // The ad on screen could not be presented: it is spent, and no load failed.
        if (onScreen_ == Source::AudienceInterstitial) {
            FullScreenEnded();
            return;
        }
        isFacebookInterstitialLoaded = false;
        isFacebookInterstitalLoading = false;
        // A failed load here is what leads to AdMob slot 3. The flags are lowered first, so a
        // later pass through the chain can try this network again.
        RequestAdmobInterstitial3();
    };
    facebook_interstital->onImpression = [] {};
    facebook_interstital->onClick = [] {};
    facebook_interstital->onClose = [this] {
        didFacebookInterstitialClosed = true;
        // The mark goes before the new request, because LoadFacebookInterstitial refuses to
        // replace an ad that is still marked as on screen.
        if (onScreen_ == Source::AudienceInterstitial) FullScreenEnded();
        if (facebook_interstital) facebook_interstital->Dispose();
        RequestAdmobInterstitial();
    };
    facebook_interstital->onActivityDestroyed = [this] {
        if (onScreen_ == Source::AudienceInterstitial) FullScreenEnded();
        RequestAdmobInterstitial();
    };
    isFacebookInterstitalLoading = true;
    facebook_interstital->LoadAd();
}

void AdsInappManager::ShowFacebookInterstitial() {
    if (!isFacebookInterstitialLoaded) return;
    FullScreenShown(Source::AudienceInterstitial, facebook_interstital.get());
    facebook_interstital->Show();
    // An ad is shown once. Lowering the flag keeps IsInterstitialReady from counting it again and
    // lets the next load through.
    isFacebookInterstitialLoaded = false;
}

bool AdsInappManager::IsInterstitialReady() const {
    // AdMob slots are asked directly, while the other two networks are known only by the flags
    // their callbacks keep.
    return Loaded(interstitial) || isEbrinAdsInterstitialLoaded || isFacebookInterstitialLoaded ||
           Loaded(interstitial2) || Loaded(interstitial3);
}

// Two separate holds: no battle finished yet, or too little time since the last ad. With an
// interval of 60 and an ad shown at 100, a request at 130 is held and one at 160 passes, as 60 <
// 60 is false. The starting value of -1 means none shown yet, and the >= 0 test keeps it from
// being taken for a time.
bool AdsInappManager::InterstitialGuardHolds() const {
    if (firstInterstitialAfterBattle && !battleFinished_) return true;
    return minInterstitialInterval > 0 && lastInterstitialShown_ >= 0 &&
           Time::unscaledTime() - lastInterstitialShown_ < minInterstitialInterval;
}

void AdsInappManager::ShowInterstitial() {
    if (InterstitialGuardHolds() || !CanShowFullScreen()) return;
    if (IsInterstitialReady()) {
        isDisplayingAd = true;
        // Nothing is marked as on screen during the wait, so a second call can start a second
        // routine. Once the first has put its ad up, the other finds CanShowFullScreen false and
        // ends.
        StartCoroutine(ShowingInterstitial());
        return;
    }
    // With nothing ready, this request shows no ad and only starts loads for a later one. Ebrin is
    // loaded beside the AdMob chain, not as a link of it.
    if (isAdmobInitialized) RequestAdmobInterstitial();
    if (isEbrinAdsInitialized) loadEbrinInterstitialAd();
}

Routine AdsInappManager::ShowingInterstitial() {
    // Real time, so the wait also ends while the game's time scale is zero.
    co_await WaitForSecondsRealtime{kLoadingImageSeconds};
    // Lowered before the check below, so the flag does not stay up when the ad is dropped.
    isDisplayingAd = false;
    // Another full-screen ad came up during the half second (a rewarded ad the player asked
    // for): this one is dropped.
    if (!CanShowFullScreen()) co_return;
    // A full-screen ad can send the app through a pause and a return; with the permit down,
    // ShowAdIfAvailable does nothing on that return.
    showAppOpenAd = false;
    bool shown = true;
    // Readiness is asked again here, since what was loaded before the half second may have
    // changed.
    if (Loaded(interstitial)) {
        FullScreenShown(Source::AdmobInterstitial, interstitial.get());
        interstitial->Show();
    } else if (Loaded(interstitial2)) {
        FullScreenShown(Source::AdmobInterstitial, interstitial2.get());
        interstitial2->Show();
    } else if (isEbrinAdsInterstitialLoaded) {
        // An Ebrin ad has no object to point to, so the source alone marks it. Its outcome comes
        // back to this manager as the show listener.
        FullScreenShown(Source::EbrinInterstitial);
        EbrinSdk().Show(ebrinAdsInterStitialId, this);
    } else if (isFacebookInterstitialLoaded) {
        ShowFacebookInterstitial();
    } else if (Loaded(interstitial3)) {
        FullScreenShown(Source::AdmobInterstitial, interstitial3.get());
        interstitial3->Show();
    } else {
        shown = false;
    }
    // Counted from the start of the ad, not its close: with an interval of 60, an ad that runs 20
    // s leaves 40 s to wait afterwards. If nothing was shown, the clock is left alone.
    if (shown) lastInterstitialShown_ = Time::unscaledTime();
}

}  // namespace ry
