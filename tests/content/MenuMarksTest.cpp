// What the shipped menu shows must be true: stars only on levels won and a padlock on closed
// ones, a closed mode that says how it opens, the garage's arrows dimmed where they lead
// nowhere, the car's stats as bars as long as their numbers, the saved name on the main menu,
// each achievement's progress, the graphics choice in use lit, and the showroom's sweep behind
// every panel but the garage.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "frontend/GraphicsManager.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/content/Content.h"
#include "platform/engine/Transform.h"
#include "platform/fx/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

class MenuMarksTest : public ::testing::Test {
protected:
    MenuMarksTest() : services_{content_, config_} { RegisterScenes(world.engine, services_); }
    void TearDown() override { EXPECT_EQ(world.engine.errorCount(), 0); }

    void LoadMenu() {
        // A finished calendar stays shut, so nothing covers the panels under test.
        world.store.SetInt(keys::RewardDay, 7);
        world.engine.LoadSceneNow(static_cast<int>(SceneId::Menu));
        world.Frames(1);
    }
    GameObject& Menu(const std::string& path) { return world.At("Menu/Canvas/" + path); }
    MenuManager& Manager() { return *world.At("Menu/Canvas").GetComponent<MenuManager>(); }
    void Press(const std::string& path) {
        Button* button = Menu(path).GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->Click()) << path;
    }
    bool Lit(const std::string& path) {
        return Menu(path).GetComponent<Image>()->color == Color{1, 1, 1, 1};
    }
    const std::string& TextOf(const std::string& path) {
        return Menu(path).GetComponent<Text>()->text;
    }

    test::TestWorld world;

private:
    ContentLibrary content_;
    nlohmann::json config_ = nlohmann::json::object();
    SceneServices services_;
};

// Level i is won once the stored progress has passed it; the highest open level and, on a
// fresh install, level 1 show no stars.
TEST_F(MenuMarksTest, StarsShowOnlyOnLevelsWonAndAPadlockOnClosedOnes) {
    struct Case {
        int progress;
        int open, won;  // levels 0..open-1 open, 0..won-1 won
    };
    for (const Case c : {Case{-1, 0, 0}, Case{0, 1, 0}, Case{3, 4, 3}, Case{9, 10, 9}}) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        world.store.SetInt(keys::LevelUnlocked, c.progress);
        LoadMenu();
        for (int i = 0; i < 10; ++i) {
            const std::string level = "LSPanel/Level_" + std::to_string(i) + "/";
            EXPECT_EQ(Menu(level + "Won").activeSelf(), i < c.won) << i;
            EXPECT_EQ(Menu(level + "Open").activeSelf(), i < c.open) << i;
            EXPECT_EQ(Menu(level + "Locked").activeSelf(), i >= c.open) << i;
            EXPECT_EQ(Menu(level + "Locked").GetComponent<Image>()->sprite, "ui/lock");
        }
    }
}

// While the second mode is closed a padlock covers its card; a press on it says how the mode
// opens, for a few seconds. Once open, by either way, the padlock is gone.
TEST_F(MenuMarksTest, TheClosedModeSaysHowItOpens) {
    world.store.SetInt(keys::LevelUnlocked, 5);
    LoadMenu();
    Press("MenuPanel/PlayBtn");
    world.Wait(2.1);
    const std::string lock = "MSPanel/WhirlPoolBtn/WhirlPoolLock";
    ASSERT_TRUE(Menu("MSPanel").activeInHierarchy());
    EXPECT_TRUE(Menu(lock).activeInHierarchy());
    EXPECT_FALSE(Menu(lock + "/ModeLockedHint").activeInHierarchy());
    Press(lock);
    world.Frames(1);
    EXPECT_TRUE(Menu(lock + "/ModeLockedHint").activeInHierarchy());
    EXPECT_EQ(TextOf(lock + "/ModeLockedHint"),
              "Win 6 Derby levels, or claim day 3 of the daily reward");
    world.Wait(2);
    Press(lock);  // a second press keeps it up for its own while
    world.Wait(2);
    EXPECT_TRUE(Menu(lock + "/ModeLockedHint").activeInHierarchy());
    world.Wait(2);
    EXPECT_FALSE(Menu(lock + "/ModeLockedHint").activeInHierarchy());

    // Six Derby levels won: open from the next visit.
    Press("MSPanel/BackBtn");
    world.store.SetInt(keys::LevelUnlocked, 6);
    Press("MenuPanel/PlayBtn");
    world.Wait(2.1);
    EXPECT_FALSE(Menu(lock).activeInHierarchy());
    EXPECT_TRUE(Menu("MSPanel/WhirlPoolBtn").GetComponent<Button>()->interactable);

    // The daily reward's mode: open from the start.
    world.store.SetInt(keys::LevelUnlocked, 0);
    world.store.SetInt(keys::ModeUnlocked, 1);
    LoadMenu();
    EXPECT_FALSE(Menu(lock).activeSelf());
}

// The arrow that would leave the row is dimmed; the stats' bars are as long as their numbers.
TEST_F(MenuMarksTest, TheGarageDimsTheArrowAtEachEndAndShowsStatsAsBars) {
    LoadMenu();
    MenuManager& m = Manager();
    m.MenuPanel->SetActive(false);
    m.CSPanel->SetActive(true);
    struct Step {
        const char* press;  // nothing: as the garage opens
        int car;
        bool previousLit, nextLit;
    };
    const Step steps[] = {{nullptr, 0, false, true},
                          {"CSPanel/NextCarBtn", 1, true, true},
                          {"CSPanel/PreviousCarBtn", 0, false, true},
                          {"CSPanel/PreviousCarBtn", 0, false, true},
                          {"CSPanel/NextCarBtn", 1, true, true},
                          {"CSPanel/NextCarBtn", 2, true, true},
                          {"CSPanel/NextCarBtn", 3, true, true},
                          {"CSPanel/NextCarBtn", 4, true, false},
                          {"CSPanel/NextCarBtn", 4, true, false}};
    for (const Step& step : steps) {
        if (step.press) Press(step.press);
        SCOPED_TRACE("car " + std::to_string(step.car));
        EXPECT_EQ(m.carIndex(), step.car);
        EXPECT_EQ(Lit("CSPanel/PreviousCarBtn"), step.previousLit);
        EXPECT_EQ(Lit("CSPanel/NextCarBtn"), step.nextLit);
        const VehicleManager& car = *m.Cars[static_cast<std::size_t>(step.car)];
        struct Bar {
            const char* path;
            int value;
        };
        const Bar bars[] = {{"DamageBar/damageBar", car.damage},
                            {"AccuracyBar/accuracyBar", car.accuracy},
                            {"StabilityBar/stabilityBar", car.stability},
                            {"PowerBar/powerBar", car.power}};
        for (const Bar& bar : bars)
            EXPECT_FLOAT_EQ(Menu(std::string("CSPanel/StatsBox/") + bar.path)
                                .GetComponent<Image>()
                                ->fillAmount(),
                            static_cast<float>(bar.value) / 100.0f)
                << bar.path;
    }
}

TEST_F(MenuMarksTest, TheMainMenuShowsTheSavedName) {
    LoadMenu();
    EXPECT_EQ(TextOf("MenuPanel/ProfileBtn/ProfileNameTxt"), "SET NAME");
    Press("MenuPanel/ProfileBtn");
    Manager().NameInput->SetText("Rammer");
    Press("ProfilePanel/CloseBtn");
    EXPECT_EQ(TextOf("MenuPanel/ProfileBtn/ProfileNameTxt"), "Rammer");
    // Too short a name is saved as the guest's, and shows so.
    Press("MenuPanel/ProfileBtn");
    Manager().NameInput->SetText("A");
    Press("ProfilePanel/CloseBtn");
    EXPECT_EQ(TextOf("MenuPanel/ProfileBtn/ProfileNameTxt"), "Guest");
    // And it is there on the next start.
    LoadMenu();
    EXPECT_EQ(TextOf("MenuPanel/ProfileBtn/ProfileNameTxt"), "Guest");
}

// Each achievement's progress in its own unit, stopping at the goal as its bar does, and
// unharmed by a stored value out of range.
TEST_F(MenuMarksTest, EachAchievementShowsItsProgress) {
    struct Case {
        int kills, derby, whirlpool;
        std::vector<int> carsOwned;
        const char* texts[4];
        float fills[4];
    };
    const Case cases[] = {
        {0,
         0,
         0,
         {},
         {"1 / 5 cars", "1 / 10 levels open", "1 / 10 levels open", "0 / 100 kills"},
         {0.2f, 0.1f, 0.1f, 0}},
        {37,
         4,
         9,
         {2, 4},
         {"3 / 5 cars", "5 / 10 levels open", "10 / 10 levels open", "37 / 100 kills"},
         {0.6f, 0.5f, 1, 0.37f}},
        {250,
         2147483647,
         -2147483647,
         {1, 2, 3, 4},
         {"5 / 5 cars", "10 / 10 levels open", "1 / 10 levels open", "100 / 100 kills"},
         {1, 1, 0.1f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[3]);
        world.store.SetInt(keys::KillsCount, c.kills);
        world.store.SetInt(keys::LevelUnlocked, c.derby);
        world.store.SetInt(keys::LevelUnlockedWhirlPool, c.whirlpool);
        for (int car = 1; car < 5; ++car) world.store.SetInt(keys::Car(car), 0);
        for (int car : c.carsOwned) world.store.SetInt(keys::Car(car), keys::kUnlockMarker);
        LoadMenu();
        Press("MenuPanel/AchivementBtn");
        for (int i = 0; i < 4; ++i) {
            const std::string row = "AchivementPanel/Achievement_" + std::to_string(i) + "/";
            EXPECT_EQ(TextOf(row + "AchievementProgressTxt_" + std::to_string(i)), c.texts[i]);
            EXPECT_FLOAT_EQ(Menu(row + "ProgressBar/AchievementProgressImg_" + std::to_string(i))
                                .GetComponent<Image>()
                                ->fillAmount(),
                            c.fills[i]);
        }
    }
}

// The settings panel lights the setting the renderer draws with, the device's until the
// player picks one, and a press stores the choice at once.
TEST_F(MenuMarksTest, TheSettingsPanelChoosesTheGraphicsSetting) {
    LoadMenu();
    Press("MenuPanel/SettingsBtn");
    const GraphicsQuality byDevice = GraphicsManager::CurrentQuality();
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(Lit("SettingsPanel/GraphicsBtn_" + std::to_string(q)),
                  q == static_cast<int>(byDevice))
            << q;
    for (int chosen : {2, 0, 1}) {
        Press("SettingsPanel/GraphicsBtn_" + std::to_string(chosen));
        EXPECT_EQ(world.store.GetInt(keys::GraphicsQuality, -1), chosen);
        EXPECT_EQ(GraphicsManager::CurrentQuality(), static_cast<GraphicsQuality>(chosen));
        for (int q = 0; q < 3; ++q)
            EXPECT_EQ(Lit("SettingsPanel/GraphicsBtn_" + std::to_string(q)), q == chosen) << q;
    }
}

// What a button does is what it says: the double-coins button plays an ad first, and the
// calendar's third day names the mode it opens.
TEST_F(MenuMarksTest, ButtonsSayWhatTheyDo) {
    LoadMenu();
    EXPECT_EQ(TextOf("DailyReward/dailyRewardPanel/Window/Days/rewardButton_2/RewardLabel"),
              "WHIRLPOOL");
    world.store.SetInt(keys::menuStart, 1);
    world.engine.LoadSceneNow(static_cast<int>(SceneId::Derby));
    world.Frames(1);
    EXPECT_EQ(
        world.At("Derby/Canvas/LevelCompletePanel/X2CoinsBtn/Label").GetComponent<Text>()->text,
        "WATCH AD: 2X COINS");
}

// Behind the main menu and the other panels the sweep's shot has the rig, always as far from
// the row's middle and moving; in the garage the car's own shot has it.
TEST_F(MenuMarksTest, TheShowroomSweepsBehindEveryPanelButTheGarage) {
    LoadMenu();
    auto top = [&] {
        VirtualCamera* best = nullptr;
        for (VirtualCamera* c : world.engine.FindObjectsOfType<VirtualCamera>())
            if (!best || c->priority > best->priority) best = c;
        return best;
    };
    GameObject& sweep = world.At("Menu/CameraRig/vCamBackdrop");
    EXPECT_EQ(&top()->gameObject(), &sweep);
    const Vec3 first = sweep.transform().localPosition;
    world.Wait(3);
    const Vec3 later = sweep.transform().localPosition;
    EXPECT_GT(std::abs(later.x - first.x), 0.1f) << "the shot sweeps";
    EXPECT_NEAR(later.y, first.y, 1e-4f);
    MenuManager& m = Manager();
    m.MenuPanel->SetActive(false);
    m.CSPanel->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(top(), m.vCam[0].get());
    m.CSPanel->SetActive(false);
    m.MSPanel->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(&top()->gameObject(), &sweep);
}

}  // namespace
}  // namespace ry
