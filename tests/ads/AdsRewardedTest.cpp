/*
 * Plays the rewarded-ad flow from a press to the coins, over sandbox networks whose fill, latency,
 * duration and outcome are set for the test. A press with no loaded ad starts a wait of about 5 s
 * with the LoadingAd image; at its end a loaded ad is shown, or else the NoAdAvailable image for
 * about 1.5 s. When the network reports a reward, a flag is raised and the coins are paid within
 * the next frame. Waits such as 4.9 and then 0.2 s bracket these limits, so a change to either
 * length means new numbers here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsWorld.h"
#include "battle/BattleFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry::test {
namespace {

using Lines = std::vector<std::string>;
// The reward id handed over with a press. In these tests it is worth 1000 coins, whereas an id
// such as "Gems" pays nothing.
constexpr const char* kCoins = "PlayerCurrentCoins";

// Only `network` fills rewarded requests; the others never do.
AdSandboxSettings OnlyRewardedFrom(AdNetworkKind network) {
    // QuickSandbox sets each latency to 0. AdMob's rewarded latency then goes up to 1 s, so an ad
    // requested by the press itself is not there yet and the press has to wait.
    AdSandboxSettings s = QuickSandbox();
    for (AdNetworkKind n : kAdNetworks) s.Format(n, AdFormatKind::Rewarded).fill = n == network;
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).latency = 1;
    return s;
}

// A missing key reads as 0 here, so a result of 0 does not prove that nothing was written.
int Coins(AdsWorld& a) {
    return a.w.store.GetInt(std::string(keys::PlayerCurrentCoins), 0);
}

TEST(AdsRewardedTest, AnAdMobAdThatLoadsDuringTheWaitIsShownAndPaysOnce) {
    AdsWorld a(OnlyRewardedFrom(AdNetworkKind::AdMob));
    a.Frames(2);
    a.m->FetchAndCheckRewardedAd(kCoins);
    a.Frames(1);
    EXPECT_TRUE(a.m->isWaitingForRewarded);
    EXPECT_TRUE(a.Drawn("LoadingAd"));
    // The ad is loaded after about 1 s, yet the wait runs its full length: nothing is shown just
    // before 5 s, and the ad appears within the next 0.2 s.
    a.Wait(4.9);
    EXPECT_TRUE(a.Ads("show", "rewarded").empty());
    a.Wait(0.2);
    EXPECT_EQ(a.Ads("show", "rewarded"), (Lines{"admob rewarded show admob-rewarded"}));
    EXPECT_FALSE(a.m->showAppOpenAd);
    EXPECT_FALSE(a.Drawn("LoadingAd"));
    a.Wait(3.1);
    EXPECT_EQ(Coins(a), 1000);
    // The closed ad is replaced at once; no path raises the app-open permit again.
    EXPECT_EQ(a.Count("admob rewarded request admob-rewarded"), 2);
    // A further 10 s would bring out a late second payment, which would make the balance 2000.
    a.Wait(10);
    EXPECT_EQ(Coins(a), 1000);
    EXPECT_FALSE(a.m->showAppOpenAd);
}

TEST(AdsRewardedTest, ALoadedAdMobAdIsShownAtOnce) {
    AdsWorld a(OnlyRewardedFrom(AdNetworkKind::AdMob));
    a.Frames(2);
    a.m->RequestAdmobRewardedAd();
    // Just over the 1 s latency, so the ad is ready before the press.
    a.Wait(1.1);
    // Drains the events so far, so that the check below sees just what the press causes. No frame
    // runs in between: the show has to happen inside the call.
    a.Ads();
    a.m->FetchAndCheckRewardedAd(kCoins);
    EXPECT_EQ(a.Ads("show"), (Lines{"admob rewarded show admob-rewarded"}));
    EXPECT_FALSE(a.m->isWaitingForRewarded);
}

TEST(AdsRewardedTest, UnderTimeScaleZeroTheImagesStayUntilTimeRunsAgain) {
    AdsWorld a(OnlyRewardedFrom(AdNetworkKind::AdMob));
    // With AdMob's fill off too, no network has a rewarded ad, and the wait must end in the
    // NoAdAvailable image.
    a.settings().Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).fill = false;
    a.Frames(2);
    Time::SetTimeScale(0);
    a.m->FetchAndCheckRewardedAd(kCoins);
    // These 20 s pass at time scale 0 and count nothing towards the wait, which therefore still
    // has its whole 5 s to run once the scale is 1 again.
    a.Wait(20);
    EXPECT_TRUE(a.m->isWaitingForRewarded);
    EXPECT_TRUE(a.Drawn("LoadingAd"));
    EXPECT_FALSE(a.Drawn("NoAdAvailable"));

    Time::SetTimeScale(1);
    a.Wait(4.9);
    EXPECT_TRUE(a.Drawn("LoadingAd"));
    a.Wait(0.2);
    EXPECT_FALSE(a.Drawn("LoadingAd"));
    EXPECT_TRUE(a.Drawn("NoAdAvailable"));
    Time::SetTimeScale(0);
    // The second image follows scaled time as well. It has been up for at most 0.1 s, the 10 s
    // here add nothing, 1.3 s more leave it short of 1.5 s, and the last 0.2 s take it past that.
    a.Wait(10);
    EXPECT_TRUE(a.Drawn("NoAdAvailable"));
    Time::SetTimeScale(1);
    a.Wait(1.3);
    EXPECT_TRUE(a.Drawn("NoAdAvailable"));
    a.Wait(0.2);
    EXPECT_FALSE(a.Drawn("NoAdAvailable"));
    EXPECT_FALSE(a.m->isWaitingForNoAdAvailable);
    EXPECT_TRUE(a.Ads("show", "rewarded").empty());
    EXPECT_EQ(Coins(a), 0);
}

TEST(AdsRewardedTest, AnEbrinAdThatLoadsDuringTheWaitIsShownInsteadOfTheNoAdImage) {
    AdSandboxSettings s = OnlyRewardedFrom(AdNetworkKind::Ebrin);
    // Initialisation takes 2 s and the load 1 s, so the ad is ready about 3 s into the wait: too
    // late for the press, but in time for the end of the wait.
    s.Init(AdNetworkKind::Ebrin).latency = 2;
    s.Format(AdNetworkKind::Ebrin, AdFormatKind::Rewarded).latency = 1;
    AdsWorld a(s);
    a.Frames(2);
    a.m->FetchAndCheckRewardedAd(kCoins);
    a.Wait(3.5);
    ASSERT_TRUE(a.m->isEbrinAdsRewardedLoaded);
    EXPECT_TRUE(a.m->isWaitingForRewarded);
    a.Ads();
    // 3.5 s and 1.6 s make 5.1 s, just past the end of the wait.
    a.Wait(1.6);
    EXPECT_EQ(a.Ads("show", "rewarded"), (Lines{"ebrin rewarded show ebrin-rewarded"}));
    // Looks at every one of 120 frames, since an image that came up for a moment would be missed
    // by a single check at the end.
    for (int i = 0; i < 120; ++i) {
        a.Frames(1);
        ASSERT_FALSE(a.Drawn("NoAdAvailable"));
    }
}

TEST(AdsRewardedTest, ASecondPressDuringTheWaitStartsNoSecondWait) {
    AdsWorld a(OnlyRewardedFrom(AdNetworkKind::AdMob));
    a.settings().Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).fill = false;
    a.Frames(2);
    a.m->FetchAndCheckRewardedAd(kCoins);
    a.Wait(2);
    a.m->FetchAndCheckRewardedAd(kCoins);
    a.Wait(3.1);
    // At 5.1 s the first wait is over and the NoAdAvailable image has its turn. A wait begun by
    // the second press, at 2 s, would last until about 7 s.
    EXPECT_TRUE(a.m->isWaitingForNoAdAvailable);
    a.Wait(1.6);  // 6.7 s after the first press: a wait of the second would still run
    EXPECT_FALSE(a.m->isWaitingForRewarded);
    EXPECT_FALSE(a.m->isWaitingForNoAdAvailable);
}

// The wait belongs to the panel it was asked from: leaving that panel (deactivated, or gone
// with its scene) ends the wait at once, nothing shows, and nothing is paid later.
class AdsRewardedLeaveTest : public ::testing::TestWithParam<bool> {};

// The parameter picks the way of leaving: true destroys the panel, false deactivates it. Both must
// have the same effect.
TEST_P(AdsRewardedLeaveTest, LeavingThePanelDuringTheWaitCancelsIt) {
    const bool destroyed = GetParam();
    AdsWorld a(OnlyRewardedFrom(AdNetworkKind::AdMob));  // loads a second into the wait
    GameObject* panel = a.w.engine.CreateGameObject("LevelCompletePanel");
    a.Frames(2);
    a.m->FetchAndCheckRewardedAd(kCoins, panel);
    a.Wait(2);
    ASSERT_TRUE(a.Drawn("LoadingAd"));
    if (destroyed)
        a.w.engine.Destroy(panel);
    else
        panel->SetActive(false);
    a.Frames(2);
    EXPECT_FALSE(a.m->isWaitingForRewarded);
    EXPECT_FALSE(a.Drawn("LoadingAd"));
    // Runs well past the 5 s at which the wait would have ended. The loaded ad must stay unshown
    // all that time.
    a.Wait(10);
    EXPECT_TRUE(a.Ads("show", "rewarded").empty());
    EXPECT_FALSE(a.Drawn("NoAdAvailable"));
    EXPECT_EQ(Coins(a), 0);
    // The next panel's press finds the ad that loaded meanwhile, and it pays there.
    GameObject* next = a.w.engine.CreateGameObject("NextPanel");
    a.m->FetchAndCheckRewardedAd(kCoins, next);
    EXPECT_EQ(a.Ads("show", "rewarded").size(), 1u);
    a.Wait(3.1);
    EXPECT_EQ(Coins(a), 1000);
}

// Bool() supplies false and true, and the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(Ways, AdsRewardedLeaveTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Gone" : "Deactivated"; });

TEST(AdsRewardedTest, AnAdThatEndsAfterItsPanelWasLeftPaysNothing) {
    AdSandboxSettings s = OnlyRewardedFrom(AdNetworkKind::AdMob);
    // With kHold the ad stays up until EndNewestAd is called, so the panel can be destroyed while
    // the ad is on screen.
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).duration = SandboxFormat::kHold;
    AdsWorld a(s);
    GameObject* panel = a.w.engine.CreateGameObject("LevelCompletePanel");
    a.Frames(2);
    a.m->RequestAdmobRewardedAd();
    a.Wait(1.1);
    a.m->FetchAndCheckRewardedAd(kCoins, panel);
    ASSERT_EQ(a.sandbox->FullScreenAds().size(), 1u);
    a.w.engine.Destroy(panel);
    a.Frames(1);
    a.sandbox->EndNewestAd(ShowOutcome::Completed);
    a.Frames(2);
    // The network does report its reward once. The balance of 0 therefore shows that the payment
    // was withheld because the panel had gone, not that the ad failed to earn it.
    EXPECT_EQ(a.Count("admob rewarded reward admob-rewarded"), 1);
    EXPECT_EQ(Coins(a), 0);
}

// With ads that load in a second and last a second, a second press during the wait or while
// the ad plays used to show a second ad and pay twice.
TEST(AdsRewardedTest, OnePressOneAdOneReward) {
    AdSandboxSettings s = OnlyRewardedFrom(AdNetworkKind::AdMob);
    s.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).duration = 1;
    AdsWorld a(s);
    GameObject* panel = a.w.engine.CreateGameObject("LevelCompletePanel");
    a.Frames(2);
    EXPECT_TRUE(a.m->CanAskForRewarded());
    a.m->FetchAndCheckRewardedAd(kCoins, panel);
    // Collected in a flag and checked once after the loop, so that a failure gives one message
    // instead of hundreds.
    bool refusedThroughout = true;
    // 330 frames, which at 60 a second is 5.5 s: through the 5 s wait and into the 1 s ad, but not
    // beyond its end.
    for (int frame = 0; frame < 60 * 5 + 30; ++frame) {
        a.Frames(1);
        if (a.m->CanAskForRewarded()) refusedThroughout = false;
        a.m->FetchAndCheckRewardedAd(kCoins, panel);  // a press every frame
    }
    EXPECT_TRUE(refusedThroughout);
    a.Wait(3);
    EXPECT_EQ(a.Count("admob rewarded show admob-rewarded"), 1);
    EXPECT_EQ(Coins(a), 1000);
}

// How a rewarded ad of one network ends, and what it pays.
struct PayCase {
    AdNetworkKind network;
    ShowOutcome outcome;
    // The balance expected at the end, starting from an empty store.
    int coins;
};

class AdsRewardedPayTest : public ::testing::TestWithParam<PayCase> {};

TEST_P(AdsRewardedPayTest, PaysAsTheNetworkReports) {
    const PayCase& c = GetParam();
    AdSandboxSettings s = OnlyRewardedFrom(c.network);
    s.Format(c.network, AdFormatKind::Rewarded).outcome = c.outcome;
    AdsWorld a(s);
    a.Frames(3);
    a.m->FetchAndCheckRewardedAd(kCoins);
    // Long enough for the slowest case: AdMob's 1 s latency brings the 5 s wait, and the ad still
    // has to play after it.
    a.Wait(10);
    EXPECT_EQ(a.Ads("show", "rewarded").size(), 1u);
    EXPECT_EQ(Coins(a), c.coins);
    EXPECT_FALSE(a.m->userGrantedReward);
    // Whatever the ending, both flags must be down again, or the state of this ad would carry over
    // to the next.
    EXPECT_FALSE(a.m->isDisplayingAd);
}

// Three networks with three outcomes each. The rows are written out by hand, so a new network or
// outcome needs its own.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdsRewardedPayTest,
    ::testing::Values(PayCase{AdNetworkKind::AdMob, ShowOutcome::Completed, 1000},
                      PayCase{AdNetworkKind::AdMob, ShowOutcome::Skipped, 0},
                      PayCase{AdNetworkKind::AdMob, ShowOutcome::ClosedEarly, 0},
                      // Every network pays only for a view watched to the end.
                      PayCase{AdNetworkKind::Audience, ShowOutcome::Completed, 1000},
                      PayCase{AdNetworkKind::Audience, ShowOutcome::Skipped, 0},
                      PayCase{AdNetworkKind::Audience, ShowOutcome::ClosedEarly, 0},
                      PayCase{AdNetworkKind::Ebrin, ShowOutcome::Completed, 1000},
                      PayCase{AdNetworkKind::Ebrin, ShowOutcome::Skipped, 0},
                      PayCase{AdNetworkKind::Ebrin, ShowOutcome::ClosedEarly, 0}));

// A skipped or closed view uses the placement up: it is loaded again, so the next press shows
// an ad instead of a failure to present.
TEST(AdsRewardedTest, AnEbrinAdEndedEarlyIsLoadedAgainForTheNextPress) {
    // A world of its own for each outcome, so that request counts and coins start from zero.
    for (ShowOutcome outcome : {ShowOutcome::Skipped, ShowOutcome::ClosedEarly}) {
        AdSandboxSettings s = OnlyRewardedFrom(AdNetworkKind::Ebrin);
        s.Format(AdNetworkKind::Ebrin, AdFormatKind::Rewarded).outcome = outcome;
        AdsWorld a(s);
        a.Frames(3);
        a.m->FetchAndCheckRewardedAd(kCoins);
        EXPECT_FALSE(a.m->showAppOpenAd);
        // The ad has closed and its replacement, at latency 0, is loaded already, but the app-open
        // permit is still down. It comes back some time in the 3.1 s after this.
        a.Wait(3.1);
        EXPECT_EQ(a.Count("ebrin rewarded request ebrin-rewarded"), 2) << OutcomeName(outcome);
        EXPECT_TRUE(a.m->isEbrinAdsRewardedLoaded);
        EXPECT_FALSE(a.m->showAppOpenAd);
        a.Wait(3.1);
        EXPECT_TRUE(a.m->showAppOpenAd);
        a.Ads();
        a.m->FetchAndCheckRewardedAd(kCoins);
        a.Frames(1);
        EXPECT_EQ(a.Ads("show", "rewarded"), (Lines{"ebrin rewarded show ebrin-rewarded"}));
        EXPECT_EQ(a.Count("ebrin rewarded present-failed ebrin-rewarded"), 0);
        EXPECT_EQ(Coins(a), 0);
    }
}

TEST(AdsRewardedTest, TheRewardIsHandedOverAfterTheFrameOncePerFlag) {
    AdsWorld a(OnlyRewardedFrom(AdNetworkKind::AdMob));
    a.Frames(1);
    a.m->ShowRewardedAd(kCoins);  // nothing to show: only names the reward
    // Two reports before the next frame raise the same flag, so they pay 1000 together and not
    // 2000. The balance stays 0 until that frame, because the handler itself pays nothing.
    a.m->HandleUserEarnedReward({});
    a.m->HandleUserEarnedReward({});
    EXPECT_EQ(Coins(a), 0);
    a.Frames(1);
    EXPECT_EQ(Coins(a), 1000);
    EXPECT_FALSE(a.m->userGrantedReward);
    a.Frames(5);
    EXPECT_EQ(Coins(a), 1000);
}

TEST(AdsRewardedTest, AnUnknownRewardIdPaysNothing) {
    AdsWorld a;
    a.Frames(1);
    a.m->ShowRewardedAd("Gems");
    a.m->HandleUserEarnedReward({});
    a.Frames(1);
    // Asks for the key and not for the balance, which would read 0 even if a zero had been stored.
    EXPECT_FALSE(a.w.store.HasKey(std::string(keys::PlayerCurrentCoins)));
}

TEST(AdsRewardedTest, InBattleTheRewardUpdatesTheResultsPanel) {
    AdsWorld a;
    BattleSetup setup;
    setup.levelReward = 500;
    BattleScene battle = BuildBattle(a.w.engine, setup);
    a.Frames(1);
    // A balance other than zero shows that the reward is added and not written over it: 700 + 1000
    // = 1700. The panel's total grows likewise, from the level's 500 to 1500.
    a.w.store.SetInt(std::string(keys::PlayerCurrentCoins), 700);
    a.m->ShowRewardedAd(kCoins);
    // Raises the flag directly in place of a network's report, so the test covers just the payment
    // in the frame.
    a.m->userGrantedReward = true;
    a.Frames(1);
    EXPECT_EQ(Coins(a), 1700);
    EXPECT_EQ(battle.totalReward->text, "1500");
    EXPECT_FALSE(battle.x2Coins->activeSelf());
}

}  // namespace
}  // namespace ry::test
