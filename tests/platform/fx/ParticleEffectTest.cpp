/*
 * Drives a particle effect frame by frame and checks when it counts as playing. Its time is game
 * time, so a zero time scale holds it, and Play counts only on an effect whose object is active.
 */
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

using FxParticleEffect = testing::WidgetFixture;

// The default duration is used up by 60 + 59 + 1 = 120 running frames; the 300 paused ones add
// nothing.
TEST_F(FxParticleEffect, PlaysForItsDurationInGameTime) {
    auto* fx = Add<ParticleEffect>("ExplosionParticle");
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    Frames(60);
    Time::SetTimeScale(0);  // paused: the explosion hangs in the air
    Frames(300);
    EXPECT_TRUE(fx->isPlaying());
    Time::SetTimeScale(1);
    Frames(59);
    EXPECT_TRUE(fx->isPlaying());
    Frames(1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->playCount(), 1);
}

TEST_F(FxParticleEffect, PlayRestartsAndStopEnds) {
    auto* fx = Add<ParticleEffect>("HealParticle");
    fx->duration = 1;
    fx->Play();
    Frames(50);
    fx->Play();
    // A hundred frames since the first Play is past the one-second duration of 60 frames, so the
    // effect still plays only because the second Play started it over.
    Frames(50);
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->playCount(), 2);

    fx->loop = true;
    fx->Play();
    Frames(600);
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(FxParticleEffect, HiddenEffectDoesNotPlayAndPlayOnAwakeWaitsForActivation) {
    GameObject* car = Make("PlayerCar");
    car->SetActive(false);
    auto* hidden = Add<ParticleEffect>("PowerPickUp", car);
    // Play under an inactive parent is dropped and not even counted.
    hidden->Play();
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_EQ(hidden->playCount(), 0);

    GameObject* confetti = Make("Confetti", car);
    {
        Engine::BuildScope scope(engine);
        confetti->AddComponent<ParticleEffect>()->playOnAwake = true;
    }
    EXPECT_EQ(confetti->GetComponent<ParticleEffect>()->playCount(), 0);
    // Activation starts the effect at once, before any frame runs.
    car->SetActive(true);
    EXPECT_TRUE(confetti->GetComponent<ParticleEffect>()->isPlaying());
}

}  // namespace
}  // namespace ry
