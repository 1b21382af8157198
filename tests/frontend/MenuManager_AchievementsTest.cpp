// Achievements, statistics and the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/MenuFixture.h"
#include "frontend/MenuManager.h"
#include "progress/Keys.h"
#include "progress/Texts.h"

namespace ry::test {
namespace {

// Works through MenuTest like the controller's other tests: values go into the store first, Open
// draws them, and later changes to the store show only after a method that reads them again.
class MenuAchievementsTest : public MenuTest {};

// --- achievements -------------------------------------------------------------------------------

TEST_F(MenuAchievementsTest, EachSlotShowsItsClaimOnceAvailableAndItsMarkOnceClaimed) {
    struct Case {
        std::size_t slot;
        std::string_view key;
        int value;
        int claimFlag;
        bool claim;
        bool tick;
    };
    // The limits differ by slot. Slot 0 needs exactly 10, so 9 and 11 both fail; slots 1 and 2
    // accept 9 and above, slot 3 accepts 100 and above. The mark depends on the claim flag alone:
    // slot 2 shows it with a flag of 1 although its value is 0.
    const Case cases[] = {
        {0, keys::UnlockedAlCars, 10, 0, true, false},
        {0, keys::UnlockedAlCars, 9, 0, false, false},
        {0, keys::UnlockedAlCars, 11, 0, false, false},
        {0, keys::UnlockedAlCars, 10, 1, false, true},
        {1, keys::LevelUnlocked, 8, 0, false, false},
        {1, keys::LevelUnlocked, 9, 0, true, false},
        {1, keys::LevelUnlocked, 42, 0, true, false},
        {1, keys::LevelUnlocked, 9, 1, false, true},
        {2, keys::LevelUnlockedWhirlPool, 8, 0, false, false},
        {2, keys::LevelUnlockedWhirlPool, 9, 0, true, false},
        {2, keys::LevelUnlockedWhirlPool, 0, 1, false, true},
        {3, keys::KillsCount, 99, 0, false, false},
        {3, keys::KillsCount, 100, 0, true, false},
        {3, keys::KillsCount, 250, 0, true, false},
        {3, keys::KillsCount, 100, 1, false, true},
        {3, keys::KillsCount, INT_MIN, 0, false, false},
        // A flag edited to something else is neither claimable nor claimed.
        {3, keys::KillsCount, 100, 2, false, false},
    };
    // Indexed by slot, so the order has to match the numbering used in the cases.
    const std::string_view flags[] = {keys::FirstAchievementClaim, keys::SecondAchievementClaim,
                                      keys::ThirdAchievementClaim, keys::FourthAchievementClaim};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value << ", flag " << c.claimFlag);
        Fresh();
        w->store.SetInt(c.key, c.value);
        w->store.SetInt(flags[c.slot], c.claimFlag);
        Open();
        // Looks at all four slots in each case, so a value that lights a neighbour's button or
        // mark fails too.
        for (std::size_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(m.claim[slot]->activeSelf(), slot == c.slot && c.claim) << slot;
            EXPECT_EQ(m.tick[slot]->activeSelf(), slot == c.slot && c.tick) << slot;
        }
    }
}

TEST_F(MenuAchievementsTest, CheckingNeverHidesWhatItShowed) {
    w->store.SetInt(keys::KillsCount, 100);
    Open();
    ASSERT_TRUE(m.claim[3]->activeSelf());
    // The count falls below 100 after the button has appeared. Checking again leaves it on, so a
    // check alone cannot be used to clear a button.
    w->store.SetInt(keys::KillsCount, 0);
    menu().CheckingAcheivement();
    EXPECT_TRUE(m.claim[3]->activeSelf());
}

// What the world looked like at one Save of a claim.
struct AtSave {
    int flag;
    int coins;
    int achievmentComp;
    bool tick;
    bool button;
    // The balance as the label shows it, kept apart from the stored coins because it lags behind
    // them until the labels are redrawn.
    std::string coinLabel;
    bool operator==(const AtSave&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print a failed
// comparison field by field instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const AtSave& s) {
    return os << "{flag " << s.flag << ", coins " << s.coins << ", comp " << s.achievmentComp
              << ", tick " << s.tick << ", button " << s.button << ", label " << s.coinLabel << "}";
}

TEST_F(MenuAchievementsTest, EachClaimPaysAndSavesInItsOwnOrder) {
    struct Case {
        const char* name;
        void (MenuManager::*claim)();
        std::size_t slot;
        std::string_view flag;
        std::vector<AtSave> saves;
        int coinsAfter;
        int compAfter;
    };
    // From 500 coins the claims pay 10000, 9000, 5000 and 50000. ClaimButton1 changes the mark and
    // the button before its save, the others after. ClaimButton3 saves twice: first the flag and
    // AchievmentComp 2 with the coins still at 500, then again at 5500. The label reads "500" at
    // each save, so it is redrawn only after the last one.
    const Case cases[] = {
        {"ClaimButton1",
         &MenuManager::ClaimButton1,
         0,
         keys::FirstAchievementClaim,
         {{1, 10500, 0, true, false, "500"}},
         10500,
         0},
        {"ClaimButton2",
         &MenuManager::ClaimButton2,
         1,
         keys::SecondAchievementClaim,
         {{1, 9500, 0, false, true, "500"}},
         9500,
         0},
        {"ClaimButton3",
         &MenuManager::ClaimButton3,
         2,
         keys::ThirdAchievementClaim,
         {{1, 500, 2, false, true, "500"}, {1, 5500, 2, false, true, "500"}},
         5500,
         2},
        {"ClaimButton4",
         &MenuManager::ClaimButton4,
         3,
         keys::FourthAchievementClaim,
         {{1, 50500, 0, false, true, "500"}},
         50500,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        w->store.SetInt(keys::PlayerCurrentCoins, 500);
        // Makes all four achievements available, so that whichever slot the case claims has its
        // button showing and pulsing.
        w->store.SetInt(keys::UnlockedAlCars, keys::kFlagSet);
        w->store.SetInt(keys::LevelUnlocked, 9);
        w->store.SetInt(keys::LevelUnlockedWhirlPool, 9);
        w->store.SetInt(keys::KillsCount, 100);
        Open();
        menu().OpenAchivmentPanel();
        w->Frames(1);  // the claim buttons' pulse starts
        // Read only to drop the click made by opening the panel; the count at the end then belongs
        // to the claim alone.
        Clicks();
        auto* pulse = m.claim[c.slot]->GetComponent<Tween>();
        ASSERT_TRUE(pulse->isPlaying());
        std::vector<AtSave> seen;
        // Set after the panel is open, so that only the claim's saves are recorded. It runs inside
        // Save and so sees the store and the widgets halfway through the claim, which the checks
        // after the call could not show.
        spy().onSave = [&] {
            seen.push_back({w->store.GetInt(c.flag), w->store.GetInt(keys::PlayerCurrentCoins),
                            w->store.GetInt(keys::AchievmentComp), m.tick[c.slot]->activeSelf(),
                            m.claim[c.slot]->activeSelf(), m.coins[0]->text});
        };

        (menu().*c.claim)();
        EXPECT_EQ(seen, c.saves);
        EXPECT_EQ(w->store.GetInt(keys::PlayerCurrentCoins), c.coinsAfter);
        EXPECT_EQ(w->store.GetInt(keys::AchievmentComp), c.compAfter);
        EXPECT_TRUE(m.tick[c.slot]->activeSelf());
        EXPECT_FALSE(m.claim[c.slot]->activeSelf());
        EXPECT_FALSE(pulse->isPlaying());
        for (Text* label : m.coins) EXPECT_EQ(label->text, std::to_string(c.coinsAfter));
        EXPECT_EQ(Clicks(), 0) << "claims play no click";
    }
}

TEST_F(MenuAchievementsTest, AClaimNearTheTopOfTheBalanceStaysThere) {
    // Adding 50000 to INT_MAX - 10 does not fit an int. The balance has to stop at INT_MAX;
    // wrapping round would leave the player with a negative one.
    w->store.SetInt(keys::PlayerCurrentCoins, INT_MAX - 10);
    Open();
    menu().ClaimButton4();
    EXPECT_EQ(w->store.GetInt(keys::PlayerCurrentCoins), INT_MAX);
}

TEST_F(MenuAchievementsTest, TheAchievementsPanelShowsTheStoredTickChecks) {
    // A stored 1 shows the mark and a stored 2 does not, so of the four marks only tick 2 comes on
    // when the panel opens.
    w->store.SetInt(keys::TickCheck2, 1);
    w->store.SetInt(keys::TickCheck3, 2);
    Open();
    menu().OpenAchivmentPanel();
    EXPECT_TRUE(m.achivementPanel->activeSelf());
    EXPECT_FALSE(m.tick[0]->activeSelf());
    EXPECT_FALSE(m.tick[1]->activeSelf());
    EXPECT_TRUE(m.tick[2]->activeSelf());
    EXPECT_FALSE(m.tick[3]->activeSelf());

    menu().CloseAchivmentPanel();
    EXPECT_FALSE(m.achivementPanel->activeSelf());
    EXPECT_EQ(Clicks(), 2);
}

// --- statistics ---------------------------------------------------------------------------------

TEST_F(MenuAchievementsTest, CountsShowTheirNumberAndFillTheirBarToAHundred) {
    struct Case {
        int count;
        const char* label;
        float fill;
    };
    // The label shows the raw number while the bar shows count / 100 held between 0 and 1: 37
    // fills 0.37, 250 still reads "250" with a full bar, and -5 reads "-5" with an empty one.
    for (Case c :
         {Case{0, "0", 0.0f}, Case{37, "37", 0.37f}, Case{100, "100", 1.0f}, Case{250, "250", 1.0f},
          Case{-5, "-5", 0.0f}, Case{INT_MAX, "2147483647", 1.0f}}) {
        SCOPED_TRACE(c.count);
        Fresh();
        w->store.SetInt(keys::KillsCount, c.count);
        w->store.SetInt(keys::LevelCompleteCounter, c.count);
        Open();
        EXPECT_EQ(m.kills->text, c.label);
        EXPECT_FLOAT_EQ(m.killBar->fillAmount(), c.fill);
        EXPECT_EQ(m.completed->text, c.label);
        EXPECT_FLOAT_EQ(m.completedBar->fillAmount(), c.fill);
    }
}

TEST_F(MenuAchievementsTest, ModeProgressShowsTheBarAsAPercentage) {
    struct Case {
        int unlocked;
        const char* label;
    };
    // The bar is unlocked / 10 held between 0 and 1, and the label is that bar in percent: 3 gives
    // 0.3 and "30%", 42 gives a full bar and "100%". Tenths such as 0.7 have no exact float form,
    // so listing 0 to 9 catches a label cut one percent short.
    const Case cases[] = {{0, "0%"},  {1, "10%"},   {2, "20%"},     {3, "30%"}, {4, "40%"},
                          {5, "50%"}, {6, "60%"},   {7, "70%"},     {8, "80%"}, {9, "90%"},
                          {-1, "0%"}, {42, "100%"}, {INT_MIN, "0%"}};
    for (Case c : cases) {
        SCOPED_TRACE(c.unlocked);
        Fresh();
        w->store.SetInt(keys::LevelUnlocked, c.unlocked);
        w->store.SetInt(keys::LevelUnlockedWhirlPool, c.unlocked);
        Open();
        EXPECT_EQ(m.derby->text, c.label);
        EXPECT_EQ(m.whirlPoolProgress->text, c.label);
        EXPECT_FLOAT_EQ(m.derbyBar->fillAmount(), std::clamp(c.unlocked / 10.0f, 0.0f, 1.0f));
    }
}

TEST_F(MenuAchievementsTest, EachModeHasItsOwnProgress) {
    // Two different values, so that reading one mode's key for the other's label or bar cannot
    // pass.
    w->store.SetInt(keys::LevelUnlocked, 6);
    w->store.SetInt(keys::LevelUnlockedWhirlPool, 3);
    Open();
    EXPECT_EQ(m.derby->text, "60%");
    EXPECT_EQ(m.whirlPoolProgress->text, "30%");
    EXPECT_FLOAT_EQ(m.whirlPoolBar->fillAmount(), 0.3f);
}

// --- profile ------------------------------------------------------------------------------------

TEST_F(MenuAchievementsTest, ClosingTheProfileKeepsANameOfTwoCharactersOrMore) {
    struct Case {
        std::string typed;
        std::string_view stored;
    };
    // Length is counted in characters, not bytes: the third name takes two bytes but is one
    // character, and so becomes the guest name like "A" and the empty one. "Al" is the shortest
    // that is kept.
    for (const Case& c : {Case{"A", texts::Guest}, Case{"", texts::Guest},
                          Case{"\xC3\xA9", texts::Guest},  // one character, two bytes
                          Case{"Al", "Al"}, Case{"Max Power", "Max Power"}}) {
        SCOPED_TRACE(c.typed);
        Fresh();
        Open();
        menu().OpenProfilePanel();
        m.nameInput->SetText(c.typed);
        std::string atSave;
        // Reads the name from inside Save. It has to be in the store by then; written afterwards,
        // it would be missing from what was saved.
        spy().onSave = [&] { atSave = w->store.GetString(keys::SaveName); };

        menu().CloseProfilePanel();
        EXPECT_EQ(atSave, c.stored);
        EXPECT_EQ(w->store.GetString(keys::SaveName), c.stored);
        // The field is rewritten as well, so a name that was refused does not stay visible.
        EXPECT_EQ(m.nameInput->text(), c.stored);
        EXPECT_FALSE(m.profilePanel->activeSelf());
        EXPECT_EQ(Clicks(), 2);
    }
}

TEST_F(MenuAchievementsTest, OpeningTheProfileShowsTheStoredNameAndGender) {
    // A stored 1 leaves only the male mark and a 2 only the female one; 3 and -1 match neither and
    // change nothing.
    struct Case {
        std::optional<int> toggleSet;
        bool male;
        bool female;
    };
    // The scene shows both marks; only a stored choice changes them.
    for (Case c : {Case{{}, true, true}, Case{1, true, false}, Case{2, false, true},
                   Case{3, true, true}, Case{-1, true, true}}) {
        SCOPED_TRACE(c.toggleSet.value_or(-99));
        Fresh();
        w->store.SetString(keys::SaveName, "Rita");
        if (c.toggleSet) w->store.SetInt(keys::ToggleSet, *c.toggleSet);
        Open();
        menu().OpenProfilePanel();
        EXPECT_TRUE(m.profilePanel->activeSelf());
        EXPECT_EQ(m.nameInput->text(), "Rita");
        EXPECT_EQ(m.maleMark->activeSelf(), c.male);
        EXPECT_EQ(m.femaleMark->activeSelf(), c.female);
    }
}

TEST_F(MenuAchievementsTest, GenderTogglesStoreAndSaveTheChoice) {
    struct Case {
        void (MenuManager::*toggle)();
        int stored;
        bool male;
    };
    // Opened once for both toggles. Female comes first, so the male toggle has to undo a real
    // choice and not just start from the scene's two visible marks.
    Open();
    for (Case c :
         {Case{&MenuManager::ToggleFemale, 2, false}, Case{&MenuManager::ToggleMale, 1, true}}) {
        SCOPED_TRACE(c.stored);
        // Neither toggle stores -1, so a toggle that never saves is caught as well as one that
        // saves before storing.
        int atSave = -1;
        spy().onSave = [&] { atSave = w->store.GetInt(keys::ToggleSet); };
        (menu().*c.toggle)();
        EXPECT_EQ(atSave, c.stored);
        EXPECT_EQ(m.maleMark->activeSelf(), c.male);
        EXPECT_EQ(m.femaleMark->activeSelf(), !c.male);
        EXPECT_EQ(Clicks(), 1);
    }
}

}  // namespace
}  // namespace ry::test
