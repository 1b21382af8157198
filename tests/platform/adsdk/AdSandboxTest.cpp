/*
 * Drives the simulated ad networks through the calls a game would make and checks which callbacks
 * arrive, when, and in what order. A test sets latency, outcome or duration in the settings,
 * creates and loads an ad, then runs frames, since answers are delivered by the passing of frames
 * and not by the call itself. Ads held on screen are ended by the test. Other tests check the
 * consent sent to each network, how JSON sections change the settings, and the pixel rectangles in
 * which banners are drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/adsdk/AdSandbox.h"
#include "platform/device/FakeDevice.h"
#include "platform/engine/Component.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// A world with one sandbox whose delays are all zero, so answers are due on the next frame. The
// sandbox is a component owned by the engine in w, so the pointer is good only as long as the
// world.
struct Sandbox {
    Sandbox() {
        sandbox = w.engine.CreateGameObject("AdNetworks")->AddComponent<AdSandbox>();
        for (auto& network : sandbox->settings.formats)
            for (auto& format : network) format.latency = 0;
        for (auto& init : sandbox->settings.init) init.latency = 0;
        // Ebrin ads are asked for by placement id alone, so each id must first be tied to a
        // format. An id not set here, such as \"nowhere\" below, fails to load.
        sandbox->SetEbrinPlacement("inter", AdFormatKind::Interstitial);
        sandbox->SetEbrinPlacement("reward", AdFormatKind::Rewarded);
    }
    TestWorld w;
    AdSandbox* sandbox = nullptr;
};

TEST(AdSandboxTest, AnswersNeverArriveInsideTheCallThatAsked) {
    Sandbox s;
    s.w.Frames(1);
    auto ad = s.sandbox->admob().CreateInterstitialAd("unit");
    int loaded = 0;
    ad->onLoaded = [&] { ++loaded; };
    ad->LoadAd({});
    // Even with zero latency the callback waits for a frame, so a caller can finish its own work
    // after LoadAd before hearing the answer.
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(ad->IsLoaded());
    s.w.Frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST(AdSandboxTest, AnswersComeAfterTheLatencyInRealTime) {
    Sandbox s;
    s.sandbox->settings.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).latency = 1;
    auto ad = s.sandbox->admob().CreateRewardedAd("unit");
    bool loaded = false;
    ad->onLoaded = [&] { loaded = true; };
    ad->LoadAd({});
    // With game time stopped, only real time can bring the answer. The latency is one second and
    // the world runs 60 frames a second, so frame 59 is too early and frame 60 delivers.
    Time::SetTimeScale(0);
    s.w.Frames(59);
    EXPECT_FALSE(loaded);
    s.w.Frames(1);
    EXPECT_TRUE(loaded);
}

TEST(AdSandboxTest, ADroppedAdHearsNothingMore) {
    Sandbox s;
    auto ad = s.sandbox->admob().CreateInterstitialAd("unit");
    bool called = false;
    ad->onLoaded = [&] { called = true; };
    ad->onFailedToLoad = [&](const admob::AdError&) { called = true; };
    ad->LoadAd({});
    // The request is still pending here. Its answer would be due on the next frame, and must reach
    // neither callback once the ad is gone.
    ad.reset();
    s.w.Frames(3);
    EXPECT_FALSE(called);
}

// A held ad stays on screen until EndNewestAd gives its outcome. Completed brings the reward and
// then the close, Skipped and ClosedEarly bring the close alone, and Failed brings only the
// failure.
TEST(AdSandboxTest, AHeldRewardedAdEndsAsTheScriptSays) {
    for (ShowOutcome outcome : {ShowOutcome::Completed, ShowOutcome::Skipped,
                                ShowOutcome::ClosedEarly, ShowOutcome::Failed}) {
        Sandbox s;
        s.sandbox->settings.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).duration =
            SandboxFormat::kHold;
        auto ad = s.sandbox->admob().CreateRewardedAd("unit");
        std::vector<std::string> heard;
        ad->onUserEarnedReward = [&](const admob::Reward&) { heard.push_back("reward"); };
        ad->onClosed = [&] { heard.push_back("closed"); };
        ad->onFailedToPresent = [&](const admob::AdError&) { heard.push_back("failed"); };
        ad->LoadAd({});
        s.w.Frames(1);
        ad->Show();
        // A full minute passes to show that time does not end a held ad or trigger a callback.
        s.w.Wait(60);
        EXPECT_TRUE(heard.empty());
        ASSERT_EQ(s.sandbox->FullScreenAds().size(), 1u);
        EXPECT_TRUE(s.sandbox->EndNewestAd(outcome));
        EXPECT_TRUE(s.sandbox->FullScreenAds().empty());
        // With no ad left on screen there is nothing to end, so the second call returns false.
        EXPECT_FALSE(s.sandbox->EndNewestAd(outcome));
        const std::vector<std::string> expected =
            outcome == ShowOutcome::Completed ? std::vector<std::string>{"reward", "closed"}
            : outcome == ShowOutcome::Failed  ? std::vector<std::string>{"failed"}
                                              : std::vector<std::string>{"closed"};
        EXPECT_EQ(heard, expected) << OutcomeName(outcome);
    }
}

TEST(AdSandboxTest, AnAudienceAdIsHeardOnlyWhileItsObjectLives) {
    Sandbox s;
    s.sandbox->audienceNetwork().Initialize(true);
    // Initialisation is answered on a later frame as well, so the ad is created only after this
    // one.
    s.w.Frames(1);
    ASSERT_TRUE(s.sandbox->audienceNetwork().IsInitialized());
    GameObject* owner = s.w.engine.CreateGameObject("Owner");
    auto ad = s.sandbox->audienceNetwork().CreateInterstitialAd("placement");
    ad->Register(*owner);
    bool loaded = false;
    ad->onLoad = [&] { loaded = true; };
    ad->LoadAd();
    // The ad object itself is still alive. Destroying the game object it was registered with is
    // enough to silence the pending answer.
    s.w.engine.DestroyImmediate(owner);
    s.w.Frames(2);
    EXPECT_FALSE(loaded);
}

// Being a component ties the listener's life to its game object, so a test can destroy it while a
// load is pending. Ids are kept apart by result; the error and its message are dropped.
class Listener final : public Component, public ebrin::LoadListener {
public:
    void OnEbrinAdsAdLoaded(std::string id) override { loaded.push_back(id); }
    void OnEbrinAdsFailedToLoad(std::string id, ebrin::LoadError, std::string) override {
        failed.push_back(id);
    }
    std::vector<std::string> loaded, failed;
};

// Remembers success only: after a failure complete stays false, and the test's assertion on it
// stops the test.
struct Init final : ebrin::InitializationListener {
    void OnInitializationComplete() override { complete = true; }
    void OnInitializationFailed(ebrin::InitializationError, std::string) override {}
    bool complete = false;
};

TEST(AdSandboxTest, EbrinPlacementsLoadByIdAndGoneListenersHearNothing) {
    Sandbox s;
    Init init;
    s.sandbox->ebrinAds().Initialize("game", false, true, &init);
    s.w.Frames(1);
    ASSERT_TRUE(init.complete);
    auto* listener = s.w.engine.CreateGameObject("Listener")->AddComponent<Listener>();
    s.sandbox->ebrinAds().Load("inter", listener);
    s.sandbox->ebrinAds().Load("nowhere", listener);
    s.w.Frames(1);
    EXPECT_EQ(listener->loaded, std::vector<std::string>{"inter"});
    EXPECT_EQ(listener->failed, std::vector<std::string>{"nowhere"});

    s.sandbox->ebrinAds().Load("reward", listener);
    // Destroying the object also destroys the listener, while the load of \"reward\" is still
    // unanswered.
    s.w.engine.DestroyImmediate(&listener->gameObject());
    s.w.Frames(2);  // would crash or be caught by the sanitizer if it were called
}

// What each network was told of the player's consent is in its initialisation request and in
// every later change, and the network keeps the newest answer.
TEST(AdSandboxTest, EveryNetworkHearsTheConsentWithItsInitialisationAndLater) {
    Sandbox s;
    Init init;
    // Throws away whatever the set-up logged, so the list below starts with the first request.
    s.w.engine.events().Drain();
    s.sandbox->admob().Initialize(false, [](const admob::InitializationStatus&) {});
    s.sandbox->audienceNetwork().Initialize(true);
    s.sandbox->ebrinAds().Initialize("game", false, false, &init);
    s.sandbox->audienceNetwork().SetConsent(false);
    std::vector<std::string> heard;
    // No frame has run since the requests, so they are logged as they are made. Each becomes
    // \"network action consent\", with a dash for a missing consent field, so an absent answer
    // cannot pass for false.
    for (const auto& e : s.w.engine.events().Drain())
        if (e.value("event", "") == "ad" && e.value("format", "") == "init")
            heard.push_back(e.value("network", "") + " " + e.value("action", "") + " " +
                            (e.contains("consent") ? e["consent"].dump() : "-"));
    EXPECT_EQ(heard, (std::vector<std::string>{"admob request false", "audience request true",
                                               "ebrin request false", "audience consent false"}));
    // Audience was initialised with true and then told false, so this shows that the later answer
    // replaced the first.
    EXPECT_EQ(s.sandbox->Consent(AdNetworkKind::Audience), false);
    EXPECT_EQ(s.sandbox->Consent(AdNetworkKind::AdMob), false);
}

// Audience Network reports an ad that could not be presented through its error callback, or
// the game would never learn that the ad it showed is not on screen.
TEST(AdSandboxTest, AnAudienceAdThatCannotBePresentedReportsAnError) {
    // Failure is tried both ways: straight from Show through the scripted outcome, and later, when
    // a held ad is ended as failed. Either way the game hears one error and no close.
    for (bool held : {false, true}) {
        Sandbox s;
        auto& format = s.sandbox->settings.Format(AdNetworkKind::Audience, AdFormatKind::Rewarded);
        if (held)
            format.duration = SandboxFormat::kHold;
        else
            format.outcome = ShowOutcome::Failed;
        s.sandbox->audienceNetwork().Initialize(true);
        s.w.Frames(1);
        GameObject* owner = s.w.engine.CreateGameObject("Owner");
        auto ad = s.sandbox->audienceNetwork().CreateRewardedVideoAd("placement");
        ad->Register(*owner);
        std::vector<std::string> heard;
        ad->onError = [&](const std::string&) { heard.push_back("error"); };
        ad->onClose = [&] { heard.push_back("close"); };
        ad->LoadAd();
        s.w.Frames(1);
        ad->Show();
        if (held) s.sandbox->EndNewestAd(ShowOutcome::Failed);
        s.w.Frames(1);
        EXPECT_EQ(heard, std::vector<std::string>{"error"}) << (held ? "held" : "at once");
    }
}

// Values missing from the JSON keep their defaults: AdMob's init stays ready though only its
// adapters are named, and its interstitial still fills though its rewarded format does not. The
// word \"hold\" is read as kHold.
TEST(AdSandboxSettingsTest, ASectionOverridesOnlyWhatItNames) {
    AdSandboxSettings s;
    ApplySandboxSection(s, nlohmann::json::parse(R"({
        "admob": {"init": {"adapters": 3}, "rewarded": {"fill": false, "duration": "hold"}},
        "ebrin": {"interstitial": {"outcome": "closed-early", "latency": 0.25}}})"));
    EXPECT_EQ(s.Init(AdNetworkKind::AdMob).adapters, 3);
    EXPECT_TRUE(s.Init(AdNetworkKind::AdMob).ready);
    EXPECT_FALSE(s.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).fill);
    EXPECT_EQ(s.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).duration,
              SandboxFormat::kHold);
    EXPECT_TRUE(s.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).fill);
    EXPECT_EQ(s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).outcome,
              ShowOutcome::ClosedEarly);
    EXPECT_EQ(s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).latency, 0.25);
}

TEST(AdSandboxSettingsTest, BadSectionsNameThePlaceAndChangeNothingAfterIt) {
    // Each section is paired with text the error must contain, mostly the dotted path to the bad
    // value. The cases cover unknown names, wrong types, numbers out of range such as a latency of
    // -1 or 4000, and settings one network has but another lacks, such as adapters for ebrin.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"adcolony": {}})", "adcolony: unknown network"},
        {R"({"ebrin": {"banner": {"fill": true}}})",
         "ebrin.banner.fill: \"banner\" is not a format"},
        {R"({"audience": {"appopen": {"fill": true}}})", "audience.appopen.fill:"},
        {R"({"admob": {"rewarded": {"fill": "yes"}}})",
         "admob.rewarded.fill: expected true or false"},
        {R"({"admob": {"rewarded": {"latency": -1}}})", "admob.rewarded.latency: expected seconds"},
        {R"({"admob": {"rewarded": {"latency": 4000}}})", "admob.rewarded.latency:"},
        {R"({"admob": {"rewarded": {"outcome": "watched"}}})", "admob.rewarded.outcome:"},
        {R"({"admob": {"rewarded": {"duration": "forever"}}})", "admob.rewarded.duration:"},
        {R"({"admob": {"rewarded": {"colour": 1}}})", "admob.rewarded.colour: unknown setting"},
        {R"({"ebrin": {"init": {"adapters": 2}}})", "ebrin.init.adapters: unknown init setting"},
        {R"({"admob": {"init": {"adapters": 2.5}}})", "admob.init.adapters:"},
        {R"({"admob": {"init": {"adapters": 17}}})", "admob.init.adapters:"},
        {R"({"admob": []})", "admob: expected an object"},
        {R"([])", "expected an object of networks"},
    };
    for (const auto& [text, message] : cases) {
        // New settings for each case, so nothing applied by one section can affect the next.
        AdSandboxSettings s;
        try {
            ApplySandboxSection(s, nlohmann::json::parse(text));
            // Reached only if no exception was thrown. Text that is not valid JSON would throw
            // another type, which this catch does not take, so it could not pass for a rejected
            // section.
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << text << " -> " << e.what();
        }
    }
}

// Each banner where and as large as it was made: its size in density-independent pixels at the
// device's density, on its edge and along it; two on one edge stack from it.
TEST(AdSandboxTest, BannersAreDrawnAtTheirSizeAndEdge) {
    Sandbox s;
    s.w.device.SetScreenSize(1280, 720);
    // 320 dpi is twice the 160 dpi baseline, so one density-independent pixel is two screen
    // pixels.
    s.w.device.SetScreenDpi(320);
    admob::AdMob& admob = s.sandbox->admob();
    admob.Initialize(true, {});
    auto standard = admob.CreateBannerView("a", admob::AdSize::Banner(), admob::AdPosition::Bottom);
    auto adaptive = admob.CreateBannerView(
        "b", admob::AdSize::AnchoredAdaptive(ScreenOrientation::LandscapeLeft, 640),
        admob::AdPosition::Bottom);
    auto corner = admob.CreateBannerView("c", admob::AdSize::Banner(), admob::AdPosition::TopRight);
    for (auto* b : {standard.get(), adaptive.get(), corner.get()}) b->LoadAd({});
    s.w.Frames(2);
    ASSERT_EQ(s.sandbox->Banners().size(), 3u);
    const std::vector<Rect> drawn = s.sandbox->BannerRects();
    ASSERT_EQ(drawn.size(), 3u);
    // The standard banner of 320 x 50 becomes 640 x 100, centred at (1280 - 640) / 2 = 320 with
    // its top at 720 - 100 = 620. The adaptive one, 640 wide, fills all 1280 pixels and stacks
    // above it at 520. The corner banner ends at the right edge, so it starts at 640.
    EXPECT_EQ(drawn[0], (Rect{320, 620, 640, 100}));
    EXPECT_EQ(drawn[1], (Rect{0, 520, 1280, 100}));
    EXPECT_EQ(drawn[2], (Rect{640, 0, 640, 100}));
    // A hidden banner gives its place up.
    standard->Hide();
    // The adaptive banner is now first in the list and drops from 520 to 620, against the edge.
    EXPECT_EQ(s.sandbox->BannerRects()[0], (Rect{0, 620, 1280, 100}));

    audience::AudienceNetwork& audience = s.sandbox->audienceNetwork();
    audience.Initialize(true);
    s.w.Frames(2);
    auto tall = audience.CreateAdView("t", audience::AdSize::BannerHeight90);
    tall->LoadAd();
    s.w.Frames(2);
    tall->Show(audience::AdPosition::Top);
    // A height of 90 becomes 180 pixels across the full width. The corner banner already takes the
    // top 100 pixels, so this one starts at 100, although it comes from another network.
    EXPECT_EQ(s.sandbox->BannerRects().back(), (Rect{0, 100, 1280, 180}));
}

// On a notched screen a banner stands inside the screen's safe area, as the networks anchor it:
// along the edge above a home bar, and centred between the insets.
TEST(AdSandboxTest, BannersStandInsideTheScreensSafeArea) {
    Sandbox s;
    DeviceSettings settings;
    settings.screenWidth = 2400;
    settings.screenHeight = 1080;
    // The insets are left, top, right and bottom, as the sums below use them.
    settings.safeArea = {88, 0, 44, 21};
    FakeDevice notched(s.w.engine.events(), settings);
    s.w.engine.SetDevice(&notched);
    admob::AdMob& admob = s.sandbox->admob();
    admob.Initialize(true, {});
    auto bottom = admob.CreateBannerView("a", admob::AdSize::Banner(), admob::AdPosition::Bottom);
    auto corner = admob.CreateBannerView("c", admob::AdSize::Banner(), admob::AdPosition::TopLeft);
    for (auto* b : {bottom.get(), corner.get()}) b->LoadAd({});
    s.w.Frames(2);
    const std::vector<Rect> drawn = s.sandbox->BannerRects();
    ASSERT_EQ(drawn.size(), 2u);
    // Between the insets 2400 - 88 - 44 = 2268 pixels are free, so the banner starts at 88 + (2268
    // - 320) / 2 = 1062, and its top is at 1009. Its size stays 320 x 50, as the density here is
    // 1.
    EXPECT_EQ(drawn[0], (Rect{88 + (2400 - 88 - 44 - 320) / 2, 1080 - 21 - 50, 320, 50}));
    EXPECT_EQ(drawn[1], (Rect{88, 0, 320, 50}));
    // The notched device is a local destroyed before s, so the engine must be given the world's
    // own device back first or it would be left pointing at a dead object.
    s.w.engine.SetDevice(&s.w.device);
}

}  // namespace
}  // namespace ry::test
