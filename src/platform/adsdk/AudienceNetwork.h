#pragma once
// What the game needs of the Audience Network SDK: initialisation and its query, a banner, an
// interstitial and a rewarded video. An ad is registered with a scene object; its callbacks
// arrive on the main loop while that object lives. Disposing an ad drops what it still had to
// report; a disposed ad cannot be loaded or shown again.
#include <functional>
#include <memory>
#include <string>

namespace ry {
class GameObject;
}

namespace ry::audience {

enum class AdSize { BannerHeight50, BannerHeight90, RectangleHeight250 };
enum class AdPosition { Custom, Top, Bottom };

class Ad {
public:
    virtual ~Ad() = default;
    virtual void Register(GameObject& owner) = 0;
    virtual void LoadAd() = 0;
    virtual void Dispose() = 0;

    std::function<void()> onLoad;
    // A load that failed, and a full-screen ad that was shown but could not be presented.
    std::function<void(const std::string& error)> onError;
    std::function<void()> onImpression;
    std::function<void()> onClick;
};

class AdView : public Ad {
public:
    virtual void Show(AdPosition position) = 0;
};

class InterstitialAd : public Ad {
public:
    virtual void Show() = 0;

    std::function<void()> onClose;
    std::function<void()> onActivityDestroyed;
};

class RewardedVideoAd : public Ad {
public:
    virtual void Show() = 0;

    std::function<void()> onSucceed;  // the reward was granted
    std::function<void()> onFail;     // the reward was refused
    std::function<void()> onClose;
    std::function<void()> onActivityDestroyed;
};

class AudienceNetwork {
public:
    virtual ~AudienceNetwork() = default;
    // `consent` as for AdMob: without it, ads are not personalised.
    virtual void Initialize(bool consent) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual bool IsInitialized() const = 0;
    virtual std::unique_ptr<AdView> CreateAdView(std::string placementId, AdSize size) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(std::string placementId) = 0;
    virtual std::unique_ptr<RewardedVideoAd> CreateRewardedVideoAd(std::string placementId) = 0;
};

}  // namespace ry::audience
