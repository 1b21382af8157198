// A phone's back button on every screen of the game as the shipped content builds it: what it
// takes (the mark on the screen's way out) and what that does, one row a screen.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "platform/content/Content.h"
#include "platform/ui/Button.h"
#include "platform/ui/WayOut.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

// Drives one game world for the table below: its reach steps use it to get to a screen, and its
// check steps to see what back did there.
class Screens {
public:
    Screens() : services_{content_, config_} { RegisterScenes(world.engine, services_); }

    // The frame after the load lets the new scene run once before anything is looked up or pressed
    // in it.
    void Load(SceneId id) {
        world.engine.LoadSceneNow(static_cast<int>(id));
        world.Frames(1);
    }
    // The menu with the calendar finished, so that it stays shut.
    void Menu() {
        // This must be stored before the load: with no RewardDay in the store the menu comes up
        // with the calendar open, as the CalendarWithARewardDue row shows.
        world.store.SetInt(keys::RewardDay, 7);
        Load(SceneId::Menu);
    }
    // With menuStart 0 the battle opens on its intro, where back takes the skip button; with 1 it
    // is already at the gameplay panel. Mode 0 and level 0 are fixed so that each row starts the
    // same battle.
    void Battle(int menuStart) {
        world.store.SetInt(keys::CurrentMode, 0);
        world.store.SetInt(keys::CurrentLevel, 0);
        world.store.SetInt(keys::menuStart, menuStart);
        Load(SceneId::Derby);
    }
    // A press as a player makes it, and the frame it runs in.
    void Press(const std::string& path) {
        auto* button = At(path).GetComponent<Button>();
        // A button that is absent or does not take the click ends the row here with its path,
        // instead of letting it go on to test a screen it never reached.
        if (!button || !button->Click()) throw std::runtime_error("cannot press " + path);
        world.Frames(1);
    }
    GameObject& At(const std::string& path) { return world.At(path); }
    // Asks about the whole chain of parents, so a panel switched on under a hidden one does not
    // count as shown.
    bool Shows(const std::string& path) { return At(path).activeInHierarchy(); }
    bool Loaded(const std::string& scene) { return world.engine.FindPath(scene) != nullptr; }
    // Back as the window takes it: in the next frame's input phase.
    void Back() {
        world.engine.QueueInput([this] { UI::Back(world.engine); });
        world.Frames(1);
    }
    // Only looks up the mark and presses nothing. Without a mark it gives an empty string, which
    // fails the comparison with a readable message.
    std::string Taken() {
        const WayOut* mark = UI::WayOutOf(world.engine);
        return mark ? Engine::PathOf(mark->gameObject()) : "";
    }

    test::TestWorld world;

private:
    // Members are built in the order they are declared, and services_ is made from content_ and
    // config_, so it has to stay below both.
    ContentLibrary content_;
    nlohmann::json config_ = nlohmann::json::object();
    SceneServices services_;
};

struct BackCase {
    const char* screen;
    std::function<void(Screens&)> reach;
    const char* taken;  // the path of the mark back takes
    std::function<void(Screens&)> check;
};
// Names the row in GoogleTest's output, which would otherwise dump the struct's bytes.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.screen;
}

class BackButtonTest : public ::testing::TestWithParam<BackCase> {
protected:
    // Fails a row whose checks all passed if the engine counted an error on the way.
    void TearDown() override { EXPECT_EQ(s.world.engine.errorCount(), 0); }
    Screens s;
};

TEST_P(BackButtonTest, TakesTheWayOutTheScreenShows) {
    const BackCase& c = GetParam();
    c.reach(s);
    // Read before Back, because the press changes the screen and with it the mark.
    EXPECT_EQ(s.Taken(), c.taken);
    s.Back();
    c.check(s);
}

constexpr const char* kMenu = "Menu/Canvas/";
// For the steps only. The taken paths are written out in full because that field is a bare
// pointer, and one into this temporary string would dangle.
std::string M(const std::string& path) {
    return kMenu + path;
}

const BackCase kCases[] = {
    {"ConsentPanel", [](Screens& s) { s.Load(SceneId::Splash); }, "Splash/Canvas/GDPRPanel/NoBtn",
     [](Screens& s) {
         EXPECT_EQ(s.world.store.GetInt(keys::AdsConsent), keys::kConsentRefused);
         EXPECT_TRUE(s.Loaded("Loading"));
     }},
    {"MainMenu", [](Screens& s) { s.Menu(); }, "Menu/Canvas/MenuPanel/ExitBtn",
     [](Screens& s) {
         // Back on the main menu only opens the exit dialog over it; the menu stays behind.
         EXPECT_TRUE(s.Shows(M("ExitPanel")));
         EXPECT_TRUE(s.Shows(M("MenuPanel")));
     }},
    {"ExitDialog",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/ExitBtn"));
     },
     "Menu/Canvas/ExitPanel/CancelBtn",
     [](Screens& s) {
         EXPECT_FALSE(s.Shows(M("ExitPanel")));
         EXPECT_TRUE(s.Shows(M("MenuPanel")));
     }},
    {"Settings",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/SettingsBtn"));
     },
     "Menu/Canvas/SettingsPanel/CloseBtn",
     [](Screens& s) { EXPECT_FALSE(s.Shows(M("SettingsPanel"))); }},
    {"Achievements",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/AchivementBtn"));
     },
     "Menu/Canvas/AchivementPanel/CloseBtn",
     [](Screens& s) { EXPECT_FALSE(s.Shows(M("AchivementPanel"))); }},
    {"Profile",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/ProfileBtn"));
     },
     "Menu/Canvas/ProfilePanel/CloseBtn",
     [](Screens& s) {
         EXPECT_FALSE(s.Shows(M("ProfilePanel")));
         // Leaving the profile keeps the name, as its button does.
         EXPECT_EQ(s.world.store.GetString(keys::SaveName), "Guest");
     }},
    {"NotEnoughCoins",
     [](Screens& s) {
         s.Menu();
         // Switched on directly, so the row needs no purchase that fails for want of coins.
         s.At(M("NotEnoughCoinsPanel")).SetActive(true);
     },
     "Menu/Canvas/NotEnoughCoinsPanel/CloseBtn",
     [](Screens& s) { EXPECT_FALSE(s.Shows(M("NotEnoughCoinsPanel"))); }},
    {"ModeSelection",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/PlayBtn"));
         // Outlasts the loading panel that stands between two menu panels; the Loading row below
         // shows it still up right after the press.
         s.world.Wait(2.1);
     },
     "Menu/Canvas/MSPanel/BackBtn",
     [](Screens& s) {
         EXPECT_TRUE(s.Shows(M("MenuPanel")));
         EXPECT_FALSE(s.Shows(M("MSPanel")));
     }},
    {"LevelSelection",
     [](Screens& s) {
         s.Menu();
         // Swapping the panels by hand puts the row one step from its screen, without the earlier
         // step and its wait.
         s.At(M("MenuPanel")).SetActive(false);
         s.At(M("MSPanel")).SetActive(true);
         s.Press(M("MSPanel/DerbyBtn"));
         s.world.Wait(2.1);
     },
     "Menu/Canvas/LSPanel/BackBtn",
     [](Screens& s) {
         EXPECT_TRUE(s.Shows(M("MSPanel")));
         EXPECT_FALSE(s.Shows(M("LSPanel")));
     }},
    {"Garage",
     [](Screens& s) {
         s.Menu();
         s.At(M("MenuPanel")).SetActive(false);
         s.At(M("LSPanel")).SetActive(true);
         s.Press(M("LSPanel/Level_0"));
         s.world.Wait(2.1);
     },
     "Menu/Canvas/CSPanel/BackBtn",
     [](Screens& s) {
         EXPECT_TRUE(s.Shows(M("LSPanel")));
         EXPECT_FALSE(s.Shows(M("CSPanel")));
     }},
    // A step under way has no way out: back waits for the panel it leads to.
    {"Loading",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/PlayBtn"));
     },
     "Menu/Canvas/LoadingPanel",
     [](Screens& s) {
         EXPECT_TRUE(s.Shows(M("LoadingPanel")));
         // The loading panel itself holds the mark, so back must not fall through to the menu's
         // exit button.
         EXPECT_FALSE(s.Shows(M("ExitPanel")));
         // Back did not cancel the step either: the panel it leads to still arrives.
         s.world.Wait(2.1);
         EXPECT_TRUE(s.Shows(M("MSPanel")));
     }},
    // With a reward due the calendar shows no close button; back closes it unclaimed.
    {"CalendarWithARewardDue", [](Screens& s) { s.Load(SceneId::Menu); },
     "Menu/Canvas/DailyReward/dailyRewardPanel",
     [](Screens& s) {
         EXPECT_FALSE(s.Shows(M("DailyReward/dailyRewardPanel")));
         // Neither key was written, so the reward is still there to claim.
         EXPECT_FALSE(s.world.store.HasKey(keys::RewardDay));
         EXPECT_FALSE(s.world.store.HasKey(keys::PlayerCurrentCoins));
         EXPECT_FALSE(s.Shows(M("ExitPanel")));
     }},
    {"CalendarWithNothingDue",
     [](Screens& s) {
         s.world.store.SetInt(keys::RewardDay, 1);
         // A claim made at this moment leaves nothing due. The time is stored as text.
         s.world.store.SetString(keys::LastClaim, std::to_string(s.world.device.Now()));
         s.Load(SceneId::Menu);
         // Despite its name, this menu button is the way to the open calendar here.
         s.Press(M("MenuPanel/RewardedCloseButton"));
     },
     "Menu/Canvas/DailyReward/dailyRewardPanel/Window/closeButton",
     [](Screens& s) { EXPECT_FALSE(s.Shows(M("DailyReward/dailyRewardPanel"))); }},
    {"RewardPopup",
     [](Screens& s) {
         s.Load(SceneId::Menu);
         s.Press(M("DailyReward/dailyRewardPanel/Window/claimButton"));
     },
     "Menu/Canvas/DailyReward/dailyRewardPanel/rewardPopup/OkButton",
     [](Screens& s) {
         EXPECT_FALSE(s.Shows(M("DailyReward/dailyRewardPanel")));
         // The store began without coins, so 500 is the claimed reward alone. Back closes the
         // whole calendar here, not just the popup.
         EXPECT_EQ(s.world.store.GetInt(keys::PlayerCurrentCoins), 500);
     }},
    {"RatePrompt",
     [](Screens& s) {
         s.Menu();
         s.Press(M("MenuPanel/RatePromptBtn"));
     },
     "Menu/Canvas/Rating/rateUs/CloseButton",
     [](Screens& s) {
         EXPECT_FALSE(s.Shows(M("Rating/rateUs")));
         EXPECT_TRUE(s.Shows(M("MenuPanel")));
     }},
    {"BattleIntro", [](Screens& s) { s.Battle(0); }, "Derby/Fade/SkipBtn",
     [](Screens& s) {
         // A second frame, after the one Back runs, before the fade is expected to be gone.
         s.world.Frames(1);
         EXPECT_FALSE(s.Shows("Derby/Fade"));
         EXPECT_TRUE(s.Shows("Derby/Canvas/GameplayPanel"));
     }},
    {"Battle", [](Screens& s) { s.Battle(1); }, "Derby/Canvas/GameplayPanel/PauseBtn",
     [](Screens& s) { EXPECT_TRUE(s.Shows("Derby/Canvas/PausePanel")); }},
    {"Pause",
     [](Screens& s) {
         s.Battle(1);
         s.Press("Derby/Canvas/GameplayPanel/PauseBtn");
     },
     "Derby/Canvas/PausePanel/ResumeBtn",
     [](Screens& s) {
         EXPECT_FALSE(s.Shows("Derby/Canvas/PausePanel"));
         EXPECT_TRUE(s.Shows("Derby/Canvas/GameplayPanel"));
     }},
    {"LevelComplete",
     [](Screens& s) {
         s.Battle(1);
         // The end panels are put up by hand, so no battle has to be won or lost.
         s.At("Derby/Canvas/GameplayPanel").SetActive(false);
         s.At("Derby/Canvas/LevelCompletePanel").SetActive(true);
     },
     "Derby/Canvas/LevelCompletePanel/MenuBtn", [](Screens& s) { EXPECT_TRUE(s.Loaded("Menu")); }},
    {"LevelFailed",
     [](Screens& s) {
         s.Battle(1);
         s.At("Derby/Canvas/GameplayPanel").SetActive(false);
         s.At("Derby/Canvas/LevelFailPanel").SetActive(true);
     },
     "Derby/Canvas/LevelFailPanel/MenuBtn", [](Screens& s) { EXPECT_TRUE(s.Loaded("Menu")); }},
    {"TreasureFound",
     [](Screens& s) {
         s.Battle(1);
         // The gameplay panel is left on beneath, and its pause button is a way out too; back must
         // take the panel on top.
         s.At("Derby/Canvas/TreasireCompletePanel").SetActive(true);
     },
     "Derby/Canvas/TreasireCompletePanel/CloseBtn",
     [](Screens& s) { EXPECT_FALSE(s.Shows("Derby/Canvas/TreasireCompletePanel")); }},
};

// The screen names become test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryScreen, BackButtonTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.screen); });

}  // namespace
}  // namespace ry
