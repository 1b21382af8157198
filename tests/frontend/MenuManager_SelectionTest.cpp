// Mode and level selection: the level buttons drawn from the stored progress of the stored
// mode, and the three switches of the second mode's button.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "frontend/MenuFixture.h"
#include "frontend/MenuManager.h"
#include "progress/Keys.h"

namespace ry::test {
namespace {

// Adds nothing to MenuTest; the separate type gives these tests a suite name of their own.
class MenuSelectionTest : public MenuTest {};

TEST_F(MenuSelectionTest, LevelButtonsShowTheStoredModesProgress) {
    // An empty optional means the key is not stored at all. In marks there is one letter for each
    // of the ten level buttons, o for one that can be pressed and c for a closed one.
    struct Case {
        std::optional<int> mode;
        std::optional<int> derby;
        std::optional<int> whirlPool;
        const char* marks;
    };
    // Stored progress is the index of the last open level, so progress 3 opens levels 0 to 3 and
    // gives four o's. -1 opens none, and anything from 9 up opens all ten. The extremes INT_MIN
    // and INT_MAX must not wrap round into the wrong end of the row. Where the two modes hold
    // different progress, the row shows which one was read.
    const Case
        cases[] =
            {
                {{}, {}, {}, "occccccccc"},  // a fresh install
                {0, -1, 9, "cccccccccc"},      {0, 0, 9, "occccccccc"},
                {0, 8, 0, "oooooooooc"},       {0, 9, 0, "oooooooooo"},
                {0, 42, 0, "oooooooooo"},  // edited from outside: read as the last level
                {0, INT_MIN, 9, "cccccccccc"}, {0, INT_MAX, 0, "oooooooooo"},
                {1, 8, {}, "occccccccc"},      {1, 0, 3, "oooocccccc"},
                {7, 0, 2, "oooccccccc"},  // any mode but 0 draws the second mode's progress
                {-1, 0, 5, "oooooocccc"},
            };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode.value_or(-99) << ", derby " << c.derby.value_or(-99)
                     << ", whirlpool " << c.whirlPool.value_or(-99));
        Fresh();
        if (c.mode) w->store.SetInt(keys::CurrentMode, *c.mode);
        if (c.derby) w->store.SetInt(keys::LevelUnlocked, *c.derby);
        if (c.whirlPool) w->store.SetInt(keys::LevelUnlockedWhirlPool, *c.whirlPool);
        Open();
        EXPECT_EQ(m.LevelMarks(), c.marks) << "at start-up";

        // Every button is turned to the opposite state, so the redraw has to open some and close
        // others instead of passing on what start-up left.
        for (Button* level : m.levels) level->interactable = !level->interactable;
        menu().CheckUnlockedLevels();
        EXPECT_EQ(m.LevelMarks(), c.marks) << "redrawn";
    }
}

TEST_F(MenuSelectionTest, ChoosingAModeStoresItAndOpensItsLevels) {
    w->store.SetInt(keys::LevelUnlocked, 7);
    w->store.SetInt(keys::LevelUnlockedWhirlPool, 1);
    Open();
    // No mode is stored yet, so the row shows Derby: progress 7 opens eight levels. After
    // ModeSelected(1), the other progress of 1 opens two.
    ASSERT_EQ(m.LevelMarks(), "oooooooocc");

    menu().ModeSelected(1);
    EXPECT_EQ(w->store.GetInt(keys::CurrentMode), 1);
    EXPECT_EQ(Clicks(), 1);
    // The panel and its redrawn buttons are checked after the delay that follows the press.
    w->Wait(2.1);
    EXPECT_TRUE(m.lsPanel->activeSelf());
    EXPECT_EQ(m.LevelMarks(), "oocccccccc");
}

TEST_F(MenuSelectionTest, ChoosingALevelStoresItAndOpensTheGarage) {
    Open();
    menu().LevelSelected(6);
    EXPECT_EQ(w->store.GetInt(keys::CurrentLevel), 6);
    EXPECT_EQ(Clicks(), 1);
    w->Wait(2.1);
    EXPECT_TRUE(m.csPanel->activeSelf());
}

TEST_F(MenuSelectionTest, AClosedLevelButtonCannotBePressed) {
    Open();
    // Shown by hand, so that the refusal below comes from the closed button and not from a hidden
    // panel. Level 0 on the same panel can be pressed, which proves the point.
    m.lsPanel->SetActive(true);
    EXPECT_FALSE(m.levels[1]->Click());
    EXPECT_FALSE(w->store.HasKey(keys::CurrentLevel));
    EXPECT_TRUE(m.levels[0]->Click());
    // Level 0 is stored as 0, so the default of -1 is needed to tell it from a missing key.
    EXPECT_EQ(w->store.GetInt(keys::CurrentLevel, -1), 0);
}

TEST_F(MenuSelectionTest, RedrawingTheLevelsChecksTheAchievementsToo) {
    Open();
    // Stored after Open, so start-up could not have seen it and the claim button must come from
    // the redraw.
    w->store.SetInt(keys::LevelUnlocked, 9);
    menu().CheckUnlockedLevels();
    EXPECT_TRUE(m.claim[1]->activeSelf());
}

// Start-up's ModeUnlocked and ButtonsUnlockCheck, then play's Derby progress rule.
TEST_F(MenuSelectionTest, SecondModeButtonFollowsItsThreeSwitches) {
    struct Case {
        std::optional<int> modeUnlocked;
        int derby;
        bool atStart;
        bool afterPlay;
    };
    // Derby progress decides only when play is pressed, and the limit lies between 5 and 6. A
    // stored ModeUnlocked of 1 opens the button already at start-up, whereas 0 closes it there but
    // does not stop play from opening it.
    for (Case c : {Case{{}, 0, false, false}, Case{{}, 5, false, false}, Case{{}, 6, false, true},
                   Case{0, 9, false, true}, Case{1, 0, true, true}, Case{1, 6, true, true},
                   // Neither switch of the start-up is for it: the button stays as the scene has
                   // it, pressable here.
                   Case{2, 0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "ModeUnlocked " << c.modeUnlocked.value_or(-99)
                                        << ", LevelUnlocked " << c.derby);
        Fresh();
        if (c.modeUnlocked) w->store.SetInt(keys::ModeUnlocked, *c.modeUnlocked);
        w->store.SetInt(keys::LevelUnlocked, c.derby);
        Open();
        EXPECT_EQ(m.whirlPool->interactable, c.atStart);
        menu().PlayBtn();
        w->Wait(2.1);
        EXPECT_EQ(m.whirlPool->interactable, c.afterPlay);
    }
}

TEST_F(MenuSelectionTest, DailyRewardOpensTheSecondModeAtOnce) {
    Open();
    ASSERT_FALSE(m.whirlPool->interactable);
    // Called first without the key, to show that the method reads the store and does not open the
    // button by itself.
    menu().ModeUnlocked();
    EXPECT_FALSE(m.whirlPool->interactable);

    w->store.SetInt(keys::ModeUnlocked, 1);
    menu().ModeUnlocked();
    EXPECT_TRUE(m.whirlPool->interactable);
}

TEST_F(MenuSelectionTest, AClosedSecondModeCannotBeChosen) {
    Open();
    // With no stored progress, play leaves the second mode closed, so the press is refused and no
    // mode is written.
    menu().PlayBtn();
    w->Wait(2.1);
    EXPECT_FALSE(m.whirlPool->Click());
    EXPECT_FALSE(w->store.HasKey(keys::CurrentMode));
}

}  // namespace
}  // namespace ry::test
