/*
 * Drives an ads manager through simulated time against a sandbox of three ad networks, and checks
 * start-up, the app-open permit, the overlay, teardown, consent, the limit of one full-screen ad
 * at a time, and links. The sandbox settings are filled in first, an AdsWorld is built on them,
 * Frames or Wait moves time on, and the event lines are compared. Ads hands over the lines since
 * its previous call, so a bare call just before an action leaves only that action's lines for the
 * next check. Helpers such as Resume and the functions ending in Up bring a world into a known
 * state for the consent and stacking tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsWorld.h"
#include "platform/device/FakeDevice.h"

namespace ry::test {
namespace {

using Lines = std::vector<std::string>;
using Stores = AdsInappManager::Stores;
constexpr const char* kCoins = "PlayerCurrentCoins";

TEST(AdsCoreTest, ASecondManagerDestroysItselfAndTouchesNothing) {
    AdsWorld a;
    a.Frames(1);
    Ref<AdsInappManager> first(a.m);
    // The second manager carries a different interstitial id, so a takeover or an overwrite of the
    // first would show in the id check. The three seconds waited later give any start-up of its
    // own time to appear as a second init request.
    Ref<AdsInappManager> second(
        a.AddManager([](AdsInappManager& m) { m.admobInterstitialID1 = "someone-else"; }));
    EXPECT_FALSE(second);
    EXPECT_EQ(a.w.engine.FindPath("AdsInappManager"), &first->gameObject());
    a.Wait(3);
    EXPECT_EQ(AdsInappManager::instance, first.get());
    EXPECT_EQ(first->admobInterstitialID1, kSlot1);
    EXPECT_EQ(a.Count("admob init request"), 1);
    EXPECT_EQ(a.Count("ebrin init request"), 1);
    EXPECT_EQ(a.Count("audience init request"), 1);
}

TEST(AdsCoreTest, TheManagerSurvivesSceneLoads) {
    AdsWorld a;
    a.w.engine.RegisterScene(2, "Menu", [](Engine& e) { e.CreateGameObject("Menu"); });
    a.Frames(1);
    // The Ref is taken before the load and must still be valid after it. The new scene creates
    // only a plain object, so both checks hold only if the original manager lived on.
    Ref<AdsInappManager> m(a.m);
    a.w.engine.LoadSceneNow(2);
    a.Frames(1);
    EXPECT_TRUE(m);
    EXPECT_EQ(AdsInappManager::instance, m.get());
}

TEST(AdsCoreTest, EachReadyAdapterRepeatsTheStartUpRequests) {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::AdMob).adapters = 3;
    // Ten seconds of latency outlast the three waited, so no interstitial finishes loading, and
    // what each adapter's pass asks for depends on which slots are already in flight.
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).latency = 10;
    AdsWorld a(s);
    a.Wait(3);
    EXPECT_TRUE(a.m->isAdmobInitialized);
    // Slot 1 is in flight for the second adapter, slot 2 too for the third, whose request goes
    // on to Audience Network, not yet initialised then.
    EXPECT_EQ(a.Count("admob interstitial request admob-interstitial-1"), 1);
    EXPECT_EQ(a.Count("admob interstitial request admob-interstitial-2"), 1);
    EXPECT_EQ(a.Count("audience interstitial request audience-interstitial"), 0);
    // Each banner request throws away the one before.
    EXPECT_EQ(a.Count("admob banner request admob-banner-1"), 3);
    EXPECT_EQ(a.Count("admob banner destroy admob-banner-1"), 2);
    EXPECT_EQ(a.Count("admob appopen request admob-appopen-1"), 3);
}

// A real SDK lists adapters by name, not ready ones first: every ready one counts wherever it
// stands in the list.
struct AdapterCase {
    const char* name;
    admob::AdapterState a, b;
    bool initialised;
};
class AdsAdapterOrderTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdsAdapterOrderTest, EveryReadyAdapterStartsTheRequestsWhereverItIsListed) {
    const AdapterCase& c = GetParam();
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::AdMob).adapters = 0;  // the sandbox's own report starts nothing
    AdsWorld a(s);
    a.Wait(1);
    a.Ads();
    // The list goes straight into the manager's callback, with one frame for its effects. One
    // ready adapter out of two must give one slot 1 request, whichever place it has; none ready
    // must give zero.
    a.m->OnMobileAdsInitialized({{"A", {c.a}}, {"B", {c.b}}});
    a.Frames(1);
    EXPECT_EQ(a.m->isAdmobInitialized, c.initialised);
    EXPECT_EQ(a.Count("admob interstitial request admob-interstitial-1"), c.initialised ? 1 : 0);
}

using admob::AdapterState;
INSTANTIATE_TEST_SUITE_P(Adapters, AdsAdapterOrderTest,
                         ::testing::Values(AdapterCase{"NotReadyFirst", AdapterState::NotReady,
                                                       AdapterState::Ready, true},
                                           AdapterCase{"ReadyFirst", AdapterState::Ready,
                                                       AdapterState::NotReady, true},
                                           AdapterCase{"NoneReady", AdapterState::NotReady,
                                                       AdapterState::NotReady, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsCoreTest, NoReadyAdapterMeansNoAdMobStartUpRequests) {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::AdMob).ready = false;
    AdsWorld a(s);
    a.Wait(5);
    EXPECT_FALSE(a.m->isAdmobInitialized);
    // Called for its effect: the loop below reads the lines gathered in seen.
    a.Ads();
    // The search is for "admob-", the start of the unit ids, and not for "admob" alone, because
    // the network's own init line is allowed to be there.
    for (const std::string& line : a.seen) EXPECT_EQ(line.find("admob-"), std::string::npos);
}

TEST(AdsCoreTest, AnEbrinInitialisationFailureLogsOneLineAndTheOthersGoOn) {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::Ebrin).ready = false;
    AdsWorld a(s);
    a.Wait(5);
    a.Ads();
    EXPECT_EQ(a.logs, (Lines{"EBRIN ADS INITIALIZATION FAILED..."}));
    EXPECT_FALSE(a.m->isEbrinAdsInitialized);
    a.m->ShowInterstitial();
    a.m->FetchAndCheckRewardedAd("PlayerCurrentCoins");
    a.Wait(10);
    for (const std::string& line : a.seen)
        if (line.rfind("ebrin ", 0) == 0) {
            // In "ebrin init ..." the text " init " starts at position 5, right after the
            // network's name. Any other line for this network, such as a load request set off by
            // the two calls above, fails here.
            EXPECT_EQ(line.find(" init "), 5u) << line;
        }
    EXPECT_GE(a.Count("admob interstitial request admob-interstitial-1"), 1);
}

TEST(AdsCoreTest, WithoutUsingRewardedAdOnlyTheEbrinInterstitialLoads) {
    AdsWorld a(QuickSandbox(), [](AdsInappManager& m) { m.usingRewardedAd = false; });
    a.Wait(3);
    EXPECT_EQ(a.Count("ebrin interstitial request ebrin-interstitial"), 1);
    EXPECT_EQ(a.Count("ebrin rewarded request ebrin-rewarded"), 0);
    EXPECT_FALSE(a.m->isEbrinAdsRewardedLoaded);
}

TEST(AdsCoreTest, AnEbrinInterstitialShowFailureReloadsItAndRaisesThePermit) {
    AdSandboxSettings s = QuickSandbox();
    // With no adapter AdMob loads nothing at start-up; a loaded slot 1 or 2 would be shown ahead
    // of the Ebrin interstitial and its failure would never happen.
    s.Init(AdNetworkKind::AdMob).adapters = 0;
    s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).outcome = ShowOutcome::Failed;
    // A five-second load is done after the six seconds waited, while the reload, begun about 0.5 s
    // after the show call, is still in flight at 0.6 s. That gap is what makes the loading flag
    // observable below.
    s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).latency = 5;
    AdsWorld a(s);
    a.Wait(6);
    ASSERT_TRUE(a.m->isEbrinAdsInterstitialLoaded);
    a.Ads();
    a.m->ShowInterstitial();
    a.Wait(0.6);
    EXPECT_EQ(a.Ads("request"), (Lines{"ebrin interstitial request ebrin-interstitial"}));
    EXPECT_TRUE(a.m->isEbrinAdsInterstitialLoaded);
    EXPECT_TRUE(a.m->isEbrinAdsInterstitialLoading);
    EXPECT_FALSE(a.m->showAppOpenAd);
    // The permit returns three seconds after the failure: still down 0.6 s after the show call, up
    // again by 3.7 s.
    a.Wait(3.1);
    EXPECT_TRUE(a.m->showAppOpenAd);
}

TEST(AdsCoreTest, ThePermitWaitsForRunningTime) {
    AdsWorld a;
    a.Frames(1);
    a.m->showAppOpenAd = false;
    Time::SetTimeScale(0);
    // The coroutine waits three seconds of scaled time. Thirty seconds at time scale 0 add nothing
    // to it, then 2.9 s at scale 1 fall just short and 3.1 s are enough.
    a.m->StartCoroutine(a.m->PermitAppOpenAdShow());
    a.Wait(30);
    EXPECT_FALSE(a.m->showAppOpenAd);
    Time::SetTimeScale(1);
    a.Wait(2.9);
    EXPECT_FALSE(a.m->showAppOpenAd);
    a.Wait(0.2);
    EXPECT_TRUE(a.m->showAppOpenAd);
}

TEST(AdsCoreTest, TheOverlayDrawsEveryRaisedImageInOrderInOpaqueWhite) {
    AdsWorld a;
    // The resolution is set before drawing so that the expected rectangle, 1280 by 720 from the
    // origin, proves that the images cover the current screen.
    a.w.device.SetResolution(1280, 720, true);
    a.m->isDisplayingAd = true;
    a.m->isWaitingForRewarded = true;
    a.m->isWaitingForNoAdAvailable = true;
    a.Frames(1);
    std::vector<std::string> textures;
    for (const GuiDraw& d : GUI::draws()) {
        textures.push_back(d.texture);
        EXPECT_EQ(d.rect, (Rect{0, 0, 1280, 720}));
        EXPECT_EQ(d.color, (Color{1, 1, 1, 1}));
    }
    // Three raised flags give three draws: the first two flags share one image, which is therefore
    // listed twice, and the no-ad image comes last.
    EXPECT_EQ(textures, (Lines{"LoadingAd", "LoadingAd", "NoAdAvailable"}));
    EXPECT_EQ(GUI::color(), (Color{1, 1, 1, 1}));
}

TEST(AdsCoreTest, DestructionDisposesTheAudienceNetworkAdsOnly) {
    AdsWorld a;
    a.Frames(2);
    a.m->LoadFacebookBanner();
    a.m->LoadFacebookInterstitial();
    a.m->LoadFacebookRewarded();
    // An AdMob rewarded ad is requested as well, so that teardown has something of AdMob's to
    // leave alone; a destroy line for it would break the exact list below.
    a.m->RequestAdmobRewardedAd();
    a.Frames(2);
    a.Ads();
    a.w.engine.Destroy(&a.m->gameObject());
    a.Frames(1);
    const Lines after = a.Ads();
    // The comparison fixes the order too: banner, rewarded, interstitial. Reordering the disposals
    // in the manager fails this test even if all three still happen.
    EXPECT_EQ(after, (Lines{"audience banner dispose audience-banner",
                            "audience rewarded dispose audience-rewarded",
                            "audience interstitial dispose audience-interstitial"}));
    // A cleared instance keeps later callers from following a pointer to the destroyed manager.
    EXPECT_EQ(AdsInappManager::instance, nullptr);
    a.Wait(5);  // nothing the networks still had to say reaches the destroyed manager
}

TEST(AdsCoreTest, DestructionWithNoAudienceNetworkAdsDisposesNothing) {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::Audience).ready = false;
    AdsWorld a(s);
    a.Frames(3);
    a.Ads();
    a.w.engine.Destroy(&a.m->gameObject());
    a.Frames(1);
    EXPECT_TRUE(a.Ads().empty());
    // Audience Network never came up here, so teardown has none of its ads to dispose of. The
    // error count is checked beside the empty event list because a step that stumbled over a
    // missing ad need not leave an ad line.
    EXPECT_EQ(a.w.engine.errorCount(), 0);
}

// --- consent -----------------------------------------------------------------------------------

// The init events of the networks since the last call: "network action consent".
Lines ConsentEvents(AdsWorld& a) {
    Lines out;
    // The consent value is dumped as JSON text, so a boolean becomes true or false and a line
    // reads "admob request true". Events that do not match are dropped along with the drain, so a
    // test that needs them must read them first.
    for (const auto& e : a.w.engine.events().Drain())
        if (e.value("event", "") == "ad" && e.value("format", "") == "init" &&
            e.contains("consent"))
            out.push_back(e.value("network", "") + " " + e.value("action", "") + " " +
                          e["consent"].dump());
    return out;
}

void Resume(AdsWorld& a) {
    // Coming back from a pause is what triggers an app-open ad. With one loaded, the permit up and
    // nothing else in the way this puts it on screen; tests also use it to show that a resume
    // brings up nothing.
    a.w.engine.SetApplicationPaused(true);
    a.w.engine.SetApplicationPaused(false);
}

TEST(AdsCoreTest, NothingReachesANetworkBeforeTheConsentPanelIsAnswered) {
    AdSandboxSettings s = QuickSandbox();
    // An app-open ad that slipped through at the resume would stay up until ended, so it could not
    // close unnoticed before the final checks.
    s.Format(AdNetworkKind::AdMob, AdFormatKind::AppOpen).duration = SandboxFormat::kHold;
    // Passing nullopt leaves the consent question open. Worlds built without this argument start
    // their networks without a call to SetConsent, which the tests above rely on.
    AdsWorld a(s, {}, std::nullopt);
    a.m->AskConsent();  // as the consent panel does when it opens
    a.Wait(10);
    Resume(a);
    a.m->ShowBanner();
    a.m->ShowInterstitial();
    a.m->FetchAndCheckRewardedAd(kCoins);
    a.Wait(10);
    EXPECT_TRUE(a.Ads().empty());
    EXPECT_TRUE(a.sandbox->Banners().empty());
    EXPECT_TRUE(a.sandbox->FullScreenAds().empty());
    EXPECT_FALSE(a.m->isAdmobInitialized);
    EXPECT_FALSE(a.m->isConsentAnswered);
}

TEST(AdsCoreTest, TheAnswerStartsEveryNetworkWithTheConsentItGives) {
    for (bool granted : {true, false}) {
        AdsWorld a(QuickSandbox(), {}, std::nullopt);
        a.m->AskConsent();
        a.Wait(2);
        a.m->SetConsent(granted);
        const std::string c = granted ? "true" : "false";
        // No time passes between SetConsent and this check, so the three init requests must go out
        // within the call itself, in this order, each carrying the answer.
        EXPECT_EQ(ConsentEvents(a),
                  (Lines{"admob request " + c, "ebrin request " + c, "audience request " + c}));
        a.Wait(3);
        // Either answer plays the same: the networks come up and the banner shows.
        EXPECT_TRUE(a.m->isAdmobInitialized);
        EXPECT_TRUE(a.m->isEbrinAdsInitialized);
        EXPECT_EQ(a.sandbox->Banners().size(), 1u) << c;
        EXPECT_EQ(a.m->hasConsent, granted);
    }
}

TEST(AdsCoreTest, ALaterAnswerReachesEveryNetworkOnlyWhenItChanges) {
    AdsWorld a;
    a.Wait(3);
    // Discards the consent events of start-up, so the next check sees only what SetConsent sends.
    ConsentEvents(a);
    // The world begins with consent granted, so true is no change and sends nothing, while the
    // false that follows differs and goes to each of the three networks.
    a.m->SetConsent(true);
    EXPECT_TRUE(ConsentEvents(a).empty());
    a.m->SetConsent(false);
    EXPECT_EQ(ConsentEvents(a),
              (Lines{"admob consent false", "ebrin consent false", "audience consent false"}));
    for (AdNetworkKind n : kAdNetworks) EXPECT_EQ(a.sandbox->Consent(n), false);
}

// The consent panel can open again with the networks up (the splash scene loaded once more):
// its banners leave the screen, no full-screen ad comes over it, and the banner comes back with
// the answer.
TEST(AdsCoreTest, NoAdShowsOverTheConsentPanel) {
    AdSandboxSettings s = QuickSandbox();
    // Both formats are held so that one shown by the resume or the interstitial call is still
    // listed after the two seconds waited.
    for (AdFormatKind f : {AdFormatKind::Interstitial, AdFormatKind::AppOpen})
        s.Format(AdNetworkKind::AdMob, f).duration = SandboxFormat::kHold;
    AdsWorld a(s);
    a.Wait(3);
    // These two are asserted first because without a banner up and an app-open ad ready, the empty
    // lists checked later would prove nothing.
    ASSERT_EQ(a.sandbox->Banners().size(), 1u);
    ASSERT_TRUE(a.m->IsAdAvailableAppOpen());
    a.m->AskConsent();
    // Checked with no frame in between: AskConsent takes the banner down within the call, and
    // SetConsent below puts it back the same way.
    EXPECT_TRUE(a.sandbox->Banners().empty());
    Resume(a);
    a.m->ShowInterstitial();
    a.m->ShowBanner();
    a.Wait(2);
    EXPECT_TRUE(a.sandbox->FullScreenAds().empty());
    EXPECT_TRUE(a.sandbox->Banners().empty());
    EXPECT_FALSE(a.m->CanAskForRewarded());
    a.m->SetConsent(true);
    EXPECT_EQ(a.sandbox->Banners().size(), 1u);
    EXPECT_TRUE(a.m->CanAskForRewarded());
}

// --- one full-screen ad at a time -------------------------------------------------------------

// A full-screen ad on screen, and a request for another: the request is dropped (it belongs
// to a moment that has passed once the first ad closes), and the first stays alone.
struct StackCase {
    const char* name;
    // Has to leave exactly one full-screen ad up within a second; the test asserts that before it
    // runs second.
    void (*first)(AdsWorld&);
    void (*second)(AdsWorld&);
    // Must match the format word used in the event lines. A misspelt one would find no show lines
    // and let the case pass without testing anything.
    const char* secondFormat;
};

class AdsOneFullScreenTest : public ::testing::TestWithParam<StackCase> {};

// Every full-screen ad stays until ended; the Ebrin rewarded placement never fills, so each
// case chooses the rewarded ad it puts up.
AdSandboxSettings HeldAds() {
    AdSandboxSettings s = QuickSandbox();
    for (AdNetworkKind n : kAdNetworks)
        for (AdFormatKind f : kAdFormats) s.Format(n, f).duration = SandboxFormat::kHold;
    s.fillByUnit[kEbrinRewarded] = false;
    return s;
}

TEST_P(AdsOneFullScreenTest, ARequestWhileAnAdIsOnScreenIsDropped) {
    const StackCase& c = GetParam();
    AdsWorld a(HeldAds());
    a.Wait(3);  // everything loaded, app-open ad 1 included
    c.first(a);
    // One second covers the half second an interstitial spends behind its loading image before it
    // shows.
    a.Wait(1);
    ASSERT_EQ(a.sandbox->FullScreenAds().size(), 1u);
    EXPECT_TRUE(a.m->IsFullScreenAdShowing());
    EXPECT_FALSE(a.m->CanAskForRewarded());
    a.Ads();
    c.second(a);
    // Six seconds outlast both the interstitial's half second and the permit's three seconds, so a
    // show that was merely delayed would turn up as well.
    a.Wait(6);
    EXPECT_EQ(a.sandbox->FullScreenAds().size(), 1u);
    EXPECT_TRUE(a.Ads("show", c.secondFormat).empty());
    // Dropped, not kept: closing the first shows nothing by itself.
    a.sandbox->EndNewestAd(ShowOutcome::Completed);
    a.Wait(6);
    EXPECT_TRUE(a.sandbox->FullScreenAds().empty());
    EXPECT_FALSE(a.m->IsFullScreenAdShowing());
    EXPECT_TRUE(a.Ads("show", c.secondFormat).empty());
}

// Audience Network's video leaves the app-open permit up when it shows.
void AudienceRewardedUp(AdsWorld& a) {
    // AdMob's rewarded unit is told not to fill and HeldAds already blocks Ebrin's, which leaves
    // the Audience Network video to be shown. As the permit stays up, this case tests that the ad
    // on screen is itself enough to hold back an app-open ad.
    a.settings().fillByUnit[kAdmobRewarded] = false;
    a.m->LoadFacebookRewarded();
    a.Frames(2);
    a.m->FetchAndCheckRewardedAd(kCoins);
}
void AppOpenUp(AdsWorld& a) {
    Resume(a);
}
void InterstitialUp(AdsWorld& a) {
    a.m->ShowInterstitial();
}
void AdmobRewardedUp(AdsWorld& a) {
    // Requested by hand and given two frames to load, so that the fetch finds a ready ad.
    a.m->RequestAdmobRewardedAd();
    a.Frames(2);
    a.m->FetchAndCheckRewardedAd(kCoins);
}
void AskRewarded(AdsWorld& a) {
    a.m->FetchAndCheckRewardedAd(kCoins);
}

// A case name reads second over first: in InterstitialOverAppOpen the app-open ad is already up
// when the interstitial is asked for.
INSTANTIATE_TEST_SUITE_P(
    Pairs, AdsOneFullScreenTest,
    ::testing::Values(
        StackCase{"AppOpenOverAudienceRewarded", AudienceRewardedUp, AppOpenUp, "appopen"},
        StackCase{"InterstitialOverAppOpen", AppOpenUp, InterstitialUp, "interstitial"},
        StackCase{"RewardedOverInterstitial", InterstitialUp, AskRewarded, "rewarded"},
        StackCase{"InterstitialOverRewarded", AdmobRewardedUp, InterstitialUp, "interstitial"}),
    [](const auto& info) { return std::string(info.param.name); });

// A rewarded ad the player asked for during an interstitial's half second of loading image
// comes first; the interstitial is dropped at its show step.
TEST(AdsCoreTest, AnInterstitialDueWhileARewardedAdPlaysIsDropped) {
    AdsWorld a(HeldAds());
    a.Wait(3);
    a.m->RequestAdmobRewardedAd();
    a.Frames(2);
    a.Ads();
    a.m->ShowInterstitial();
    a.m->FetchAndCheckRewardedAd(kCoins);
    a.Wait(2);
    EXPECT_EQ(a.Ads("show"), (Lines{"admob rewarded show admob-rewarded"}));
    // ShowInterstitial raised this flag for its loading image; dropping the ad must lower it
    // again, or the image would stay over the game.
    EXPECT_FALSE(a.m->isDisplayingAd);
    EXPECT_EQ(a.sandbox->FullScreenAds().size(), 1u);
}

// --- links -------------------------------------------------------------------------------------

void SetPages(AdsInappManager& m) {
    using Kind = AdsInappManager::DeveloperPage::Kind;
    // The indexes are the selectStore values the cases use, one for each kind of page. The texts
    // hold characters that need escaping in an address: the space in "123 45" comes out as a plus
    // sign, the ampersand as %26 and the slash as %2F.
    m.storePages[0] = {"https://tarnwick.example/privacy", {Kind::PlayById, "", "123 45"}};
    m.storePages[2] = {"https://quorvane.example/", {Kind::PlayByName, "Quorvane & Sons", ""}};
    m.storePages[7] = {"https://tarnwick.example/privacy", {Kind::AppStore, "coryth/ltd", "987"}};
}

struct LinkCase {
    int store;
    std::string privacy;
    std::string more;
};

class AdsLinksTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AdsLinksTest, OpensThePagesOfTheSelectedPublisher) {
    const LinkCase& c = GetParam();
    AdsWorld a(QuickSandbox(), SetPages);
    // The cast lets a case select 10 or -1, values with no page behind them.
    a.m->selectStore = static_cast<Stores>(c.store);
    a.m->PrivacyPolicy();
    a.m->MoreGames();
    std::vector<std::pair<std::string, bool>> opened;
    for (const auto& e : a.w.engine.events().Drain())
        if (e.value("event", "") == "open-url")
            opened.emplace_back(e.value("url", ""), e.value("refused", false));
    // Two events are expected even without a page, because the empty address is still handed on to
    // be opened. A missing refused entry counts as false, so only a real refusal satisfies the
    // last check for those cases.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].first, c.privacy);
    EXPECT_EQ(opened[1].first, c.more);
    EXPECT_EQ(opened[0].second, c.privacy.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, AdsLinksTest,
    ::testing::Values(
        LinkCase{0, "https://tarnwick.example/privacy",
                 "https://play.google.com/store/apps/dev?id=123+45"},
        LinkCase{2, "https://quorvane.example/",
                 "https://play.google.com/store/apps/developer?id=Quorvane+%26+Sons"},
        LinkCase{7, "https://tarnwick.example/privacy",
                 "https://apps.apple.com/developer/coryth%2Fltd/id987"},
        // Outside the ten publisher accounts the empty address is opened (and refused).
        LinkCase{10, "", ""}, LinkCase{-1, "", ""}));

struct RateCase {
    RuntimePlatform platform;
    std::string identifier;
    std::string opened;  // empty: nothing
};

class AdsRateUsTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(AdsRateUsTest, OpensTheGamesOwnPageOnAndroidOnly) {
    const RateCase& c = GetParam();
    AdsWorld a;
    DeviceSettings settings;
    settings.platform = c.platform;
    settings.applicationIdentifier = c.identifier;
    FakeDevice device(a.w.engine.events(), settings);
    // The platform and identifier are given to a device when it is built, so each case swaps in
    // its own.
    a.w.engine.SetDevice(&device);
    a.m->RateUs();
    std::vector<std::string> opened;
    for (const auto& e : a.w.engine.events().Drain())
        if (e.value("event", "") == "open-url") opened.push_back(e.value("url", ""));
    EXPECT_EQ(opened, c.opened.empty() ? Lines{} : Lines{c.opened});
    // Compares the event log with the device's own list, which catches an address that was logged
    // but not opened, or the reverse.
    EXPECT_EQ(device.openedUrls(), opened);
    // The local device is declared after the world and so is destroyed before it. Without this
    // line the engine would be left with a pointer to a dead device while the world is torn down.
    a.w.engine.SetDevice(&a.w.device);
}

// The identifier is the same in all three cases, so the platform alone decides whether a page
// opens.
INSTANTIATE_TEST_SUITE_P(
    Platforms, AdsRateUsTest,
    ::testing::Values(RateCase{RuntimePlatform::Android, "com.ramyard.arena",
                               "https://play.google.com/store/apps/details?id=com.ramyard.arena"},
                      RateCase{RuntimePlatform::IPhonePlayer, "com.ramyard.arena", ""},
                      RateCase{RuntimePlatform::Other, "com.ramyard.arena", ""}));

}  // namespace
}  // namespace ry::test
