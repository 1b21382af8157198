/*
 * Puts the sandbox behind the interfaces that the AdMob, Audience Network and Ebrin code is called
 * through. Each implementation is nested in AdSandbox and keeps a reference back to it. Audience
 * hands out ad objects that carry their own callbacks, which are run through Fire. Ebrin has no ad
 * objects: it tracks placements by id and answers the listener passed with each call, so Load must
 * have filled a placement before Show can present it.
 */
#pragma once
// The sandbox's three networks (inside AdSandbox; see AdSandbox.h).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/AdSandbox.h"

namespace ry {

// Calls a callback through a copy: the callback may drop the very ad that holds it.
template <class F, class... A>
void Fire(const F& callback, A&&... args) {
    // An empty callback is skipped, so an ad's user may leave any of them unset.
    if (!callback) return;
    F copy = callback;
    copy(std::forward<A>(args)...);
}

class AdSandbox::AdMobImpl final : public admob::AdMob {
public:
    explicit AdMobImpl(AdSandbox& sandbox) : s_(sandbox) {}

    void Initialize(bool consent,
                    std::function<void(const admob::InitializationStatus&)> onComplete) override;
    void SetConsent(bool consent) override;
    std::unique_ptr<admob::BannerView> CreateBannerView(std::string adUnitId, admob::AdSize size,
                                                        admob::AdPosition position) override;
    std::unique_ptr<admob::InterstitialAd> CreateInterstitialAd(std::string adUnitId) override;
    std::unique_ptr<admob::RewardedAd> CreateRewardedAd(std::string adUnitId) override;
    void LoadAppOpenAd(std::string adUnitId, ScreenOrientation orientation,
                       const admob::AdRequest& request,
                       admob::AppOpenLoadCallback onLoaded) override;

private:
    AdSandbox& s_;
};

class AdSandbox::AudienceImpl final : public audience::AudienceNetwork {
public:
    explicit AudienceImpl(AdSandbox& sandbox) : s_(sandbox) {}

    void Initialize(bool consent) override;
    void SetConsent(bool consent) override;
    bool IsInitialized() const override { return initialized_; }
    std::unique_ptr<audience::AdView> CreateAdView(std::string placementId,
                                                   audience::AdSize size) override;
    std::unique_ptr<audience::InterstitialAd> CreateInterstitialAd(
        std::string placementId) override;
    std::unique_ptr<audience::RewardedVideoAd> CreateRewardedVideoAd(
        std::string placementId) override;

private:
    // A plain reference: the sandbox must outlive this object and the calls it has scheduled.
    AdSandbox& s_;
    // True from Initialize until its answer arrives, so a repeat call in between updates the
    // consent and starts nothing new.
    bool initializing_ = false;
    bool initialized_ = false;
};

class AdSandbox::EbrinImpl final : public ebrin::EbrinAds {
public:
    explicit EbrinImpl(AdSandbox& sandbox) : s_(sandbox) {}

    void SetPlacement(std::string placementId, AdFormatKind format);

    void Initialize(std::string gameId, bool testMode, bool consent,
                    ebrin::InitializationListener* listener) override;
    void SetConsent(bool consent) override;
    void Load(std::string placementId, ebrin::LoadListener* listener) override;
    void Show(std::string placementId, ebrin::ShowListener* listener) override;

private:
    struct Placement {
        AdFormatKind format;
        // Set when a Load fills and cleared by the next Show, whether or not that show succeeds.
        bool loaded = false;
    };
    std::string_view FormatOf(const std::string& placementId) const;

    AdSandbox& s_;
    bool initialized_ = false;
    // Filled by SetPlacement; Load and Show refuse an id that isn't here.
    std::map<std::string, Placement, std::less<>> placements_;
    std::vector<std::shared_ptr<AdState>> shows_;  // Ebrin ads on screen
};

}  // namespace ry
