#pragma once
// Our stand-in for the three ad networks: every request is answered after the configured real
// time, fills or not, and an ad on screen ends by itself after its duration with the configured
// outcome, or earlier when a script or a test ends it. Every request, load, show, hide, close
// and reward is an "ad" event (network, format, action, id). Answers are delivered from this
// component's Update, so never inside the call that asked; a component is kept across scene
// loads by whoever creates it.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/AdNetworks.h"
#include "platform/adsdk/SandboxSettings.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace ry {

class AdSandbox final : public AdNetworks {
public:
    AdSandbox();
    ~AdSandbox() override;

    AdSandboxSettings settings;

    admob::AdMob& admob() override;
    audience::AudienceNetwork& audienceNetwork() override;
    ebrin::EbrinAds& ebrinAds() override;

    // Which format an Ebrin Ads placement is, as the publisher set it up; loads of an unknown
    // placement fail.
    void SetEbrinPlacement(std::string placementId, AdFormatKind format);

    struct OnScreen {
        AdNetworkKind network;
        AdFormatKind format;
        std::string id;
    };
    // Full-screen ads being shown, the newest last.
    std::vector<OnScreen> FullScreenAds() const;
    // Banners on screen (loaded, shown, neither hidden nor thrown away).
    std::vector<OnScreen> Banners() const;
    // Where they are drawn on the device's screen, in pixels, in the same order: each at its
    // size in density-independent pixels times the device's density, on its edge, banners on
    // one edge stacked from it.
    std::vector<Rect> BannerRects() const;
    // Ends the newest full-screen ad now with this outcome (Failed: it reports a failure to
    // present). False when none is on screen.
    bool EndNewestAd(ShowOutcome outcome);
    // The consent a network was last handed (at its initialisation or since); empty before.
    std::optional<bool> Consent(AdNetworkKind network) const {
        return consent_[static_cast<int>(network)];
    }

    void Update() override;
    void OnGUI() override;

    // --- for the network implementations ---------------------------------------------------
    struct AdState;
    using Life = std::weak_ptr<void>;
    // Runs `call` from the first Update of a later frame at least `seconds` of real time from
    // now, unless `life` has expired by then or `guard` (an engine object) is gone.
    void After(double seconds, Life life, std::function<void()> call, Ref<Object> guard = {});
    void Emit(AdNetworkKind network, std::string_view format, std::string_view action,
              std::string_view id);
    // An initialisation request ("request") or a later answer ("consent"), with the consent
    // it carries; the network keeps it for what it loads from then on.
    void EmitConsent(AdNetworkKind network, std::string_view action, bool consent);
    // Puts an ad on screen until `end` runs, after its duration (or when ended by hand).
    void Present(std::shared_ptr<AdState> ad, double duration, ShowOutcome outcome);
    void AddBanner(std::shared_ptr<AdState> banner);

private:
    struct Pending {
        double due;
        long frame;
        std::uint64_t order;
        Life life;
        bool guarded;
        Ref<Object> guard;
        std::function<void()> call;
    };
    struct Shown {
        std::weak_ptr<AdState> ad;
        std::uint64_t token;
    };
    void Finish(const std::shared_ptr<AdState>& ad, ShowOutcome outcome);

    class AdMobImpl;
    class AudienceImpl;
    class EbrinImpl;
    std::unique_ptr<AdMobImpl> admob_;
    std::unique_ptr<AudienceImpl> audience_;
    std::unique_ptr<EbrinImpl> ebrin_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    std::vector<Pending> pending_;
    std::uint64_t order_ = 0;
    std::vector<Shown> shown_;
    std::vector<std::weak_ptr<AdState>> banners_;
    std::uint64_t showToken_ = 0;
    std::array<std::optional<bool>, 3> consent_{};

    friend struct AdState;
};

// What every sandbox ad shares: who it is, and what ends its time on screen.
struct AdSandbox::AdState {
    AdNetworkKind network;
    AdFormatKind format;
    std::string id;
    bool loaded = false;
    bool visible = true;  // banners: not hidden
    bool gone = false;    // destroyed or disposed
    bool onScreen = false;
    std::uint64_t showToken = 0;
    // Banners: the size in density-independent pixels (a width of 0 spans the screen), the
    // edge they stand on and where along it (-1 left, 0 centred, 1 right).
    float widthDp = 0, heightDp = 50;
    bool atTop = false;
    int along = 0;
    // How the ad reports the end of its time on screen.
    std::function<void(ShowOutcome)> end;
};

}  // namespace ry
