#pragma once
// The one long-lived ad manager over AdMob, Audience Network and Ebrin Ads. Its core (set-up,
// initialisation, the Ebrin listener, the app-open permit, the overlay) is in
// AdsInappManager.cpp; the links, interstitials, rewarded ads, banners and app-open ads each
// have a file of their own (AdsInappManager_<Format>.cpp).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/adsdk/AdMob.h"
#include "platform/adsdk/AdNetworks.h"
#include "platform/adsdk/AudienceNetwork.h"
#include "platform/adsdk/EbrinAds.h"
#include "platform/device/Device.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/SafeArea.h"

namespace ry {

class AdsInappManager : public Component,
                        public ebrin::InitializationListener,
                        public ebrin::LoadListener,
                        public ebrin::ShowListener {
public:
    enum class Stores : std::int32_t {
        Tarnwick = 0,
        Brellow = 1,
        Quorvane = 2,
        Dusmere = 3,
        Fenlark = 4,
        Ostrin = 5,
        Zandrel = 6,
        Coryth = 7,
        Pellandor = 8,
        Tulmor = 9,
    };
    static constexpr int kStoreCount = 10;

    // The publisher pages behind PrivacyPolicy and MoreGames, for one publisher account.
    struct DeveloperPage {
        enum class Kind { PlayById, PlayByName, AppStore };
        Kind kind = Kind::PlayById;
        std::string name;  // the developer name (by name, and in an App Store page)
        std::string id;    // the numeric developer id (by id, and in an App Store page)
    };
    struct StorePages {
        std::string privacyPolicy;  // a whole address
        DeveloperPage moreGames;
    };

    AdsInappManager();
    ~AdsInappManager() override;

    static inline AdsInappManager* instance = nullptr;
    std::string admobAppID;
    std::string admobBannerID;
    std::string admobBanner2ID;
    std::string admobRewardedID;
    std::string admobAppOpenAdID;
    std::string admobAppOpenAd2ID;
    std::string admobInterstitialID1;
    std::string admobInterstitialID2;
    std::string admobInterstitialID3;
    bool isInterstitial1Loading = false;
    bool isInterstitial2Loading = false;
    bool isInterstitial3Loading = false;
    bool isLoadingRewarded = false;
    bool isWaitingForRewarded = false;
    bool isWaitingForNoAdAvailable = false;
    std::string ebrinAdsGameId;
    std::string ebrinAdsInterStitialId;
    std::string ebrinAdsRewardedId;
    bool isEbrinAdsInterstitialLoaded = false;
    bool isEbrinAdsInterstitialLoading = false;
    bool isEbrinAdsRewardedLoaded = false;
    bool isEbrinAdsRewardedLoading = false;
    // There is no Ebrin banner: declared, never used.
    bool isEbrinAdsBannerLoaded = false;
    bool isEbrinAdsBannerLoading = false;
    bool showingEbrinBanner = false;
    std::string facebookBannerID;
    std::string facebookInterstitialID;
    std::string facebookRewardedID;
    bool isFacebookRewardedLoaded = false;
    bool isFacebookRewardedLoading = false;
    bool didFacebookRewardedClosed = false;
    bool isFacebookInterstitialLoaded = false;
    bool isFacebookInterstitalLoading = false;
    bool didFacebookInterstitialClosed = false;
    bool isBannerLoading = false;
    bool isBannerLoaded = false;
    Stores selectStore = Stores::Tarnwick;
    bool usingRewardedAd = false;
    bool usingBannerAd = true;
    bool isUsingAdaptiveBanner = false;
    admob::AdPosition selectAdmobAdPosition = admob::AdPosition::Bottom;
    audience::AdPosition FacebookBannerPosition = audience::AdPosition::Bottom;
    audience::AdSize FacebookBannerSize = audience::AdSize::BannerHeight50;
    ScreenOrientation currentScreenOrientation = ScreenOrientation::LandscapeLeft;
    int admobBannerRefreshMultiplier = 0;
    ScreenOrientation appOpenAdOrientation = ScreenOrientation::LandscapeLeft;
    bool isShowingAd = false;
    bool isShowingAd2 = false;
    bool isBannerShowing = false;
    std::unique_ptr<admob::BannerView> bannerView;
    std::unique_ptr<admob::BannerView> bannerView2;
    std::unique_ptr<admob::InterstitialAd> interstitial;
    std::unique_ptr<admob::InterstitialAd> interstitial2;
    std::unique_ptr<admob::InterstitialAd> interstitial3;
    std::unique_ptr<admob::AppOpenAd> appOpenAd;
    std::unique_ptr<admob::AppOpenAd> appOpenAd2;
    std::unique_ptr<admob::RewardedAd> rewardedAd;
    std::unique_ptr<audience::AdView> adView;
    std::unique_ptr<audience::InterstitialAd> facebook_interstital;
    std::unique_ptr<audience::RewardedVideoAd> facebook_rewarded;
    bool showAppOpenAd = true;
    bool isAdmobInitialized = false;
    bool isEbrinAdsInitialized = false;
    bool userGrantedReward = false;
    bool isDisplayingAd = false;
    std::string LoadingAd;      // texture id
    std::string NoAdAvailable;  // texture id

    // --- configuration beyond the fields above ---------------------------------------------
    // The SDKs, as the scene author wires them.
    Ref<AdNetworks> networks;
    // Pages by publisher account (index: Stores), and the store hosts the addresses start with.
    std::array<StorePages, kStoreCount> storePages;
    std::string googlePlayHost = "https://play.google.com";
    std::string appStoreHost = "https://apps.apple.com";
    // The least real time between two interstitials shown, for publishers who follow the
    // networks' pacing advice; 0 shows one whenever one is asked for and ready.
    float minInterstitialInterval = 0;
    // The first interstitial of a launch waits until the player has finished a battle (won or
    // lost), so a new player's first trip to the arena is not broken up by ads.
    bool firstInterstitialAfterBattle = false;

    // --- consent ---------------------------------------------------------------------------
    // The networks start only once the player has answered the consent panel of this launch;
    // the answer (true: personalised ads) goes with every network's initialisation.
    bool isConsentAnswered = false;
    bool hasConsent = false;
    // The consent panel is up: nothing of ads shows over it.
    bool isAskingConsent = false;

    // --- engine hooks ----------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    void OnGUI() override;

    // --- core and links (AdsInappManager.cpp, AdsInappManager_Links.cpp) ---------------------
    // The consent panel opened: banners leave the screen and no full-screen ad starts until
    // it is answered.
    void AskConsent();
    // The strip at the screen's edge that the banners may cover, in pixels, kept out of the
    // game's layout (SafeArea) whenever banners may show: banners in use and the consent
    // answered, whether one is on screen yet or not, so nothing moves when a banner loads and
    // a hidden banner's place stays empty. The tallest banner of the fall-back chain on each
    // edge.
    SafeArea BannerSpace() const;
    // The player's answer (from the consent panel or the settings): the first of a launch
    // starts the networks, a later one that differs is handed to each of them.
    void SetConsent(bool granted);
    // The player finished a battle (its result panel is up): interstitials may start.
    void BattleFinished();
    void InitializeGoogleAds();
    void InitializeEbrinAds();
    void InitializeFacebookAds();
    void CheckFacebookInitialized();
    void OnMobileAdsInitialized(admob::InitializationStatus status);
    void loadEbrinInterstitialAd();
    void loadEbrinRewardedAd();
    Routine PermitAppOpenAdShow();
    void PrivacyPolicy();
    void MoreGames();
    void RateUs();

    void OnInitializationComplete() override;
    void OnInitializationFailed(ebrin::InitializationError error, std::string message) override;
    void OnEbrinAdsAdLoaded(std::string placementId) override;
    void OnEbrinAdsFailedToLoad(std::string placementId, ebrin::LoadError error,
                                std::string message) override;
    void OnEbrinAdsShowFailure(std::string placementId, ebrin::ShowError error,
                               std::string message) override;
    void OnEbrinAdsShowStart(std::string placementId) override;
    void OnEbrinAdsShowClick(std::string placementId) override;
    void OnEbrinAdsShowComplete(std::string placementId, ebrin::ShowCompletionState state) override;

    // --- interstitials (AdsInappManager_Interstitial.cpp) ------------------------------------
    void ShowInterstitial();
    bool IsInterstitialReady() const;
    void RequestAdmobInterstitial();
    void RequestAdmobInterstitial2();
    void RequestAdmobInterstitial3();
    void LoadFacebookInterstitial();
    void ShowFacebookInterstitial();
    Routine ShowingInterstitial();
    // The SDK passes no sender; the event data the handlers ignore is what it passes.
    void Interstitial1Loaded();
    void Interstitial1FailedToLoad(admob::AdError error);
    void HandleOnAdClosed();
    void Interstitial2Loaded();
    void Interstitial2FailedToLoad(admob::AdError error);
    void HandleOnAdClosed2();
    void Interstitial3Loaded();
    void Interstitial3FailedToLoad(admob::AdError error);
    void HandleOnAdClosed3();

    // --- rewarded ads (AdsInappManager_Rewarded.cpp) -----------------------------------------
    // `panel`: the screen the player asked from; leaving it (deactivated or gone) cancels the
    // wait for an ad, and an ad that pays after it was left pays nothing.
    void FetchAndCheckRewardedAd(std::string rewardID, GameObject* panel = nullptr);
    // False while a rewarded request waits or shows, while any other full-screen ad is on
    // screen and while the consent panel is up: one press asks for one ad.
    bool CanAskForRewarded() const;
    void GetReward();
    void ChecEbrinRewardedORWait(std::string rewardID);
    Routine Wait5SecondsForRewardedAd(std::string s);
    void ShowRewardedAd(std::string s);
    void RequestAdmobRewardedAd();
    void CheckAdmobRewarded();
    void LoadFacebookRewarded();
    void ShowFacebookRewarded();
    void RewardedAdLoaded();
    void RewardedAd1FailedToLoad(admob::AdError error);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(admob::Reward reward);
    bool IsRewardedAvailable() const;
    bool isAdmobRewardedAdAvailable() const;

    // --- banners (AdsInappManager_Banner.cpp) ------------------------------------------------
    void ShowBanner();
    void HideBanner();
    void LoadFacebookBanner();
    void ShowFacebookBanner();
    void HideFacebookBanner();
    void RequestAdmobBanner();
    void RequestAdmobBanner2();
    void HideAdmobBanner();
    void AdmobBannerLoaded();
    void AdmobBannerFailedToLoad(admob::AdError error);
    void AdmobBanner2Loaded();
    void AdmobBanner2FailedToLoad(admob::AdError error);

    // --- app-open ads (AdsInappManager_AppOpen.cpp) ------------------------------------------
    bool IsAdAvailableAppOpen() const { return appOpenAd != nullptr; }
    bool IsAdAvailableAppOpen2() const { return appOpenAd2 != nullptr; }
    void RequestAppOpenAd();
    void RequestAppOpenAd2();
    void ShowAdIfAvailable();
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(admob::AdError error);
    void HandleAdDidPresentFullScreenContent();
    void HandlePaidEvent(admob::AdValue value);
    void HandleAdDidDismissFullScreenContent2();
    void HandleAdFailedToPresentFullScreenContent2(admob::AdError error);
    void HandleAdDidPresentFullScreenContent2();
    void HandlePaidEvent2(admob::AdValue value);

    // The reward id of the rewarded ad being shown; not for the scene author.
    const std::string& rewardName() const { return sName; }
    // A full-screen ad of any format is on screen (shown, not yet closed or failed).
    bool IsFullScreenAdShowing() const { return onScreen_ != Source::None; }

private:
    // The full-screen ad on screen. One at a time: a request while one is up is dropped, not
    // kept for later, since it belongs to a moment (a screen change, a return to the app, a
    // press) that has passed once the ad on screen closes, and two ads back to back are what
    // the networks' policies and the players object to.
    enum class Source {
        None,
        AdmobInterstitial,
        EbrinInterstitial,
        AudienceInterstitial,
        AdmobRewarded,
        EbrinRewarded,
        AudienceRewarded,
        AppOpen,
    };

    admob::AdMob& AdMobSdk() const { return networks->admob(); }
    audience::AudienceNetwork& AudienceSdk() const { return networks->audienceNetwork(); }
    ebrin::EbrinAds& EbrinSdk() const { return networks->ebrinAds(); }
    // A callback of an SDK for one of this manager's operations; it does nothing once the
    // manager is gone.
    template <class... A>
    std::function<void(A...)> Callback(void (AdsInappManager::*op)(A...));
    static bool Loaded(const std::unique_ptr<admob::InterstitialAd>& slot);
    void RequestInterstitialSlot(int slot);
    // What the close of any of the three AdMob interstitials does.
    void CloseInterstitial(std::unique_ptr<admob::InterstitialAd>& slot);
    // Both AdMob banners: anchored adaptive at full width, or the standard size.
    admob::AdSize BannerSize() const;
    bool InterstitialGuardHolds() const;
    void InitializeNetworks();
    bool CanShowFullScreen() const { return !isAskingConsent && onScreen_ == Source::None; }
    // `ad`: the SDK object on screen (none for an Ebrin placement). A request that would
    // replace that object waits for its close, which asks for the next one anyway: the object
    // holds the ad's callbacks, the close among them.
    void FullScreenShown(Source source, const void* ad = nullptr) {
        onScreen_ = source;
        onScreenAd_ = ad;
    }
    void FullScreenEnded() {
        onScreen_ = Source::None;
        onScreenAd_ = nullptr;
    }
    bool OnScreen(const void* ad) const { return ad && ad == onScreenAd_; }
    // The panel a rewarded ad was asked from is no longer on screen.
    bool RewardPanelLeft() const;
    void CancelRewardedWait();

    std::string sName;
    double lastInterstitialShown_ = -1;  // real time of the last interstitial shown
    bool started_ = false;               // Start has run
    bool networksStarted_ = false;
    bool battleFinished_ = false;
    Source onScreen_ = Source::None;
    const void* onScreenAd_ = nullptr;
    Ref<GameObject> rewardPanel_;
    bool rewardAskedFromPanel_ = false;
    // Moves on when a wait is cancelled, so the wait's routine knows it no longer counts.
    std::uint64_t rewardedWait_ = 0;
};

template <class... A>
std::function<void(A...)> AdsInappManager::Callback(void (AdsInappManager::*op)(A...)) {
    Ref<Component> self(this);
    return [self, this, op](A... args) {
        if (self) (this->*op)(std::move(args)...);
    };
}

}  // namespace ry
