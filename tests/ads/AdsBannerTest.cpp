/*
 * Checks which banner is on screen, and which requests were made, as simulated time passes against
 * a sandbox of two ad networks. A test sets what the sandbox will fill, builds the world, advances
 * it by frames or seconds, and then reads the manager's fields, the visible banners and the
 * request log. Reading the log also empties it, so a later read reports only what happened since.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsWorld.h"

namespace ry::test {
namespace {

using Lines = std::vector<std::string>;

// Lists every visible banner, so comparing with a single id also proves that no other banner is
// showing beside it.
std::vector<std::string> OnScreen(const AdsWorld& a) {
    std::vector<std::string> ids;
    for (const auto& b : a.sandbox->Banners()) ids.push_back(b.id);
    return ids;
}

// Both networks refuse banners here, so a round of requests runs through the whole fallback chain
// and ends in failure.
AdSandboxSettings NoBannerFill() {
    AdSandboxSettings s = QuickSandbox();
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Banner).fill = false;
    s.Format(AdNetworkKind::Audience, AdFormatKind::Banner).fill = false;
    return s;
}

// The two waits bracket the one-second delay: nothing is visible just before it and banner 1 is
// there just after. The banner is already wanted from the first frame, before it has loaded.
TEST(AdsBannerTest, BannerOneIsOnScreenASecondAfterInitialisation) {
    AdsWorld a;
    a.Frames(1);
    EXPECT_TRUE(a.m->isBannerShowing);
    a.Wait(0.9);
    EXPECT_TRUE(OnScreen(a).empty());
    a.Wait(0.2);
    EXPECT_EQ(OnScreen(a), (Lines{kBanner1}));
}

TEST(AdsBannerTest, FailuresFallBackToBannerTwoThenAudienceThenRetryAt25_50_75AndNoFourth) {
    AdsWorld a(NoBannerFill());
    // Start-up: banner 1 at about 1 s, then banner 2 and Audience Network a frame apart.
    a.Wait(1.5);
    EXPECT_EQ(a.Ads("request", "banner"),
              (Lines{"admob banner request admob-banner-1", "admob banner request admob-banner-2",
                     "audience banner request audience-banner"}));
    EXPECT_EQ(a.m->admobBannerRefreshMultiplier, 1);
    EXPECT_EQ(a.m->bannerView, nullptr);
    EXPECT_EQ(a.m->bannerView2, nullptr);

    // Seconds from one failed round to the next. The first round fails shortly after 1 s, so the
    // retries fall at about 26 s, 76 s and 151 s.
    const double gaps[] = {25, 50, 75};
    for (int retry = 0; retry < 3; ++retry) {
        // Stopping 0.6 s short proves the retry is not early. The 1.5 s start-up wait ends about
        // half a second after the failure, so for the first gap this checks at 25.9 s and the next
        // wait ends at 26.5 s.
        a.Wait(gaps[retry] - 0.6);
        EXPECT_TRUE(a.Ads("request", "banner").empty()) << "retry " << retry + 1 << " early";
        a.Wait(0.6);
        EXPECT_EQ(a.Ads("request", "banner"), (Lines{"admob banner request admob-banner-1",
                                                     "admob banner request admob-banner-2",
                                                     "audience banner request audience-banner"}))
            << "retry " << retry + 1;
    }
    EXPECT_EQ(a.m->admobBannerRefreshMultiplier, 3);
    // Far longer than the largest gap, so a fourth retry at any continued spacing of 25 s steps
    // would show up in the log.
    a.Wait(300);
    EXPECT_TRUE(a.Ads("request", "banner").empty());
    EXPECT_EQ(a.m->admobBannerRefreshMultiplier, 3);
}

TEST(AdsBannerTest, WhenBothAdMobBannersFailTheAudienceBannerIsShown) {
    AdSandboxSettings s = QuickSandbox();
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Banner).fill = false;
    AdsWorld a(s);
    a.Wait(1.5);
    EXPECT_TRUE(a.m->isBannerLoaded);
    EXPECT_EQ(OnScreen(a), (Lines{kAudienceBanner}));
}

TEST(AdsBannerTest, ARetryThatLoadsTakesOverFromTheAudienceBanner) {
    AdSandboxSettings s = QuickSandbox();
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Banner).fill = false;
    s.Format(AdNetworkKind::Audience, AdFormatKind::Banner).fill = false;
    AdsWorld a(s);
    a.Wait(1.5);  // everything failed: banner 1 again in 25 s
    // The retry is already scheduled, so allowing fills now lets that pending request succeed
    // without a new trigger.
    a.settings().Format(AdNetworkKind::AdMob, AdFormatKind::Banner).fill = true;
    a.settings().Format(AdNetworkKind::Audience, AdFormatKind::Banner).fill = true;
    // Audience Network's banner comes first, by another path than the retry.
    a.m->LoadFacebookBanner();
    a.Frames(2);
    ASSERT_EQ(OnScreen(a), (Lines{kAudienceBanner}));
    // The clock passes 26 s here, when banner 1 is requested again. Its success must remove the
    // other network's banner and clear isBannerLoaded, or two banners would overlap.
    a.Wait(25);
    EXPECT_EQ(OnScreen(a), (Lines{kBanner1}));
    EXPECT_FALSE(a.m->isBannerLoaded);
}

TEST(AdsBannerTest, ABannerThatLoadsWhileBannersAreNotWantedIsHiddenAtOnce) {
    AdsWorld a;
    a.Frames(1);
    a.m->HideBanner();  // the daily-reward panel opened
    a.Wait(1.5);
    // The load is not cancelled by hiding: the view exists but stays invisible, which is why
    // ShowBanner can display it at once.
    EXPECT_NE(a.m->bannerView, nullptr);
    EXPECT_TRUE(OnScreen(a).empty());
    a.m->ShowBanner();
    EXPECT_EQ(OnScreen(a), (Lines{kBanner1}));
}

TEST(AdsBannerTest, HideThenShowUsesTheSameBannerWithoutANewRequest) {
    AdsWorld a;
    a.Wait(1.5);
    ASSERT_EQ(OnScreen(a), (Lines{kBanner1}));
    // Empties the log of the start-up requests, so the final check sees only what hiding and
    // showing caused.
    a.Ads();
    a.m->HideBanner();
    EXPECT_TRUE(OnScreen(a).empty());
    a.m->ShowBanner();
    EXPECT_EQ(OnScreen(a), (Lines{kBanner1}));
    a.Frames(5);
    EXPECT_EQ(a.Ads("request"), Lines{});
}

TEST(AdsBannerTest, BannerTwoIsShownWhenBannerOneFailed) {
    AdSandboxSettings s = QuickSandbox();
    // Only this unit fails; the second AdMob banner still fills, so the chain stops there and
    // never needs the other network.
    s.fillByUnit[kBanner1] = false;
    AdsWorld a(s);
    a.Wait(1.5);
    a.m->HideBanner();
    a.m->ShowBanner();
    EXPECT_EQ(a.m->bannerView, nullptr);
    EXPECT_EQ(OnScreen(a), (Lines{kBanner2}));
}

TEST(AdsBannerTest, WithoutUsingBannerAdNoBannerIsWantedOrRequestedAtStart) {
    // The callback changes the manager's settings for this world before the start-up behaviour
    // under test takes place.
    AdsWorld a(QuickSandbox(), [](AdsInappManager& m) { m.usingBannerAd = false; });
    a.Wait(3);
    EXPECT_FALSE(a.m->isBannerShowing);
    EXPECT_TRUE(a.Ads("request", "banner").empty());
    // An explicit call still brings up a banner with the flag off, and it is the Audience Network
    // one because no AdMob banner was loaded at start.
    a.m->ShowBanner();
    a.Frames(1);
    EXPECT_EQ(OnScreen(a), (Lines{kAudienceBanner}));
}

TEST(AdsBannerTest, TheAudienceBannerNeedsTheAdaptiveSetting) {
    AdSandboxSettings s = QuickSandbox();
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Banner).fill = false;
    AdsWorld a(s, [](AdsInappManager& m) { m.isUsingAdaptiveBanner = false; });
    // Well past the 25 s at which a first retry would come. The single banner 1 request and the
    // multiplier of 0 show that without the adaptive setting the chain ends quietly, with no retry
    // scheduled.
    a.Wait(60);
    EXPECT_TRUE(OnScreen(a).empty());
    EXPECT_EQ(a.m->admobBannerRefreshMultiplier, 0);
    EXPECT_EQ(a.Count("admob banner request admob-banner-1"), 1);
}

}  // namespace
}  // namespace ry::test
