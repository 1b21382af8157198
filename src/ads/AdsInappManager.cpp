// The ad manager's core: the singleton, start-up and the three networks' initialisation, the
// Ebrin Ads listener, the app-open permit, the reward hand-off and the full-screen overlay.
#include "ads/AdsInappManager.h"

#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Gui.h"
#include "platform/ui/SafeArea.h"

namespace ry {
namespace {

constexpr const char* kEbrinInitFailed = "EBRIN ADS INITIALIZATION FAILED...";
constexpr float kAdapterBannerDelay = 1.0f;
constexpr float kAdapterAppOpenDelay = 2.0f;
constexpr float kFacebookFirstCheck = 0.5f;
constexpr float kFacebookCheckEvery = 3.0f;
constexpr float kAppOpenPermitDelay = 3.0f;
constexpr Color kOpaqueWhite{1, 1, 1, 1};

}  // namespace

AdsInappManager::AdsInappManager() {
    // Invoke, InvokeRepeating and CancelInvoke find their target by these strings, so a name
    // changed here must change at each of those calls too.
    RegisterInvokable("RequestAdmobBanner", &AdsInappManager::RequestAdmobBanner);
    RegisterInvokable("RequestAppOpenAd", &AdsInappManager::RequestAppOpenAd);
    RegisterInvokable("CheckFacebookInitialized", &AdsInappManager::CheckFacebookInitialized);
}

AdsInappManager::~AdsInappManager() = default;

// The first live instance keeps its game object across scene loads. A later one destroys its own
// object and returns before touching the shared pointer, so the settings and loaded ads of the
// first stay in use.
void AdsInappManager::Awake() {
    if (instance && instance->alive()) {
        Engine::Current().DestroyImmediate(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AdsInappManager::Start() {
    appOpenAdOrientation = GetDevice().orientation();
    if (usingBannerAd) isBannerShowing = true;
    // Set before the consent check because SetConsent reads it. An answer given before Start is
    // only stored and acted on here; one given after Start begins the initialisation from
    // SetConsent.
    started_ = true;
    // Nothing reaches a network before the player has said yes or no on this launch.
    if (isConsentAnswered) InitializeNetworks();
}

void AdsInappManager::InitializeNetworks() {
    // Start and SetConsent can both lead here; the flag lets the three initialisations run once
    // per instance.
    if (networksStarted_) return;
    networksStarted_ = true;
    InitializeGoogleAds();
    InitializeEbrinAds();
    InitializeFacebookAds();
}

void AdsInappManager::AskConsent() {
    isAskingConsent = true;
    // Hidden, not thrown away: the same banner comes back once the panel is answered.
    HideAdmobBanner();
    HideFacebookBanner();
}

void AdsInappManager::SetConsent(bool granted) {
    // Worked out before the two fields are overwritten. A first answer gives false, since nothing
    // was answered yet; yes followed by no gives true, and yes followed by yes gives false.
    const bool changed = isConsentAnswered && hasConsent != granted;
    isConsentAnswered = true;
    hasConsent = granted;
    // Reads the old value and clears the flag in one step, so the panel already counts as closed
    // when ShowBanner runs below.
    const bool wasAsking = std::exchange(isAskingConsent, false);
    if (!networksStarted_) {
        // The networks receive hasConsent as they initialise, so a separate SetConsent call to
        // each is needed only once they have started.
        if (started_) InitializeNetworks();
    } else if (changed) {
        AdMobSdk().SetConsent(granted);
        EbrinSdk().SetConsent(granted);
        AudienceSdk().SetConsent(granted);
    }
    if (wasAsking && isBannerShowing) ShowBanner();
}

void AdsInappManager::BattleFinished() {
    battleFinished_ = true;
}

void AdsInappManager::InitializeGoogleAds() {
    AdMobSdk().Initialize(hasConsent, Callback(&AdsInappManager::OnMobileAdsInitialized));
}

void AdsInappManager::OnMobileAdsInitialized(admob::InitializationStatus status) {
    for (const auto& [adapter, adapterStatus] : status) {
        // One ready adapter is enough to mark AdMob as initialised. If none is ready, the flag is
        // left as it was and nothing is requested from here.
        if (adapterStatus.initializationState != admob::AdapterState::Ready) continue;
        isAdmobInitialized = true;
        RequestAdmobInterstitial();
        if (usingBannerAd) Invoke("RequestAdmobBanner", kAdapterBannerDelay);
        Invoke("RequestAppOpenAd", kAdapterAppOpenDelay);
    }
}

void AdsInappManager::InitializeEbrinAds() {
    // Passing this makes the manager the listener: the result comes back through
    // OnInitializationComplete or OnInitializationFailed.
    EbrinSdk().Initialize(ebrinAdsGameId, false, hasConsent, this);
}

void AdsInappManager::OnInitializationComplete() {
    // Must come before the loads, which return at once while this flag is false.
    isEbrinAdsInitialized = true;
    loadEbrinInterstitialAd();
    if (usingRewardedAd) loadEbrinRewardedAd();
}

void AdsInappManager::OnInitializationFailed(ebrin::InitializationError, std::string) {
    isEbrinAdsInitialized = false;
    Debug::LogError(kEbrinInitFailed);
}

void AdsInappManager::InitializeFacebookAds() {
    AudienceSdk().Initialize(hasConsent);
    // Polls first after 0.5 seconds and then every 3 seconds, until CheckFacebookInitialized sees
    // the SDK ready and cancels the repetition.
    InvokeRepeating("CheckFacebookInitialized", kFacebookFirstCheck, kFacebookCheckEvery);
}

void AdsInappManager::CheckFacebookInitialized() {
    if (AudienceSdk().IsInitialized()) CancelInvoke("CheckFacebookInitialized");
}

void AdsInappManager::loadEbrinInterstitialAd() {
    // The loading flag stops a second request while one is pending. The loaded and failed
    // callbacks clear it, which is what allows the next load.
    if (!isEbrinAdsInitialized || isEbrinAdsInterstitialLoading) return;
    EbrinSdk().Load(ebrinAdsInterStitialId, this);
    isEbrinAdsInterstitialLoading = true;
}

void AdsInappManager::loadEbrinRewardedAd() {
    if (!isEbrinAdsInitialized || isEbrinAdsRewardedLoading) return;
    EbrinSdk().Load(ebrinAdsRewardedId, this);
    isEbrinAdsRewardedLoading = true;
}

// Both placements report through this one callback and are told apart by id; an id matching
// neither changes nothing.
void AdsInappManager::OnEbrinAdsAdLoaded(std::string placementId) {
    if (placementId == ebrinAdsInterStitialId) {
        isEbrinAdsInterstitialLoaded = true;
        isEbrinAdsInterstitialLoading = false;
    }
    if (placementId == ebrinAdsRewardedId) {
        isEbrinAdsRewardedLoaded = true;
        isEbrinAdsRewardedLoading = false;
    }
}

// Clearing the loading flag lets a later call load the placement again; no retry is started from
// here.
void AdsInappManager::OnEbrinAdsFailedToLoad(std::string placementId, ebrin::LoadError,
                                             std::string) {
    if (placementId == ebrinAdsInterStitialId) {
        isEbrinAdsInterstitialLoaded = false;
        isEbrinAdsInterstitialLoading = false;
    }
    if (placementId == ebrinAdsRewardedId) {
        isEbrinAdsRewardedLoaded = false;
        isEbrinAdsRewardedLoading = false;
    }
}

void AdsInappManager::OnEbrinAdsShowFailure(std::string placementId, ebrin::ShowError,
                                            std::string) {
    if (placementId == ebrinAdsInterStitialId) loadEbrinInterstitialAd();
    if (placementId == ebrinAdsRewardedId) loadEbrinRewardedAd();
    // onScreen_ is checked so that an Ebrin callback doesn't end a full-screen ad that belongs to
    // another network.
    if (onScreen_ == Source::EbrinInterstitial || onScreen_ == Source::EbrinRewarded)
        FullScreenEnded();
    isDisplayingAd = false;
    StartCoroutine(PermitAppOpenAdShow());
}

void AdsInappManager::OnEbrinAdsShowStart(std::string) {}

void AdsInappManager::OnEbrinAdsShowClick(std::string) {}

void AdsInappManager::OnEbrinAdsShowComplete(std::string placementId,
                                             ebrin::ShowCompletionState state) {
    if (placementId == ebrinAdsInterStitialId) {
        isEbrinAdsInterstitialLoaded = false;
        loadEbrinInterstitialAd();
        RequestAdmobInterstitial();
    } else if (placementId == ebrinAdsRewardedId) {
        // A skipped or closed view used the placement up as a completed one does: it is
        // loaded again either way, or the next press would find nothing to show.
        isEbrinAdsRewardedLoaded = false;
        // Only a completed view earns the reward. It is merely flagged here; LateUpdate hands it
        // over on the main loop's next pass.
        if (state == ebrin::ShowCompletionState::Completed) userGrantedReward = true;
        loadEbrinRewardedAd();
    }
    if (onScreen_ == Source::EbrinInterstitial || onScreen_ == Source::EbrinRewarded)
        FullScreenEnded();
    isDisplayingAd = false;
    StartCoroutine(PermitAppOpenAdShow());
}

// Runs as a coroutine after an Ebrin ad ends or fails to show: one that ends at 10 seconds permits
// app-open ads again at 13.
Routine AdsInappManager::PermitAppOpenAdShow() {
    co_await WaitForSeconds{kAppOpenPermitDelay};
    showAppOpenAd = true;
}

void AdsInappManager::LateUpdate() {
    // Before the frame is drawn, and for the next frame's presses.
    SafeArea::Reserve(gameObject().engine(), BannerSpace());
    if ((isWaitingForRewarded || isWaitingForNoAdAvailable) && RewardPanelLeft())
        CancelRewardedWait();
    if (!userGrantedReward) return;
    // Cleared before GetReward, so one flag pays once and a flag raised during that call is kept
    // for the next frame.
    userGrantedReward = false;
    GetReward();
}

void AdsInappManager::OnApplicationPause(bool paused) {
    // Acts on the return to the foreground only; going into the background does nothing.
    if (!paused) ShowAdIfAvailable();
}

void AdsInappManager::OnDestroy() {
    if (adView) adView->Dispose();
    if (facebook_rewarded) facebook_rewarded->Dispose();
    if (facebook_interstital) facebook_interstital->Dispose();
    // A duplicate destroyed in Awake also passes through here, and must not clear the pointer to
    // the surviving instance.
    if (instance == this) instance = nullptr;
}

void AdsInappManager::OnGUI() {
    const Device& device = GetDevice();
    const Rect screen{0, 0, static_cast<float>(device.screenWidth()),
                      static_cast<float>(device.screenHeight())};
    auto draw = [&screen](const std::string& texture) {
        // The GUI colour is shared state that multiplies what is drawn, so it is set to opaque
        // white first, or an earlier tint would colour the picture.
        GUI::SetColor(kOpaqueWhite);
        GUI::DrawTexture(screen, texture);
        GUI::SetColor(kOpaqueWhite);
    };
    if (isDisplayingAd) draw(LoadingAd);
    if (isWaitingForRewarded) draw(LoadingAd);
    // Drawn last, so it covers the loading picture if both apply.
    if (isWaitingForNoAdAvailable) draw(NoAdAvailable);
}

}  // namespace ry
