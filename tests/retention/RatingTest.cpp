/*
 * Checks how the rating popup answers to opening, to taps on its stars, to closing and to the rate
 * button. SetUp wires a Rating component to a small hand-built scene of five stars; the tests call
 * its methods directly and read the scene back, with Stars and Glows turning the row into short
 * strings and Clicks counting button sounds in the engine's event log. Reading the log empties it,
 * so a test clears or drains it before the step whose sound it counts.
 */
#include "retention/Rating.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/AdsInappManager.h"
#include "audio/SoundManager.h"
#include "platform/fx/Animation.h"
#include "platform/fx/Tween.h"
#include "platform/ui/Image.h"
#include "support/SoundPlayers.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

class RatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            Engine::BuildScope scope(w.engine);
            // The clip name set here is the one Clicks looks for.
            test::AddSoundPlayer(w.engine)->ButtonSound = "click";

            GameObject* root = w.engine.CreateGameObject("Rating");
            rating = root->AddComponent<Rating>();
            popup = w.engine.CreateGameObject("rateUs", root);
            // Starts hidden, so the opening test proves that OpenRateus itself shows it.
            popup->SetActive(false);
            GameObject* row = w.engine.CreateGameObject("StarAnimator", popup);
            animation = row->AddComponent<Animation>();
            animation->loop = true;
            animation->playAutomatically = true;
            for (int s = 0; s < 5; ++s) {
                GameObject* star = w.engine.CreateGameObject("Star_" + std::to_string(s), row);
                // Neither the filled nor the empty sprite, so a star that Rating has not repainted
                // shows up as S in Stars.
                star->AddComponent<Image>()->sprite = "scene";
                if (s >= 2) w.engine.CreateGameObject("Glow", star);
                rating->Stars.push_back(star);
            }
            rateButton = w.engine.CreateGameObject("rateUsButton", popup);
            tween = rateButton->AddComponent<Tween>();
            closeButton = w.engine.CreateGameObject("CloseButton", popup);
            rating->rateUs = popup;
            rating->filled = "filled";
            rating->Empty = "empty";
            rating->StarAnimator = animation;
            rating->rateUsButton = rateButton;
            rating->CloseButton = closeButton;
        }
        // The scene is fully wired before this first frame, and what building and starting it
        // logged is then dropped so that Clicks starts from zero.
        w.Frames(1);
        w.engine.events().Clear();
    }
    // The instance pointer is static and outlives the fixture's world; left set, it would carry a
    // manager from this world into the next test.
    void TearDown() override { AdsInappManager::instance = nullptr; }

    // One letter a star: F filled, E empty, S as the scene drew it.
    std::string Stars() {
        std::string out;
        for (auto& star : rating->Stars) {
            const std::string& sprite = star->GetComponent<Image>()->sprite;
            out += sprite == "filled" ? 'F' : sprite == "empty" ? 'E' : 'S';
        }
        return out;
    }
    std::string Glows() {
        std::string out;
        // Stars 0 and 1 were built without a Glow child, so starting lower would index an empty
        // list.
        for (int s = 2; s < 5; ++s)
            out += rating->Stars[s]->children()[0]->activeSelf() ? 'G' : '-';
        return out;
    }
    // Draining consumes the log: a second call counts only what was logged since the first.
    int Clicks() {
        int n = 0;
        for (const auto& e : w.engine.events().Drain())
            n += e.value("event", "") == "sound" && e.value("clip", "") == "click";
        return n;
    }

    TestWorld w;
    Rating* rating = nullptr;
    GameObject* popup = nullptr;
    Animation* animation = nullptr;
    GameObject* rateButton = nullptr;
    Tween* tween = nullptr;
    GameObject* closeButton = nullptr;
};

TEST_F(RatingTest, OpeningInvitesARatingWithNoStarChosenAndAWayOut) {
    rating->OpenRateus();

    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(rateButton->activeSelf());
    EXPECT_TRUE(closeButton->activeSelf());
    EXPECT_EQ(Stars(), "EEEEE");
    EXPECT_TRUE(animation->enabled());
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(Clicks(), 1);
}

// `star` is the zero-based index passed to StarSelected, `stars` the row expected afterwards, and
// `buttons` whether the rate button should then show.
struct TapCase {
    int star;
    const char* stars;
    bool buttons;
};

class RatingTapTest : public RatingTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(RatingTapTest, ATapFillsTheStarsUpToItAndShowsTheButtons) {
    const TapCase& c = GetParam();
    rating->OpenRateus();
    // Drops the click of the opening, so the zero expected below speaks for the tap alone.
    w.engine.events().Clear();

    rating->StarSelected(c.star);

    EXPECT_EQ(Stars(), c.stars);
    EXPECT_EQ(Glows(), "---");
    EXPECT_EQ(rateButton->activeSelf(), c.buttons);
    // The way out never goes, whatever is tapped.
    EXPECT_TRUE(closeButton->activeSelf());
    EXPECT_FALSE(animation->enabled());
    // Opening plays no tween and the tap plays one, even for index -1, where the button stays
    // hidden.
    EXPECT_EQ(tween->playCount(), 1);
    EXPECT_EQ(Clicks(), 0);
}

// Indexes outside the row are covered too: -1 chooses no star and keeps the rate button hidden,
// while 9 is past the last index, 4, and fills all five.
INSTANTIATE_TEST_SUITE_P(Stars, RatingTapTest,
                         ::testing::Values(TapCase{0, "FEEEE", true}, TapCase{1, "FFEEE", true},
                                           TapCase{4, "FFFFF", true}, TapCase{-1, "EEEEE", false},
                                           TapCase{9, "FFFFF", true}));

TEST_F(RatingTest, ALowerTapAfterAHigherOneEmptiesTheStarsAbove) {
    rating->OpenRateus();
    rating->StarSelected(4);
    rating->StarSelected(1);
    EXPECT_EQ(Stars(), "FFEEE");
    // The second tap plays the tween again although the button was already showing.
    EXPECT_EQ(tween->playCount(), 2);
}

TEST_F(RatingTest, ClosingLeavesNoStarChosenForTheNextOpening) {
    rating->OpenRateus();
    rating->StarSelected(4);
    w.engine.events().Clear();

    rating->CloseRateUs();
    EXPECT_FALSE(popup->activeSelf());
    // The tap had switched the star animation off; closing has to switch it back on.
    EXPECT_TRUE(animation->enabled());
    EXPECT_EQ(Clicks(), 1);

    rating->OpenRateus();
    EXPECT_EQ(Stars(), "EEEEE");
    EXPECT_FALSE(rateButton->activeSelf());
    EXPECT_TRUE(closeButton->activeSelf());
}

TEST_F(RatingTest, RateUsWithoutAnAdManagerOnlyClicks) {
    rating->StarSelected(0);
    w.engine.events().Clear();
    rating->RateUs();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(w.engine.errorCount(), 0);

    // Set by hand to repeat the call with a manager present; the click count must stay at one.
    AdsInappManager::instance = w.engine.CreateGameObject("Ads")->AddComponent<AdsInappManager>();
    rating->RateUs();
    EXPECT_EQ(Clicks(), 1);
}

}  // namespace
}  // namespace ry::test
