#pragma once
// An ad manager over the sandbox networks, wired as the scene author wires it, with the
// networks' behaviour set per test before the first frame. Ad events are read as short lines
// ("admob interstitial request admob-interstitial-1") to compare sequences.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsInappManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace ry::test {

// Tests also write these ids out in full in their expected lines, so a changed value has to be
// changed there too. No id may be contained in another, because some checks look for an id inside
// a line.
inline constexpr const char* kSlot1 = "admob-interstitial-1";
inline constexpr const char* kSlot2 = "admob-interstitial-2";
inline constexpr const char* kSlot3 = "admob-interstitial-3";
inline constexpr const char* kEbrinInterstitial = "ebrin-interstitial";
inline constexpr const char* kEbrinRewarded = "ebrin-rewarded";
inline constexpr const char* kAudienceInterstitial = "audience-interstitial";
inline constexpr const char* kAudienceRewarded = "audience-rewarded";
inline constexpr const char* kAudienceBanner = "audience-banner";
inline constexpr const char* kAdmobRewarded = "admob-rewarded";
inline constexpr const char* kBanner1 = "admob-banner-1";
inline constexpr const char* kBanner2 = "admob-banner-2";
inline constexpr const char* kAppOpen1 = "admob-appopen-1";
inline constexpr const char* kAppOpen2 = "admob-appopen-2";

// Every network answers at once (in the next frame) unless a test says otherwise.
inline AdSandboxSettings QuickSandbox() {
    AdSandboxSettings s;
    for (auto& init : s.init) init.latency = 0;
    for (auto& network : s.formats)
        for (auto& format : network) format.latency = 0;
    return s;
}

inline void Configure(AdsInappManager& m) {
    m.admobAppID = "admob-app";
    m.admobBannerID = kBanner1;
    m.admobBanner2ID = kBanner2;
    m.admobRewardedID = kAdmobRewarded;
    m.admobAppOpenAdID = kAppOpen1;
    m.admobAppOpenAd2ID = kAppOpen2;
    m.admobInterstitialID1 = kSlot1;
    m.admobInterstitialID2 = kSlot2;
    m.admobInterstitialID3 = kSlot3;
    m.ebrinAdsGameId = "1234567";
    m.ebrinAdsInterStitialId = kEbrinInterstitial;
    m.ebrinAdsRewardedId = kEbrinRewarded;
    m.facebookBannerID = kAudienceBanner;
    m.facebookInterstitialID = kAudienceInterstitial;
    m.facebookRewardedID = kAudienceRewarded;
    m.usingRewardedAd = true;
    m.isUsingAdaptiveBanner = true;
    // The image names double as the texture names that Drawn looks for.
    m.LoadingAd = "LoadingAd";
    m.NoAdAvailable = "NoAdAvailable";
}

// The player has said yes on the consent panel before the first frame, unless `consent` says
// otherwise (empty: no answer yet).
struct AdsWorld {
    explicit AdsWorld(AdSandboxSettings settings = QuickSandbox(),
                      const std::function<void(AdsInappManager&)>& tune = {},
                      std::optional<bool> consent = true) {
        Engine::BuildScope scope(w.engine);
        GameObject* networks = w.engine.CreateGameObject("AdNetworks");
        sandbox = networks->AddComponent<AdSandbox>();
        w.engine.DontDestroyOnLoad(networks);
        sandbox->settings = std::move(settings);
        sandbox->SetEbrinPlacement(kEbrinInterstitial, AdFormatKind::Interstitial);
        sandbox->SetEbrinPlacement(kEbrinRewarded, AdFormatKind::Rewarded);
        m = AddManager(tune);
        if (consent) m->SetConsent(*consent);
    }

    // The returned pointer may already be dead: when a manager exists, the new one is destroyed by
    // the time this returns. A caller that adds a second one should hold it in a Ref.
    AdsInappManager* AddManager(const std::function<void(AdsInappManager&)>& tune = {}) {
        Engine::BuildScope scope(w.engine);
        auto* manager =
            w.engine.CreateGameObject("AdsInappManager")->AddComponent<AdsInappManager>();
        Configure(*manager);
        manager->networks = sandbox;
        // Runs after the defaults, so a test's values win. An empty function is skipped, as
        // calling it would throw.
        if (tune) tune(*manager);
        return manager;
    }

    AdSandboxSettings& settings() { return sandbox->settings; }
    void Frames(int n) { w.Frames(n); }
    void Wait(double seconds) { w.Wait(seconds); }

    // Ad events since the last call, as "network format action id".
    std::vector<std::string> Ads() {
        std::vector<std::string> out;
        for (const auto& e : w.engine.events().Drain()) {
            // Log lines are set aside here; events of other kinds are dropped. A test that needs
            // those, such as open-url, has to drain the queue itself before calling this.
            if (e.value("event", "") == "log") logs.push_back(e.value("line", ""));
            if (e.value("event", "") != "ad") continue;
            std::string line =
                e.value("network", "") + " " + e.value("format", "") + " " + e.value("action", "");
            // Initialisation events carry no id, so their lines end after three words, as in
            // "admob init request".
            if (e.contains("id")) line += " " + e.value("id", "");
            out.push_back(line);
            seen.push_back(line);
        }
        return out;
    }
    // Of the ad events since the last call, those with this action (and format).
    std::vector<std::string> Ads(const std::string& action, const std::string& format = "") {
        std::vector<std::string> out;
        // Takes the whole queue, so events that do not match are gone for the next call, though
        // they stay in seen. The action is matched without a trailing space because it may end the
        // line.
        for (const std::string& line : Ads())
            if (line.find(" " + action) != std::string::npos &&
                (format.empty() || line.find(" " + format + " ") != std::string::npos))
                out.push_back(line);
        return out;
    }
    // How many ad events so far (all calls together) equal `line`.
    long Count(const std::string& line) {
        // Moves pending events into seen first. A later Ads() will therefore not return them.
        Ads();
        return std::count(seen.begin(), seen.end(), line);
    }
    bool Drawn(const std::string& texture) const {
        const auto& d = GUI::draws();
        return std::any_of(d.begin(), d.end(),
                           [&](const GuiDraw& g) { return g.texture == texture; });
    }

    // The engine in here holds the objects that the two pointers below refer to; they are set in
    // the constructor and not deleted by this struct.
    TestWorld w;
    AdSandbox* sandbox = nullptr;
    AdsInappManager* m = nullptr;
    // Grows over the whole test and is not cleared, which is what lets Count look back past
    // earlier Ads() calls.
    std::vector<std::string> seen;
    std::vector<std::string> logs;
};

}  // namespace ry::test
