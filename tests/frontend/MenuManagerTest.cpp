// The menu controller's start-up, its forward and back steps, exit, settings, links and the
// animator switch; and that no scene slip or stored value breaks any of its paths.
#include "frontend/MenuManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "frontend/MenuFixture.h"
#include "platform/engine/Time.h"
#include "platform/sound/AudioListener.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry::test {
namespace {

using ::testing::ElementsAre;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class MenuManagerTest : public MenuTest {};

// --- start-up -------------------------------------------------------------------------------

TEST_F(MenuManagerTest, StartUpDrawsEveryDisplayFromTheStore) {
    w->store.SetInt(keys::PlayerCurrentCoins, 4200);
    w->store.SetInt(keys::Car(2), keys::kUnlockMarker);
    // The stored number is the highest open level, counted from zero: 3 opens four buttons, hence
    // the four letters 'o' below.
    w->store.SetInt(keys::LevelUnlocked, 3);
    w->store.SetInt(keys::KillsCount, 12);
    // Nine is the last level of ten. It opens them all and brings up the third claim button, yet
    // the progress text reads 90%.
    w->store.SetInt(keys::LevelUnlockedWhirlPool, 9);
    w->store.SetFloat(keys::MusicVolume, 0.25f);
    w->store.SetFloat(keys::AudioVolume, 0.5f);
    Open();

    for (Text* label : m.coins) EXPECT_EQ(label->text, "4200");
    // Nothing was stored for car 0; the start-up writes its ownership itself.
    EXPECT_EQ(w->store.GetInt(keys::Car(0)), keys::kUnlockMarker);
    EXPECT_TRUE(m.cars[2]->isUnlocked);
    // The scene priced this car at 8000. Ownership from the store sets the price to 0.
    EXPECT_EQ(m.cars[2]->price, 0);
    EXPECT_EQ(m.LevelMarks(), "oooocccccc");
    EXPECT_TRUE(m.claim[2]->activeSelf()) << "all WhirlPool levels open";
    EXPECT_EQ(m.kills->text, "12");
    EXPECT_EQ(m.whirlPoolProgress->text, "90%");
    EXPECT_FLOAT_EQ(m.musicSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(m.soundSlider->value(), 0.5f);
    EXPECT_EQ(m.ShownCamera(), 0);
    EXPECT_EQ(m.priceTxt->text, "0");
    EXPECT_FALSE(m.whirlPool->interactable);
}

TEST_F(MenuManagerTest, StartUpRestartsTheSongAndFindsThePlayers) {
    // Open would clear the event log that this test has to read, so the start-up is run by hand.
    m = BuildMenu(w->engine);
    w->Frames(1);
    // Exactly one entry: the song starts once in the start-up frame, with no click beside it.
    EXPECT_THAT(Sounds(), ElementsAre(kMenuSong));
    auto* song = m.music->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(song->enabled());
    EXPECT_TRUE(song->isPlaying());

    menu().OpenSettings();
    EXPECT_EQ(Clicks(), 1) << "clicks go to the player found at start-up";
}

TEST_F(MenuManagerTest, StartUpTurnsTheClockAndTheSoundBackOn) {
    // As a paused and then lost battle leaves them.
    Time::SetTimeScale(0);
    // Clock and volume are static state that outlives a scene, so the menu has to reset them
    // itself on its way in.
    AudioListener::SetVolume(0);
    Open();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);

    menu().PlayBtn();
    // The overlay lasts two seconds of game time. On a clock still stopped the mode panel would
    // never arrive.
    w->Wait(2.1);
    EXPECT_TRUE(m.msPanel->activeSelf()) << "the waits run on a running clock";
}

TEST_F(MenuManagerTest, StartUpDrawsTheFirstCarBeforeApplyingTheStoredOwnership) {
    MenuSetup setup;
    // The normal car 0 is free and owned in the scene, which would hide the order this test is
    // about.
    setup.cars[0] = CarValues{500, false};
    Open(setup);

    EXPECT_TRUE(m.cars[0]->isUnlocked) << "car 0 is always owned";
    EXPECT_EQ(m.cars[0]->price, 0);
    // The garage still shows car 0 as the scene had it, until it is next redrawn.
    EXPECT_EQ(m.priceTxt->text, "500");
    EXPECT_TRUE(m.lockImg->activeSelf());
    EXPECT_TRUE(m.buyBtn->activeSelf());
    EXPECT_FALSE(m.nextBtn->activeSelf());

    // A redraw reads the ownership that was applied after the first drawing, so the lock goes and
    // the next button comes.
    menu().RefreshCars();
    EXPECT_FALSE(m.lockImg->activeSelf());
    EXPECT_TRUE(m.nextBtn->activeSelf());
}

TEST_F(MenuManagerTest, StartUpHidesTheRocketButtonWhenAnyCarHasALauncher) {
    // The launcher is on car 3 while car 0 is on display: one launcher anywhere hides the button,
    // whichever car is shown.
    w->store.SetInt(keys::CarRocket(3), keys::kUnlockMarker);
    Open();
    EXPECT_TRUE(m.nextBtn->activeSelf()) << "car 0 is drawn as owned";
    EXPECT_FALSE(m.buyRocketBtn->activeSelf());
    EXPECT_TRUE(m.cars[3]->hasRocket);
}

TEST_F(MenuManagerTest, StartUpShowsTheAllCarsClaimOnceTheFlagIsStoredEarlierInIt) {
    // Only the five car keys are stored. The start-up has to derive the all-cars flag from them
    // before it draws the claim buttons, or the claim would stay hidden until a later check.
    for (int car = 0; car < kCarCount; ++car) w->store.SetInt(keys::Car(car), keys::kUnlockMarker);
    Open();
    EXPECT_EQ(w->store.GetInt(keys::UnlockedAlCars), keys::kFlagSet);
    EXPECT_EQ(w->store.GetInt(keys::checkAchievement), 1);
    EXPECT_TRUE(m.claim[0]->activeSelf());
}

TEST_F(MenuManagerTest, RewardedCloseButtonHidesOnlyAfterTheLastDailyReward) {
    struct Case {
        std::optional<int> rewardedClose;
        bool shown;
    };
    // Of the values tried, just 1 hides the button; an absent key, 0 and 2 leave it visible. The
    // -99 merely labels the absent case in a failure message.
    for (Case c : {Case{{}, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
        Fresh();
        if (c.rewardedClose) w->store.SetInt(keys::RewardedClose, *c.rewardedClose);
        Open();
        EXPECT_EQ(m.rewardedClose->activeSelf(), c.shown) << c.rewardedClose.value_or(-99);
    }
}

// --- forward steps ----------------------------------------------------------------------------

TEST_F(MenuManagerTest, ForwardStepsPassTheLoadingOverlayForTheirTimes) {
    Open();
    // The panels are given as pointers to members, so the table names them without depending on
    // one particular scene.
    struct Step {
        const char* name;
        std::function<void(MenuManager&)> press;
        std::string_view panelName;
        double seconds;
        GameObject* MenuScene::*leaves;
        GameObject* MenuScene::*arrives;
    };
    const Step steps[] = {
        {"play", [](MenuManager& mm) { mm.PlayBtn(); }, keys::kPanelLevelSelect, 2,
         &MenuScene::menuPanel, &MenuScene::msPanel},
        {"mode", [](MenuManager& mm) { mm.ModeSelected(0); }, keys::kPanelModeSelection, 2,
         &MenuScene::msPanel, &MenuScene::lsPanel},
        {"level", [](MenuManager& mm) { mm.LevelSelected(3); }, keys::kPanelPLayerSelection, 2,
         &MenuScene::lsPanel, &MenuScene::csPanel},
    };
    // The steps run in order on one menu, each leaving the panel the step before arrived at.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.press(menu());
        EXPECT_EQ(w->store.GetString(keys::PanelName), step.panelName);
        // Clicks also empties the log, so every step counts its own click alone.
        EXPECT_EQ(Clicks(), 1);
        EXPECT_TRUE(m.loadingPanel->activeSelf());
        EXPECT_FALSE((m.*step.leaves)->activeSelf());

        // Looks at 1.9 seconds, when the overlay must still be up, and again at 2.1, when it must
        // be gone.
        w->Wait(step.seconds - 0.1);
        EXPECT_TRUE(m.loadingPanel->activeSelf());
        EXPECT_FALSE((m.*step.arrives)->activeSelf());
        w->Wait(0.2);
        EXPECT_FALSE(m.loadingPanel->activeSelf());
        EXPECT_TRUE((m.*step.arrives)->activeSelf());
    }
    EXPECT_TRUE(m.carAudio(0).enabled()) << "the garage opens with the shown car's engine";

    menu().CarSelected();
    EXPECT_FALSE(m.csPanel->activeSelf());
    EXPECT_TRUE(m.loadingPanel->activeSelf());
    w->Wait(1.9);
    // The menu was built straight into the engine without loading a scene, so the active scene is
    // -1 until the battle loads.
    EXPECT_EQ(w->engine.activeScene(), -1);
    w->Wait(0.2);
    EXPECT_EQ(w->engine.activeScene(), static_cast<int>(SceneId::Derby));
    // CarSelected writes no panel name of its own; the one from the level step is still there.
    EXPECT_EQ(w->store.GetString(keys::PanelName), keys::kPanelPLayerSelection)
        << "the battle finds the last panel entered";
}

TEST_F(MenuManagerTest, TheBattleSceneFollowsTheStoredMode) {
    struct Case {
        std::optional<int> mode;
        SceneId scene;
    };
    // Derby needs a mode of 0 or no mode at all. Each other value tried, negative ones included,
    // leads to WhirlPool.
    for (Case c : {Case{{}, SceneId::Derby}, Case{0, SceneId::Derby}, Case{1, SceneId::WhirlPool},
                   Case{7, SceneId::WhirlPool}, Case{-1, SceneId::WhirlPool},
                   Case{INT_MIN, SceneId::WhirlPool}}) {
        Fresh();
        Open();
        // Stored after the start-up, so the menu must read the mode when a car is chosen instead
        // of keeping an earlier copy.
        if (c.mode) w->store.SetInt(keys::CurrentMode, *c.mode);
        menu().CarSelected();
        w->Wait(2.1);
        EXPECT_EQ(w->engine.activeScene(), static_cast<int>(c.scene)) << c.mode.value_or(-99);
    }
}

TEST_F(MenuManagerTest, PlayOpensTheSecondModeFromSixDerbyLevelsOn) {
    struct Case {
        int levelUnlocked;
        std::optional<int> achievmentComp;
        bool interactable;
        std::optional<int> compAfter;
        int saves;
    };
    // With 5 levels nothing changes. With 6 and no AchievmentComp stored, the button opens, 1 is
    // written and the store saved once. A value already there, 1 or 2, is kept and causes no save.
    for (Case c : {Case{5, {}, false, {}, 0}, Case{6, {}, true, 1, 1}, Case{6, 2, true, 2, 0},
                   Case{9, 1, true, 1, 0}, Case{INT_MAX, {}, true, 1, 1}}) {
        SCOPED_TRACE(c.levelUnlocked);
        Fresh();
        w->store.SetInt(keys::LevelUnlocked, c.levelUnlocked);
        if (c.achievmentComp) w->store.SetInt(keys::AchievmentComp, *c.achievmentComp);
        Open();
        // The button is off after start-up even with 9 or more levels stored; pressing play is
        // what opens it.
        ASSERT_FALSE(m.whirlPool->interactable);
        // The start-up may save on its own, so the saves are counted as a difference from here.
        const int saves = w->store.SaveCount();

        menu().PlayBtn();
        EXPECT_EQ(m.whirlPool->interactable, c.interactable);
        EXPECT_EQ(w->store.GetInt(keys::AchievmentComp, -99), c.compAfter.value_or(-99));
        EXPECT_EQ(w->store.SaveCount() - saves, c.saves);
    }
}

TEST_F(MenuManagerTest, ModePanelShowsTheStatisticsAsTheyAreWhenItArrives) {
    Open();
    menu().PlayBtn();
    // Changed while the overlay is up, after the press. Reading 7 afterwards shows that the
    // statistics are drawn on arrival and not when play is pressed.
    w->store.SetInt(keys::KillsCount, 7);
    w->Wait(2.1);
    EXPECT_EQ(m.kills->text, "7");
}

// --- back steps -------------------------------------------------------------------------------

TEST_F(MenuManagerTest, BackStepsAreImmediate) {
    struct Case {
        const char* name;
        void (MenuManager::*back)();
        GameObject* MenuScene::*from;
        GameObject* MenuScene::*to;
        std::string_view panelNameAfter;
    };
    // Stored in advance so that a step which leaves the panel name alone can be told from one that
    // writes it.
    const std::string_view before = "PLayerSelection";
    for (Case c :
         {Case{"Back_Menu", &MenuManager::Back_Menu, &MenuScene::msPanel, &MenuScene::menuPanel,
               keys::kPanelMenu},
          Case{"Back_Menu from levels", &MenuManager::Back_Menu, &MenuScene::lsPanel,
               &MenuScene::menuPanel, keys::kPanelMenu},
          Case{"Back_MS", &MenuManager::Back_MS, &MenuScene::lsPanel, &MenuScene::msPanel, before},
          Case{"Back_LS", &MenuManager::Back_LS, &MenuScene::csPanel, &MenuScene::lsPanel,
               before}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        w->store.SetString(keys::PanelName, before);
        Open();
        // Puts the menu in the middle of its flow by hand, which spares the forward steps and
        // their waits.
        m.menuPanel->SetActive(false);
        (m.*c.from)->SetActive(true);
        // Every engine is switched on, more than the menu itself does, to show that Back_LS
        // silences all the cars and the other steps touch none.
        for (int car = 0; car < kCarCount; ++car) m.carAudio(car).SetEnabled(true);

        (menu().*c.back)();
        // No time passes between the press and these checks: a back step has no overlay and no
        // wait.
        EXPECT_FALSE((m.*c.from)->activeSelf());
        EXPECT_TRUE((m.*c.to)->activeSelf());
        EXPECT_EQ(w->store.GetString(keys::PanelName), c.panelNameAfter);
        EXPECT_EQ(Clicks(), 1);
        const bool leavesGarage = c.back == &MenuManager::Back_LS;
        for (int car = 0; car < kCarCount; ++car)
            EXPECT_EQ(m.carAudio(car).enabled(), !leavesGarage) << car;
    }
}

// --- exit, settings, links ----------------------------------------------------------------------

TEST_F(MenuManagerTest, ExitAsksFirstAndThenLoadsTheQuitScene) {
    Open();
    menu().OpenExit();
    EXPECT_TRUE(m.exitPanel->activeSelf());
    menu().CloseExit();
    EXPECT_FALSE(m.exitPanel->activeSelf());
    EXPECT_EQ(Clicks(), 2);

    menu().OpenExit();
    menu().AcceptExit();
    // One click each for opening and accepting. The first pair was already drained by the count
    // above.
    EXPECT_EQ(Clicks(), 2);
    // The quit scene is checked a frame later, since the load need not happen inside the call.
    w->Frames(1);
    EXPECT_EQ(w->engine.activeScene(), static_cast<int>(SceneId::Quit));
}

TEST_F(MenuManagerTest, VolumesStayAbsentUntilASliderMoves) {
    Open();
    // An absent volume counts as full. The sliders show 1 without that value being written to the
    // store, although moving a slider does store it.
    EXPECT_FLOAT_EQ(m.musicSlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(m.soundSlider->value(), 1.0f);
    EXPECT_FALSE(w->store.HasKey(keys::MusicVolume));
    EXPECT_FALSE(w->store.HasKey(keys::AudioVolume));
}

TEST_F(MenuManagerTest, SlidersStoreTheirVolumesWithoutSavingOrClicking) {
    Open();
    // Taken after the start-up, so the final comparison covers just the slider moves and the
    // opening and closing of the panel.
    const int saves = w->store.SaveCount();
    menu().OpenSettings();
    EXPECT_TRUE(m.settingsPanel->activeSelf());

    m.musicSlider->SetValue(0.25f);
    m.soundSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(w->store.GetFloat(keys::MusicVolume, -1), 0.25f);
    EXPECT_FLOAT_EQ(w->store.GetFloat(keys::AudioVolume, -1), 0.75f);
    // Silence is a stored value like any other; the default of -1 proves that the key holds 0 and
    // is not missing.
    m.musicSlider->SetValue(0);
    EXPECT_FLOAT_EQ(w->store.GetFloat(keys::MusicVolume, -1), 0.0f);

    menu().CloseSettigns();
    EXPECT_FALSE(m.settingsPanel->activeSelf());
    EXPECT_EQ(Clicks(), 2) << "the panel's buttons click, the sliders do not";
    EXPECT_EQ(w->store.SaveCount(), saves);

    // The slider writes to the store alone. The player's audio source takes the new volume when a
    // frame runs.
    w->Frames(1);
    EXPECT_FLOAT_EQ(m.sound->gameObject().GetComponent<AudioSource>()->volume, 0.75f)
        << "heard from the next frame on";
}

TEST_F(MenuManagerTest, LinksClickWithoutAnAdManager) {
    Open();
    menu().MoreGames();
    menu().RateUs();
    menu().PrivacyPolicy();
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(MenuManagerTest, SetAnimatorFalseSwitchesTheLevelPanelAnimatorOff) {
    Open();
    // Without this check the test would pass on an animator that was off from the beginning.
    ASSERT_TRUE(m.lsAnim->enabled());
    menu().SetAnimatorFalse();
    EXPECT_FALSE(m.lsAnim->enabled());
}

// --- robustness ---------------------------------------------------------------------------------

TEST_F(MenuManagerTest, EveryPathRunsWithoutTheAudioPlayers) {
    MenuSetup setup;
    setup.audio = false;
    Open(setup);
    EXPECT_NO_THROW(PressEverything(menu()));
    // Long enough for the two-second waits begun by the presses to end, so their later halves also
    // run without the players.
    w->Wait(5);
    // EXPECT_NO_THROW covers the direct calls alone. What goes wrong later, inside a frame, is
    // looked for in the engine's error count.
    EXPECT_EQ(w->engine.errorCount(), 0);
}

TEST_F(MenuManagerTest, EveryPathSurvivesAnUnwiredOrShortScene) {
    // A case can go wrong in two places: scene changes what gets built, wiring changes the menu's
    // fields after the build and before its first frame.
    struct Case {
        const char* name;
        std::function<void(MenuSetup&)> scene;
        std::function<void(MenuManager&)> wiring;
    };
    // Cases that need one of the two changes pass a function that does nothing for the other, as
    // calling an empty std::function throws.
    const auto asBuilt = [](MenuSetup&) {};
    const auto asWired = [](MenuManager&) {};
    const Case cases[] = {
        {"unwired", [](MenuSetup& s) { s.unwired = true; }, asWired},
        {"three level buttons", [](MenuSetup& s) { s.levels = 3; }, asWired},
        {"level buttons without marks", [](MenuSetup& s) { s.levelMarks = 1; }, asWired},
        {"two cameras", [](MenuSetup& s) { s.cameras = 2; }, asWired},
        {"two cars", [](MenuSetup& s) { s.cars.resize(2); }, asWired},
        {"no cars", [](MenuSetup& s) { s.cars.clear(); }, asWired},
        {"no coin labels", [](MenuSetup& s) { s.coinLabels = 0; }, asWired},
        {"gaps in every list", asBuilt,
         [](MenuManager& mm) {
             // The holes lie at the start and in the middle of the lists, so code that looks only
             // at a list's length still meets a null. Cars[0] is the car the garage would show
             // first.
             mm.Levels[3] = nullptr;
             mm.Cars[0] = nullptr;
             mm.Cars[2] = nullptr;
             mm.vCam[1] = nullptr;
             mm.CoinsTxt[0] = nullptr;
             mm.AchivementClaimButton[2] = nullptr;
             mm.Tick[3] = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // More than the dearest car's 25000, so a lack of coins does not cut the buying paths
        // short.
        w->store.SetInt(keys::PlayerCurrentCoins, 1000000);
        MenuSetup setup;
        c.scene(setup);
        // Built without Open because the wiring has to change before the start-up frame, which
        // would otherwise already have used the complete lists.
        m = BuildMenu(w->engine, setup);
        c.wiring(menu());
        w->Frames(1);
        // Walk the garage off the end of a short car list too.
        for (int i = 0; i < kCarCount; ++i) EXPECT_NO_THROW(menu().NextCar());
        EXPECT_NO_THROW(PressEverything(menu()));
        w->Wait(5);
        EXPECT_EQ(w->engine.errorCount(), 0);
    }
}

// A store edited from outside: extreme numbers and values of the wrong kind under every key.
TEST_F(MenuManagerTest, NoStoredValueBreaksAnyPath) {
    struct Fill {
        const char* name;
        std::function<void(PreferenceStore&, std::string_view)> put;
    };
    // The extreme integers catch arithmetic that overflows, 42 lies past every list, and the float
    // and the string put the wrong kind of value under keys read as numbers. The string also
    // carries a line break, a quote and a backslash.
    const Fill fills[] = {
        {"INT_MIN", [](PreferenceStore& p, std::string_view k) { p.SetInt(k, INT_MIN); }},
        {"-1", [](PreferenceStore& p, std::string_view k) { p.SetInt(k, -1); }},
        {"42", [](PreferenceStore& p, std::string_view k) { p.SetInt(k, 42); }},
        {"INT_MAX", [](PreferenceStore& p, std::string_view k) { p.SetInt(k, INT_MAX); }},
        {"a float", [](PreferenceStore& p, std::string_view k) { p.SetFloat(k, -1e30f); }},
        {"a string", [](PreferenceStore& p, std::string_view k) { p.SetString(k, "x\n\"\\"); }},
    };
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.name);
        Fresh();
        // Each fill goes under every catalogue key, whatever kind the key is meant to hold. The
        // names of the per-car keys are made from an index, so the loop below fills them.
        for (const keys::KeySpec& key : keys::kCatalogue) fill.put(w->store, key.name);
        for (int car = 0; car < kCarCount; ++car) {
            fill.put(w->store, keys::Car(car));
            fill.put(w->store, keys::CarRocket(car));
        }
        // Opened after the filling, so the start-up has to cope with these values as well as the
        // presses that follow.
        Open();
        EXPECT_NO_THROW(PressEverything(menu()));
        // Lets the delayed steps read the same values before the errors are counted.
        w->Wait(5);
        EXPECT_EQ(w->engine.errorCount(), 0);
    }
}

}  // namespace
}  // namespace ry::test
