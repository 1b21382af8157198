// The calendar and the rate-us prompt built from the shipped retention.json under a canvas of
// the test's own, used through their buttons the way a player would.
#include "content/RetentionPanels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "platform/content/Content.h"
#include "platform/fx/Animation.h"
#include "platform/fx/ShineEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInput.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "progress/Texts.h"
#include "retention/DailyReward.h"
#include "retention/Rating.h"
#include "support/PressCheck.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

// Builds the calendar and the rate prompt on a bare canvas and drives them by object path,
// checking the outcome in widgets, sprites and the saved store. Build only creates the objects;
// Start also runs one frame, which the components need to come alive, so a test picks one or the
// other according to whether it examines the built wiring or the running panels. The second
// fixture loads the whole menu scene instead and moves the device clock, so that claims, reloads
// and waiting are exercised together over seven days.
class RetentionPanelsTest : public ::testing::Test {
protected:
    // The library is a parameter so that a test can pass one reading an edited retention.json in
    // place of the shipped one. MenuPanel must exist before the panels are built, because their
    // two opening buttons are placed on it.
    void Build(ContentLibrary& library) {
        Engine::BuildScope scope(world.engine);
        GameObject* canvas = world.engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* menuPanel = world.engine.CreateGameObject("MenuPanel", canvas);
        panels = BuildRetentionPanels(world.engine, *canvas, *menuPanel, library);
    }
    // The single frame runs the components' start: after Build alone DailyReward::i is still null,
    // after this it points at the built calendar.
    void Start() {
        Build(content);
        world.Frames(1);
    }

    GameObject& At(const std::string& path) { return world.At(path); }
    // A press as the player makes it: refused on a hidden or disabled button.
    bool Press(const std::string& path) {
        // An object without a Button also gives false, so a refused press alone does not tell a
        // hidden button from a missing one.
        auto* button = At(path).GetComponent<Button>();
        return button && button->Click();
    }

    static constexpr const char* kPanel = "Canvas/DailyReward/dailyRewardPanel";
    static constexpr const char* kWindow = "Canvas/DailyReward/dailyRewardPanel/Window";
    static constexpr const char* kPrompt = "Canvas/Rating/rateUs";

    test::TestWorld world;
    ContentLibrary content;
    // Filled in by Build; nothing in it may be used before that call.
    RetentionPanels panels;
};

TEST_F(RetentionPanelsTest, TheShippedCalendarWaitsADayShowsSpritesAndShines) {
    Build(content);
    // No frame has run yet, so these checks see what the file set, before the calendar's start can
    // change anything.
    const DailyReward& dr = *panels.dailyReward;

    EXPECT_EQ(dr.selectTimeFrame, DailyReward::TimeFrame::Hours);
    EXPECT_EQ(dr.time, 24);
    EXPECT_EQ(dr.selectIndicatorType, DailyReward::IndicatorType::Sprite);
    EXPECT_TRUE(dr.autoOpenIfAvailable);
    EXPECT_TRUE(dr.shiningSlideOnAvailable);
    // A set drops duplicates, so a size of four proves that the four day states each have a sprite
    // of their own; otherwise two states would look alike and later sprite checks could not tell
    // them apart.
    const std::set<std::string> sprites{dr.activeSprite, dr.claimedSprite, dr.lockedSprite,
                                        dr.nextToBeUnlockedSprite};
    EXPECT_EQ(sprites.size(), 4u);
    EXPECT_EQ(sprites.count(""), 0u);
    // Asserted rather than expected, because the loop below indexes both lists from 0 to 6.
    ASSERT_EQ(dr.rewardButtons.size(), 7u);
    ASSERT_EQ(dr.collectedObjects.size(), 7u);
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(dr.rewardButtons[d]->gameObject().name(), "rewardButton_" + std::to_string(d));
        EXPECT_NE(dr.rewardButtons[d]->gameObject().GetComponent<ShineEffect>(), nullptr);
        EXPECT_NE(dr.rewardButtons[d]->gameObject().GetComponent<Image>(), nullptr);
        EXPECT_FALSE(dr.collectedObjects[d]->activeSelf());
    }
    // The pointer is static, so this also depends on no earlier test in the same process leaving
    // it set.
    EXPECT_EQ(DailyReward::i, nullptr);  // set by its start
    EXPECT_EQ(panels.rating->Stars.size(), 5u);
    EXPECT_NE(panels.rating->filled, panels.rating->Empty);
}

TEST_F(RetentionPanelsTest, AFirstClaimThroughTheButtons) {
    Start();
    EXPECT_TRUE(At(kPanel).activeSelf());
    EXPECT_EQ(DailyReward::i, panels.dailyReward);
    // While a reward is waiting the calendar cannot be dismissed; the close button takes a press
    // only after the claim, as the end of this test shows.
    EXPECT_FALSE(Press(std::string(kWindow) + "/closeButton"));

    ASSERT_TRUE(Press(std::string(kWindow) + "/claimButton"));
    EXPECT_EQ(world.store.GetInt(keys::PlayerCurrentCoins), 500);
    EXPECT_EQ(world.store.GetInt(keys::RewardDay), 1);
    const std::string popup = std::string(kPanel) + "/rewardPopup";
    EXPECT_TRUE(At(popup).activeSelf());
    EXPECT_EQ(At(popup + "/description").GetComponent<Text>()->text, texts::Earned500Coins);
    // The claim repaints the days at once, with no frame in between: day 0 turns claimed and day 1
    // becomes the next in line.
    EXPECT_EQ(At(std::string(kWindow) + "/Days/rewardButton_0").GetComponent<Image>()->sprite,
              panels.dailyReward->claimedSprite);
    EXPECT_EQ(At(std::string(kWindow) + "/Days/rewardButton_1").GetComponent<Image>()->sprite,
              panels.dailyReward->nextToBeUnlockedSprite);

    // OK closes the whole calendar, not just the popup on top of it.
    ASSERT_TRUE(Press(popup + "/OkButton"));
    EXPECT_FALSE(At(kPanel).activeSelf());

    ASSERT_TRUE(Press("Canvas/MenuPanel/RewardedCloseButton"));
    EXPECT_TRUE(At(kPanel).activeSelf());
    // Reopened on the same day there is nothing left to claim, so the claim button is gone and the
    // close button works instead.
    EXPECT_FALSE(At(std::string(kWindow) + "/claimButton").activeSelf());
    ASSERT_TRUE(Press(std::string(kWindow) + "/closeButton"));
    EXPECT_FALSE(At(kPanel).activeSelf());
    EXPECT_EQ(world.engine.errorCount(), 0);
}

// The shining day is pressed to claim it, as CLAIM is; the other days are not buttons.
TEST_F(RetentionPanelsTest, TheDayThatIsDueClaimsIt) {
    Start();
    const std::string days = std::string(kWindow) + "/Days/rewardButton_";
    EXPECT_FALSE(Press(days + "1"));
    // Checks for the key itself, which is stricter than a balance of 0: the refused press must not
    // have written anything.
    EXPECT_FALSE(world.store.HasKey(keys::PlayerCurrentCoins));
    ASSERT_TRUE(Press(days + "0"));
    EXPECT_EQ(world.store.GetInt(keys::PlayerCurrentCoins), 500);
    EXPECT_EQ(world.store.GetInt(keys::RewardDay), 1);
    EXPECT_TRUE(At(std::string(kPanel) + "/rewardPopup").activeSelf());
    // The claimed day refuses a second press and day 1 is not due yet, so one day pays once and
    // the balance stays at 500.
    EXPECT_FALSE(Press(days + "0"));
    EXPECT_FALSE(Press(days + "1"));
    EXPECT_EQ(world.store.GetInt(keys::PlayerCurrentCoins), 500);
}

TEST_F(RetentionPanelsTest, TheRatePromptThroughTheButtons) {
    Start();
    EXPECT_FALSE(At(kPrompt).activeSelf());

    ASSERT_TRUE(Press("Canvas/MenuPanel/RatePromptBtn"));
    EXPECT_TRUE(At(kPrompt).activeSelf());
    EXPECT_FALSE(At(std::string(kPrompt) + "/rateUsButton").activeSelf());
    // Its way out is there before any star is tapped, and no star is chosen for the player.
    EXPECT_TRUE(At(std::string(kPrompt) + "/CloseButton").activeSelf());
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(At(std::string(kPrompt) + "/StarAnimator/Star_" + std::to_string(s))
                      .GetComponent<Image>()
                      ->sprite,
                  panels.rating->Empty)
            << s;
    // The star animation runs only until a star is chosen; the tap below stops it and puts out the
    // glow.
    EXPECT_TRUE(panels.rating->StarAnimator->enabled());

    ASSERT_TRUE(Press(std::string(kPrompt) + "/StarAnimator/Star_2"));
    // Stars count from 0, so a tap on Star_2 fills 0, 1 and 2, three of the five, and leaves 3 and
    // 4 empty.
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(At(std::string(kPrompt) + "/StarAnimator/Star_" + std::to_string(s))
                      .GetComponent<Image>()
                      ->sprite,
                  s <= 2 ? panels.rating->filled : panels.rating->Empty)
            << s;
    EXPECT_FALSE(panels.rating->StarAnimator->enabled());
    EXPECT_FALSE(At(std::string(kPrompt) + "/StarAnimator/Star_2/Glow").activeSelf());
    // This button was hidden when the prompt opened; the press succeeds only because choosing a
    // star brought it up.
    ASSERT_TRUE(Press(std::string(kPrompt) + "/rateUsButton"));

    // Rating leaves the prompt open, since a hidden button would refuse this press.
    ASSERT_TRUE(Press(std::string(kPrompt) + "/CloseButton"));
    EXPECT_FALSE(At(kPrompt).activeSelf());
    EXPECT_EQ(world.engine.errorCount(), 0);
}

TEST_F(RetentionPanelsTest, EveryButtonTakesAPressAtItsCentre) {
    // Start is left out on purpose here: the test itself decides which panels show.
    Build(content);
    const DailyReward& dr = *panels.dailyReward;
    const Rating& rating = *panels.rating;
    // Everything a panel shows in some state is shown, and one layer at a time: the calendar,
    // its popup on top, the prompt, and the menu's two buttons with nothing open.
    dr.claimButton->SetActive(true);
    rating.rateUsButton->SetActive(true);
    rating.CloseButton->SetActive(true);
    struct Layer {
        GameObject* shown;
        GameObject* under;  // the buttons checked
    };
    // The first layer looks only under Window, which leaves out the popup's OK button, hidden at
    // that point. The null entry matches none of the panels, so all three are closed for the
    // menu's own buttons.
    const Layer layers[] = {{dr.dailyRewardPanel, &At(kWindow)},
                            {dr.rewardPopup, dr.rewardPopup},
                            {rating.rateUs, rating.rateUs},
                            {nullptr, &At("Canvas/MenuPanel")}};
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        for (const Layer& layer : layers) {
            // The popup is a child of the calendar panel, so the panel has to be active for the
            // popup's layer as well.
            dr.dailyRewardPanel->SetActive(layer.shown == dr.dailyRewardPanel ||
                                           layer.shown == dr.rewardPopup);
            dr.rewardPopup->SetActive(layer.shown == dr.rewardPopup);
            rating.rateUs->SetActive(layer.shown == rating.rateUs);
            int buttons = 0;
            for (Button* button : world.engine.FindObjectsOfType<Button>()) {
                if (!button->gameObject().IsChildOf(*layer.under)) continue;
                ++buttons;
                test::ExpectPressableAtCentre(world.engine, *button, w, h, button->name());
            }
            // Without this a layer whose buttons were not found would pass with nothing checked.
            EXPECT_GT(buttons, 0) << layer.under->name();
        }
    }
}

TEST_F(RetentionPanelsTest, AFileThatLacksAFieldsWidgetIsRefusedByName) {
    test::TempDir dir;
    std::string text = test::ReadBytes(ContentLibrary::DefaultDir() / "retention.json");
    const std::string from = "\"claimButton\"";
    // Replaces the first occurrence, quotes included, so a longer name containing the word is not
    // hit. If the name is not in the file, find returns npos and replace throws, which fails the
    // test instead of passing an unedited file.
    text.replace(text.find(from), from.size(), "\"ClaimBtn\"");
    test::WriteBytes(dir / "retention.json", text);

    ContentLibrary edited(dir.path());
    try {
        Build(edited);
        ADD_FAILURE() << "built without a claim button";
    } catch (const ContentError& e) {
        // The message has to name the field that could not be filled, so that whoever edits the
        // file can find it.
        EXPECT_NE(std::string(e.what()).find("claimButton"), std::string::npos) << e.what();
    }
}

// The shipped menu with the calendar and the prompt on its canvas, as the menu builder is to
// place them: a week of claims, the menu reloaded between them.
class RetentionInMenuTest : public ::testing::Test {
protected:
    RetentionInMenuTest() {
        world.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                                   [this](Engine& e) { BuildMenuScene(e, services); });
    }
    void TearDown() override { EXPECT_EQ(world.engine.errorCount(), 0); }

    // Each call rebuilds the scene while the store and the clock live on in world, so it acts as a
    // new visit to the menu. The frame lets the calendar start and decide whether to open.
    void Menu() {
        world.engine.LoadSceneNow(static_cast<int>(SceneId::Menu));
        world.Frames(1);
    }
    GameObject& At(const std::string& path) { return world.At("Menu/Canvas/" + path); }
    bool Press(const std::string& path) {
        auto* button = At(path).GetComponent<Button>();
        return button && button->Click();
    }
    // Refers to the text inside the loaded scene, so read it before the next call to Menu.
    const std::string& Coins() {
        return At("MenuPanel/CoinsBox/CoinsTxt_0").GetComponent<Text>()->text;
    }

    static constexpr const char* kPanel = "DailyReward/dailyRewardPanel";
    static constexpr const char* kWindow = "DailyReward/dailyRewardPanel/Window";

    test::TestWorld world;
    ContentLibrary content;
    nlohmann::json config = nlohmann::json::object();
    // Declared after content and config because its initialiser uses both, and members are
    // initialised in order of declaration.
    SceneServices services{content, config};
};

TEST_F(RetentionInMenuTest, AWeekOfClaimsPaysCoinsTheModeAndACar) {
    const std::string messages[] = {
        std::string(texts::Earned500Coins),  std::string(texts::Earned1000Coins),
        std::string(texts::UnlockedNewMode), std::string(texts::Earned1500Coins),
        std::string(texts::Earned2000Coins), std::string(texts::Earned2500Coins),
        std::string(texts::UnlockedNewTruck)};
    // Running totals after each claim: 500, then +1000 = 1500, unchanged on day 2 (the mode),
    // +1500 = 3000, +2000 = 5000, +2500 = 7500, and unchanged on day 6 (the truck).
    const int balance[] = {500, 1500, 1500, 3000, 5000, 7500, 7500};
    for (int day = 0; day < 7; ++day) {
        Menu();
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_TRUE(At(kPanel).activeSelf());
        EXPECT_TRUE(At("MenuPanel/RewardedCloseButton").activeSelf());
        ASSERT_TRUE(Press(std::string(kWindow) + "/claimButton"));
        EXPECT_EQ(At(std::string(kPanel) + "/rewardPopup/description").GetComponent<Text>()->text,
                  messages[day]);
        EXPECT_EQ(Coins(), std::to_string(balance[day]));
        if (day == 2) {
            // The new mode opens in the menu already on screen, without a reload.
            EXPECT_TRUE(At("MSPanel/WhirlPoolBtn").GetComponent<Button>()->interactable);
        }
        ASSERT_TRUE(Press(std::string(kPanel) + "/rewardPopup/OkButton"));
        EXPECT_FALSE(At(kPanel).activeSelf());
        // Not yet: the next day's reward waits for the next day.
        world.device.AdvanceClock(12 * 3600);
        Menu();
        EXPECT_FALSE(At(kPanel).activeSelf());
        // The second half-day completes the 24 hours since the claim, so the next pass finds the
        // calendar open by itself.
        world.device.AdvanceClock(12 * 3600);
    }
    // A full day has passed since the seventh claim, so the calendar stays shut because it is
    // finished and not because it is waiting.
    Menu();

    EXPECT_FALSE(At(kPanel).activeSelf());
    EXPECT_FALSE(At("MenuPanel/RewardedCloseButton").activeSelf());
    EXPECT_EQ(world.store.GetInt(keys::PlayerCurrentCoins), 7500);
    EXPECT_EQ(world.store.GetInt(keys::ModeUnlocked), 1);
    EXPECT_EQ(world.store.GetInt(keys::RewardDay), 7);
    EXPECT_EQ(world.store.GetInt(keys::RewardedClose), 1);
    // Counts unlocked cars instead of naming one, so the test holds whichever car is given; car 0
    // is left out of the count.
    int given = 0;
    for (int car = 1; car < kCarCount; ++car)
        given += world.store.GetInt(keys::Car(car)) == keys::kUnlockMarker;
    EXPECT_EQ(given, 1);
    EXPECT_TRUE(At("MSPanel/WhirlPoolBtn").GetComponent<Button>()->interactable);

    // A finished calendar has no way in: its menu button is gone.
    EXPECT_FALSE(Press("MenuPanel/RewardedCloseButton"));
    EXPECT_FALSE(At(kPanel).activeSelf());
}

}  // namespace
}  // namespace ry
