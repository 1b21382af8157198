// The boot scenes and the menu scene as built from the shipped content: every field of the menu
// controller and of the showroom cars points at the object named after it, the menu opens on
// its main panel, every button takes a player's press where it is drawn, the garage's prices
// make a fair climb against the level rewards, and a broken file stops the build with a
// message that says where and what.
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "content/BattleContent.h"
#include "content/FrontContent.h"
#include "content/Scenes.h"
#include "frontend/GraphicsManager.h"
#include "frontend/LsDisabler.h"
#include "frontend/MenuLoading.h"
#include "frontend/MenuManager.h"
#include "frontend/QuitManager.h"
#include "frontend/SplashManager.h"
#include "frontend/VehicleManager.h"
#include "platform/content/Content.h"
#include "platform/fx/Animator.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/fx/VirtualCamera.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/sound/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInput.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/PressCheck.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

using ::testing::HasSubstr;

// Gives each test a world with the scenes registered against one content library, so a test can
// build the library from any directory. Members are initialised in declaration order, so config_
// has to stay above services_, which is made from it.
class FrontScenes {
public:
    explicit FrontScenes(ContentLibrary& content) : services_{content, config_} {
        RegisterScenes(world.engine, services_);
    }

    // The id's numeric value is the engine's scene index. One frame is run after the load, so the
    // tests see the scene after its first frame and not merely as built.
    void Load(SceneId id) {
        world.engine.LoadSceneNow(static_cast<int>(id));
        world.Frames(1);
    }
    GameObject& At(const std::string& path) { return world.At(path); }
    // Takes a path relative to the menu canvas, for example "CSPanel/BuyBtn" for
    // "Menu/Canvas/CSPanel/BuyBtn". It finds something only while the menu scene is loaded.
    GameObject& Menu(const std::string& path) { return At("Menu/Canvas/" + path); }
    // The controller is a component of the menu canvas, so call this after Load(SceneId::Menu).
    // References taken from it belong to that load of the scene.
    MenuManager& Manager() { return *At("Menu/Canvas").GetComponent<MenuManager>(); }

    test::TestWorld world;

private:
    nlohmann::json config_ = nlohmann::json::object();
    SceneServices services_;
};

class MenuSceneTest : public ::testing::Test {
protected:
    // Adds a check to every test of this fixture: an error counted by the engine fails the test
    // even when its own expectations all held.
    void TearDown() override { EXPECT_EQ(s.world.engine.errorCount(), 0); }

    // Declared before s because s takes a reference to it when it is constructed, and must be
    // destroyed first.
    ContentLibrary content;
    FrontScenes s{content};
};

// Collects pairs of a controller field and the path it should hold, then compares them in one
// loop. A new field of the controller is covered by adding one row to the table.
TEST_F(MenuSceneTest, MenuFieldsPointAtTheObjectsNamedAfterThem) {
    s.Load(SceneId::Menu);
    MenuManager& m = s.Manager();
    // Lets component fields share the table with object fields. A null component becomes a null
    // object, which fails the comparison with its path printed instead of crashing the test.
    auto of = [](Component* c) { return c ? &c->gameObject() : nullptr; };
    std::vector<std::pair<GameObject*, std::string>> fields{
        {m.MenuPanel.get(), "MenuPanel"},
        {m.LoadingPanel.get(), "LoadingPanel"},
        {m.MSPanel.get(), "MSPanel"},
        {m.LSPanel.get(), "LSPanel"},
        {m.CSPanel.get(), "CSPanel"},
        {m.ExitPanel.get(), "ExitPanel"},
        {m.NotEnoughCoinsPanel.get(), "NotEnoughCoinsPanel"},
        {m.SettingsPanel.get(), "SettingsPanel"},
        {m.AchivementPanel.get(), "AchivementPanel"},
        {m.ProfilePanel.get(), "ProfilePanel"},
        {m.MaleToggleImg.get(), "ProfilePanel/MaleToggle/MaleToggleImg"},
        {m.FemaleToggleImg.get(), "ProfilePanel/FemaleToggle/FemaleToggleImg"},
        {of(m.NameInput.get()), "ProfilePanel/NameInput"},
        {m.BuyBtn.get(), "CSPanel/BuyBtn"},
        {m.NextBtn.get(), "CSPanel/NextBtn"},
        {m.LockImg.get(), "CSPanel/LockImg"},
        {m.CostContainer.get(), "CSPanel/CostContainer"},
        {of(m.SoundSlider.get()), "SettingsPanel/SoundSlider"},
        {of(m.MusicSlider.get()), "SettingsPanel/MusicSlider"},
        {m.WhirlPoolBtn.get(), "MSPanel/WhirlPoolBtn"},
        {m.RewardedCloseButton.get(), "MenuPanel/RewardedCloseButton"},
        {of(m.LSAnim.get()), "LSPanel"},
        {m.BuyRocketBtn.get(), "CSPanel/BuyRocketBtn"},
        {of(m.Totalkillcount.get()), "MSPanel/StatsBox/Totalkillcount"},
        {of(m.TotalCompletecount.get()), "MSPanel/StatsBox/TotalCompletecount"},
        {of(m.DerbyModeTxt.get()), "MSPanel/DerbyBtn/DerbyModeTxt"},
        {of(m.WhirlPoolModeTxt.get()), "MSPanel/WhirlPoolBtn/WhirlPoolModeTxt"},
        {of(m.TotalCompleteImg.get()), "MSPanel/StatsBox/TotalCompleteBar/TotalCompleteImg"},
        {of(m.TotalKillImg.get()), "MSPanel/StatsBox/TotalKillBar/TotalKillImg"},
        {of(m.DerbyModeImg.get()), "MSPanel/DerbyBtn/DerbyModeBar/DerbyModeImg"},
        {of(m.WhirlPoolModeImg.get()), "MSPanel/WhirlPoolBtn/WhirlPoolModeBar/WhirlPoolModeImg"},
        {of(m.CoinsTxt.at(0).get()), "MenuPanel/CoinsBox/CoinsTxt_0"},
        {of(m.CoinsTxt.at(1).get()), "CSPanel/CoinsBox/CoinsTxt_1"},
    };
    // The achievement rows carry their index twice, in the row and in the widget. For i = 2 the
    // claim button is expected at "AchivementPanel/Achievement_2/AchivementClaimButton_2".
    for (int i = 0; i < 4; ++i) {
        const std::string row = "AchivementPanel/Achievement_" + std::to_string(i) + "/";
        fields.emplace_back(m.AchivementClaimButton[i].get(),
                            row + "AchivementClaimButton_" + std::to_string(i));
        fields.emplace_back(m.Tick[i].get(), row + "Tick_" + std::to_string(i));
    }
    // An ASSERT and not an EXPECT, because the loop below indexes Levels up to 9 and a shorter
    // list has to stop the test first.
    ASSERT_EQ(m.Levels.size(), 10u);
    for (int i = 0; i < 10; ++i)
        fields.emplace_back(of(m.Levels[i].get()), "LSPanel/Level_" + std::to_string(i));
    // Compares addresses, not names, so a field that points at a like-named widget under another
    // panel still fails.
    for (const auto& [field, path] : fields) EXPECT_EQ(field, &s.Menu(path)) << path;
    EXPECT_EQ(m.CoinsTxt.size(), 2u);
    EXPECT_EQ(m.WhirlPoolBtn->GetComponent<Button>() != nullptr, true);
    EXPECT_NE(m.LSPanel->GetComponent<LsDisabler>(), nullptr);

    // Both lists are indexed with the same i below: camera i belongs to car i, so they need the
    // same length and the same order.
    ASSERT_EQ(m.Cars.size(), 5u);
    ASSERT_EQ(m.vCam.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        VehicleManager& car = *m.Cars[i];
        EXPECT_EQ(&car.gameObject(), &s.At("Menu/Showroom/Car_" + std::to_string(i)));
        EXPECT_NE(car.gameObject().GetComponent<AudioSource>(), nullptr);
        EXPECT_FALSE(car.gameObject().GetComponent<AudioSource>()->enabled())
            << "silent until the garage opens";
        EXPECT_EQ(&m.vCam[i]->gameObject(), &s.At("Menu/CameraRig/vCam_" + std::to_string(i)));
        // The stat and price labels are shared: all five cars point at the same widgets of the
        // garage panel, while the confetti checked further down belongs to each car alone.
        EXPECT_EQ(of(car.damageTxt.get()), &s.Menu("CSPanel/StatsBox/damageTxt"));
        EXPECT_EQ(of(car.accuracyTxt.get()), &s.Menu("CSPanel/StatsBox/accuracyTxt"));
        EXPECT_EQ(of(car.stabilityTxt.get()), &s.Menu("CSPanel/StatsBox/stabilityTxt"));
        EXPECT_EQ(of(car.powerTxt.get()), &s.Menu("CSPanel/StatsBox/powerTxt"));
        EXPECT_EQ(of(car.priceTxt.get()), &s.Menu("CSPanel/CostContainer/priceTxt"));
        ASSERT_EQ(car.Confetti.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(of(car.Confetti[k].get()), &s.At("Menu/Showroom/Car_" + std::to_string(i) +
                                                       "/Confetti_" + std::to_string(k)));
            // The effect's look has to resolve in the asset catalogue; a null result means the
            // scene names a look that the catalogue does not hold.
            EXPECT_NE(AssetCatalogue::Effect(car.Confetti[k]->look), nullptr) << i;
        }
    }
    // Car 0 is the one car a player starts with, hence unlocked and priced 0. The FirstCarForSale
    // case below checks that the loader insists on the same rule.
    EXPECT_TRUE(m.Cars[0]->isUnlocked);
    EXPECT_EQ(m.Cars[0]->price, 0);
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(m.Cars[i]->isUnlocked) << i;

    for (int i = 0; i < 4; ++i)
        EXPECT_NE(m.AchivementClaimButton[i]->GetComponent<Tween>(), nullptr) << i;
    // Samples the first and last level buttons. Three children is the minimum the scene builder
    // accepts, as the LevelWithTwoLooks case shows.
    for (Button* level : std::vector<Button*>{m.Levels[0].get(), m.Levels[9].get()})
        EXPECT_GE(level->gameObject().children().size(), 3u);
}

TEST_F(MenuSceneTest, TheMenuOpensOnItsMainPanelWithEveryOtherPanelClosed) {
    s.Load(SceneId::Menu);
    MenuManager& m = s.Manager();
    // The open panel is checked through its whole chain of parents, the closed ones by their own
    // flag. Otherwise a panel left switched on could pass just because something above it was
    // inactive.
    EXPECT_TRUE(m.MenuPanel->activeInHierarchy());
    for (GameObject* closed :
         {m.LoadingPanel.get(), m.MSPanel.get(), m.LSPanel.get(), m.CSPanel.get(),
          m.ExitPanel.get(), m.NotEnoughCoinsPanel.get(), m.SettingsPanel.get(),
          m.AchivementPanel.get(), m.ProfilePanel.get()})
        EXPECT_FALSE(closed->activeSelf()) << closed->name();
}

// A player's press lands where the button is drawn; nothing drawn over it may take the press,
// on the reference screen and on a wider phone.
TEST_F(MenuSceneTest, EveryButtonOfEveryPanelTakesAPressAtItsCentre) {
    // A finished calendar stays shut instead of covering the menu; its panels and the star
    // prompt have a press test of their own.
    s.world.store.SetInt(keys::RewardDay, 7);
    // Loaded only after the reward day has been stored, so that the menu already finds day 7 when
    // it starts.
    s.Load(SceneId::Menu);
    MenuManager& m = s.Manager();
    // What the menu shows only in some states is shown here, to be checked too.
    for (auto& claim : m.AchivementClaimButton) claim->SetActive(true);
    m.BuyRocketBtn->SetActive(true);
    m.BuyBtn->SetActive(true);
    m.NextBtn->SetActive(true);
    // This list is also the set of things switched off while one of them is under test. A new
    // panel with buttons must be added here, or the count at the end of the test no longer
    // matches.
    std::vector<GameObject*> panels{
        m.MenuPanel.get(),    m.MSPanel.get(),       m.LSPanel.get(),
        m.CSPanel.get(),      m.SettingsPanel.get(), m.AchivementPanel.get(),
        m.ProfilePanel.get(), m.ExitPanel.get(),     m.NotEnoughCoinsPanel.get()};
    // The promotion icon is checked the same way, shown on its own.
    GameObject& calendar = s.At("Menu/Canvas/DailyReward");
    GameObject& prompt = s.At("Menu/Canvas/Rating");
    panels.push_back(&s.At("Menu/Canvas/cpIcon"));
    int total = 0;
    // The first size is 16:9, the second is wider at the same height. The counts of both passes go
    // into total, which is why the final comparison has a factor of 2.
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        for (GameObject* shown : panels) {
            // Leaves exactly one entry of the list active, so a press cannot land on another
            // listed panel that happened to be open too.
            for (GameObject* panel : panels) panel->SetActive(panel == shown);
            int buttons = 0;
            for (Button* button : s.world.engine.FindObjectsOfType<Button>()) {
                GameObject& o = button->gameObject();
                // The shown object itself is accepted as well as its descendants, so a button that
                // sits directly on an entry of the list is not missed.
                if (&o != shown && !o.IsChildOf(*shown)) continue;
                // Counted before the skip below, so the closed mode's card still enters the total
                // although its press is checked separately.
                ++buttons;
                // The closed mode's card takes its presses through the padlock over it; the
                // card itself is checked open, below.
                if (&o == m.WhirlPoolBtn.get()) continue;
                test::ExpectPressableAtCentre(s.world.engine, *button, w, h,
                                              shown->name() + "/" + button->name());
            }
            // Without this a panel in which no button was found would pass, since the loop above
            // would have checked nothing.
            EXPECT_GT(buttons, 0) << shown->name();
            total += buttons;
        }
        // Second half of each pass: only the mode panel is up, and its padlock is taken off for
        // the one press that the loop skipped.
        for (GameObject* panel : panels) panel->SetActive(panel == m.MSPanel.get());
        ASSERT_TRUE(m.WhirlPoolLock->activeInHierarchy()) << "a fresh install's mode is closed";
        m.WhirlPoolLock->SetActive(false);
        test::ExpectPressableAtCentre(s.world.engine, *m.WhirlPoolBtn->GetComponent<Button>(), w, h,
                                      "MSPanel/WhirlPoolBtn, open");
        // Put back so that the next screen size starts with the mode closed again; the ASSERT
        // above would fail on the second pass otherwise.
        m.WhirlPoolLock->SetActive(true);
    }
    // Every button of the canvas belongs to one of the panels above.
    std::function<int(GameObject&)> count = [&](GameObject& o) {
        // Counts the object and everything below it, whether active or not, so hidden panels are
        // included.
        int n = o.GetComponent<Button>() ? 1 : 0;
        for (GameObject* child : o.children()) n += count(*child);
        return n;
    };
    // For example, with 50 buttons on the canvas, 7 of them in the calendar and 3 in the prompt,
    // total must be 2 * (50 - 7 - 3) = 80. A button outside the listed panels makes the two sides
    // differ.
    EXPECT_EQ(total, 2 * (count(s.At("Menu/Canvas")) - count(calendar) - count(prompt)));
}

// Each control runs the operation the scene binds it to, with the argument the scene gives.
TEST_F(MenuSceneTest, EachControlRunsTheOperationItIsBoundTo) {
    s.Load(SceneId::Menu);
    MenuManager& m = s.Manager();
    // Clicks the button directly, without a screen position, so this test covers bindings and not
    // layout. The ASSERT leaves only the lambda; the test goes on after a missing button.
    auto press = [&](const std::string& path) {
        Button* button = s.Menu(path).GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Click()) << path;
    };
    // Overlays open from the main menu and their own buttons close them.
    const std::vector<std::tuple<const char*, GameObject*, const char*>> overlays{
        {"MenuPanel/ExitBtn", m.ExitPanel.get(), "ExitPanel/CancelBtn"},
        {"MenuPanel/SettingsBtn", m.SettingsPanel.get(), "SettingsPanel/CloseBtn"},
        {"MenuPanel/AchivementBtn", m.AchivementPanel.get(), "AchivementPanel/CloseBtn"},
        {"MenuPanel/ProfileBtn", m.ProfilePanel.get(), "ProfilePanel/CloseBtn"},
    };
    // Each round must end with its overlay closed and the main panel still up, because the next
    // round's opening button sits on that panel.
    for (const auto& [open, panel, close] : overlays) {
        press(open);
        EXPECT_TRUE(panel->activeInHierarchy()) << open;
        press(close);
        EXPECT_FALSE(panel->activeInHierarchy()) << close;
        EXPECT_TRUE(m.MenuPanel->activeInHierarchy()) << "an overlay leaves the panel under it";
    }
    m.NotEnoughCoinsPanel->SetActive(true);
    press("NotEnoughCoinsPanel/CloseBtn");
    EXPECT_FALSE(m.NotEnoughCoinsPanel->activeSelf());

    m.SettingsPanel->SetActive(true);
    // The two sliders get different values, so swapped bindings would show. The fallback of 1 in
    // the reads below equals neither value, so a volume that was never stored fails too.
    m.MusicSlider->SetValue(0.25f);
    m.SoundSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(s.world.store.GetFloat(keys::MusicVolume, 1), 0.25f);
    EXPECT_FLOAT_EQ(s.world.store.GetFloat(keys::AudioVolume, 1), 0.75f);
    m.SettingsPanel->SetActive(false);

    // The mode and level buttons give their own index.
    m.MenuPanel->SetActive(false);
    m.MSPanel->SetActive(true);
    // On a fresh install this mode is closed, so the button is enabled by hand; what is tested is
    // the index it passes, not how it gets unlocked.
    m.WhirlPoolBtn->GetComponent<Button>()->interactable = true;
    press("MSPanel/WhirlPoolBtn");
    EXPECT_EQ(s.world.store.GetInt(keys::CurrentMode), 1);
    // The switch to the next panel is given 2.1 s before it is checked. The back buttons further
    // down are checked at once, with no wait.
    s.world.Wait(2.1);
    EXPECT_TRUE(m.LSPanel->activeInHierarchy());
    // Enabled by hand like the mode above. Indices count from 0, so the stored 7 stands for the
    // eighth level button.
    m.Levels[7]->interactable = true;
    press("LSPanel/Level_7");
    EXPECT_EQ(s.world.store.GetInt(keys::CurrentLevel), 7);
    s.world.Wait(2.1);
    EXPECT_TRUE(m.CSPanel->activeInHierarchy());
    press("CSPanel/NextCarBtn");
    EXPECT_EQ(m.carIndex(), 1);
    press("CSPanel/PreviousCarBtn");
    EXPECT_EQ(m.carIndex(), 0);
    press("CSPanel/BackBtn");
    EXPECT_TRUE(m.LSPanel->activeInHierarchy());
    press("LSPanel/BackBtn");
    EXPECT_TRUE(m.MSPanel->activeInHierarchy());
    // The stored mode is still 1 from the earlier press, so reading 0 afterwards shows that this
    // button really wrote its index.
    press("MSPanel/DerbyBtn");
    EXPECT_EQ(s.world.store.GetInt(keys::CurrentMode), 0);
    s.world.Wait(2.1);
    press("LSPanel/HomeBtn");
    EXPECT_TRUE(m.MenuPanel->activeInHierarchy());
    EXPECT_FALSE(m.LSPanel->activeInHierarchy());

    press("MenuPanel/ExitBtn");
    press("ExitPanel/AcceptBtn");
    // Only the pending load is checked, and no further frame is run: a quit scene that starts
    // would end the test run.
    EXPECT_TRUE(s.world.engine.sceneLoadPending());
}

// Launch to menu: the consent panel's button, then 3 s of the loading scene.
TEST_F(MenuSceneTest, TheBootChainRunsFromTheConsentPanelToTheMenu) {
    s.Load(SceneId::Splash);
    EXPECT_TRUE(s.At("Splash/Canvas/GDPRPanel/AcceptBtn").GetComponent<Button>()->Click());
    s.world.Frames(1);
    EXPECT_NE(s.world.engine.FindPath("Loading"), nullptr);
    // The two waits bracket the 3 s: the loading scene must still be there after 2.9 s and be gone
    // after 3.1 s, so both a shorter and a longer delay are caught.
    s.world.Wait(2.9);
    EXPECT_NE(s.world.engine.FindPath("Loading"), nullptr);
    s.world.Wait(0.2);
    EXPECT_EQ(s.world.engine.FindPath("Loading"), nullptr);
    EXPECT_TRUE(s.At("Menu/Canvas/MenuPanel").activeInHierarchy());
}

TEST_F(MenuSceneTest, TheSplashSceneHoldsTheConsentPanelTheGraphicsCapAndTheAudioPlayers) {
    s.Load(SceneId::Splash);
    auto* splash = s.At("Splash/Canvas").GetComponent<SplashManager>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GDPRPanel.get(), &s.At("Splash/Canvas/GDPRPanel"));
    EXPECT_TRUE(splash->GDPRPanel->activeInHierarchy());
    EXPECT_NE(s.At("Splash/Canvas/GDPRPanel/AcceptBtn").GetComponent<Button>(), nullptr);
    EXPECT_NE(s.At("Splash/GraphicsManager").GetComponent<GraphicsManager>(), nullptr);
    // The two audio players are looked up at the top level and not under "Splash/", unlike the
    // graphics cap above.
    EXPECT_NE(s.At("SoundManager").GetComponent<SoundManager>(), nullptr);
    EXPECT_NE(s.At("MusicManager").GetComponent<MusicManager>(), nullptr);

    // They live on through the menu, and a second pass through the splash makes no copies.
    s.Load(SceneId::Menu);
    s.Load(SceneId::Splash);
    EXPECT_EQ(s.world.engine.FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(s.world.engine.FindObjectsOfType<MusicManager>().size(), 1u);
}

TEST_F(MenuSceneTest, TheLoadingAndQuitScenesCarryTheirComponents) {
    s.Load(SceneId::Loading);
    EXPECT_NE(s.At("Loading/MenuLoading").GetComponent<MenuLoading>(), nullptr);
    EXPECT_NE(s.At("Loading/Canvas/LoadingTxt").GetComponent<Text>(), nullptr);
    {
        // Built only: a started quit scene ends the run.
        Engine::BuildScope scope(s.world.engine);
        // The builder is called directly, so no frame follows the build as it does in
        // FrontScenes::Load.
        const nlohmann::json config = nlohmann::json::object();
        SceneServices services{content, config};
        BuildQuitScene(s.world.engine, services);
    }
    EXPECT_NE(s.At("Quit/QuitManager").GetComponent<QuitManager>(), nullptr);
}

// Walking the wins in the order a player meets them (Derby, then WhirlPool, each level once),
// and buying the next car as soon as the balance allows, the whole garage is bought, each car
// costing more than the one before.
TEST(GarageContentTest, AWinOfEveryLevelPaysForTheGarageStepByStep) {
    ContentLibrary content;
    const GarageDef garage = LoadGarage(content);
    const EnemiesDef enemies = LoadEnemies(content);
    std::vector<int> rewards;
    for (int mode : {0, 1})
        for (const LevelDef& level : LoadMode(content, mode, enemies).levels)
            rewards.push_back(level.reward);
    // Two modes of ten levels each. Indices 0 to 9 are the Derby wins and 10 to 19 the WhirlPool
    // wins, which is the order the purchase walk below relies on.
    ASSERT_EQ(rewards.size(), 20u);

    // Starts at 2, so the first pair compared is cars 1 and 2; car 0 is the free one and has no
    // sale price to climb from.
    for (std::size_t i = 2; i < garage.cars.size(); ++i)
        EXPECT_GT(garage.cars[i].price, garage.cars[i - 1].price) << "car " << i;
    // Only the sum of the four stats has to rise. A car may be weaker in one of them: 40+50+60+30
    // = 180 followed by 70+40+50+40 = 200 passes although the second stat falls.
    for (std::size_t i = 1; i < garage.cars.size(); ++i) {
        const ShowroomCarDef& a = garage.cars[i - 1];
        const ShowroomCarDef& b = garage.cars[i];
        EXPECT_GT(b.damage + b.accuracy + b.stability + b.power,
                  a.damage + a.accuracy + a.stability + a.power)
            << "a dearer car is a better car: " << i;
    }

    long balance = 0;
    // Car 0 is already owned, so buying starts at 1. From here on next is both the index of the
    // car to buy and the number of cars owned.
    std::size_t next = 1;
    std::vector<std::size_t> boughtAfterWin;
    for (std::size_t win = 0; win < rewards.size(); ++win) {
        balance += rewards[win];
        // With rewards of 500 and 500 and a price of 800, win 0 leaves 500 and buys nothing, win 1
        // makes 1000, buys the car and keeps 200. A win that pays for two cars is recorded twice,
        // which the strict comparison below rejects.
        while (next < garage.cars.size() && balance >= garage.cars[next].price) {
            balance -= garage.cars[next++].price;
            boughtAfterWin.push_back(win);
        }
    }
    EXPECT_EQ(next, garage.cars.size()) << "the last car stays out of reach";
    // Step by step: no two cars come with the same win, and the first comes early.
    for (std::size_t i = 1; i < boughtAfterWin.size(); ++i)
        EXPECT_GT(boughtAfterWin[i], boughtAfterWin[i - 1]);
    // Guards front() on the next line, which is undefined for an empty vector.
    ASSERT_FALSE(boughtAfterWin.empty());
    // Wins count from 0, so this asks for the first purchase within the first three wins.
    EXPECT_LE(boughtAfterWin.front(), 2u);
}

// --- broken content ------------------------------------------------------------------------

struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    // The content file's name without ".json", which the test appends when it looks for the file
    // to edit.
    const char* file;
    SceneId scene;
    // Changes the parsed document in place, before it is written to the temporary directory.
    std::function<void(nlohmann::json&)> edit;
    const char* where;    // the file and key the message names
    const char* problem;  // and what it says is wrong
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// The menu canvas's panels, by name.
nlohmann::json& Panel(nlohmann::json& menu, const std::string& name) {
    // Searches only the top-level widgets of the first canvas and returns a reference into the
    // document, so a change made through it reaches the file that gets written.
    for (auto& w : menu["canvases"][0]["widgets"])
        if (w["name"] == name) return w;
    // A renamed panel must not turn a case into an edit of nothing. The edits run outside the
    // test's try block, so this exception fails the test.
    throw std::runtime_error("no panel " + name);
}
nlohmann::json& Child(nlohmann::json& widget, const std::string& name) {
    // Looks at direct children only; a widget deeper down needs one call per level.
    for (auto& w : widget["children"])
        if (w["name"] == name) return w;
    throw std::runtime_error("no child " + name);
}

class BrokenFrontContentTest : public ::testing::TestWithParam<BrokenCase> {};

// Copies the shipped content with one file altered, builds one scene from the copy and expects a
// ContentError that names both the place and the problem.
TEST_P(BrokenFrontContentTest, StopsTheSceneBuildNamingFileKeyAndProblem) {
    const BrokenCase& c = GetParam();
    test::TempDir dir;
    const std::filesystem::path shipped = ContentLibrary::DefaultDir();
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        std::string text = test::ReadBytes(entry.path());
        // Only this file is parsed and written anew. The others are copied byte for byte, so the
        // edit is the sole change in content the build can stumble over.
        if (entry.path().filename() == std::string(c.file) + ".json") {
            auto doc = nlohmann::json::parse(text);
            c.edit(doc);
            text = doc.dump(2);
        }
        test::WriteBytes(dir / entry.path().filename(), text);
    }
    ContentLibrary content(dir.path());
    FrontScenes s(content);
    try {
        Engine::BuildScope scope(s.world.engine);
        // Relies on the scene table being ordered by the numeric value of SceneId.
        const SceneEntry& entry = SceneTable()[static_cast<std::size_t>(c.scene)];
        const nlohmann::json config = nlohmann::json::object();
        SceneServices services{content, config};
        // Calls the build function directly, so a ContentError it throws arrives at the catch
        // below.
        entry.build(s.world.engine, services);
        // Reached only when nothing was thrown, so an edit that the loader accepts counts as a
        // failure.
        FAIL() << "the build went through";
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.where));
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// The indices in the edits and in the expected places follow the order of the shipped files:
// widgets[0] is the main panel and widgets[1] the mode panel in the menu, while widgets[1] of the
// splash is the consent panel. Reordering those files means updating these rows.
INSTANTIATE_TEST_SUITE_P(
    Front, BrokenFrontContentTest,
    ::testing::Values(
        BrokenCase{"NoNameInput", "menu", SceneId::Menu,
                   [](auto& d) {
                       auto& kids = Panel(d, "ProfilePanel")["children"];
                       for (auto it = kids.begin(); it != kids.end(); ++it)
                           if ((*it)["name"] == "NameInput") {
                               // Erasing invalidates the iterator, so the loop has to be left
                               // right after it.
                               kids.erase(it);
                               break;
                           }
                   },
                   "menu.json: canvases", "no widget named \"NameInput\""},
        BrokenCase{"UnknownOperation", "menu", SceneId::Menu,
                   [](auto& d) { Child(Panel(d, "MenuPanel"), "PlayBtn")["button"] = "Fly"; },
                   "menu.json: canvases[0].widgets[0].children", "no menu operation \"Fly\""},
        BrokenCase{
            "ModeWithoutIndex", "menu", SceneId::Menu,
            [](auto& d) { Child(Panel(d, "MSPanel"), "DerbyBtn")["button"] = "ModeSelected"; },
            "menu.json: canvases[0].widgets[1].children", "takes an integer"},
        BrokenCase{"SliderOnAButtonOperation", "menu", SceneId::Menu,
                   [](auto& d) {
                       // The name is a valid button operation, so the case tests the mismatch with
                       // a slider's float and not an unknown name.
                       Child(Panel(d, "SettingsPanel"), "MusicSlider")["slider"]["on_change"] =
                           "PlayBtn";
                   },
                   "on_change", "not the float"},
        BrokenCase{"LevelWithTwoLooks", "menu", SceneId::Menu,
                   [](auto& d) {
                       auto& children = Child(Panel(d, "LSPanel"), "Level_4")["children"];
                       // Keeps children 0 and 1 and drops the rest, one fewer than a level button
                       // needs.
                       children.erase(children.begin() + 2, children.end());
                   },
                   "menu.json: canvases", "\"Level_4\" needs three children"},
        BrokenCase{"TwoNextButtons", "menu", SceneId::Menu,
                   [](auto& d) {
                       // Plain auto makes a copy, so the original stays in the garage panel and
                       // the name then occurs twice. The second one goes to another panel, which
                       // shows that names must be unique beyond their own siblings.
                       auto copy = Child(Panel(d, "CSPanel"), "NextBtn");
                       Panel(d, "MSPanel")["children"].push_back(copy);
                   },
                   "menu.json: canvases", "more than one widget named \"NextBtn\""},
        BrokenCase{"FourCars", "garage", SceneId::Menu, [](auto& d) { d["cars"].erase(4); },
                   "garage.json: cars", "expected 5 cars"},
        BrokenCase{"FirstCarForSale", "garage", SceneId::Menu,
                   [](auto& d) { d["cars"][0]["owned"] = false; }, "garage.json: cars[0]",
                   "car 0 is owned and free"},
        BrokenCase{"StatAbove100", "garage", SceneId::Menu,
                   [](auto& d) { d["cars"][2]["power"] = 120; }, "garage.json: cars[2].power",
                   "0..100"},
        BrokenCase{"NoConsentPanel", "splash", SceneId::Splash,
                   [](auto& d) { d["canvases"][0]["widgets"][1]["name"] = "Consent"; },
                   "splash.json: canvases", "no widget named \"GDPRPanel\""},
        BrokenCase{
            "AcceptBoundElsewhere", "splash", SceneId::Splash,
            [](auto& d) { d["canvases"][0]["widgets"][1]["children"][3]["button"] = "PlayBtn"; },
            "splash.json: canvases[0].widgets[1].children[3].button",
            "no splash operation \"PlayBtn\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ry
