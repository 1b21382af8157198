/*
 * Checks a tween that moves, scales or turns its object over game time. Play runs it forward from
 * where it stands, Pause holds it there and Rewind puts the object back at its start. Most tests
 * share the fixture's launcher, which rises from y = 1 to 1.5, and read both the tween's progress
 * and the transform it writes.
 */
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/fx/Tween.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

class FxTween : public testing::WidgetFixture {
protected:
    void SetUp() override {
        launcher = Make("RocketLaucher");
        launcher->transform().localPosition = {0, 1, 0};
        tween = launcher->AddComponent<Tween>();
        // An offset from the start position, not a target: the end is y = 1 + 0.5.
        tween->by = {0, 0.5f, 0};
        // Set because the default easing is not linear; this way height follows time in proportion
        // and the expected values stay simple.
        tween->ease = Ease::Linear;
    }
    float Y() const { return launcher->transform().localPosition.y; }

    GameObject* launcher = nullptr;
    Tween* tween = nullptr;
};

TEST_F(FxTween, PlayRaisesOverItsDurationAndRewindLowers) {
    EXPECT_FALSE(tween->isPlaying());
    tween->Play();
    Frames(15);  // 0.25 s of the default 0.5 s
    EXPECT_TRUE(tween->isPlaying());
    EXPECT_NEAR(tween->progress(), 0.5f, 1e-4f);
    // Half the time gives half the offset: 1 + 0.5 * 0.5 = 1.25.
    EXPECT_NEAR(Y(), 1.25f, 1e-4f);

    Frames(15);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_TRUE(tween->isComplete());
    EXPECT_FLOAT_EQ(Y(), 1.5f);

    tween->Play();  // already up: stays up
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), 1.5f);
    EXPECT_TRUE(tween->isComplete());

    tween->Rewind();
    EXPECT_FLOAT_EQ(Y(), 1.0f);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_EQ(tween->progress(), 0.0f);

    tween->Play();  // from the first start, not from where the last run left the object
    Frames(30);
    EXPECT_FLOAT_EQ(Y(), 1.5f);
    // The Play on the finished tween moved nothing but is counted too.
    EXPECT_EQ(tween->playCount(), 3);
}

TEST_F(FxTween, PauseHoldsAndPlayGoesOnFromThere) {
    tween->Play();
    Frames(6);
    tween->Pause();
    const float held = Y();
    Frames(20);
    EXPECT_FLOAT_EQ(Y(), held);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_FALSE(tween->isComplete());
    tween->Play();
    // With the 6 frames before the pause this makes 29 of 30, so one more completes it. The 20
    // paused frames do not count.
    Frames(23);
    EXPECT_TRUE(tween->isPlaying());
    Frames(1);
    EXPECT_TRUE(tween->isComplete());
}

// A zero time scale and an inactive object each hold progress at zero without cancelling Play, so
// the full 30 frames are still to run afterwards.
TEST_F(FxTween, FreezesWithTheGameAndWaitsForItsObject) {
    tween->Play();
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(tween->progress(), 0.0f);
    Time::SetTimeScale(1);
    launcher->SetActive(false);
    Frames(60);
    EXPECT_EQ(tween->progress(), 0.0f);
    launcher->SetActive(true);
    Frames(30);
    EXPECT_TRUE(tween->isComplete());
}

TEST_F(FxTween, EasingsEndpointsAndMidpoints) {
    // At the middle, InQuad gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it, 1 - 0.25 = 0.75. Inputs
    // past 1 are held at the end value.
    struct Case {
        Ease ease;
        float half;
    } cases[] = {{Ease::Linear, 0.5f},
                 {Ease::InQuad, 0.25f},
                 {Ease::OutQuad, 0.75f},
                 {Ease::InOutQuad, 0.5f}};
    for (auto c : cases) {
        EXPECT_EQ(Tween::Evaluate(c.ease, 0), 0.0f);
        EXPECT_EQ(Tween::Evaluate(c.ease, 1), 1.0f);
        EXPECT_FLOAT_EQ(Tween::Evaluate(c.ease, 0.5f), c.half);
        EXPECT_EQ(Tween::Evaluate(c.ease, 2), 1.0f);
    }
}

TEST_F(FxTween, FromToScaleAndRotation) {
    GameObject* btn = Make("ClaimBtn");
    auto* pulse = btn->AddComponent<Tween>();
    pulse->property = TweenProperty::Scale;
    pulse->from = Vec3{1, 1, 1};
    pulse->to = Vec3{1.2f, 1.2f, 1};
    pulse->duration = 1;
    pulse->loop = TweenLoop::PingPong;
    // No Play call follows: although set after AddComponent, the flag is still in time for the
    // first frame.
    pulse->playOnStart = true;
    Frames(30);
    // Out-quad is at 0.75 after half a second, so the scale is about 1 + 0.2 * 0.75 = 1.15.
    EXPECT_GT(btn->transform().localScale.x, 1.05f);  // out-quad by default: past the middle
    Frames(30);
    EXPECT_NEAR(btn->transform().localScale.x, 1.2f, 1e-4f);
    // One leg takes the whole duration, 60 frames, so there and back is 120. A ping-pong tween
    // then goes on and does not report itself complete.
    Frames(60);
    EXPECT_NEAR(btn->transform().localScale.x, 1.0f, 1e-4f);  // and back
    EXPECT_TRUE(pulse->isPlaying());
    EXPECT_FALSE(pulse->isComplete());

    GameObject* hatch = Make("Hatch");
    auto* turn = hatch->AddComponent<Tween>();
    turn->property = TweenProperty::Rotation;
    turn->by = {-90, 0, 0};
    turn->Play();
    Frames(30);
    Vec3 up = hatch->transform().localRotation * Vec3::forward();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);  // pitched up by 90 degrees: forward now points up
}

}  // namespace
}  // namespace ry
