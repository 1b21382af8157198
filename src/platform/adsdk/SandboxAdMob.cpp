// The sandbox's AdMob: adapters, banners, interstitials, rewarded and app-open ads.
#include <algorithm>
#include <string>
#include <type_traits>

#include "platform/adsdk/SandboxNetworks.h"

namespace ry {
namespace {

constexpr AdNetworkKind kNet = AdNetworkKind::AdMob;
const admob::AdError kNoFill{3, "No fill."};
const admob::AdError kNotPresented{1, "The ad could not be presented."};
// The sandbox pays what a rewarded ad unit is usually set up to report.
const admob::Reward kReward{"coins", 1};
const admob::AdValue kValue{1000, "USD"};

std::string_view Name(AdFormatKind format) {
    return FormatName(format);
}

// Shared so that the sandbox can hold weak pointers to it. The ad object is its lasting owner,
// which makes the state's lifetime the mark of whether the ad still exists.
std::shared_ptr<AdSandbox::AdState> NewState(AdFormatKind format, std::string id) {
    auto state = std::make_shared<AdSandbox::AdState>();
    state->network = kNet;
    state->format = format;
    state->id = std::move(id);
    return state;
}

// What every AdMob ad object holds: its state and the sandbox, which may go first.
class SandboxAd {
protected:
    SandboxAd(AdSandbox& sandbox, AdFormatKind format, std::string id)
        : s_(&sandbox), state_(NewState(format, std::move(id))) {}

    // Goes quiet once the sandbox is gone, so an ad that outlives it can still be hidden or
    // destroyed.
    void Emit(std::string_view action) const {
        if (s_) s_->Emit(kNet, Name(state_->format), action, state_->id);
    }
    // Does not check the sandbox itself: callers must have tested s_ first.
    const SandboxFormat& Behaviour() const { return s_->settings.Format(kNet, state_->format); }
    // Answers a load after the format's latency: `done(true)` when it fills.
    template <class F>
    void AnswerLoad(F done) {
        // A load on a destroyed ad, or after the sandbox is gone, is ignored: no event and no
        // callback.
        if (!s_ || state_->gone) return;
        Emit("request");
        // Asking again gives up the ad already loaded, so nothing can be shown until the new
        // answer arrives.
        state_->loaded = false;
        // Whether it fills is settled at the request, not when the answer is delivered.
        const bool fill = s_->settings.Fills(kNet, state_->format, state_->id);
        // Passing state_ as the life is what makes the raw `this` valid: once the ad object is
        // dropped the state expires and the call is never run.
        s_->After(Behaviour().latency, state_, [this, fill, done] {
            // Destroy only marks the state and leaves the object alive, so a pending answer can
            // still get here and has to be stopped.
            if (state_->gone) return;
            if (fill) {
                state_->loaded = true;
                Emit("loaded");
            } else {
                Emit("failed");
            }
            // Comes last because the game may drop the ad from inside its callback; nothing of the
            // ad is touched afterwards.
            done(fill);
        });
    }
    // Puts a loaded ad on screen for the format's duration; when the show is set to fail, only
    // `failed` is heard, in a later frame. `presented` is heard in the frame after the show.
    void ShowFullScreen(std::function<void()> failed, std::function<void()> presented = {}) {
        // Showing an ad that is not loaded does nothing and reports nothing, so callers should
        // check IsLoaded where the ad has it.
        if (!s_ || !state_->loaded || state_->gone) return;
        // A load is good for one show, and even a show that fails uses it up.
        state_->loaded = false;
        const SandboxFormat& b = Behaviour();
        if (b.outcome == ShowOutcome::Failed) {
            Emit("present-failed");
            // Queued with no delay, which still means a later frame, so the game never hears the
            // failure inside its own Show call.
            s_->After(0, state_, std::move(failed));
            return;
        }
        Emit("show");
        // Queued before Present, so with a duration of 0 both calls fall due together and the
        // lower order number still delivers `presented` ahead of the end.
        if (presented) s_->After(0, state_, std::move(presented));
        s_->Present(state_, b.duration, b.outcome);
    }
    // Takes the ad off screen without running `end`, so no close or reward is reported. The
    // sandbox's lists may still hold the state and skip it by its `gone` flag. A second call does
    // nothing.
    void MarkDestroyed() {
        if (state_->gone) return;
        state_->gone = true;
        state_->onScreen = false;
        state_->loaded = false;
        Emit("destroy");
    }

    Ref<AdSandbox> s_;
    std::shared_ptr<AdSandbox::AdState> state_;
};

class Banner final : public admob::BannerView, SandboxAd {
public:
    Banner(AdSandbox& sandbox, std::string id, admob::AdSize size, admob::AdPosition position)
        : SandboxAd(sandbox, AdFormatKind::Banner, id) {
        using P = admob::AdPosition;
        // An adaptive banner spans the width it was made for; a fixed one keeps its own.
        state_->widthDp = static_cast<float>(size.width);
        state_->heightDp = static_cast<float>(size.height);
        // The position is split into an edge and a place along it: TopRight becomes atTop true and
        // along 1, BottomLeft atTop false and along -1.
        state_->atTop = position == P::Top || position == P::TopLeft || position == P::TopRight;
        state_->along = position == P::TopLeft || position == P::BottomLeft     ? -1
                        : position == P::TopRight || position == P::BottomRight ? 1
                                                                                : 0;
        // The state registers itself once here; from then on its onScreen flag alone decides
        // whether it is listed and drawn.
        sandbox.AddBanner(state_);
    }
    void LoadAd(const admob::AdRequest&) override {
        // The banner leaves the screen while the new one loads, and stays off if the load fails.
        Refresh(false);
        AnswerLoad([this](bool filled) {
            // Done before the callback, so a Hide called from onLoaded finds the banner on screen
            // and the events read "show", then "hide".
            Refresh(filled);
            if (filled)
                Fire(onLoaded);
            else
                Fire(onFailedToLoad, kNoFill);
        });
    }
    // Before a load has filled this only records the wish; the banner appears when the answer
    // comes.
    void Show() override {
        state_->visible = true;
        Refresh(state_->loaded);
    }
    // The choice outlasts loads: a banner hidden before its answer arrives loads but stays off
    // screen until Show.
    void Hide() override {
        state_->visible = false;
        Refresh(state_->loaded);
    }
    void Destroy() override { MarkDestroyed(); }

private:
    // The one place that turns a banner on or off. It needs a filled load, not hidden and not
    // destroyed, and emits only on a change, so calling Show twice gives a single "show" event.
    void Refresh(bool loaded) {
        const bool on = loaded && state_->visible && !state_->gone;
        if (on == state_->onScreen) return;
        state_->onScreen = on;
        Emit(on ? "show" : "hide");
    }
};

// Interstitials and rewarded ads: the same life, and a reward before the close for the latter.
template <class Base>
class FullScreen final : public Base, SandboxAd {
    // Known at compile time, so the reward branch below is left out for interstitials, which have
    // no onUserEarnedReward to compile against.
    static constexpr bool kRewarded = std::is_base_of_v<admob::RewardedAd, Base>;

public:
    FullScreen(AdSandbox& sandbox, std::string id)
        : SandboxAd(sandbox, kRewarded ? AdFormatKind::Rewarded : AdFormatKind::Interstitial,
                    std::move(id)) {
        // Capturing `this` works because the function lives in the state this ad owns, and the
        // sandbox reaches that state only through weak pointers.
        state_->end = [this](ShowOutcome outcome) {
            // Reached only when the ad is ended by hand as Failed; a show configured to fail is
            // reported by ShowFullScreen and never goes on screen.
            if (outcome == ShowOutcome::Failed) {
                Emit("present-failed");
                // `this->` is required because the callback belongs to the template parameter
                // Base, where a bare name would not be looked up.
                Fire(this->onFailedToPresent, kNotPresented);
                return;
            }
            if constexpr (kRewarded) {
                // A completed show reports the reward first and then the close; one ended
                // otherwise reports just the close.
                if (outcome == ShowOutcome::Completed) {
                    Emit("reward");
                    Fire(this->onUserEarnedReward, kReward);
                }
            }
            Emit("close");
            Fire(this->onClosed);
        };
    }
    void LoadAd(const admob::AdRequest&) override {
        AnswerLoad([this](bool filled) {
            if (filled)
                Fire(this->onLoaded);
            else
                Fire(this->onFailedToLoad, kNoFill);
        });
    }
    bool IsLoaded() const override { return state_->loaded && !state_->gone; }
    void Show() override {
        ShowFullScreen([this] { Fire(this->onFailedToPresent, kNotPresented); });
    }
    void Destroy() override { MarkDestroyed(); }
};

class AppOpen final : public admob::AppOpenAd, SandboxAd {
public:
    AppOpen(AdSandbox& sandbox, std::string id)
        : SandboxAd(sandbox, AdFormatKind::AppOpen, std::move(id)) {
        // Made only for a load that filled, so it starts out loaded. It has no load of its own,
        // which makes it good for a single show.
        state_->loaded = true;
        state_->end = [this](ShowOutcome outcome) {
            if (outcome == ShowOutcome::Failed) {
                Emit("present-failed");
                Fire(onFailedToPresent, kNotPresented);
            } else {
                Emit("close");
                Fire(onDismissed);
            }
        };
    }
    void Show() override {
        ShowFullScreen([this] { Fire(onFailedToPresent, kNotPresented); },
                       [this] {
                           // Presentation and payment are reported in the same later frame, in
                           // this order, and only for a show that did not fail.
                           Fire(onPresented);
                           Fire(onPaid, kValue);
                       });
    }
    void Destroy() override { MarkDestroyed(); }
};

}  // namespace

void AdSandbox::AdMobImpl::SetConsent(bool consent) {
    s_.EmitConsent(kNet, "consent", consent);
}

void AdSandbox::AdMobImpl::Initialize(
    bool consent, std::function<void(const admob::InitializationStatus&)> onComplete) {
    s_.EmitConsent(kNet, "request", consent);
    // A copy, so changing the settings while the answer is pending does not alter it.
    const SandboxInit init = s_.settings.Init(kNet);
    // No ad is involved, so the life is left empty and the answer depends on the sandbox alone.
    s_.After(init.latency, {}, [this, init, onComplete] {
        admob::InitializationStatus status;
        const int ready = init.ready ? init.adapters : 0;
        // A network that does not come up still lists its adapters, none of them ready.
        const int listed = std::max(ready, 1);
        // Ready with 2 adapters lists SandboxAdapter1 and SandboxAdapter2 as Ready; not ready
        // lists SandboxAdapter1 alone, as NotReady.
        for (int i = 0; i < listed; ++i) {
            status["SandboxAdapter" + std::to_string(i + 1)] = {
                i < ready ? admob::AdapterState::Ready : admob::AdapterState::NotReady,
                i < ready ? "Ready." : "Timeout."};
        }
        s_.Emit(kNet, "init", ready > 0 ? "ready" : "failed", "");
        Fire(onComplete, status);
    });
}

std::unique_ptr<admob::BannerView> AdSandbox::AdMobImpl::CreateBannerView(
    std::string adUnitId, admob::AdSize size, admob::AdPosition position) {
    return std::make_unique<Banner>(s_, std::move(adUnitId), size, position);
}

std::unique_ptr<admob::InterstitialAd> AdSandbox::AdMobImpl::CreateInterstitialAd(
    std::string adUnitId) {
    return std::make_unique<FullScreen<admob::InterstitialAd>>(s_, std::move(adUnitId));
}

std::unique_ptr<admob::RewardedAd> AdSandbox::AdMobImpl::CreateRewardedAd(std::string adUnitId) {
    return std::make_unique<FullScreen<admob::RewardedAd>>(s_, std::move(adUnitId));
}

// There is no ad object until the load fills, so the events are emitted directly with the unit id
// and the request cannot be cancelled by dropping an ad.
void AdSandbox::AdMobImpl::LoadAppOpenAd(std::string adUnitId, ScreenOrientation /*orientation*/,
                                         const admob::AdRequest& /*request*/,
                                         admob::AppOpenLoadCallback onLoaded) {
    const std::string_view format = FormatName(AdFormatKind::AppOpen);
    s_.Emit(kNet, format, "request", adUnitId);
    const bool fill = s_.settings.Fills(kNet, AdFormatKind::AppOpen, adUnitId);
    const double latency = s_.settings.Format(kNet, AdFormatKind::AppOpen).latency;
    s_.After(latency, {}, [this, format, fill, adUnitId, onLoaded] {
        if (!fill) {
            s_.Emit(kNet, format, "failed", adUnitId);
            // A failed load hands over a null ad with the error; a filled one hands over the ad
            // with no error.
            Fire(onLoaded, nullptr, kNoFill);
            return;
        }
        s_.Emit(kNet, format, "loaded", adUnitId);
        // Ownership passes to the callback, which has to keep the pointer for the ad to be shown
        // later.
        Fire(onLoaded, std::make_unique<AppOpen>(s_, adUnitId), std::nullopt);
    });
}

admob::AdSize admob::AdSize::AnchoredAdaptive(ScreenOrientation orientation, int width) {
    // The full width asked for; 50 high on a landscape phone, the least an anchored adaptive
    // banner is, and up to 90 on a wide portrait screen.
    const bool portrait = orientation == ScreenOrientation::Portrait ||
                          orientation == ScreenOrientation::PortraitUpsideDown;
    // Whole-number division: a portrait width of 411 gives 68, 240 gives 40 and is raised to 50,
    // and 600 gives 100 and is cut to 90.
    const int height = portrait ? std::clamp(width / 6, 50, 90) : 50;
    return {width, height, true};
}

}  // namespace ry
