// The battle's waits count game time: each stands still while the game is paused (time scale
// 0) and stretches in slow motion. Each timing is checked just before and just after its end
// at full speed, after a long pause, and at half speed, so that a wait switched to real time
// fails here.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/JumpManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "progress/Keys.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// Three frames of slack at full speed on each side of the end.
constexpr double kMargin = 0.05;

struct Timing {
    const char* name;
    double seconds;  // of game time from the start to the end
    // Starts the timing in a battle in play; returns when its clock has started.
    std::function<void(TestWorld&, BattleScene&)> start;
    std::function<bool(BattleScene&)> ended;
};

// The jump zone: the jump is shown in the cinematic view.
void Jump(TestWorld& w, BattleScene& b) {
    b.playerCar().AddComponent<BoxCollider>();
    GameObject* ramp = w.engine.CreateGameObject("JumpZone");
    ramp->AddComponent<BoxCollider>()->isTrigger = true;
    ramp->AddComponent<JumpManager>();
    DeliverTriggerEnter(*ramp->GetComponent<Collider>(), *b.playerCar().GetComponent<Collider>());
    ASSERT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
}

// The win sequence up to the frame its banner appears, 1.5 s in.
void WinUntilTheBanner(TestWorld& w, BattleScene& b) {
    b.ui->LevelCompleted();
    for (int frame = 0; frame < 600 && !b.victory->activeSelf(); ++frame) w.Frames(1);
    ASSERT_TRUE(b.victory->activeSelf());
}

const Timing kTimings[] = {
    {"PowerPickUp", 10.0, [](TestWorld&, BattleScene& b) { b.playerHealth().PlayerPickedPower(); },
     [](BattleScene& b) { return !b.playerHealth().hasPowerPick; }},
    {"LossHidesTheHud", 0.75, [](TestWorld&, BattleScene& b) { b.ui->LevelFailed(); },
     [](BattleScene& b) { return !b.hud->activeSelf(); }},
    {"LossShowsItsPanel", 2.75, [](TestWorld&, BattleScene& b) { b.ui->LevelFailed(); },
     [](BattleScene& b) { return b.failPanel->activeSelf(); }},
    {"WinBanner", 3.5, WinUntilTheBanner, [](BattleScene& b) { return !b.victory->activeSelf(); }},
    {"JumpCameraReset", 4.0, Jump,
     [](BattleScene& b) { return b.camera->cameraMode == CameraMode::ThirdPerson; }},
};

enum class Clock { FullSpeed, AfterAPause, HalfSpeed };

struct Case {
    Timing timing;
    Clock clock;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.timing.name << " clock " << static_cast<int>(c.clock);
}

class BattleTimingTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        w.store.SetInt(keys::menuStart, 1);  // straight into play
        b = BuildBattle(w.engine);
        w.Frames(1);
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    // Runs real time for `game` seconds of game time at the current time scale.
    void Elapse(double game) { w.Wait(game / Time::timeScale()); }

    TestWorld w;
    BattleScene b;
};

TEST_P(BattleTimingTest, EndsAfterItsGameTime) {
    const Timing& t = GetParam().timing;
    t.start(w, b);
    if (HasFatalFailure()) return;
    switch (GetParam().clock) {
        case Clock::FullSpeed:
            break;
        case Clock::AfterAPause:
            // The pause button's time scale; the panels it shows are beside the point here.
            Time::SetTimeScale(0);
            w.Wait(30.0);
            EXPECT_FALSE(t.ended(b)) << "ended during a pause";
            Time::SetTimeScale(1);
            break;
        case Clock::HalfSpeed:
            Time::SetTimeScale(0.5f);
            break;
    }
    Elapse(t.seconds - kMargin);
    EXPECT_FALSE(t.ended(b)) << "ended before " << t.seconds << " s of game time";
    Elapse(2 * kMargin);
    EXPECT_TRUE(t.ended(b)) << "still running after " << t.seconds << " s of game time";
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Timing& t : kTimings)
        for (Clock c : {Clock::FullSpeed, Clock::AfterAPause, Clock::HalfSpeed})
            cases.push_back({t, c});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const kClocks[] = {"FullSpeed", "AfterAPause", "HalfSpeed"};
    return std::string(info.param.timing.name) + "_" + kClocks[static_cast<int>(info.param.clock)];
}

INSTANTIATE_TEST_SUITE_P(Battle, BattleTimingTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace ry::test
