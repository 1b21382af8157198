// Banners: AdMob banner 1, its fall-back banner 2, and the Audience Network banner behind
// both; banner 1 is tried again after 25, 50 and 75 s when Audience Network fails too.
#include <algorithm>
#include <cmath>

#include "ads/AdsInappManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/SafeArea.h"

namespace ry {
namespace {

constexpr int kMaxBannerRetries = 3;
constexpr float kBannerRetryStep = 25.0f;

// Density-independent pixels the Audience Network banner of a size covers from its edge.
float Height(audience::AdSize size) {
    // There is no default case, so a compiler that checks enum switches can warn when a new size
    // is added without a height. The return after the switch serves values outside the enum.
    switch (size) {
        case audience::AdSize::BannerHeight50:
            return 50;
        case audience::AdSize::BannerHeight90:
            return 90;
        case audience::AdSize::RectangleHeight250:
            return 250;
    }
    return 50;
}

}  // namespace

// The networks size banners in density-independent pixels, whatever the screen's pixels.
admob::AdSize AdsInappManager::BannerSize() const {
    // The adaptive width is the screen width converted from pixels: 1080 pixels at density 2.625
    // give 411.4, rounded to 411. The lower bound of 1 keeps a zero width from reaching the SDK.
    if (!isUsingAdaptiveBanner) return admob::AdSize::Banner();
    const Device& device = GetDevice();
    const auto widthDp = static_cast<int>(
        std::lround(static_cast<float>(device.screenWidth()) / device.screenDensity()));
    return admob::AdSize::AnchoredAdaptive(device.orientation(), std::max(widthDp, 1));
}

// Works from settings alone and never asks whether a banner is loaded. Heights are converted to
// pixels and rounded up, so a banner is not cut by a fraction: 50 at density 2.625 is 131.25 and
// reserves 132.
SafeArea AdsInappManager::BannerSpace() const {
    SafeArea area;
    if (!usingBannerAd || !isConsentAnswered || isAskingConsent) return area;
    const float density = GetDevice().screenDensity();
    auto reserve = [&area, density](bool top, float heightDp) {
        // Banners on the same edge share one strip, since they take turns there. Heights of 60 and
        // 50 at density 2 reserve max(120, 100) = 120 pixels, not 220.
        float& edge = top ? area.top : area.bottom;
        edge = std::max(edge, std::ceil(heightDp * density));
    };
    using P = admob::AdPosition;
    const P a = selectAdmobAdPosition;
    // A banner in the middle of the screen has no edge to keep clear.
    if (a != P::Center)
        reserve(a == P::Top || a == P::TopLeft || a == P::TopRight,
                static_cast<float>(BannerSize().height));
    // The Audience Network banner stands behind AdMob's only with adaptive banners.
    if (isUsingAdaptiveBanner)
        reserve(FacebookBannerPosition == audience::AdPosition::Top, Height(FacebookBannerSize));
    return area;
}

void AdsInappManager::RequestAdmobBanner() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    bannerView = AdMobSdk().CreateBannerView(admobBannerID, BannerSize(), selectAdmobAdPosition);
    // Both handlers are attached before LoadAd, so no result can arrive unheard.
    bannerView->onFailedToLoad = Callback(&AdsInappManager::AdmobBannerFailedToLoad);
    bannerView->onLoaded = Callback(&AdsInappManager::AdmobBannerLoaded);
    bannerView->LoadAd(admob::AdRequest{});
}

void AdsInappManager::RequestAdmobBanner2() {
    if (bannerView2) {
        bannerView2->Destroy();
        bannerView2.reset();
    }
    bannerView2 = AdMobSdk().CreateBannerView(admobBanner2ID, BannerSize(), selectAdmobAdPosition);
    bannerView2->onFailedToLoad = Callback(&AdsInappManager::AdmobBanner2FailedToLoad);
    bannerView2->onLoaded = Callback(&AdsInappManager::AdmobBanner2Loaded);
    bannerView2->LoadAd(admob::AdRequest{});
}

// No branch calls Show. The view is treated as visible once loaded, so the work here is to hide it
// when the consent panel is up or no banner is wanted.
void AdsInappManager::AdmobBannerLoaded() {
    if (isAskingConsent) {
        HideAdmobBanner();
        return;
    }
    if (isBannerShowing) {
        // Two banners never share the screen: a retry that loads takes over from the Audience
        // Network banner.
        if (isBannerLoaded) HideFacebookBanner();
        return;
    }
    // The load ended while no banner was wanted. HideBanner may be repeated freely: it hides what
    // exists and leaves isBannerShowing false.
    if (bannerView) HideBanner();
}

void AdsInappManager::AdmobBannerFailedToLoad(admob::AdError) {
    if (bannerView) {
        bannerView->Destroy();
        // ShowBanner picks a view by its pointer alone, so a failed one must be emptied here or it
        // would keep blocking the fall-backs behind it.
        bannerView.reset();
    }
    RequestAdmobBanner2();
}

void AdsInappManager::AdmobBanner2Loaded() {
    if (isAskingConsent) {
        HideAdmobBanner();
        return;
    }
    if (isBannerShowing) {
        // Despite its general name, isBannerLoaded speaks only of the Audience Network banner.
        // AdMob views have no such flag.
        if (isBannerLoaded) HideFacebookBanner();
        return;
    }
    if (bannerView2) HideBanner();
}

void AdsInappManager::AdmobBanner2FailedToLoad(admob::AdError) {
    if (bannerView2) {
        bannerView2->Destroy();
        bannerView2.reset();
    }
    LoadFacebookBanner();
}

void AdsInappManager::LoadFacebookBanner() {
    // Last link of the chain, open only with adaptive banners. The two flags keep a second request
    // from replacing a view that is loading or already loaded.
    if (!isUsingAdaptiveBanner || !AudienceSdk().IsInitialized() || isBannerLoading ||
        isBannerLoaded)
        return;
    if (adView) adView->Dispose();
    adView = AudienceSdk().CreateAdView(facebookBannerID, FacebookBannerSize);
    adView->Register(gameObject());
    adView->onLoad = [this] {
        isBannerLoading = false;
        isBannerLoaded = true;
        ShowFacebookBanner();
        // A load that ends when the banner is no longer wanted, or under the consent panel, is
        // disposed again. That also clears isBannerLoaded, so the next ShowBanner does not count
        // on it.
        if (!isBannerShowing || isAskingConsent) HideFacebookBanner();
    };
    adView->onError = [this](const std::string&) {
        isBannerLoading = false;
        isBannerLoaded = false;
        if (admobBannerRefreshMultiplier < kMaxBannerRetries) {
            ++admobBannerRefreshMultiplier;
            // The counter is raised before it is used, so the first failure waits 1 x 25 = 25 s
            // and the third 3 x 25 = 75 s; a fourth finds 3 < 3 false and stops. The method is
            // named by a string, which must follow any renaming.
            Invoke("RequestAdmobBanner",
                   static_cast<float>(admobBannerRefreshMultiplier) * kBannerRetryStep);
        }
    };
    adView->onImpression = [] {};
    adView->onClick = [] {};
    isBannerLoading = true;
    adView->LoadAd();
}

void AdsInappManager::ShowFacebookBanner() {
    if (!adView || !isBannerLoaded || isAskingConsent) return;
    // AdMob views are hidden first, so the two networks never show banners together.
    HideAdmobBanner();
    adView->Show(FacebookBannerPosition);
}

// Hiding means disposing here: the banner cannot be brought back and must be loaded anew. adView
// stays non-null afterwards, so isBannerLoaded, not the pointer, tells whether it can be shown.
void AdsInappManager::HideFacebookBanner() {
    if (!adView) return;
    adView->Dispose();
    isBannerLoading = false;
    isBannerLoaded = false;
}

// Unlike the Audience Network banner, these views are kept, and ShowBanner can show them again
// without a new request.
void AdsInappManager::HideAdmobBanner() {
    if (bannerView) bannerView->Hide();
    if (bannerView2) bannerView2->Hide();
}

void AdsInappManager::ShowBanner() {
    // Records that a banner is wanted, not that one is visible. The load callbacks read it to
    // decide whether a late banner may stay.
    isBannerShowing = true;
    // Wanted, and shown once the consent panel has its answer.
    if (isAskingConsent) return;
    if (bannerView) {
        bannerView->Show();
        HideFacebookBanner();
        if (bannerView2) bannerView2->Hide();
        return;
    }
    if (bannerView2) {
        bannerView2->Show();
        HideFacebookBanner();
        return;
    }
    if (isBannerLoaded) {
        ShowFacebookBanner();
        return;
    }
    // Nothing is at hand, so this call shows nothing yet; the banner appears from onLoad if it is
    // still wanted by then.
    LoadFacebookBanner();
}

void AdsInappManager::HideBanner() {
    isBannerShowing = false;
    if (bannerView) bannerView->Hide();
    if (bannerView2) bannerView2->Hide();
    HideFacebookBanner();
}

}  // namespace ry
