/*
 * Checks how the ads manager picks, loads and shows interstitials, and what happens when one
 * closes. Loading and showing follow different orders: a request falls back from slot 1 to slot 2,
 * Audience Network and slot 3, while a show tries slot 1, slot 2, Ebrin Ads, Audience Network and
 * slot 3. A show comes half a second after the call, behind a loading image, so tests wait 0.6 s
 * or more before they look for it. The last tests cover the pacing rules: a minimum interval and
 * the wait for a finished battle.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads/AdsWorld.h"

namespace ry::test {
namespace {

using Lines = std::vector<std::string>;

// AdMob without ready adapters makes no requests of its own: the test drives the chain.
AdSandboxSettings Manual() {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::AdMob).adapters = 0;
    return s;
}

TEST(AdsInterstitialTest, FailedLoadsFallBackSlot1Slot2AudienceSlot3AndStop) {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::AdMob).latency = 0.5;  // Audience Network is up before the chain
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).fill = false;
    s.Format(AdNetworkKind::Audience, AdFormatKind::Interstitial).fill = false;
    s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).fill = false;
    AdsWorld a(s);
    // Ten seconds are long enough to show that the chain ends: after slot 3 fails, nothing starts
    // it over.
    a.Wait(10);
    const Lines requests = a.Ads("request", "interstitial");
    // Ebrin Ads leads the list because it loads on its own initialisation, before AdMob's half
    // second is up; it is not a link in the fallback chain.
    EXPECT_EQ(requests, (Lines{"ebrin interstitial request ebrin-interstitial",
                               "admob interstitial request admob-interstitial-1",
                               "admob interstitial request admob-interstitial-2",
                               "audience interstitial request audience-interstitial",
                               "admob interstitial request admob-interstitial-3"}));
    EXPECT_FALSE(a.m->IsInterstitialReady());
    // A loading flag left up after a failure would make later requests pass that source over as
    // still in flight.
    EXPECT_FALSE(a.m->isInterstitial1Loading || a.m->isInterstitial2Loading ||
                 a.m->isInterstitial3Loading || a.m->isFacebookInterstitalLoading);
}

TEST(AdsInterstitialTest, SlotThreeFillsAtTheEndOfTheChainAndIsShown) {
    AdSandboxSettings s = QuickSandbox();
    s.Init(AdNetworkKind::AdMob).latency = 0.5;
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).fill = false;
    s.Format(AdNetworkKind::Audience, AdFormatKind::Interstitial).fill = false;
    s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).fill = false;
    // The setting for one unit overrides the fill of its format, so slot 3 loads while slots 1 and
    // 2 fail.
    s.fillByUnit[kSlot3] = true;
    AdsWorld a(s);
    a.Wait(2);
    ASSERT_TRUE(a.m->IsInterstitialReady());
    a.Ads();
    a.m->ShowInterstitial();
    a.Wait(0.6);
    EXPECT_EQ(a.Ads("show"), (Lines{"admob interstitial show admob-interstitial-3"}));
}

TEST(AdsInterstitialTest, RequestsWhileSlotsAreInFlightCascadeToTheNextSource) {
    AdSandboxSettings s = Manual();
    // Thirty seconds keep each request unanswered, and no time passes between the three calls, so
    // each finds one more source taken and moves on to the next.
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).latency = 30;
    AdsWorld a(s);
    a.Frames(2);  // Audience Network is up
    a.Ads();
    a.m->RequestAdmobInterstitial();
    a.m->RequestAdmobInterstitial();
    a.m->RequestAdmobInterstitial();
    EXPECT_EQ(a.Ads("request"), (Lines{"admob interstitial request admob-interstitial-1",
                                       "admob interstitial request admob-interstitial-2",
                                       "audience interstitial request audience-interstitial"}));
}

TEST(AdsInterstitialTest, ALoadedSlotOneStopsTheChainEvenWithSlotTwoEmpty) {
    AdsWorld a(Manual());
    a.Frames(2);
    a.m->RequestAdmobInterstitial();
    a.Frames(2);
    a.Ads();
    a.m->RequestAdmobInterstitial();
    a.Frames(2);
    EXPECT_TRUE(a.Ads("request").empty());
    // Slot 2 stays null because the request ended at the loaded slot 1; had slot 1 only been in
    // flight, it would have gone on to slot 2.
    EXPECT_EQ(a.m->interstitial2, nullptr);
}

// Which sources hold an ad, and which one ShowInterstitial shows after its half second.
struct ShowCase {
    std::set<std::string> loaded;
    std::string shown;  // empty: none
};

class AdsInterstitialShowTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(AdsInterstitialShowTest, ShowsTheFirstReadySourceInShowOrder) {
    const ShowCase& c = GetParam();
    AdSandboxSettings s = Manual();
    for (const char* id : {kSlot1, kSlot2, kSlot3, kEbrinInterstitial, kAudienceInterstitial})
        s.fillByUnit[id] = c.loaded.count(id) > 0;
    AdsWorld a(s, [](AdsInappManager& m) { m.usingRewardedAd = false; });
    a.Frames(2);  // Ebrin Ads loads its placement on initialisation
    a.m->RequestAdmobInterstitial();
    a.m->RequestAdmobInterstitial2();
    a.m->RequestAdmobInterstitial3();
    a.m->LoadFacebookInterstitial();
    a.Frames(2);
    EXPECT_EQ(a.m->IsInterstitialReady(), !c.loaded.empty());
    a.Ads();

    a.m->ShowInterstitial();
    // The flag rises within the call, and only if some source is ready. By 0.6 s it is down again
    // in either case, as the last check shows.
    EXPECT_EQ(a.m->isDisplayingAd, !c.loaded.empty());
    a.Wait(0.6);
    const Lines shown = a.Ads("show");
    if (c.shown.empty()) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), 1u);
        // Only the unit id is looked for, since the network at the start of the line differs from
        // source to source.
        EXPECT_NE(shown[0].find(c.shown), std::string::npos) << shown[0];
    }
    EXPECT_FALSE(a.m->isDisplayingAd);
}

// The first four sets drop the leading source one at a time. They show that slot 3 gives way to
// Ebrin Ads and Audience Network, although slots 1 and 2 come before both.
INSTANTIATE_TEST_SUITE_P(
    Sources, AdsInterstitialShowTest,
    ::testing::Values(
        ShowCase{{kSlot1, kSlot2, kSlot3, kEbrinInterstitial, kAudienceInterstitial}, kSlot1},
        ShowCase{{kSlot2, kSlot3, kEbrinInterstitial, kAudienceInterstitial}, kSlot2},
        ShowCase{{kSlot3, kEbrinInterstitial, kAudienceInterstitial}, kEbrinInterstitial},
        ShowCase{{kSlot3, kAudienceInterstitial}, kAudienceInterstitial},
        ShowCase{{kSlot2, kAudienceInterstitial}, kSlot2}, ShowCase{{kSlot3}, kSlot3},
        ShowCase{{kEbrinInterstitial}, kEbrinInterstitial}, ShowCase{{}, ""}));

TEST(AdsInterstitialTest, NothingReadyRequestsInsteadAndDrawsNoOverlay) {
    AdSandboxSettings s = QuickSandbox();
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).latency = 60;
    s.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial).fill = false;
    AdsWorld a(s);
    a.Frames(3);
    ASSERT_TRUE(a.m->isAdmobInitialized);
    ASSERT_FALSE(a.m->IsInterstitialReady());
    a.Ads();
    a.m->ShowInterstitial();
    a.Frames(1);
    EXPECT_FALSE(a.m->isDisplayingAd);
    EXPECT_FALSE(a.Drawn("LoadingAd"));
    // Slot 1 is in flight, so the AdMob request goes on to slot 2; Ebrin Ads tries again.
    EXPECT_EQ(a.Ads("request"), (Lines{"admob interstitial request admob-interstitial-2",
                                       "ebrin interstitial request ebrin-interstitial"}));
}

TEST(AdsInterstitialTest, TheHalfSecondLoadingImageCountsRealTimeWhilePaused) {
    AdsWorld a(Manual());
    a.Frames(2);
    a.m->RequestAdmobInterstitial();
    a.Frames(2);
    a.Ads();
    Time::SetTimeScale(0);
    a.m->ShowInterstitial();
    // At 0.45 s the image is up, nothing has shown and the permit still stands; 0.1 s later all
    // three have turned. Time scale is 0 throughout, so a wait in game time would never end.
    a.Wait(0.45);
    EXPECT_TRUE(a.Drawn("LoadingAd"));
    EXPECT_TRUE(a.Ads("show").empty());
    EXPECT_TRUE(a.m->showAppOpenAd);
    a.Wait(0.1);
    EXPECT_FALSE(a.Drawn("LoadingAd"));
    EXPECT_FALSE(a.m->showAppOpenAd);
    EXPECT_EQ(a.Ads("show"), (Lines{"admob interstitial show admob-interstitial-1"}));
}

struct SlotCase {
    const char* name;
    // Pointers to members let one test body serve three slots: request is called and slot is read
    // through the manager with the ->* operator.
    void (AdsInappManager::*request)();
    std::unique_ptr<admob::InterstitialAd> AdsInappManager::*slot;
    const char* id;
};
class AdsInterstitialCloseTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(AdsInterstitialCloseTest, ClosingAnySlotAsksForSlotOneAndRaisesThePermitLater) {
    const SlotCase& c = GetParam();
    AdSandboxSettings s = Manual();
    s.fillByUnit[kEbrinInterstitial] = false;  // it would show before slot three
    AdsWorld a(s);
    a.Frames(2);
    (a.m->*c.request)();
    a.Frames(2);
    a.m->ShowInterstitial();
    a.Wait(0.6);
    a.Ads();
    a.Wait(3);  // the ad's time on screen
    const Lines after = a.Ads();
    // An assertion that stops the test is needed here, because with fewer than three lines begin()
    // + 3 below would run past the end.
    ASSERT_GE(after.size(), 3u);
    // The order matters: the closed ad is destroyed before the next is requested, and that request
    // is for slot 1 whichever slot was shown.
    EXPECT_EQ(Lines(after.begin(), after.begin() + 3),
              (Lines{std::string("admob interstitial close ") + c.id,
                     std::string("admob interstitial destroy ") + c.id,
                     "admob interstitial request admob-interstitial-1"}));
    // Slot one is asked for again at once; the others stay empty.
    if (c.slot != &AdsInappManager::interstitial) {
        EXPECT_EQ(a.m->*c.slot, nullptr);
    }
    // The ad closed during the three seconds just waited, and the permit's own three seconds count
    // from that close, so it is still down here and up 3.1 s later.
    EXPECT_FALSE(a.m->showAppOpenAd);
    a.Wait(3.1);
    EXPECT_TRUE(a.m->showAppOpenAd);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, AdsInterstitialCloseTest,
    ::testing::Values(SlotCase{"One", &AdsInappManager::RequestAdmobInterstitial,
                               &AdsInappManager::interstitial, kSlot1},
                      SlotCase{"Two", &AdsInappManager::RequestAdmobInterstitial2,
                               &AdsInappManager::interstitial2, kSlot2},
                      SlotCase{"Three", &AdsInappManager::RequestAdmobInterstitial3,
                               &AdsInappManager::interstitial3, kSlot3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsInterstitialTest, ClosingTheAudienceInterstitialLeavesThePermitDown) {
    AdSandboxSettings s = Manual();
    s.fillByUnit[kEbrinInterstitial] = false;
    AdsWorld a(s);
    a.Frames(2);
    a.m->LoadFacebookInterstitial();
    a.Frames(2);
    a.m->ShowInterstitial();
    a.Wait(4);
    EXPECT_TRUE(a.m->didFacebookInterstitialClosed);
    EXPECT_EQ(a.Count("audience interstitial dispose audience-interstitial"), 1);
    // Ten seconds are well past the three after which closing an AdMob interstitial raises the
    // permit, so it is not merely late here.
    a.Wait(10);
    EXPECT_FALSE(a.m->showAppOpenAd);
}

TEST(AdsInterstitialTest, TheFrequencyGuardSpacesInterstitialsOutInRealTime) {
    AdsWorld a(QuickSandbox(), [](AdsInappManager& m) { m.minInterstitialInterval = 30; });
    a.Wait(1);
    a.m->ShowInterstitial();
    a.Wait(4);  // shown and closed; a new one has loaded
    ASSERT_TRUE(a.m->IsInterstitialReady());
    a.Ads();
    Time::SetTimeScale(0);  // a paused game does not stop the clock of the guard
    a.m->ShowInterstitial();
    a.Wait(1);
    EXPECT_TRUE(a.Ads("show", "interstitial").empty());
    // The first call came at 1 s and its ad showed at about 1.5 s. The refused call at 5 s was far
    // too early; the one after this wait comes at 32 s, more than 30 s after both.
    a.Wait(26);
    a.m->ShowInterstitial();
    a.Wait(1);
    EXPECT_EQ(a.Ads("show", "interstitial").size(), 1u);
}

// The shipped pacing: a new player's first trip to the arena (the menu's two chances and the
// pauses) shows none; the first battle's result may, and then every later call as usual.
TEST(AdsInterstitialTest, TheFirstInterstitialWaitsForAFinishedBattle) {
    AdsWorld a(QuickSandbox(), [](AdsInappManager& m) { m.firstInterstitialAfterBattle = true; });
    a.Wait(1);
    // A ready ad is asserted first, so that the three calls below are held back by the missing
    // battle and not by an empty slot.
    ASSERT_TRUE(a.m->IsInterstitialReady());
    for (int call = 0; call < 3; ++call) {
        a.m->ShowInterstitial();
        a.Wait(1);
    }
    EXPECT_TRUE(a.Ads("show", "interstitial").empty());
    EXPECT_FALSE(a.m->isDisplayingAd);
    a.m->BattleFinished();
    a.m->ShowInterstitial();
    a.Wait(1);
    EXPECT_EQ(a.Ads("show", "interstitial").size(), 1u);
}

TEST(AdsInterstitialTest, WithoutTheGuardEveryCallShows) {
    AdsWorld a;
    a.Wait(1);
    a.m->ShowInterstitial();
    a.Wait(4);
    a.Ads();
    // This call comes 4 s after the first, the same gap that was refused under the 30 s interval,
    // and here it shows.
    a.m->ShowInterstitial();
    a.Wait(1);
    EXPECT_EQ(a.Ads("show", "interstitial").size(), 1u);
}

}  // namespace
}  // namespace ry::test
