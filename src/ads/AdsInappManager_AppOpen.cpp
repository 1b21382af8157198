// App-open ads: two AdMob app-open units (the second only when the first fails to load), shown
// when the player comes back to the app while the permit is up.
#include "ads/AdsInappManager.h"

namespace ry {

// The result arrives later in the callback. A load that succeeds fills appOpenAd, and one that
// fails passes the request on to the second unit and leaves appOpenAd as it was.
void AdsInappManager::RequestAppOpenAd() {
    Ref<Component> self(this);
    AdMobSdk().LoadAppOpenAd(
        admobAppOpenAdID, appOpenAdOrientation, admob::AdRequest{},
        [self, this](std::unique_ptr<admob::AppOpenAd> ad, std::optional<admob::AdError> error) {
            // The captured Ref is tested before any member is touched, because the manager may be
            // gone by the time the load ends.
            if (!self) return;
            if (error) {
                RequestAppOpenAd2();
                return;
            }
            appOpenAd = std::move(ad);
        });
}

// The end of the app-open chain: an error here starts no further request, and appOpenAd2 keeps
// what it held.
void AdsInappManager::RequestAppOpenAd2() {
    Ref<Component> self(this);
    AdMobSdk().LoadAppOpenAd(
        admobAppOpenAd2ID, appOpenAdOrientation, admob::AdRequest{},
        [self, this](std::unique_ptr<admob::AppOpenAd> ad, std::optional<admob::AdError> error) {
            if (!self || error) return;
            appOpenAd2 = std::move(ad);
        });
}

void AdsInappManager::ShowAdIfAvailable() {
    if (!showAppOpenAd || isShowingAd || isShowingAd2) return;
    // Coming back to an ad that is still on screen (a rewarded video, an interstitial) or to
    // the consent panel shows nothing more.
    if (!CanShowFullScreen()) return;
    // The first unit wins whenever its slot is filled. The second is looked at only when the first
    // slot is empty, so at most one ad is shown per call.
    if (IsAdAvailableAppOpen()) {
        appOpenAd->onDismissed = Callback(&AdsInappManager::HandleAdDidDismissFullScreenContent);
        appOpenAd->onFailedToPresent =
            Callback(&AdsInappManager::HandleAdFailedToPresentFullScreenContent);
        appOpenAd->onPresented = Callback(&AdsInappManager::HandleAdDidPresentFullScreenContent);
        appOpenAd->onPaid = Callback(&AdsInappManager::HandlePaidEvent);
        // The permit is spent before Show, so coming back to the app again does not bring up a
        // second ad. The dismissal handlers start PermitAppOpenAdShow.
        showAppOpenAd = false;
        // Marked before Show rather than in the presented callback, so CanShowFullScreen already
        // refuses other formats while the ad is still coming up.
        FullScreenShown(Source::AppOpen, appOpenAd.get());
        appOpenAd->Show();
    } else if (IsAdAvailableAppOpen2()) {
        appOpenAd2->onDismissed = Callback(&AdsInappManager::HandleAdDidDismissFullScreenContent2);
        appOpenAd2->onFailedToPresent =
            Callback(&AdsInappManager::HandleAdFailedToPresentFullScreenContent2);
        appOpenAd2->onPresented = Callback(&AdsInappManager::HandleAdDidPresentFullScreenContent2);
        appOpenAd2->onPaid = Callback(&AdsInappManager::HandlePaidEvent2);
        showAppOpenAd = false;
        FullScreenShown(Source::AppOpen, appOpenAd2.get());
        appOpenAd2->Show();
    }
}

void AdsInappManager::HandleAdDidPresentFullScreenContent() {
    isShowingAd = true;
}

void AdsInappManager::HandleAdDidDismissFullScreenContent() {
    // The mark is cleared only if it belongs to an app-open ad, so the mark of another format is
    // left alone.
    if (onScreen_ == Source::AppOpen) FullScreenEnded();
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
    isShowingAd = false;
    RequestAppOpenAd();
    StartCoroutine(PermitAppOpenAdShow());
}

void AdsInappManager::HandleAdFailedToPresentFullScreenContent(admob::AdError) {
    // Without this the mark would outlive an ad that never appeared, and CanShowFullScreen would
    // go on refusing every full-screen format.
    if (onScreen_ == Source::AppOpen) FullScreenEnded();
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
}

void AdsInappManager::HandlePaidEvent(admob::AdValue) {}

void AdsInappManager::HandleAdDidPresentFullScreenContent2() {
    isShowingAd2 = true;
}

void AdsInappManager::HandleAdDidDismissFullScreenContent2() {
    if (onScreen_ == Source::AppOpen) FullScreenEnded();
    if (appOpenAd2) appOpenAd2->Destroy();
    appOpenAd2.reset();
    isShowingAd2 = false;
    // Asks for the first unit, not the second: unit 2 is loaded again only if unit 1 fails again.
    RequestAppOpenAd();
    StartCoroutine(PermitAppOpenAdShow());
}

void AdsInappManager::HandleAdFailedToPresentFullScreenContent2(admob::AdError) {
    if (onScreen_ == Source::AppOpen) FullScreenEnded();
    if (appOpenAd2) appOpenAd2->Destroy();
    appOpenAd2.reset();
}

void AdsInappManager::HandlePaidEvent2(admob::AdValue) {}

}  // namespace ry
