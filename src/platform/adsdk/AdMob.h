#pragma once
// What the game needs of the AdMob SDK: initialisation with adapter states, banners with
// sizes and positions, interstitials, rewarded ads and app-open ads. Every callback arrives on
// the main loop, never inside the call that caused it. An ad object owned by the game may be
// dropped at any time; its pending callbacks are dropped with it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Device.h"

namespace ry::admob {

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
};

// Adapter name to its status.
using InitializationStatus = std::map<std::string, AdapterStatus>;

// A request with no options.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    static AdSize Banner() { return {}; }
    // The anchored adaptive size for an orientation at a given width.
    static AdSize AnchoredAdaptive(ScreenOrientation orientation, int width);
    bool operator==(const AdSize&) const = default;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;

    // Once loaded a banner is on screen unless hidden.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void(const AdError&)> onFailedToPresent;
    std::function<void()> onClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    std::function<void(const Reward&)> onUserEarnedReward;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void(const AdError&)> onFailedToPresent;
    std::function<void()> onLoaded;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    std::function<void()> onDismissed;
    std::function<void(const AdError&)> onFailedToPresent;
    std::function<void()> onPresented;
    std::function<void(const AdValue&)> onPaid;

    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

// The error is empty when the load succeeded; the ad is then handed over.
using AppOpenLoadCallback =
    std::function<void(std::unique_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

class AdMob {
public:
    virtual ~AdMob() = default;
    // `consent`: the player agreed to personalised ads; without it every ad is requested
    // non-personalised. A later answer replaces it through SetConsent.
    virtual void Initialize(bool consent,
                            std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual std::unique_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) = 0;
    virtual void LoadAppOpenAd(std::string adUnitId, ScreenOrientation orientation,
                               const AdRequest& request, AppOpenLoadCallback onLoaded) = 0;
};

}  // namespace ry::admob
