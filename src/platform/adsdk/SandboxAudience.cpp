// The sandbox's Audience Network: initialisation, a banner, an interstitial, a rewarded video.
#include <string>

#include "platform/adsdk/SandboxNetworks.h"
#include "platform/engine/GameObject.h"

namespace ry {
namespace {

constexpr AdNetworkKind kNet = AdNetworkKind::Audience;
constexpr const char* kNoFill = "No fill";
constexpr const char* kNotPresented = "The ad could not be presented";

// What every Audience Network ad holds. Its answers reach it only while the scene object it is
// registered with lives, and never once it has been disposed.
template <class Base>
class SandboxAd : public Base {
public:
    // The state sits behind a shared pointer because the ad isn't its only user: After and Present
    // are handed the same object, and a banner's state goes to AddBanner as well. A change made
    // here is therefore seen on the sandbox's side too.
    SandboxAd(AdSandbox& sandbox, AdFormatKind format, std::string id) : s_(&sandbox) {
        state_ = std::make_shared<AdSandbox::AdState>();
        state_->network = kNet;
        state_->format = format;
        state_->id = std::move(id);
    }

    // After passes owner_ as it stands when the call is scheduled, so register before LoadAd if
    // the answer is to be tied to the scene object.
    void Register(GameObject& owner) override { owner_ = Ref<Object>(&owner); }

    void LoadAd() override {
        if (!s_ || state_->gone) return;
        Emit("request");
        // An ad loaded earlier can't be shown while a new request is pending, and a request that
        // gets no fill leaves nothing to show.
        state_->loaded = false;
        // Fill is settled when the request is made. Changing the settings during the latency
        // doesn't alter the answer already on its way.
        const bool fill = s_->settings.Fills(kNet, state_->format, state_->id);
        After(Behaviour().latency, [this, fill] {
            // Dispose may have run during the latency; the answer is then dropped without an event
            // or a callback.
            if (state_->gone) return;
            if (fill) {
                // Set before onLoad fires, so that a callback which calls Show straight away finds
                // the ad ready.
                state_->loaded = true;
                Emit("loaded");
                Fire(this->onLoad);
            } else {
                Emit("failed");
                Fire(this->onError, std::string(kNoFill));
            }
        });
    }

    // A second call returns at once, so "dispose" is emitted a single time. Clearing loaded and
    // onScreen also updates the state the sandbox shares.
    void Dispose() override {
        if (state_->gone) return;
        state_->gone = true;
        state_->loaded = false;
        state_->onScreen = false;
        Emit("dispose");
    }

protected:
    void Emit(std::string_view action) const {
        if (s_) s_->Emit(kNet, FormatName(state_->format), action, state_->id);
    }
    // Dereferences s_ without a test, so callers check it first, as LoadAd and ShowFullScreen do.
    const SandboxFormat& Behaviour() const { return s_->settings.Format(kNet, state_->format); }
    void After(double seconds, std::function<void()> call) {
        s_->After(seconds, state_, std::move(call), owner_);
    }
    // Full-screen formats: on screen for the format's duration, or refused when the show fails.
    void ShowFullScreen() {
        if (!s_ || !state_->loaded || state_->gone) return;
        // One load pays for one show. The flag drops before the outcome is looked at, so a refused
        // show uses the ad up as well, and a second Show returns above until another LoadAd has
        // filled.
        state_->loaded = false;
        const SandboxFormat& b = Behaviour();
        // A show set to fail stops here: Present isn't called and onImpression doesn't fire. The
        // error goes through After, like the other answers, instead of being raised inside Show.
        if (b.outcome == ShowOutcome::Failed) {
            Emit("present-failed");
            After(0, [this] { Fire(this->onError, std::string(kNotPresented)); });
            return;
        }
        Emit("show");
        After(0, [this] { Fire(this->onImpression); });
        // From here the end handler set by the derived constructor reports the close. With the
        // default settings that means 3 seconds on screen and the outcome Completed.
        s_->Present(state_, b.duration, b.outcome);
    }

    Ref<AdSandbox> s_;
    Ref<Object> owner_;
    std::shared_ptr<AdSandbox::AdState> state_;
};

class Banner final : public SandboxAd<audience::AdView> {
public:
    Banner(AdSandbox& sandbox, std::string id, audience::AdSize size)
        : SandboxAd(sandbox, AdFormatKind::Banner, std::move(id)) {
        // The two banner heights span the screen; the rectangle is 300 by 250.
        switch (size) {
            case audience::AdSize::BannerHeight50:
                state_->heightDp = 50;
                break;
            case audience::AdSize::BannerHeight90:
                state_->heightDp = 90;
                break;
            case audience::AdSize::RectangleHeight250:
                state_->widthDp = 300;
                state_->heightDp = 250;
                break;
        }
        // The sandbox receives the state itself, not a copy, so the atTop and onScreen values that
        // Show sets later reach it without another call.
        sandbox.AddBanner(state_);
    }
    void Show(audience::AdPosition position) override {
        // Unlike the full-screen formats, a banner keeps loaded set after showing; onScreen is
        // what stops a repeat. A second Show with another position is ignored and doesn't move the
        // banner.
        if (!state_->loaded || state_->gone || state_->onScreen) return;
        state_->atTop = position == audience::AdPosition::Top;
        state_->onScreen = true;
        Emit("show");
        After(0, [this] { Fire(onImpression); });
    }
};

class Interstitial final : public SandboxAd<audience::InterstitialAd> {
public:
    Interstitial(AdSandbox& sandbox, std::string id)
        : SandboxAd(sandbox, AdFormatKind::Interstitial, std::move(id)) {
        // Completed, Skipped and ClosedEarly all end an interstitial the same way, with onClose.
        // ShowFullScreen doesn't pass Failed to Present, so the first branch is for a show that
        // fails after it has begun.
        state_->end = [this](ShowOutcome outcome) {
            if (outcome == ShowOutcome::Failed) {
                Emit("present-failed");
                Fire(onError, std::string(kNotPresented));
                return;
            }
            Emit("close");
            Fire(onClose);
        };
    }
    void Show() override { ShowFullScreen(); }
};

class Rewarded final : public SandboxAd<audience::RewardedVideoAd> {
public:
    Rewarded(AdSandbox& sandbox, std::string id)
        : SandboxAd(sandbox, AdFormatKind::Rewarded, std::move(id)) {
        state_->end = [this](ShowOutcome outcome) {
            if (outcome == ShowOutcome::Failed) {
                Emit("present-failed");
                Fire(onError, std::string(kNotPresented));
                return;
            }
            // The reward comes before the close. Completed gives "reward", onSucceed, "close",
            // onClose; Skipped or ClosedEarly gives just "close" and onClose.
            if (outcome == ShowOutcome::Completed) {
                Emit("reward");
                Fire(onSucceed);
            }
            Emit("close");
            Fire(onClose);
        };
    }
    void Show() override { ShowFullScreen(); }
};

}  // namespace

void AdSandbox::AudienceImpl::SetConsent(bool consent) {
    s_.EmitConsent(kNet, "consent", consent);
}

void AdSandbox::AudienceImpl::Initialize(bool consent) {
    // Both flags are false again after a failed attempt, so a later call starts a new one.
    if (initializing_ || initialized_) {
        // Asked again, it only takes the newer answer.
        SetConsent(consent);
        return;
    }
    initializing_ = true;
    s_.EmitConsent(kNet, "request", consent);
    const SandboxInit init = s_.settings.Init(kNet);
    // The empty second argument means no ad's state is tied to this call. Whether it succeeds is
    // read from the settings now, not when the latency has passed.
    s_.After(init.latency, {}, [this, ready = init.ready] {
        initializing_ = false;
        initialized_ = ready;
        s_.Emit(kNet, "init", ready ? "ready" : "failed", "");
    });
}

// Neither creating an ad nor loading it looks at initialized_, so an ad made before initialisation
// still gets its answer. Callers that care about the order ask IsInitialized.
std::unique_ptr<audience::AdView> AdSandbox::AudienceImpl::CreateAdView(std::string placementId,
                                                                        audience::AdSize size) {
    return std::make_unique<Banner>(s_, std::move(placementId), size);
}

std::unique_ptr<audience::InterstitialAd> AdSandbox::AudienceImpl::CreateInterstitialAd(
    std::string placementId) {
    return std::make_unique<Interstitial>(s_, std::move(placementId));
}

std::unique_ptr<audience::RewardedVideoAd> AdSandbox::AudienceImpl::CreateRewardedVideoAd(
    std::string placementId) {
    return std::make_unique<Rewarded>(s_, std::move(placementId));
}

}  // namespace ry
