/*
 * Drives the daily reward calendar through a small menu scene built in memory and checks the
 * panel, the stored progress and the saves it produces. A test first writes the starting state to
 * the store and sets the device clock, then calls Build, which loads the scene, lets the calendar
 * start and runs one frame. After that it acts on the calendar through dr or the static panel
 * calls and reads back the store, the scene objects and the snapshots taken at each save. State
 * written after Build is not seen by that start, so order matters.
 */
#include "progress/SceneId.h"
#include "retention/DailyReward.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsInappManager.h"
#include "audio/SoundManager.h"
#include "frontend/MenuFixture.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/engine/Random.h"
#include "platform/fx/ShineEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/Keys.h"
#include "progress/Texts.h"
#include "support/SoundPlayers.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

using TF = DailyReward::TimeFrame;
using IT = DailyReward::IndicatorType;

// 2026-01-05 00:00:00 UTC.
constexpr std::int64_t kDay = 1767571200;
constexpr std::int64_t kHour = 3600;

class DailyRewardTest : public ::testing::Test {
protected:
    // Prepares the world but loads no scene, so each test can still change the store or the clock
    // before its first Build.
    void SetUp() override {
        // What every key held at each save, so a test sees what a save made durable.
        spy.onSave = [this] {
            // A fresh copy for each save: later writes to the store leave earlier snapshots as
            // they were, which lets a test tell what was written before a save from what came
            // after.
            std::map<std::string, PrefValue> snapshot;
            for (auto& [key, value] : w.store.Entries()) snapshot[key] = value;
            saves.push_back(std::move(snapshot));
        };
        // The engine goes through the spy, while tests read and write w.store directly. Their
        // preparation therefore adds nothing to saves.
        w.engine.SetStore(&spy);
        // Noon sits exactly on an hour boundary, so a claim time given as noon minus n hours is
        // exactly n whole-hour steps back.
        w.device.SetClock(kDay + 12 * kHour);
        // The builder runs at every load of the menu scene, so each Build makes new objects and
        // points the fixture's raw pointers at them.
        w.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                               [this](Engine&) { BuildMenu(); });
    }
    // One test points this static at a component that belongs to its own world. Clearing it keeps
    // the next test from reaching an object that is gone.
    void TearDown() override { AdsInappManager::instance = nullptr; }

    // Loads the menu scene anew and runs its first frame: a menu start.
    void Build(std::function<void(DailyReward&)> configure = {}) {
        // Kept in a member because BuildMenu needs it during the load. Each call replaces the
        // former function, so a second Build without an argument goes back to the default options,
        // and tests that load twice pass theirs again.
        configure_ = std::move(configure);
        w.engine.LoadSceneNow(static_cast<int>(SceneId::Menu));
        w.Frames(1);
        // Drops what the menu start itself emitted, so Clicks counts only what the test does
        // afterwards.
        w.engine.events().Clear();
    }

    // A menu controller with five showroom cars (its own start kept out of the way, so only
    // what the calendar calls on it runs), a sound player and the calendar's panel.
    void BuildMenu() {
        {
            // All wiring happens inside this scope, with the test's own options last. The calendar
            // has to find them in place when it starts; the tests that set a scene day of 6 or 7
            // depend on that.
            Engine::BuildScope scope(w.engine);
            test::AddSoundPlayer(w.engine)->ButtonSound = "click";

            GameObject* menuObject = w.engine.CreateGameObject("MenuManager");
            menu = menuObject->AddComponent<MenuManager>();
            menu->SetEnabled(false);
            for (int c = 0; c < kCarCount; ++c) {
                auto* car = w.engine.CreateGameObject("Car_" + std::to_string(c), menuObject)
                                ->AddComponent<VehicleManager>();
                // Prices run from 1000 to 5000, none of them zero, so a price of 0 later shows
                // that this car was given away.
                car->price = 1000 * (c + 1);
                menu->Cars.push_back(car);
            }
            rewardedClose = w.engine.CreateGameObject("RewardedCloseButton", menuObject);
            menu->RewardedCloseButton = rewardedClose;
            menu->MenuPanel = w.engine.CreateGameObject("MenuPanel", menuObject);
            settings = w.engine.CreateGameObject("SettingsPanel", menuObject);
            // Starts closed so that it does not hold back the calendar's automatic opening. One
            // test opens it for exactly that effect.
            settings->SetActive(false);
            menu->SettingsPanel = settings;

            GameObject* root = w.engine.CreateGameObject("DailyReward");
            dr = root->AddComponent<DailyReward>();
            panel = w.engine.CreateGameObject("dailyRewardPanel", root);
            // Starts hidden, so a visible panel after Build means the calendar opened it.
            panel->SetActive(false);
            for (int d = 0; d < 7; ++d) {
                GameObject* b =
                    w.engine.CreateGameObject("rewardButton_" + std::to_string(d), panel);
                // A sprite name that is none of the four state sprites. Look shows it as '?', and
                // finding it unchanged proves the calendar did not redraw the button.
                b->AddComponent<Image>()->sprite = "scene";
                // The position in this list is the zero-based day, and collectedObjects is filled
                // in the same order; Look indexes both with one number.
                dr->rewardButtons.push_back(b->AddComponent<Button>());
                b->AddComponent<ShineEffect>();
                GameObject* marker =
                    w.engine.CreateGameObject("collectedObject_" + std::to_string(d), panel);
                marker->SetActive(false);
                dr->collectedObjects.push_back(marker);
            }
            claim = w.engine.CreateGameObject("claimButton", panel);
            // Claim hidden and close visible is the state the scene starts with. The tests for
            // unreadable claim times expect exactly this to remain.
            claim->SetActive(false);
            close = w.engine.CreateGameObject("closeButton", panel);
            popup = w.engine.CreateGameObject("rewardPopup", panel);
            popup->SetActive(false);
            message = w.engine.CreateGameObject("description", popup)->AddComponent<Text>();

            dr->claimButton = claim;
            dr->closeButton = close;
            dr->dailyRewardPanel = panel;
            dr->rewardPopup = popup;
            dr->description = message;
            dr->activeSprite = "active";
            dr->claimedSprite = "claimed";
            dr->lockedSprite = "locked";
            dr->nextToBeUnlockedSprite = "next";
            dr->activeColor = kActive;
            dr->claimedColor = kClaimed;
            dr->lockedColor = kLocked;
            dr->nextToBeUnlockedColor = kNext;
            dr->selectTimeFrame = TF::Hours;
            dr->time = 24;
            dr->shiningSlideOnAvailable = true;
            // Runs after the defaults above so that a test's choice wins over them.
            if (configure_) configure_(*dr);
        }
    }

    // The calendar after a claim at `claimedAt` of the reward before `next`.
    void Claimed(int next, std::int64_t claimedAt) {
        // Days count from zero, so `next` is also the number of rewards already taken: 3 means
        // days 0 to 2 are claimed. Call it before Build, since the calendar picks these keys up
        // when it starts. The time is stored as decimal text, not as an integer.
        w.store.SetInt(keys::RewardDay, next);
        w.store.SetString(keys::LastClaim, std::to_string(claimedAt));
    }

    // Draining empties the event queue, so a second call counts only the clicks made since the
    // first.
    int Clicks() {
        int n = 0;
        for (const auto& e : w.engine.events().Drain())
            n += e.value("event", "") == "sound" && e.value("clip", "") == "click";
        return n;
    }

    Image& ButtonImage(int d) { return *dr->rewardButtons[d]->gameObject().GetComponent<Image>(); }
    bool Shining(int d) {
        return dr->rewardButtons[d]->gameObject().GetComponent<ShineEffect>()->enabled();
    }

    // One letter a day button: C claimed, A claimable, N next once its wait is over, L
    // locked; for Interactible I and -, for EnableObject M (marker shown) and -.
    std::string Look(IT type) {
        // Builds seven letters, day 0 first: "CCALLLL" means two days claimed, the third claimable
        // and the rest locked. The type picks which property is read, not how the calendar is set
        // up, so a test may read Interactible while the calendar indicates by sprite.
        std::string s;
        for (int d = 0; d < 7; ++d) {
            switch (type) {
                case IT::Sprite: {
                    const std::string& sp = ButtonImage(d).sprite;
                    s += sp == "claimed"  ? 'C'
                         : sp == "active" ? 'A'
                         : sp == "next"   ? 'N'
                         : sp == "locked" ? 'L'
                                          : '?';
                    break;
                }
                case IT::Color: {
                    const Color c = ButtonImage(d).color;
                    s += c == kClaimed  ? 'C'
                         : c == kActive ? 'A'
                         : c == kNext   ? 'N'
                         : c == kLocked ? 'L'
                                        : '?';
                    break;
                }
                case IT::Interactible:
                    s += dr->rewardButtons[d]->interactable ? 'I' : '-';
                    break;
                case IT::EnableObject:
                    s += dr->collectedObjects[d]->activeSelf() ? 'M' : '-';
                    break;
            }
        }
        return s;
    }

    // Four different values, so each colour maps back to a single letter in Look. BuildMenu hands
    // the same constants to the calendar.
    static constexpr Color kActive{0, 1, 0, 1};
    static constexpr Color kClaimed{0.5f, 0.5f, 0.5f, 1};
    static constexpr Color kLocked{0.2f, 0.2f, 0.2f, 1};
    static constexpr Color kNext{1, 0.8f, 0, 1};

    // Must stay ahead of spy: members are initialised in declaration order, and spy is built from
    // w.store.
    TestWorld w;
    SaveSpyStore spy{w.store};
    std::vector<std::map<std::string, PrefValue>> saves;
    // This pointer and the ones below refer to the scene loaded last. Read them again after each
    // Build instead of keeping copies.
    DailyReward* dr = nullptr;
    MenuManager* menu = nullptr;
    GameObject* rewardedClose = nullptr;
    GameObject* settings = nullptr;
    GameObject* panel = nullptr;
    GameObject* claim = nullptr;
    GameObject* close = nullptr;
    GameObject* popup = nullptr;
    Text* message = nullptr;
    std::function<void(DailyReward&)> configure_;
};

// --- scene start --------------------------------------------------------------------------

TEST_F(DailyRewardTest, FirstLaunchOffersTheFirstRewardAndOpensThePanel) {
    // With an empty store there is no claim to wait for, so day 0 is claimable at once.
    Build();

    EXPECT_EQ(DailyReward::i, dr);
    EXPECT_EQ(dr->day, 0);
    EXPECT_TRUE(dr->rewardAvailable());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(claim->activeSelf());
    EXPECT_FALSE(close->activeSelf());
    EXPECT_EQ(Look(IT::Sprite), "ALLLLLL");
    EXPECT_TRUE(Shining(0));
    EXPECT_FALSE(Shining(1));
}

TEST_F(DailyRewardTest, WithoutAutoOpenTheRewardWaitsForTheMenuButton) {
    Build([](DailyReward& d) { d.autoOpenIfAvailable = false; });

    EXPECT_TRUE(dr->rewardAvailable());
    EXPECT_FALSE(panel->activeSelf());
    DailyReward::ShowDailyRewardPanel();
    EXPECT_TRUE(panel->activeSelf());
}

// The scene's day and the stored day play different parts. The close button is decided from the 6
// set in the scene, although the store says 3; afterwards day holds the stored 3.
TEST_F(DailyRewardTest, TheSceneDayDecidesWhetherTheRewardedCloseButtonIsHidden) {
    Claimed(3, kDay);
    Build([](DailyReward& d) { d.day = 6; });
    EXPECT_FALSE(rewardedClose->activeSelf());
    EXPECT_EQ(dr->day, 3);
}

// The counterpart: a scene day of 7 leaves the button visible, and with nothing stored the
// calendar still starts at day 0.
TEST_F(DailyRewardTest, ASceneDayOfSevenKeepsTheRewardedCloseButton) {
    Build([](DailyReward& d) { d.day = 7; });
    EXPECT_TRUE(rewardedClose->activeSelf());
    EXPECT_EQ(dr->day, 0);
}

// Times are Unix seconds. `time` counts units of `frame`, so Hours with 24 means a day.
struct WaitCase {
    const char* name;
    TF frame;
    std::int32_t time;
    std::int64_t claimedAt;
    std::int64_t now;
    bool claimable;
};

class DailyRewardWaitTest : public DailyRewardTest,
                            public ::testing::WithParamInterface<WaitCase> {};

TEST_P(DailyRewardWaitTest, TheNextRewardComesWhenThePeriodHasPassed) {
    const WaitCase& c = GetParam();
    Claimed(1, c.claimedAt);
    // Set before Build because availability is worked out during the menu start.
    w.device.SetClock(c.now);
    Build([&c](DailyReward& d) {
        d.selectTimeFrame = c.frame;
        d.time = c.time;
    });

    EXPECT_EQ(dr->rewardAvailable(), c.claimable);
    EXPECT_EQ(claim->activeSelf(), c.claimable);
    // Claim and close exclude each other here: while a reward can be taken, the close button is
    // hidden.
    EXPECT_EQ(close->activeSelf(), !c.claimable);
    EXPECT_EQ(panel->activeSelf(), c.claimable);
    EXPECT_EQ(Look(IT::Sprite), c.claimable ? "CALLLLL" : "CNLLLLL");
}

constexpr std::int64_t k1059 = kDay + 10 * kHour + 59 * 60 + 59;  // 10:59:59
constexpr std::int64_t k1000 = kDay + 10 * kHour;                 // 10:00:00
constexpr std::int64_t k120059 = kDay + 12 * kHour + 59;          // 12:00:59

// Hours accept a count equal to the period, while minutes and seconds need one more. From 10:59:59
// to 10:00:00 next day crosses 24 hour boundaries, enough for 24. From 12:00:59 to 12:05:59
// crosses 5 minute boundaries, not enough for 5, but 12:06:00 makes it 6. Likewise 30 seconds fail
// and 31 pass.
INSTANTIATE_TEST_SUITE_P(
    Frames, DailyRewardWaitTest,
    ::testing::Values(
        // Hours count whole-hour boundaries: 23 h 0 min 1 s after 10:59:59 is enough.
        WaitCase{"HoursLateClaimNextDayAtTen", TF::Hours, 24, k1059, k1000 + 24 * kHour, true},
        WaitCase{"HoursLateClaimNextDayBeforeTen", TF::Hours, 24, k1059, k1000 + 24 * kHour - 1,
                 false},
        WaitCase{"HoursOnTheHourWaitsFull", TF::Hours, 24, k1000, k1000 + 24 * kHour, true},
        WaitCase{"HoursOnTheHourOneSecondShort", TF::Hours, 24, k1000, k1000 + 24 * kHour - 1,
                 false},
        // Minutes need more than five whole-minute steps.
        WaitCase{"MinutesAtFive", TF::Minutes, 5, k120059, k120059 - 59 + 5 * 60, false},
        WaitCase{"MinutesLastSecondOfFive", TF::Minutes, 5, k120059, k120059 + 5 * 60, false},
        WaitCase{"MinutesAtSix", TF::Minutes, 5, k120059, k120059 - 59 + 6 * 60, true},
        WaitCase{"SecondsAtThirty", TF::Seconds, 30, kDay, kDay + 30, false},
        WaitCase{"SecondsAtThirtyOne", TF::Seconds, 30, kDay, kDay + 31, true},
        // A clock set back before the claim keeps the calendar waiting.
        WaitCase{"ClockSetBack", TF::Hours, 24, kDay, kDay - 10 * 24 * kHour, false},
        // Far-out stored times do not wrap round.
        WaitCase{"LastClaimAtTheEndOfTime", TF::Seconds, 30, INT64_MAX, kDay, false},
        WaitCase{"LastClaimAtTheStartOfTime", TF::Seconds, 30, INT64_MIN, kDay, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The claim time of 0 lies decades before the test clock, so elapsed time cannot be what holds the
// reward back; the unrecognised frame is.
TEST_F(DailyRewardTest, AnyOtherTimeFrameNeverPasses) {
    Claimed(1, 0);
    Build([](DailyReward& d) { d.selectTimeFrame = static_cast<TF>(7); });
    EXPECT_FALSE(dr->rewardAvailable());
    EXPECT_TRUE(close->activeSelf());
}

// --- claims -------------------------------------------------------------------------------

struct RewardCase {
    int day;
    std::int32_t coins;  // added to a balance of 100
    std::string_view message;
};

class DailyRewardClaimTest : public DailyRewardTest,
                             public ::testing::WithParamInterface<RewardCase> {};

TEST_P(DailyRewardClaimTest, EachRewardPaysSavesAndMovesOn) {
    const RewardCase& c = GetParam();
    w.store.SetInt(keys::PlayerCurrentCoins, 100);
    // Day 0 is left with an empty store, as on a first launch. The other days get a claim 30 days
    // old, well past the 24-hour wait.
    if (c.day > 0) Claimed(c.day, kDay - 30 * 24 * kHour);
    Build();
    ASSERT_TRUE(dr->rewardAvailable());
    const std::int64_t now = GetDevice().Now();

    dr->ClaimReward();

    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 100 + c.coins);
    EXPECT_EQ(message->text, c.message);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(claim->activeSelf());
    EXPECT_TRUE(close->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), c.day + 1);
    EXPECT_EQ(w.store.GetString(keys::LastClaim), std::to_string(now));
    // One save, covering the reward; the new day and the claim time wait for a later one.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(saves[0].at(std::string(keys::PlayerCurrentCoins))),
              100 + c.coins);
    // Shows the order inside ClaimReward: the save comes before the new claim time is written. On
    // day 0 the snapshot therefore has no such key, while on later days it holds the one put there
    // by Claimed.
    EXPECT_EQ(saves[0].count(std::string(keys::LastClaim)), c.day == 0 ? 0u : 1u);
    EXPECT_FALSE(w.store.HasKey(keys::ModeUnlocked));
    EXPECT_FALSE(w.store.HasKey(keys::RewardedClose));
    EXPECT_FALSE(dr->rewardAvailable());
}

// Days 2 and 6 are absent because they give a mode and a car instead of a fixed sum; they have
// tests of their own below.
INSTANTIATE_TEST_SUITE_P(Coins, DailyRewardClaimTest,
                         ::testing::Values(RewardCase{0, 500, texts::Earned500Coins},
                                           RewardCase{1, 1000, texts::Earned1000Coins},
                                           RewardCase{3, 1500, texts::Earned1500Coins},
                                           RewardCase{4, 2000, texts::Earned2000Coins},
                                           RewardCase{5, 2500, texts::Earned2500Coins}));

TEST_F(DailyRewardTest, TheThirdRewardOpensTheSecondMode) {
    Claimed(2, kDay - 2 * 24 * kHour);
    Build();

    dr->ClaimReward();

    EXPECT_EQ(message->text, texts::UnlockedNewMode);
    EXPECT_EQ(w.store.GetInt(keys::ModeUnlocked), 1);
    EXPECT_EQ(w.store.GetInt(keys::AchievmentComp), 1);
    EXPECT_FALSE(w.store.HasKey(keys::PlayerCurrentCoins));
    // A fatal check, since saves[0] below would be out of range if nothing had been saved.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(saves[0].at(std::string(keys::ModeUnlocked))), 1);
    EXPECT_EQ(std::get<std::int32_t>(saves[0].at(std::string(keys::AchievmentComp))), 1);
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 3);
}

TEST_F(DailyRewardTest, TheSeventhRewardGivesACarNotOwnedYet) {
    // Leaves car 3 as the one car not owned, so the random draw has a single possible result and
    // needs no seed.
    for (int c : {0, 1, 2, 4}) w.store.SetInt(keys::Car(c), keys::kUnlockMarker);
    Claimed(6, kDay - 2 * 24 * kHour);
    Build();

    dr->ClaimReward();

    EXPECT_EQ(w.store.GetInt(keys::Car(3)), keys::kUnlockMarker);
    EXPECT_TRUE(menu->Cars[3]->isUnlocked);
    EXPECT_EQ(menu->Cars[3]->price, 0);
    EXPECT_EQ(menu->Cars[0]->price, 1000);
    EXPECT_EQ(message->text, texts::UnlockedNewTruck);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::RewardedClose), 1);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(saves[0].at(keys::Car(3))), keys::kUnlockMarker);
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 7);
    EXPECT_FALSE(w.store.HasKey(keys::PlayerCurrentCoins));
}

TEST_F(DailyRewardTest, ACarTheShowroomAlreadyMarksOwnedIsNotGivenAgain) {
    for (int c : {0, 1, 2}) w.store.SetInt(keys::Car(c), keys::kUnlockMarker);
    Claimed(6, kDay - 2 * 24 * kHour);
    Build();
    // Set after Build, because loading creates new car components. Car 4 has no stored key, so the
    // showroom flag alone must exclude it, which leaves car 3.
    menu->Cars[4]->isUnlocked = true;

    dr->ClaimReward();

    EXPECT_EQ(w.store.GetInt(keys::Car(3)), keys::kUnlockMarker);
    EXPECT_FALSE(w.store.HasKey(keys::Car(4)));
}

TEST_F(DailyRewardTest, TheSeventhRewardDrawsEvenlyAmongTheCarsNotOwned) {
    w.store.SetInt(keys::Car(0), keys::kUnlockMarker);
    w.store.SetInt(keys::Car(2), keys::kUnlockMarker);
    std::map<int, int> given;
    constexpr int kDraws = 60;
    for (int draw = 0; draw < kDraws; ++draw) {
        // A stored 0 counts as not owned, so each round starts again with the same three
        // candidates. Claimed then puts the calendar back to day 6 with a wait long over.
        for (int c : {1, 3, 4}) w.store.SetInt(keys::Car(c), 0);
        Claimed(6, kDay - 2 * 24 * kHour);
        Build();
        // Seeded after the load, so random numbers used while loading cannot shift the draw. Seeds
        // 0 to 59 make the run repeatable.
        Random::InitState(static_cast<std::uint64_t>(draw));
        dr->ClaimReward();
        for (int c = 0; c < kCarCount; ++c)
            if (w.store.GetInt(keys::Car(c)) == keys::kUnlockMarker && c != 0 && c != 2) ++given[c];
    }
    // Exactly one new car a claim, never one already owned, each of the three often.
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[1] + given[3] + given[4], kDraws);
    // An even draw gives about 20 each of 60. The bound of 8 leaves room for chance but still
    // catches a car that is strongly disfavoured.
    for (auto [car, times] : given) EXPECT_GE(times, 8) << "car " << car;
}

TEST_F(DailyRewardTest, WithEveryCarOwnedTheSeventhRewardPaysCoins) {
    for (int c = 0; c < kCarCount; ++c) w.store.SetInt(keys::Car(c), keys::kUnlockMarker);
    w.store.SetInt(keys::PlayerCurrentCoins, 40);
    Claimed(6, kDay - 2 * 24 * kHour);
    Build();

    dr->ClaimReward();

    // The starting 40 plus the 2500 paid in place of a car.
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 2540);
    EXPECT_EQ(message->text, texts::Earned2500Coins);
    EXPECT_EQ(w.store.GetInt(keys::RewardedClose), 1);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(saves[0].at(std::string(keys::PlayerCurrentCoins))), 2540);
    // The flags stay false although the store marks each car as owned, because the menu controller
    // is disabled and the coin payment touches no car.
    for (VehicleManager* car : menu->Cars) EXPECT_EQ(car->isUnlocked, false);
}

TEST_F(DailyRewardTest, SkippedDaysNeverSkipARewardAndNeverReset) {
    // Day 3 after a gap of 40 days still pays its own 1500; the gap neither advances the day nor
    // returns it to 0.
    Claimed(3, kDay - 40 * 24 * kHour);
    Build();

    dr->ClaimReward();

    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 1500);
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 4);
}

TEST_F(DailyRewardTest, TheFinishedCalendarOffersNothingEver) {
    // Day 7 is one past the last index, 6, and stands for a finished calendar. Claiming must then
    // change nothing: no coins, no popup, no new day and no save.
    Claimed(7, kDay - 100 * 24 * kHour);
    w.store.SetInt(keys::PlayerCurrentCoins, 10);
    Build();

    EXPECT_FALSE(dr->rewardAvailable());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(claim->activeSelf());
    dr->ClaimReward();
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 10);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 7);
    EXPECT_TRUE(saves.empty());
}

TEST_F(DailyRewardTest, TheFinishedCalendarWaitsOutItsLastPeriodQuietly) {
    // One hour into the wait there is no next day to mark, so the look is seven times C with no N.
    Claimed(7, GetDevice().Now() - kHour);
    Build();

    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(claim->activeSelf());
    EXPECT_TRUE(close->activeSelf());
    EXPECT_EQ(Look(IT::Sprite), "CCCCCCC");
}

TEST_F(DailyRewardTest, SetUpTimeStoresTheDayAndTheDeviceTimeWithoutSaving) {
    Build();
    w.device.SetClock(1800000000);

    dr->SetUpTime(4);

    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 4);
    EXPECT_EQ(w.store.GetString(keys::LastClaim), "1800000000");
    EXPECT_TRUE(saves.empty());
    // The store moves on but the calendar's own day does not; it picks up the new value at a later
    // start.
    EXPECT_EQ(dr->day, 0);
}

TEST_F(DailyRewardTest, AClaimIsWaitingUntilThePeriodHasPassedAtTheNextStart) {
    Build();
    dr->ClaimReward();
    EXPECT_EQ(Clicks(), 1);

    // From noon this reaches 11:00 the next day, 23 hour steps after the claim. The further hour
    // below makes 24, which is enough.
    w.device.AdvanceClock(23 * kHour);
    Build();
    EXPECT_FALSE(dr->rewardAvailable());

    w.device.AdvanceClock(kHour);
    Build();
    EXPECT_TRUE(dr->rewardAvailable());
    EXPECT_EQ(dr->day, 1);
}

// --- the day buttons ----------------------------------------------------------------------

struct LookCase {
    // Also the look that is read back, so each string uses the letters of that type as described
    // at Look.
    IT type;
    const char* claimable;  // at start, reward 2 claimable
    const char* claimed;    // right after claiming it
    const char* waiting;    // at the next start, reward 3 still waiting
    const char* finished;   // right after the seventh claim
};

class DailyRewardLookTest : public DailyRewardTest,
                            public ::testing::WithParamInterface<LookCase> {};

TEST_P(DailyRewardLookTest, ButtonsShowTheStateAtStartAndRightAfterAClaim) {
    const LookCase& c = GetParam();
    // Days 0 and 1 are taken and day 2 is due, hence "CCALLLL". Claiming it gives "CCCNLLL", and
    // since the clock does not move, the next load must show the same.
    Claimed(2, kDay - 2 * 24 * kHour);
    Build([&c](DailyReward& d) { d.selectIndicatorType = c.type; });
    EXPECT_EQ(Look(c.type), c.claimable);
    // Whatever the look, only the day that is due can be pressed.
    EXPECT_EQ(Look(IT::Interactible), "--I----");

    dr->ClaimReward();
    EXPECT_EQ(Look(c.type), c.claimed);
    EXPECT_EQ(Look(IT::Interactible), "-------");
    for (int d = 0; d < 7; ++d) EXPECT_FALSE(Shining(d)) << d;

    Build([&c](DailyReward& d) { d.selectIndicatorType = c.type; });
    EXPECT_EQ(Look(c.type), c.waiting);

    // Overwrites the progress to jump to the last reward, so one test also covers the finished
    // look.
    Claimed(6, kDay - 2 * 24 * kHour);
    Build([&c](DailyReward& d) { d.selectIndicatorType = c.type; });
    EXPECT_TRUE(Shining(6));
    dr->ClaimReward();
    EXPECT_EQ(Look(c.type), c.finished);
    for (int d = 0; d < 7; ++d) EXPECT_FALSE(Shining(d)) << d;
}

// Interactible and EnableObject have two states per button, so next and locked days look alike
// there: both are '-'.
INSTANTIATE_TEST_SUITE_P(
    Types, DailyRewardLookTest,
    ::testing::Values(LookCase{IT::Sprite, "CCALLLL", "CCCNLLL", "CCCNLLL", "CCCCCCC"},
                      LookCase{IT::Color, "CCALLLL", "CCCNLLL", "CCCNLLL", "CCCCCCC"},
                      LookCase{IT::Interactible, "--I----", "-------", "-------", "-------"},
                      LookCase{IT::EnableObject, "MM-----", "MMM----", "MMM----", "MMMMMMM"}),
    [](const auto& info) {
        // GoogleTest builds test names from this text, so it must be unique for each case and
        // contain nothing but letters, digits and underscores.
        switch (info.param.type) {
            case IT::Sprite:
                return std::string("Sprite");
            case IT::Color:
                return std::string("Color");
            case IT::Interactible:
                return std::string("Interactible");
            case IT::EnableObject:
                return std::string("EnableObject");
        }
        return std::string("Unknown");
    });

TEST_F(DailyRewardTest, WithoutTheShineOptionTheShineIsLeftAlone) {
    Build([](DailyReward& d) { d.shiningSlideOnAvailable = false; });
    // The shine components start enabled. With the option off they all stay so, even on days that
    // are not due.
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(Shining(d));
}

// --- a reward that falls due while the game is open ------------------------------------------

// Waiting at 12:00 for the next reward, due at 13:00.
class DailyRewardDueLaterTest : public DailyRewardTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it sets the clock and registers the scene that Build
        // loads.
        DailyRewardTest::SetUp();
        // Noon minus 23 hours is 13:00 the day before, so 23 hour steps have passed and the 24th
        // comes at 13:00.
        Claimed(1, kDay + 12 * kHour - 23 * kHour);
        Build();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // from a wrong starting state.
        ASSERT_FALSE(dr->rewardAvailable());
        ASSERT_FALSE(panel->activeSelf());
    }
};

TEST_F(DailyRewardDueLaterTest, TheOpenMenuLooksAgainOnceAMinuteAndOpensTheCalendar) {
    // The device clock jumps to 13:00, but the reward shows up only when the menu's own running
    // time brings the next look, about a minute after the start.
    w.device.AdvanceClock(kHour);
    w.Wait(58.5);
    EXPECT_FALSE(dr->rewardAvailable());
    w.Wait(1.5);
    EXPECT_TRUE(dr->rewardAvailable());
    EXPECT_EQ(dr->day, 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(claim->activeSelf());
    EXPECT_FALSE(close->activeSelf());
    EXPECT_EQ(Look(IT::Sprite), "CALLLLL");
    EXPECT_TRUE(Shining(1));

    dr->ClaimReward();
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 1000);
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 2);
}

TEST_F(DailyRewardDueLaterTest, OverAnotherPanelTheRewardWaitsForTheCalendarButton) {
    // An open panel blocks the automatic opening, not the reward: it becomes available while the
    // calendar stays hidden.
    settings->SetActive(true);
    w.device.AdvanceClock(kHour);
    w.Wait(60.5);
    EXPECT_TRUE(dr->rewardAvailable());
    EXPECT_FALSE(panel->activeSelf());
    DailyReward::ShowDailyRewardPanel();
    EXPECT_TRUE(claim->activeSelf());
    // Offered once: later looks leave the calendar as the player left it.
    dr->ClosePanel();
    // With no other panel in the way, a second minute passes to show that closing the calendar is
    // respected.
    settings->SetActive(false);
    w.Wait(60.5);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(DailyRewardDueLaterTest, ComingBackFromTheBackgroundLooksAtOnce) {
    w.engine.SetApplicationPaused(true);
    w.device.AdvanceClock(8 * kHour);
    // A frame during the pause must not look at the clock, though the reward is long due; resuming
    // brings the look without waiting out the minute.
    w.Frames(1);
    EXPECT_FALSE(dr->rewardAvailable());
    w.engine.SetApplicationPaused(false);
    w.Frames(1);
    EXPECT_TRUE(dr->rewardAvailable());
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(DailyRewardDueLaterTest, BeforeItsTimeNoLookOffersIt) {
    // Brings the clock to 12:58. Even if the wait below counted towards it, the time would stay
    // short of 13:00, so neither the resume nor the minute look may offer the reward.
    w.device.AdvanceClock(kHour - 120);
    w.engine.SetApplicationPaused(true);
    w.engine.SetApplicationPaused(false);
    w.Wait(60.5);
    EXPECT_FALSE(dr->rewardAvailable());
    EXPECT_FALSE(claim->activeSelf());
    EXPECT_TRUE(close->activeSelf());
}

// --- the panel ----------------------------------------------------------------------------

TEST_F(DailyRewardTest, PanelOperationsShowHideAndClick) {
    // A claim made just now keeps the panel closed at the start, so the calls below are what open
    // and close it.
    Claimed(1, GetDevice().Now());
    Build();
    AdsInappManager::instance = w.engine.CreateGameObject("Ads")->AddComponent<AdsInappManager>();

    DailyReward::ShowDailyRewardPanel();
    EXPECT_TRUE(panel->activeSelf());
    DailyReward::HideDailyRewardPanel();
    EXPECT_FALSE(panel->activeSelf());
    DailyReward::ShowDailyRewardPanel();
    dr->ClosePanel();
    EXPECT_FALSE(panel->activeSelf());
    // One click each for show, hide, show and close.
    EXPECT_EQ(Clicks(), 4);
}

TEST_F(DailyRewardTest, ThePopupButtonClosesThePopupAndThePanel) {
    Build();
    dr->ClaimReward();
    w.engine.events().Clear();

    dr->RewardPopupPanel();

    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(close->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    // A single press gives two clicks, as it closes both the popup and the calendar panel.
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(DailyRewardTest, StaticPanelOperationsWithoutACalendarOnlyClick) {
    Build();
    w.engine.Destroy(&dr->gameObject());
    // The frame lets the destruction take effect, after which the static pointer must be null; the
    // check below is fatal because the rest depends on it.
    w.Frames(1);
    ASSERT_EQ(DailyReward::i, nullptr);
    w.engine.events().Clear();

    DailyReward::ShowDailyRewardPanel();
    DailyReward::HideDailyRewardPanel();
    EXPECT_EQ(Clicks(), 2);
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// --- stored values from outside -----------------------------------------------------------

TEST_F(DailyRewardTest, ARewardDayAboveTheRangeReadsAsFinished) {
    Claimed(12, kDay - 10 * 24 * kHour);
    Build();
    EXPECT_EQ(dr->day, 7);
    EXPECT_FALSE(panel->activeSelf());
    dr->ClaimReward();
    // The day is limited to 7 in memory, while the store keeps its 12: a refused claim does not
    // write the value back.
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 12);
    EXPECT_TRUE(saves.empty());
}

TEST_F(DailyRewardTest, ARewardDayBelowTheRangeReadsAsTheFirst) {
    Claimed(-3, kDay - 10 * 24 * kHour);
    Build([](DailyReward& d) { d.selectIndicatorType = IT::EnableObject; });
    EXPECT_EQ(dr->day, 0);
    EXPECT_EQ(Look(IT::EnableObject), "-------");
    dr->ClaimReward();
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 500);
    // The negative day is read as 0, so the claim pays the first reward and stores 1, which brings
    // the stored value back into range.
    EXPECT_EQ(w.store.GetInt(keys::RewardDay), 1);
}

class DailyRewardBadClaimTest : public DailyRewardTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(DailyRewardBadClaimTest, AnUnreadableClaimTimeLeavesThePanelAsTheSceneMadeIt) {
    w.store.SetInt(keys::RewardDay, 2);
    w.store.SetString(keys::LastClaim, GetParam());
    Build();

    EXPECT_EQ(w.engine.errorCount(), 0);
    EXPECT_FALSE(dr->rewardAvailable());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(claim->activeSelf());
    EXPECT_TRUE(close->activeSelf());
    // The sprite from the scene is still there, so the buttons were not redrawn, although the
    // stored day was read.
    EXPECT_EQ(ButtonImage(2).sprite, "scene");
    EXPECT_EQ(dr->day, 2);
}

// The whole text has to be a plain decimal number: letters, trailing characters, a leading space
// or plus sign and a fraction are refused. The last value has twenty digits and does not fit in 64
// bits.
INSTANTIATE_TEST_SUITE_P(Texts, DailyRewardBadClaimTest,
                         ::testing::Values("", "abc", "12x", " 12", "1.5", "+12",
                                           "99999999999999999999"));

TEST_F(DailyRewardTest, AClaimTimeStoredAsAnIntegerIsUnreadableToo) {
    // No reward day is stored, so this would be a first launch but for the claim key. A key that
    // is present with the wrong type blocks the reward, while an absent one offers it.
    w.store.SetInt(keys::LastClaim, 5);
    Build();
    EXPECT_EQ(w.engine.errorCount(), 0);
    EXPECT_FALSE(dr->rewardAvailable());
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace ry::test
