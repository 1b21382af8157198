// Markers at the screen's edge for the enemies the camera does not show: pointing their way
// (behind the camera, as on a map with the view's ahead up), coloured by their health, the
// nearest first, clear of the touch pads.
#include "battle/EnemyIndicators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/HealthManager.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// The default device's screen is the canvas's 1920x1080 reference: reference pixels are
// pixels.
constexpr float kW = 1920, kH = 1080;

class EnemyIndicatorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At the origin, 2.5 m up, looking along +z.
        GameObject* eye = w.engine.CreateGameObject("Camera");
        eye->transform().SetPosition({0, 2.5f, 0});
        eye->AddComponent<Camera>();
        GameObject* canvas = w.engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* holder = w.engine.CreateGameObject("EnemyIndicators", canvas);
        auto* rect = holder->AddComponent<RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};  // the whole canvas
        indicators = holder->AddComponent<EnemyIndicators>();
        for (int k = 0; k < 2; ++k) {
            GameObject* marker =
                w.engine.CreateGameObject("EnemyMarker_" + std::to_string(k), holder);
            marker->AddComponent<RectTransform>()->sizeDelta = {88, 88};
            marker->AddComponent<Image>();
            w.engine.CreateGameObject("Arrow", marker)->AddComponent<Text>();
            marker->SetActive(false);
            indicators->markers.push_back(marker);
        }
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    HealthManager* Enemy(Vec3 at, int health = 100) {
        GameObject* car = w.engine.CreateGameObject("Enemy_" + std::to_string(++enemies_));
        car->SetTag("Enemy");
        car->transform().SetPosition(at);
        auto* h = car->AddComponent<HealthManager>();
        h->max_health = health;
        return h;
    }
    GameObject& Marker(int k) { return *indicators->markers.at(static_cast<std::size_t>(k)); }
    Vec2 Where(int k) { return Marker(k).GetComponent<RectTransform>()->anchoredPosition; }
    std::string Arrow(int k) { return Marker(k).GetComponentInChildren<Text>(true)->text; }
    Color Disc(int k) { return Marker(k).GetComponent<Image>()->color; }

    TestWorld w;
    EnemyIndicators* indicators = nullptr;
    int enemies_ = 0;
};

struct Placement {
    const char* what;
    Vec3 at;
    bool marked;
    const char* arrow;
    // Where the marker should stand: on this edge ('l', 'r', 't', 'b'), or none.
    char edge;
};

TEST_F(EnemyIndicatorsTest, AnEnemyOutOfThePictureIsMarkedAtTheEdgeItIsOn) {
    const Placement cases[] = {
        {"ahead, in the picture", {3, 0, 25}, false, "", ' '},
        {"straight behind", {0, 0, -12}, true, "\u2193", 'b'},
        {"far out to the right", {40, 0, 6}, true, "\u2192", 'r'},
        {"far out to the left", {-40, 0, 6}, true, "\u2190", 'l'},
        {"out to the left and ahead", {-30, 0, 20}, true, "\u2190", 'l'},
        {"just below the picture", {0, 0, 3}, true, "\u2193", 'b'},
        {"behind and to the left", {-10, 0, -18}, true, "\u2199", 'b'},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        HealthManager* enemy = Enemy(c.at);
        w.Frames(1);
        EXPECT_EQ(Marker(0).activeSelf(), c.marked);
        EXPECT_FALSE(Marker(1).activeSelf());
        if (c.marked) {
            EXPECT_EQ(Arrow(0), c.arrow);
            const Vec2 p = Where(0);
            switch (c.edge) {
                case 'l':
                    EXPECT_FLOAT_EQ(p.x, indicators->marginLeft);
                    break;
                case 'r':
                    EXPECT_FLOAT_EQ(p.x, kW - indicators->marginRight);
                    break;
                case 't':
                    EXPECT_FLOAT_EQ(p.y, indicators->marginTop);
                    break;
                case 'b':
                    EXPECT_FLOAT_EQ(p.y, kH - indicators->marginBottom);
                    break;
            }
        }
        w.engine.DestroyImmediate(&enemy->gameObject());
    }
}

TEST_F(EnemyIndicatorsTest, TheDiscShowsTheEnemysHealthAndTheNearestEnemiesGetTheDiscs) {
    Enemy({0, 0, -30}, 100);  // farthest: no disc left for it
    Enemy({0, 0, -10}, 50);
    Enemy({0, 0, -20}, 5);
    w.Frames(1);
    ASSERT_TRUE(Marker(0).activeSelf());
    ASSERT_TRUE(Marker(1).activeSelf());
    const Color half = Disc(0), low = Disc(1);
    EXPECT_NEAR(half.r, indicators->halfColor.r, 1e-4f);
    EXPECT_NEAR(half.g, indicators->halfColor.g, 1e-4f);
    const Color nearlyGone = indicators->lowColor;
    EXPECT_NEAR(low.r, nearlyGone.r, 0.05f);
    EXPECT_NEAR(low.g, nearlyGone.g, 0.05f);
}

TEST_F(EnemyIndicatorsTest, AWreckOrAKilledEnemyIsNoLongerMarked) {
    HealthManager* enemy = Enemy({0, 0, -10});
    w.Frames(1);
    ASSERT_TRUE(Marker(0).activeSelf());
    w.engine.Destroy(&enemy->gameObject());
    w.Frames(2);
    EXPECT_FALSE(Marker(0).activeSelf());
}

TEST_F(EnemyIndicatorsTest, AMarkerStaysOutOfTheTouchPadsCorners) {
    // Behind and to the right: the bottom edge, where the gas and brake pads are.
    Enemy({14, 0, -20});
    w.Frames(1);
    ASSERT_TRUE(Marker(0).activeSelf());
    const Vec2 p = Where(0);
    const bool inPads = p.x > kW - indicators->padsRight.x && p.y > kH - indicators->padsRight.y;
    EXPECT_FALSE(inPads) << p.x << ", " << p.y;
    EXPECT_EQ(Arrow(0), "\u2198");
}

// Under a banner the HUD's area stops short of the screen's bottom: a marker there stands on
// the area's edge, not under the banner.
TEST_F(EnemyIndicatorsTest, AMarkerStandsInsideItsArea) {
    constexpr float kBanner = 150;
    auto* rect = indicators->gameObject().GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = {kW, kH - kBanner};
    Enemy({0, 0, -12});
    w.Frames(1);
    ASSERT_TRUE(Marker(0).activeSelf());
    EXPECT_FLOAT_EQ(Where(0).y, kH - kBanner - indicators->marginBottom);
    EXPECT_FLOAT_EQ(Where(0).x, kW / 2);
}

TEST(ArrowTowardTest, EightDirectionsWithTheScreensYDown) {
    EXPECT_STREQ(ArrowToward({1, 0}), "\u2192");
    EXPECT_STREQ(ArrowToward({1, -1}), "\u2197");
    EXPECT_STREQ(ArrowToward({0, -1}), "\u2191");
    EXPECT_STREQ(ArrowToward({-1, -1}), "\u2196");
    EXPECT_STREQ(ArrowToward({-1, 0.1f}), "\u2190");
    EXPECT_STREQ(ArrowToward({-1, 1}), "\u2199");
    EXPECT_STREQ(ArrowToward({0.1f, 1}), "\u2193");
    EXPECT_STREQ(ArrowToward({1, 1}), "\u2198");
}

}  // namespace
}  // namespace ry::test
