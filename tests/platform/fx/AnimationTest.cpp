/*
 * Steps clips through whole frames of the widget fixture and checks where their clock stands, with
 * 60 frames making one second. Play, Stop and enabling move that clock, while the animator test
 * needs no frames and checks named flags and triggers.
 */
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/fx/Animation.h"
#include "platform/fx/Animator.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

using FxAnimation = testing::WidgetFixture;

TEST_F(FxAnimation, StopsAfterItsLengthUnlessLooping) {
    auto* anim = Add<Animation>("StarAnimator");
    anim->clip = "stars";
    anim->length = 0.5f;
    anim->Play();
    // Frame 29 ends just short of 0.5 s and frame 30 reaches it.
    Frames(29);
    EXPECT_TRUE(anim->isPlaying());
    Frames(1);
    EXPECT_FALSE(anim->isPlaying());

    anim->loop = true;
    anim->Play();
    // 45 frames are 0.75 s, which wraps once at 0.5 and leaves 0.25.
    Frames(45);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->time(), 0.25, 1e-4);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->time(), 0.0);
}

TEST_F(FxAnimation, DisabledAnimationHoldsAndPlayAutomaticallyRestartsOnEnable) {
    auto* anim = Add<Animation>("StarAnimator");
    anim->length = 1;
    anim->playAutomatically = true;
    // Switched off and on because enabling is the moment that starts automatic play.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_TRUE(anim->isPlaying());
    Frames(30);
    anim->SetEnabled(false);
    Frames(60);
    // Disabling freezes the clock without ending play, hence still playing at 0.5 s.
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->time(), 0.5, 1e-4);
    anim->SetEnabled(true);
    EXPECT_EQ(anim->time(), 0.0);
}

TEST_F(FxAnimation, AnimatorParametersDefaultToFalse) {
    auto* animator = Add<Animator>("LSAnim");
    EXPECT_FALSE(animator->GetBool("Open"));
    animator->SetBool("Open", true);
    EXPECT_TRUE(animator->GetBool("Open"));
    // Parameter names are case-sensitive.
    EXPECT_FALSE(animator->GetBool("open"));
    animator->SetTrigger("Shake");
    EXPECT_TRUE(animator->IsTriggerSet("Shake"));
    animator->ResetTrigger("Shake");
    EXPECT_FALSE(animator->IsTriggerSet("Shake"));
}

}  // namespace
}  // namespace ry
