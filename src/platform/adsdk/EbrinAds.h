#pragma once
// What the game needs of the Ebrin Ads SDK: initialisation with a game id and a test-mode
// flag, and load and show of placements by id, each reporting to a listener that gets the
// placement id back. Calls arrive on the main loop; a listener that is an engine object gets
// none once it is gone.
#include <string>

namespace ry::ebrin {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, Initialization, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Skipped, Completed, Unknown };

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, std::string message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnEbrinAdsAdLoaded(std::string placementId) = 0;
    virtual void OnEbrinAdsFailedToLoad(std::string placementId, LoadError error,
                                        std::string message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnEbrinAdsShowFailure(std::string placementId, ShowError error,
                                       std::string message) = 0;
    virtual void OnEbrinAdsShowStart(std::string placementId) = 0;
    virtual void OnEbrinAdsShowClick(std::string placementId) = 0;
    virtual void OnEbrinAdsShowComplete(std::string placementId, ShowCompletionState state) = 0;
};

class EbrinAds {
public:
    virtual ~EbrinAds() = default;
    // `consent` as for AdMob: without it, ads are not personalised.
    virtual void Initialize(std::string gameId, bool testMode, bool consent,
                            InitializationListener* listener) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual void Load(std::string placementId, LoadListener* listener) = 0;
    virtual void Show(std::string placementId, ShowListener* listener) = 0;
};

}  // namespace ry::ebrin
