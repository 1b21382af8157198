// Nothing a player presses lies under the banner or off the screen: every control of every
// panel of the menu and the battle, and the battle's touch pads, on screens from 800x360 to
// 2400x1080 held either way, at a desktop's density and at a phone's, with the sandbox's
// banner on screen where the shipped ads put it.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/backends/sdl/DrivingInput.h"
#include "content/Scenes.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/content/Content.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIInput.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

struct Screen {
    int w, h;
    float dpi;
};

std::string Name(const Screen& s) {
    std::ostringstream out;
    out << s.w << "x" << s.h << "@" << s.dpi;
    return out.str();
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Sizes from a small phone to a wide one, each held both ways, each at 160 dpi (one pixel a
// density-independent pixel, as a desktop window has it) and at the density that makes its
// short side 360 density-independent pixels (the narrowest phones, where the banner takes the
// largest share), and at a common phone's 420 dpi where that leaves room for a 320 wide layout.
std::vector<Screen> Screens() {
    const std::pair<int, int> sizes[] = {{800, 360},   {960, 540},   {1280, 720}, {1600, 720},
                                         {1920, 1080}, {2340, 1080}, {2400, 1080}};
    std::vector<Screen> out;
    for (auto [w, h] : sizes) {
        std::vector<float> dpis{160};
        if (h > 360) dpis.push_back(160.0f * static_cast<float>(h) / 360.0f);
        if (h >= 1080) dpis.push_back(420);
        for (float dpi : dpis) {
            out.push_back({w, h, dpi});
            out.push_back({h, w, dpi});
        }
    }
    return out;
}

void PrintTo(const Screen& s, std::ostream* os) {
    *os << Name(s);
}

// A launch on the screen of the test, from the consent panel to the menu with its banner.
class SafeLayoutTest : public ::testing::TestWithParam<Screen> {
protected:
    SafeLayoutTest() : services_{content_, config_} { RegisterScenes(world.engine, services_); }
    void SetUp() override {
        screen = GetParam();
        world.device.SetScreenSize(screen.w, screen.h);
        world.device.SetScreenDpi(screen.dpi);
        LaunchToTheMenu();
    }
    void TearDown() override { EXPECT_EQ(world.engine.errorCount(), 0); }

    void Load(SceneId id) {
        world.engine.LoadSceneNow(static_cast<int>(id));
        world.Frames(1);
    }
    GameObject& At(const std::string& path) { return world.At(path); }
    // The launch as a player makes it, until the banner is on screen.
    void LaunchToTheMenu() {
        world.store.SetInt(keys::RewardDay, 7);
        Load(SceneId::Splash);
        ASSERT_TRUE(At("Splash/Canvas/GDPRPanel/AcceptBtn").GetComponent<Button>()->Click());
        world.Frames(1);
        world.Wait(3.5);
        ASSERT_NE(world.engine.FindPath("Menu"), nullptr);
        sandbox_ = world.engine.FindObjectOfType<AdSandbox>();
        ASSERT_NE(sandbox_, nullptr);
        ASSERT_EQ(sandbox_->Banners().size(), 1u);
    }

    // Every control shown under `shown` (each panel shown alone), on screen, clear of the
    // banners, and pressed where it is drawn.
    int CheckControls(GameObject& shown, const Screen& s) {
        const std::vector<Rect> banners = sandbox_->BannerRects();
        EXPECT_FALSE(banners.empty()) << Name(s);
        int n = 0;
        for (Selectable* control : world.engine.FindObjectsOfType<Selectable>()) {
            GameObject& o = control->gameObject();
            if (!o.activeInHierarchy() || (&o != &shown && !o.IsChildOf(shown))) continue;
            ++n;
            const std::string label = Name(s) + " " + Engine::PathOf(o);
            const Rect r = RectTransform::ScreenRectOf(o, s.w, s.h);
            EXPECT_GE(r.x, 0) << label;
            EXPECT_GE(r.y, 0) << label;
            EXPECT_LE(r.x + r.width, static_cast<float>(s.w) + 0.01f) << label;
            EXPECT_LE(r.y + r.height, static_cast<float>(s.h) + 0.01f) << label;
            for (const Rect& banner : banners) EXPECT_FALSE(Overlap(r, banner)) << label;
            GameObject* hit =
                UI::Raycast(world.engine, r.x + r.width / 2, r.y + r.height / 2, s.w, s.h);
            if (!hit) {
                ADD_FAILURE() << label << " takes no press";
                continue;
            }
            bool reached = false;
            for (GameObject* p = hit; p && !reached; p = p->parent())
                reached = p->GetComponent<Selectable>() == control;
            EXPECT_TRUE(reached) << label << " is covered by " << Engine::PathOf(*hit);
        }
        return n;
    }
    // Each of `panels` shown alone in turn.
    void CheckPanels(const std::vector<std::string>& panels, const Screen& s) {
        for (const std::string& shown : panels) {
            for (const std::string& p : panels) At(p).SetActive(p == shown);
            EXPECT_GT(CheckControls(At(shown), s), 0) << Name(s) << " " << shown;
        }
    }

    test::TestWorld world;
    Screen screen{};
    AdSandbox* sandbox_ = nullptr;

private:
    ContentLibrary content_;
    nlohmann::json config_ = nlohmann::json::object();
    SceneServices services_;
};

TEST_P(SafeLayoutTest, NoControlOfTheMenuIsUnderTheBannerOrOffTheScreen) {
    const std::string c = "Menu/Canvas/";
    // What shows only in some states is shown, to be checked too.
    for (const char* shownLater : {"CSPanel/BuyBtn", "CSPanel/BuyRocketBtn", "CSPanel/NextBtn",
                                   "AchivementPanel/Achievement_0/AchivementClaimButton_0",
                                   "AchivementPanel/Achievement_3/AchivementClaimButton_3",
                                   "DailyReward/dailyRewardPanel/Window/claimButton",
                                   "DailyReward/dailyRewardPanel/Window/closeButton",
                                   "Rating/rateUs/rateUsButton", "Rating/rateUs/CloseButton"})
        At(c + shownLater).SetActive(true);
    const std::vector<std::string> panels{c + "MenuPanel",
                                          c + "MSPanel",
                                          c + "LSPanel",
                                          c + "CSPanel",
                                          c + "SettingsPanel",
                                          c + "AchivementPanel",
                                          c + "ProfilePanel",
                                          c + "ExitPanel",
                                          c + "NotEnoughCoinsPanel",
                                          c + "DailyReward/dailyRewardPanel",
                                          c + "Rating/rateUs"};
    CheckPanels(panels, screen);
    // The reward popup over the calendar.
    for (const std::string& p : panels) At(p).SetActive(p == panels[9]);
    GameObject& popup = At(c + "DailyReward/dailyRewardPanel/rewardPopup");
    popup.SetActive(true);
    EXPECT_GT(CheckControls(popup, screen), 0);
}

// The dialogs over the main menu stand clear of its logo, so none cuts through it.
TEST_P(SafeLayoutTest, NoDialogCutsThroughTheLogo) {
    const std::string c = "Menu/Canvas/";
    const Rect logo = RectTransform::ScreenRectOf(At(c + "MenuPanel/Logo"), screen.w, screen.h);
    EXPECT_GT(logo.width, 0);
    for (const char* window :
         {"SettingsPanel/Window", "ProfilePanel/Window", "AchivementPanel/Window",
          "ExitPanel/Window", "NotEnoughCoinsPanel/Window", "Rating/rateUs/Window",
          "DailyReward/dailyRewardPanel/Window",
          "DailyReward/dailyRewardPanel/rewardPopup/Window"}) {
        const Rect r = RectTransform::ScreenRectOf(At(c + window), screen.w, screen.h);
        EXPECT_FALSE(Overlap(r, logo)) << Name(screen) << " " << window;
    }
}

TEST_P(SafeLayoutTest, NoControlOfTheBattleNorATouchPadIsUnderTheBannerOrOffTheScreen) {
    world.store.SetInt(keys::CurrentMode, 0);
    world.store.SetInt(keys::CurrentLevel, 0);
    world.store.SetInt(keys::menuStart, 1);
    Load(SceneId::Derby);
    world.Frames(2);
    ASSERT_EQ(sandbox_->Banners().size(), 1u);
    At("Derby/Canvas/GameplayPanel/RocketBtn").SetActive(true);
    const std::string c = "Derby/Canvas/";
    CheckPanels({c + "GameplayPanel", c + "PausePanel", c + "LevelCompletePanel",
                 c + "LevelFailPanel", c + "TreasireCompletePanel"},
                screen);
    const Rect area =
        SafeArea::Of(world.engine)
            .Inside({0, 0, static_cast<float>(screen.w), static_cast<float>(screen.h)});
    for (const Rect& pad : TouchPads(area)) {
        EXPECT_GE(pad.x, 0);
        EXPECT_LE(pad.y + pad.height, static_cast<float>(screen.h));
        for (const Rect& banner : sandbox_->BannerRects())
            EXPECT_FALSE(Overlap(pad, banner)) << "a touch pad";
    }
}

// The banner is sized as the networks size it, in density-independent pixels: 50 high on a
// landscape screen, more on a wide portrait one; so its share of the screen follows the
// screen's density, not its pixels. The space kept for it is the space it takes.
TEST_P(SafeLayoutTest, TheBannerKeepsItsSizeInDensityIndependentPixels) {
    const std::vector<Rect> banners = sandbox_->BannerRects();
    ASSERT_EQ(banners.size(), 1u);
    const float density = screen.dpi / 160.0f;
    const int widthDp = static_cast<int>(std::lround(static_cast<float>(screen.w) / density));
    const float heightDp =
        screen.w >= screen.h ? 50.0f : static_cast<float>(std::clamp(widthDp / 6, 50, 90));
    EXPECT_EQ(banners[0].height, std::ceil(heightDp * density));
    EXPECT_EQ(banners[0].y + banners[0].height, static_cast<float>(screen.h));
    EXPECT_NEAR(banners[0].width, static_cast<float>(screen.w), 1.0f);
    EXPECT_EQ(SafeArea::Of(world.engine).bottom, banners[0].height);
    EXPECT_EQ(SafeArea::Of(world.engine).top, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SafeLayoutTest, ::testing::ValuesIn(Screens()),
                         [](const auto& info) {
                             std::string name = Name(info.param);
                             std::replace(name.begin(), name.end(), '@', '_');
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
}  // namespace ry
