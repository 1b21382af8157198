// The sandbox's Ebrin Ads: initialisation and placements loaded and shown by id.
#include <algorithm>
#include <string>

#include "platform/adsdk/SandboxNetworks.h"

namespace ry {
namespace {

constexpr AdNetworkKind kNet = AdNetworkKind::Ebrin;

// A listener that is an engine object hears nothing once that object is gone.
template <class L>
Ref<Object> GuardOf(L* listener) {
    // The cast gives null for a listener that isn't an engine object, and the guard is then empty.
    // Show has to tell that case from an object that has since gone.
    return Ref<Object>(dynamic_cast<Object*>(listener));
}

}  // namespace

void AdSandbox::EbrinImpl::SetPlacement(std::string placementId, AdFormatKind format) {
    // Setting a placement again replaces its entry, so an ad already loaded for that id is
    // forgotten.
    placements_[std::move(placementId)] = {format, false};
}

// An id that was not set still gets a format name, so its failed requests and shows can be
// emitted. The lambdas below keep the returned view after the call ends, so FormatName has to
// return text that outlives them.
std::string_view AdSandbox::EbrinImpl::FormatOf(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it == placements_.end() ? std::string_view("unknown") : FormatName(it->second.format);
}

void AdSandbox::EbrinImpl::SetConsent(bool consent) {
    s_.EmitConsent(kNet, "consent", consent);
}

void AdSandbox::EbrinImpl::Initialize(std::string /*gameId*/, bool /*testMode*/, bool consent,
                                      ebrin::InitializationListener* listener) {
    // Each call runs the whole sequence, even when already initialised, and the latest answer to
    // arrive decides initialized_.
    s_.EmitConsent(kNet, "request", consent);
    const SandboxInit init = s_.settings.Init(kNet);
    s_.After(
        init.latency, {},
        [this, listener, ready = init.ready] {
            // Set before the listener is told, so it can call Load from inside
            // OnInitializationComplete.
            initialized_ = ready;
            s_.Emit(kNet, "init", ready ? "ready" : "failed", "");
            if (ready)
                listener->OnInitializationComplete();
            else
                listener->OnInitializationFailed(ebrin::InitializationError::InternalError,
                                                 "the sandbox was set to refuse initialisation");
        },
        GuardOf(listener));
}

void AdSandbox::EbrinImpl::Load(std::string placementId, ebrin::LoadListener* listener) {
    const std::string_view format = FormatOf(placementId);
    s_.Emit(kNet, format, "request", placementId);
    Ref<Object> guard = GuardOf(listener);
    auto it = placements_.find(placementId);
    // Missing initialisation outranks an unknown placement: when both apply, the error is
    // Initialization. Either way the listener hears through After, not from inside Load.
    if (!initialized_ || it == placements_.end()) {
        const ebrin::LoadError error =
            initialized_ ? ebrin::LoadError::InvalidArgument : ebrin::LoadError::Initialization;
        s_.After(
            0, {},
            [this, format, placementId, listener, error] {
                s_.Emit(kNet, format, "failed", placementId);
                listener->OnEbrinAdsFailedToLoad(
                    placementId, error, initialized_ ? "unknown placement" : "not initialised");
            },
            guard);
        return;
    }
    const AdFormatKind kind = it->second.format;
    // Decided at the request, as for the other networks' formats read here; later changes to the
    // settings don't affect an answer in flight.
    const bool fill = s_.settings.Fills(kNet, kind, placementId);
    s_.After(
        s_.settings.Format(kNet, kind).latency, {},
        [this, format, placementId, listener, fill] {
            if (!fill) {
                s_.Emit(kNet, format, "failed", placementId);
                listener->OnEbrinAdsFailedToLoad(placementId, ebrin::LoadError::NoFill, "No fill");
                return;
            }
            // Marked before the callback, so a listener can show the placement from inside
            // OnEbrinAdsAdLoaded. Load itself doesn't clear the flag, so an ad loaded earlier
            // stays available while a new request is pending or if it fails.
            placements_[placementId].loaded = true;
            s_.Emit(kNet, format, "loaded", placementId);
            listener->OnEbrinAdsAdLoaded(placementId);
        },
        guard);
}

void AdSandbox::EbrinImpl::Show(std::string placementId, ebrin::ShowListener* listener) {
    const std::string_view format = FormatOf(placementId);
    Ref<Object> guard = GuardOf(listener);
    auto it = placements_.find(placementId);
    const bool ready = initialized_ && it != placements_.end() && it->second.loaded;
    // b is null unless ready, and the test below relies on !ready being evaluated first.
    const SandboxFormat* b = ready ? &s_.settings.Format(kNet, it->second.format) : nullptr;
    if (!ready || b->outcome == ShowOutcome::Failed) {
        const ebrin::ShowError error = !initialized_ ? ebrin::ShowError::NotInitialized
                                       : !ready      ? ebrin::ShowError::NotReady
                                                     : ebrin::ShowError::VideoPlayerError;
        // A show that is set to fail still uses up the loaded ad; the next Show reports NotReady
        // until another Load fills.
        if (ready) it->second.loaded = false;
        s_.Emit(kNet, format, "present-failed", placementId);
        s_.After(
            0, {},
            [placementId, listener, error] {
                listener->OnEbrinAdsShowFailure(placementId, error, "the ad could not be shown");
            },
            guard);
        return;
    }
    it->second.loaded = false;
    s_.Emit(kNet, format, "show", placementId);
    s_.After(
        0, {}, [placementId, listener] { listener->OnEbrinAdsShowStart(placementId); }, guard);

    // Ebrin has no ad object to hold the state between calls, so each show gets a fresh one, kept
    // in shows_ until it ends.
    auto state = std::make_shared<AdState>();
    state->network = kNet;
    state->format = it->second.format;
    state->id = placementId;
    const bool rewarded = state->format == AdFormatKind::Rewarded;
    // The end handler is stored in the state itself. Capturing the shared pointer there would make
    // the state own itself, and it would not be freed.
    std::weak_ptr<AdState> weak = state;
    const bool isObject = dynamic_cast<Object*>(listener) != nullptr;
    state->end = [this, weak, format, placementId, listener, guard, isObject,
                  rewarded](ShowOutcome o) {
        // An empty guard has two meanings. For a plain listener isObject is false and it is still
        // called; for an engine object isObject is true, and an empty guard means the object is
        // gone.
        const bool listening = !isObject || guard;
        // Removed before the listener hears of the end, so shows_ no longer lists this show if the
        // callback starts another. Whoever calls end must hold the state meanwhile, because the
        // running lambda lives in it.
        std::erase_if(shows_, [&](const auto& s) { return s == weak.lock(); });
        if (o == ShowOutcome::Failed) {
            s_.Emit(kNet, format, "present-failed", placementId);
            if (listening)
                listener->OnEbrinAdsShowFailure(placementId, ebrin::ShowError::VideoPlayerError,
                                                "the ad stopped");
            return;
        }
        // The reward is just an event here; the listener learns of it from the Completed state
        // below. A completed interstitial emits no reward.
        if (o == ShowOutcome::Completed && rewarded) s_.Emit(kNet, format, "reward", placementId);
        s_.Emit(kNet, format, "close", placementId);
        const ebrin::ShowCompletionState completion =
            o == ShowOutcome::Completed ? ebrin::ShowCompletionState::Completed
            : o == ShowOutcome::Skipped ? ebrin::ShowCompletionState::Skipped
                                        : ebrin::ShowCompletionState::Unknown;
        if (listening) listener->OnEbrinAdsShowComplete(placementId, completion);
    };
    shows_.push_back(state);
    s_.Present(state, b->duration, b->outcome);
}

}  // namespace ry
