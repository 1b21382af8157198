// The end-of-level side of the battle screen: the win and loss sequences, payment and
// unlocks, the next-level walk across both modes, and the double-coins request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "battle/BattleFixture.h"
#include "battle/UIController.h"
#include "platform/engine/Random.h"
#include "platform/sound/AudioListener.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "progress/Texts.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

using ::testing::ElementsAre;

// Holds one world and one battle for tests that need a single run. Tests that loop over cases
// build a new world per case instead, so stored keys cannot leak between them.
class ResultsTest : public ::testing::Test {
protected:
    // Straight into play, as after a restart; sounds of the start are dropped.
    void Begin(const BattleSetup& setup = {}) {
        // Must be stored before the battle is built and run, or the intro would play first. Keys a
        // test wants in place at the start are likewise written before Begin().
        w.store.SetInt(keys::menuStart, 1);
        b = BuildBattle(w.engine, setup);
        w.Frames(1);
        PlayedClips(w.engine);
    }

    // Declared before b, so the world is created first and destroyed last.
    TestWorld w;
    BattleScene b;
};

// --- the win ----------------------------------------------------------------------------------

TEST_F(ResultsTest, WinSequenceShowsBannerThenPanelsOnTime) {
    // The waits bracket each step: the HUD goes between 0.7 and 0.8 s, the banner and its sound
    // are there by 1.6 s, the banner leaves between 4.9 and 5.1 s, and panel and payment arrive
    // together between 5.4 and 5.6 s.
    Begin();
    b.ui->LevelCompleted();

    w.Wait(0.7);
    EXPECT_TRUE(b.hud->activeSelf());
    w.Wait(0.1);  // 0.8 s
    EXPECT_FALSE(b.hud->activeSelf());
    EXPECT_FALSE(b.victory->activeSelf());
    EXPECT_TRUE(PlayedClips(w.engine).empty());

    w.Wait(0.8);  // 1.6 s
    EXPECT_TRUE(b.victory->activeSelf());
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kWinClip));
    w.Wait(3.3);  // 4.9 s
    EXPECT_TRUE(b.victory->activeSelf());
    w.Wait(0.2);  // 5.1 s
    EXPECT_FALSE(b.victory->activeSelf());
    w.Wait(0.3);  // 5.4 s
    EXPECT_FALSE(b.winPanel->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 0);
    w.Wait(0.2);  // 5.6 s
    EXPECT_TRUE(b.winPanel->activeSelf());
    EXPECT_FALSE(b.cratePanel->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 1000);
}

TEST_F(ResultsTest, WinSequenceStandsStillWhilePaused) {
    Begin();
    b.ui->LevelCompleted();
    b.ui->PauseGame();
    // Longer than the whole 5.6 s sequence, so a sequence running on real time would have
    // finished. After resuming, the full 5.6 s are still needed.
    w.Wait(10);
    EXPECT_FALSE(b.winPanel->activeSelf());
    EXPECT_FALSE(b.victory->activeSelf());

    b.ui->ResumeGame();
    w.Wait(5.6);
    EXPECT_TRUE(b.winPanel->activeSelf());
}

TEST(ResultsPayment, WinPaysRewardAndCrateAndRaisesTheHighestLevel) {
    struct Case {
        const char* name;
        int mode;
        int level;
        int unlocked;
        // When empty, the key is not written at all, which differs from storing 0.
        std::optional<int> crate;
        int coinsBefore;
        int reward;
        int coinsAfter;
        int unlockedAfter;
        bool cratePaid;
    };
    // Example with a crate: 2000 + 1000 reward + 1000 for the crate = 4000. A crate flag of 9 is
    // not the expected marker, so 100 + 250 = 350 and the 9 stays stored. Winning level 3 with 3
    // unlocked gives 4; level 2 with 5 unlocked changes nothing, and level 9 is the last of 10, so
    // 9 stays.
    const Case cases[] = {
        {"highest level", 0, 3, 3, std::nullopt, 2000, 1000, 3000, 4, false},
        {"highest level with a crate", 0, 3, 3, keys::kFlagSet, 2000, 1000, 4000, 4, true},
        {"level below the highest", 0, 2, 5, std::nullopt, 0, 1000, 1000, 5, false},
        {"last level", 0, 9, 9, std::nullopt, 0, 1000, 1000, 9, false},
        {"crate flag of another value", 0, 0, 0, 9, 100, 250, 350, 1, false},
        {"second mode", 1, 4, 4, std::nullopt, 0, 1500, 1500, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.store.SetInt(keys::menuStart, 1);
        w.store.SetInt(keys::CurrentMode, c.mode);
        w.store.SetInt(keys::CurrentLevel, c.level);
        w.store.SetInt(c.mode == 0 ? keys::LevelUnlocked : keys::LevelUnlockedWhirlPool,
                       c.unlocked);
        w.store.SetInt(keys::LevelCompleteCounter, 7);
        w.store.SetInt(keys::PlayerCurrentCoins, c.coinsBefore);
        if (c.crate) w.store.SetInt(keys::PickedCrate, *c.crate);
        BattleSetup setup;
        setup.levels = 10;
        setup.levelReward = c.reward;
        setup.totalEnemies = 4;
        BattleScene b = BuildBattle(w.engine, setup);
        w.Frames(1);
        // Taken after the first frame, so the difference covers the win alone: reward, unlock and
        // counter must share one save.
        const int savesBefore = w.store.SaveCount();

        b.ui->LevelCompleted();
        w.Wait(5.6);

        EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), c.coinsAfter);
        const auto& key = c.mode == 0 ? keys::LevelUnlocked : keys::LevelUnlockedWhirlPool;
        const auto& otherKey = c.mode == 0 ? keys::LevelUnlockedWhirlPool : keys::LevelUnlocked;
        EXPECT_EQ(w.store.GetInt(key), c.unlockedAfter);
        // Progress is kept per mode, so a win must not even create the other mode's key.
        EXPECT_FALSE(w.store.HasKey(otherKey));
        EXPECT_EQ(w.store.GetInt(keys::LevelCompleteCounter), 8);
        EXPECT_EQ(w.store.SaveCount(), savesBefore + 1);
        // The flag is used up when the crate is paid; otherwise its value stays, and an absent key
        // reads as 0.
        EXPECT_EQ(w.store.GetInt(keys::PickedCrate), c.cratePaid ? 0 : c.crate.value_or(0));
        EXPECT_EQ(b.cratePanel->activeSelf(), c.cratePaid);
        EXPECT_EQ(b.crateSystem->activeSelf(), c.cratePaid);
        // A paid crate shows its own panel first, in place of the win panel.
        EXPECT_EQ(b.winPanel->activeSelf(), !c.cratePaid);
        // The crate's extra never shows as part of the level's reward.
        EXPECT_EQ(b.totalReward->text, std::to_string(c.reward));
        EXPECT_EQ(b.enemyDestroy->text, "4");
        const int hits = std::stoi(b.totalHit->text);
        EXPECT_GE(hits, 5);
        EXPECT_LE(hits, 21);
    }
}

TEST_F(ResultsTest, CratePanelLeadsToTheWinPanel) {
    w.store.SetInt(keys::PickedCrate, keys::kFlagSet);
    Begin();
    b.ui->LevelCompleted();
    w.Wait(5.6);
    ASSERT_TRUE(b.cratePanel->activeSelf());
    // Drops the sounds of the win sequence, leaving the click of the close button to be checked
    // alone.
    PlayedClips(w.engine);

    b.ui->CloseTreasurePanel();

    EXPECT_FALSE(b.cratePanel->activeSelf());
    EXPECT_TRUE(b.winPanel->activeSelf());
    EXPECT_EQ(b.totalReward->text, "1000");
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip));
}

// The shown hit count is drawn from 5 to 21 with both ends possible: a seed whose draw is the
// top of the range shows 21.
TEST_F(ResultsTest, ShownHitCountReachesTwentyOne) {
    // Range leaves out its upper bound, so 22 is needed to get 21. The loop tries seeds until the
    // first draw after seeding gives 21, one of 17 possible values.
    std::uint64_t seed = 1;
    for (;; ++seed) {
        Random::InitState(seed);
        if (Random::Range(5, 22) == 21) break;
    }
    Begin();
    b.ui->LevelCompleted();
    w.Wait(5.4);
    // Seeded again just before the panel opens at about 5.5 s, because a draw during the earlier
    // frames would use up the wanted value. The hit count has to be the first draw after this
    // line.
    Random::InitState(seed);
    w.Wait(0.2);
    ASSERT_TRUE(b.winPanel->activeSelf());
    EXPECT_EQ(b.totalHit->text, "21");
}

TEST_F(ResultsTest, LastKillReportedByTheControllerStartsTheWin) {
    BattleSetup setup;
    setup.totalEnemies = 1;
    Begin(setup);
    // With a single enemy this kill is the last one, so the win starts without a direct call to
    // LevelCompleted.
    b.gm->AnEnemyisDead(true);
    w.Wait(5.6);
    EXPECT_TRUE(b.winPanel->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::LevelUnlocked), 1);
    EXPECT_EQ(b.enemyDestroy->text, "1");
}

// --- the loss ---------------------------------------------------------------------------------

TEST_F(ResultsTest, LossShowsItsPanelSilencedAndPaysNothing) {
    // A waiting crate and a balance of 500 give the loss something it could wrongly pay out or use
    // up.
    w.store.SetInt(keys::PickedCrate, keys::kFlagSet);
    w.store.SetInt(keys::PlayerCurrentCoins, 500);
    Begin();
    b.gm->AnEnemyisDead(true);
    b.gm->AnEnemyisDead(true);
    w.Frames(1);
    // Taken after the kills, so the comparison at the end covers the loss alone.
    const auto storedBefore = w.store.Entries();
    const int savesBefore = w.store.SaveCount();

    b.ui->LevelFailed();
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kLoseClip));
    w.Wait(0.7);
    EXPECT_TRUE(b.hud->activeSelf());
    w.Wait(0.1);  // 0.8 s
    EXPECT_FALSE(b.hud->activeSelf());
    // The panel opens between 2.7 and 2.8 s, and the listener is silenced together with it, not
    // when the loss begins.
    w.Wait(1.9);  // 2.7 s
    EXPECT_FALSE(b.failPanel->activeSelf());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    w.Wait(0.1);  // 2.8 s
    EXPECT_TRUE(b.failPanel->activeSelf());
    EXPECT_EQ(AudioListener::volume(), 0.0f);

    EXPECT_EQ(b.enemyDestroy1->text, "2");
    const int hits = std::stoi(b.totalHit1->text);
    EXPECT_GE(hits, 5);
    EXPECT_LE(hits, 21);
    EXPECT_EQ(b.totalReward1->text, texts::LossReward);
    EXPECT_EQ(w.store.Entries(), storedBefore);
    EXPECT_EQ(w.store.SaveCount(), savesBefore);
    EXPECT_FALSE(b.winPanel->activeSelf());
}

// --- one result per battle --------------------------------------------------------------------

TEST_F(ResultsTest, LossFirstKeepsTheWinFromStarting) {
    Begin();
    b.ui->LevelFailed();
    b.ui->LevelCompleted();
    // Outlasts both sequences, 2.8 s for the loss and 5.6 s for the win, so a second result would
    // have shown by now.
    w.Wait(6);

    EXPECT_TRUE(b.failPanel->activeSelf());
    EXPECT_FALSE(b.winPanel->activeSelf());
    EXPECT_FALSE(b.victory->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), 0);
    EXPECT_FALSE(w.store.HasKey(keys::LevelCompleteCounter));
}

TEST_F(ResultsTest, WinFirstKeepsTheLossFromStarting) {
    Begin();
    b.ui->LevelCompleted();
    b.ui->LevelFailed();
    w.Wait(6);

    EXPECT_TRUE(b.winPanel->activeSelf());
    EXPECT_FALSE(b.failPanel->activeSelf());
    // Still at full volume, since a loss sequence would have turned the listener down to 0.
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(w.store.GetInt(keys::LevelCompleteCounter), 1);
}

// --- the next level ---------------------------------------------------------------------------

TEST(ResultsNextLevel, WalksTheLevelsOfAModeThenCrossesToTheOther) {
    struct Case {
        int mode;
        int level;
        int modeAfter;
        int levelAfter;
        std::optional<int> menuStartAfter;  // absent: not written
        std::optional<SceneId> scene;       // absent: nothing loads
    };
    // Level 9 is the last of a mode: from mode 0 it leads to mode 1, level 0, and from mode 1 back
    // to mode 0, level 0. menuStart is written only when Derby is loaded. Modes 2 and -1 match
    // neither scene, so the keys stay and nothing loads.
    const Case cases[] = {
        {0, 0, 0, 1, 1, SceneId::Derby},
        {0, 8, 0, 9, 1, SceneId::Derby},
        {0, 9, 1, 0, std::nullopt, SceneId::WhirlPool},
        {1, 0, 1, 1, std::nullopt, SceneId::WhirlPool},
        {1, 8, 1, 9, std::nullopt, SceneId::WhirlPool},
        {1, 9, 0, 0, 1, SceneId::Derby},
        {2, 4, 2, 4, std::nullopt, std::nullopt},
        {-1, 4, -1, 4, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level));
        TestWorld w;
        // Stub scenes keep the check to which scene was loaded, without building a second battle.
        for (SceneId id : {SceneId::Menu, SceneId::Derby, SceneId::WhirlPool})
            w.engine.RegisterScene(static_cast<int>(id), "Stub",
                                   [](Engine& e) { e.CreateGameObject("StubRoot"); });
        BattleScene b = BuildBattle(w.engine);
        w.Frames(1);
        // Stored after the battle has started, so the button must read mode and level at the
        // moment it is pressed.
        w.store.SetInt(keys::CurrentMode, c.mode);
        w.store.SetInt(keys::CurrentLevel, c.level);
        PlayedClips(w.engine);

        b.ui->LoadnextLevel();
        EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip));
        w.Frames(1);

        EXPECT_EQ(w.store.GetInt(keys::CurrentMode), c.modeAfter);
        EXPECT_EQ(w.store.GetInt(keys::CurrentLevel), c.levelAfter);
        // This world never stored menuStart beforehand, so its presence shows that the call wrote
        // it.
        EXPECT_EQ(w.store.HasKey(keys::menuStart), c.menuStartAfter.has_value());
        if (c.menuStartAfter) {
            EXPECT_EQ(w.store.GetInt(keys::menuStart), *c.menuStartAfter);
        }
        EXPECT_EQ(w.engine.activeScene(), c.scene ? static_cast<int>(*c.scene) : -1);
    }
}

TEST_F(ResultsTest, DoubleCoinsWithoutAnAdManagerChangesNothing) {
    Begin();
    const auto storedBefore = w.store.Entries();
    b.ui->DoubleCoins();
    b.ui->FetchandCheckRewarded();
    w.Frames(1);
    EXPECT_EQ(w.store.Entries(), storedBefore);
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// A store edited to the top of the integer range: a win keeps the counters and the balance
// there instead of wrapping them round to negative values.
TEST_F(ResultsTest, WinOnAStoreEditedToTheTopKeepsCountersAtTheTop) {
    // The largest 32-bit signed value. The balance starts 10 below it and the win adds far more,
    // so it must stop at the top; the counter is already there and must not move. The unlocked
    // level, far from the limit, still rises from 1 to 2.
    constexpr std::int32_t kTop = 2147483647;
    w.store.SetInt(keys::PlayerCurrentCoins, kTop - 10);
    w.store.SetInt(keys::LevelCompleteCounter, kTop);
    w.store.SetInt(keys::CurrentLevel, 1);
    w.store.SetInt(keys::LevelUnlocked, 1);
    w.store.SetInt(keys::PickedCrate, keys::kFlagSet);
    Begin();
    b.ui->LevelCompleted();
    w.Wait(5.6);
    EXPECT_TRUE(b.cratePanel->activeSelf());
    EXPECT_EQ(w.store.GetInt(keys::PlayerCurrentCoins), kTop);
    EXPECT_EQ(w.store.GetInt(keys::LevelCompleteCounter), kTop);
    EXPECT_EQ(w.store.GetInt(keys::LevelUnlocked), 2);
}

}  // namespace
}  // namespace ry::test
