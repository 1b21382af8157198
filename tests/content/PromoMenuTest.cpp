// The cross-promotion in the game's own scenes: splash, loading and menu built from the shipped
// content, with the "promo" section of the run's configuration pointing at a promotion server
// on 127.0.0.1. What a player sees: the icon once the pictures are in, its rotation, a tap
// opening the shown app's store page, the menu's overlay panels hiding it, the marks kept
// across a restart, and a dead server leaving the menu as it would be without the feature.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "crosspromo/PromoWorld.h"
#include "platform/content/Content.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TempDir.h"

namespace ry::test {
namespace {

constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";
constexpr const char* kCalendar = "Menu/Canvas/DailyReward/dailyRewardPanel";

class PromoMenuTest : public ::testing::Test {
protected:
    PromoMenuTest() {
        // This game is in category 1; the apps of category 3 never show.
        server.Set("/settings", "5");
        server.Set("/list", std::string(kSelf) + "_1\ncom.a_1\ncom.x_3\ncom.b_1\n");
        for (const char* line : {"com.a_1", "com.x_3", "com.b_1"})
            server.Set(std::string("/img/") + line, MakePng(8, 8));
        Boot();
    }
    void TearDown() override { EXPECT_EQ(w->engine.errorCount(), 0); }

    // A launch: a fresh engine over the data directory and, from the second launch on, the
    // store the previous one left.
    void Boot() {
        std::vector<std::pair<std::string, PrefValue>> kept;
        if (w) kept = w->store.Entries();
        w.reset();  // one engine at a time
        w = std::make_unique<PromoWorld>(server, dir.path());
        for (const auto& [key, value] : kept) {
            if (const auto* n = std::get_if<std::int32_t>(&value))
                w->store.SetInt(key, *n);
            else if (const auto* f = std::get_if<float>(&value))
                w->store.SetFloat(key, *f);
            else
                w->store.SetString(key, std::get<std::string>(value));
        }
        RegisterScenes(w->engine, services);
    }
    // Scene 0, the consent panel, the loading scene, the menu; then the downloads settle.
    void ToMenu() {
        w->engine.LoadSceneNow(static_cast<int>(SceneId::Splash));
        w->Frames(1);
        Press("Splash/Canvas/GDPRPanel/AcceptBtn");
        w->Wait(3.2);
        ASSERT_NE(w->engine.FindPath("Menu/Canvas/MenuPanel"), nullptr);
        w->Settle();
        w->Frames(2);
        // The day's calendar opens by itself over the menu, the icon away meanwhile.
        if (w->engine.FindPath(kCalendar)->activeInHierarchy()) {
            EXPECT_FALSE(IconShown());
            Press(std::string(kCalendar) + "/Window/claimButton");
            Press(std::string(kCalendar) + "/rewardPopup/OkButton");
            // The icon's return starts the picture downloads the hidden icon held back.
            w->Settle();
        }
    }
    void Press(const std::string& path) {
        GameObject* o = w->engine.FindPath(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        ASSERT_TRUE(o->GetComponent<Button>()->Click()) << path;
        w->Frames(1);
    }
    // Frames until the icon changes picture, at most one interval of the settings.
    bool UntilNextStep() {
        const std::string before = IconSprite();
        for (int frame = 0; frame <= 5 * 60; ++frame) {
            if (IconSprite() != before) return true;
            w->Frames(1);
        }
        return false;
    }
    GameObject* IconObject() { return w->engine.FindPath("Menu/Canvas/cpIcon"); }
    bool IconShown() { return IconObject() && IconObject()->activeInHierarchy(); }
    std::string IconSprite() { return IconObject()->GetComponent<Image>()->sprite; }
    std::string Sprite(const std::string& line) {
        return ImageCache::SpriteIdFor(server.Url("/img/" + line));
    }

    TestHttpServer server;
    TempDir dir;
    ContentLibrary content;
    nlohmann::json config = {{"promo",
                              {{"storeSettingLink", server.Url("/settings")},
                               {"storeTextLink", server.Url("/list")},
                               {"storeImagesFolderLink", server.Url("/img/")}}}};
    SceneServices services{content, config};
    std::unique_ptr<PromoWorld> w;
};

TEST_F(PromoMenuTest, TheIconComesUpWithThePicturesRotatesAndATapOpensTheShownApp) {
    ToMenu();
    ASSERT_TRUE(IconShown());
    EXPECT_EQ(IconSprite(), Sprite("com.a_1"));
    EXPECT_EQ(server.Hits("/img/com.x_3"), 0);

    // The settings say 5 s between steps; the steps count from the list's arrival, so the
    // first one here comes within 5 s and the next exactly 5 s after it.
    ASSERT_TRUE(UntilNextStep());
    EXPECT_EQ(IconSprite(), Sprite("com.b_1"));
    w->Wait(4.9);
    EXPECT_EQ(IconSprite(), Sprite("com.b_1"));
    w->Wait(0.2);
    EXPECT_EQ(IconSprite(), Sprite("com.a_1"));
    w->Wait(5);
    EXPECT_EQ(IconSprite(), Sprite("com.b_1"));

    Press("Menu/Canvas/cpIcon");
    EXPECT_EQ(w->device.openedUrls().back(), std::string(kStore) + "com.b");
    // On to the next app at once: both had their turn, so a new cycle starts with a.
    EXPECT_EQ(IconSprite(), Sprite("com.a_1"));
    EXPECT_EQ(w->store.GetInt(keys::PromoMark("com.a")), 1);
    EXPECT_EQ(w->store.GetInt(keys::PromoMark("com.b")), 0);
}

// Each overlay panel of the main menu takes the icon away while it is open; the icon comes
// back with the picture of the app its tap opens, whichever that is by then.
TEST_F(PromoMenuTest, EveryOverlayPanelHidesTheIconAndClosingItShowsTheShownAppAgain) {
    ToMenu();
    ASSERT_TRUE(UntilNextStep());  // on app b, whose picture is not the first one downloaded
    ASSERT_EQ(IconSprite(), Sprite("com.b_1"));
    const struct {
        const char* open;
        const char* close;
    } panels[] = {{"MenuPanel/SettingsBtn", "SettingsPanel/CloseBtn"},
                  {"MenuPanel/ExitBtn", "ExitPanel/CancelBtn"},
                  {"MenuPanel/AchivementBtn", "AchivementPanel/CloseBtn"},
                  {"MenuPanel/ProfileBtn", "ProfilePanel/CloseBtn"}};
    for (const auto& panel : panels) {
        Press(std::string("Menu/Canvas/") + panel.open);
        EXPECT_FALSE(IconShown()) << panel.open;
        // The rotation waits while the icon is away.
        w->Wait(6);
        Press(std::string("Menu/Canvas/") + panel.close);
        EXPECT_TRUE(IconShown()) << panel.close;
        EXPECT_EQ(IconSprite(), Sprite("com.b_1")) << panel.close;
    }
    Press("Menu/Canvas/cpIcon");
    EXPECT_EQ(w->device.openedUrls().back(), std::string(kStore) + "com.b");
}

TEST_F(PromoMenuTest, TheCalendarTakesTheIconAwayWhileItIsOpen) {
    ToMenu();
    ASSERT_TRUE(IconShown());
    Press("Menu/Canvas/MenuPanel/RewardedCloseButton");
    ASSERT_TRUE(w->engine.FindPath(kCalendar)->activeInHierarchy());
    EXPECT_FALSE(IconShown());
    Press(std::string(kCalendar) + "/Window/closeButton");
    EXPECT_TRUE(IconShown());
    EXPECT_EQ(IconSprite(), Sprite("com.a_1"));
}

TEST_F(PromoMenuTest, TheRatePromptTakesTheIconAwayWhileItIsOpen) {
    ToMenu();
    Press("Menu/Canvas/MenuPanel/RatePromptBtn");
    EXPECT_FALSE(IconShown());
    Press("Menu/Canvas/Rating/rateUs/StarAnimator/Star_4");
    Press("Menu/Canvas/Rating/rateUs/CloseButton");
    EXPECT_TRUE(IconShown());
    EXPECT_EQ(IconSprite(), Sprite("com.a_1"));
}

TEST_F(PromoMenuTest, TheMarksSurviveARestart) {
    ToMenu();
    ASSERT_EQ(IconSprite(), Sprite("com.a_1"));  // app a has had its turn

    Boot();
    ToMenu();
    // The new launch starts its walk at the top, finds a marked and moves on to b.
    ASSERT_TRUE(IconShown());
    EXPECT_EQ(IconSprite(), Sprite("com.b_1"));
    Press("Menu/Canvas/cpIcon");
    EXPECT_EQ(w->device.openedUrls().back(), std::string(kStore) + "com.b");
}

TEST_F(PromoMenuTest, ADeadServerLeavesTheMenuQuiet) {
    {
        // Nothing listens at this port any more: every request is refused.
        TestHttpServer gone;
        config["promo"] = {{"storeSettingLink", gone.Url("/settings")},
                           {"storeTextLink", gone.Url("/list")},
                           {"storeImagesFolderLink", gone.Url("/img/")}};
    }
    ToMenu();
    w->Wait(12);
    ASSERT_NE(IconObject(), nullptr);
    EXPECT_FALSE(IconShown());
    Press("Menu/Canvas/MenuPanel/SettingsBtn");
    Press("Menu/Canvas/SettingsPanel/CloseBtn");
    EXPECT_FALSE(IconShown());
    EXPECT_TRUE(w->engine.FindPath("Menu/Canvas/MenuPanel")->activeInHierarchy());
    EXPECT_EQ(server.TotalHits(), 0);
}

}  // namespace
}  // namespace ry::test
