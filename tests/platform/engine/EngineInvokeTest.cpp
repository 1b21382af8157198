// Delayed invocation by name: when it fires in game time, repeating, cancelling, and names
// that do not exist.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace ry::enginetest {
namespace {

using Frames_ = std::vector<long>;

// Registers its two operations in the constructor, so both names are known before a test can arm
// them. Each run logs its frame number, and the tests compare those logs with frames worked out by
// hand.
class Clock : public Component {
public:
    Frames_ fired, other;
    // Optional hook, called after the frame is logged, so inside it fired.size() already counts
    // the current run.
    std::function<void(Clock&)> onFire;
    Clock() {
        RegisterInvokable("Fire", [this] {
            fired.push_back(Time::frameCount());
            if (onFire) onFire(*this);
        });
        RegisterInvokable("Other", [this] { other.push_back(Time::frameCount()); });
    }
};

class EngineInvoke : public EngineTest {
protected:
    // Member initialisers run after the base class is constructed, so engine is ready here and
    // each test starts with a fresh clock.
    Clock* clock = engine.CreateGameObject("clock")->AddComponent<Clock>();
};

struct InvokeCase {
    const char* name;
    float first;
    float rate;  // < 0: a plain Invoke
    float timeScale;
    Frames_ frames;  // frames it fires in, of the first 200
};

class InvokeTiming : public EngineInvoke, public ::testing::WithParamInterface<InvokeCase> {};

// The frames advance by a sixtieth of a second, so a delay of 0.5 is due in frame 30 at full
// speed, and in frame 60 at half speed, where each frame adds only half as much game time.
TEST_P(InvokeTiming, FiresInTheFramesItsGameTimeComesDue) {
    const InvokeCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    // The negative rate is a marker in the table and is not passed to the engine; a rate of zero
    // does go to InvokeRepeating.
    if (c.rate < 0)
        clock->Invoke("Fire", c.first);
    else
        EXPECT_TRUE(clock->InvokeRepeating("Fire", c.first, c.rate));
    Frames(200);
    EXPECT_EQ(clock->fired, c.frames);
    // Still pending if it repeats or has not fired yet. A paused one-shot stays armed, while the
    // rate of zero counts as finished after its single run.
    EXPECT_EQ(clock->IsInvoking("Fire"), c.rate > 0 || c.frames.empty());
}

// Later runs are counted from the due time, not from the frame of the last run: RepeatingFromNow
// fires in frame 1 because nothing fires before a frame runs, yet its next run is in frame 60, not
// 61. Repeating starts at 0.25 * 60 = 15 and adds 30 each time, up to 195.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvokeTiming,
    ::testing::Values(InvokeCase{"HalfASecond", 0.5f, -1, 1.0f, {30}},
                      InvokeCase{"HalfASecondAtHalfSpeed", 0.5f, -1, 0.5f, {60}},
                      InvokeCase{"StoppedWhilePaused", 0.5f, -1, 0.0f, {}},
                      InvokeCase{"NoDelayFiresInTheNextFrame", 0.0f, -1, 1.0f, {1}},
                      InvokeCase{"Repeating", 0.25f, 0.5f, 1.0f, {15, 45, 75, 105, 135, 165, 195}},
                      InvokeCase{"RepeatingAtHalfSpeed", 0.25f, 0.5f, 0.5f, {30, 90, 150}},
                      InvokeCase{"RepeatingFromNow", 0.0f, 1.0f, 1.0f, {1, 60, 120, 180}},
                      InvokeCase{"RepeatingPaused", 0.25f, 0.5f, 0.0f, {}},
                      InvokeCase{"RateZeroRunsOnce", 0.1f, 0.0f, 1.0f, {6}}),
    [](const auto& info) { return std::string(info.param.name); });

// Refusal is a false return with nothing left armed; the 60 frames run well past the 0.1 seconds
// at which a first run would have come.
TEST_F(EngineInvoke, ANegativeRateIsRefused) {
    EXPECT_FALSE(clock->InvokeRepeating("Fire", 0.1f, -0.5f));
    EXPECT_FALSE(clock->IsInvoking("Fire"));
    Frames(60);
    EXPECT_TRUE(clock->fired.empty());
}

TEST_F(EngineInvoke, CancelByNameStopsOnlyThatNameAndCancelWithoutOneStopsAll) {
    clock->InvokeRepeating("Fire", 0.1f, 0.1f);
    clock->InvokeRepeating("Other", 0.1f, 0.1f);
    // A second entry under the same name, due in frame 30. Cancelling by name has to remove it
    // together with the repeating one, or fired would gain an entry later.
    clock->Invoke("Fire", 0.5f);
    EXPECT_TRUE(clock->IsInvoking("Fire"));
    Frames(6);
    clock->CancelInvoke("Fire");
    EXPECT_FALSE(clock->IsInvoking("Fire"));
    EXPECT_TRUE(clock->IsInvoking("Other"));
    Frames(60);
    EXPECT_EQ(clock->fired, Frames_{6});
    // Other ran in frames 6, 12 and so on up to 66, which makes 11 runs in the 66 frames so far.
    EXPECT_EQ(clock->other.size(), 11u);

    // Arms Fire again so that the cancel without a name has two different names to clear.
    clock->Invoke("Fire", 0.1f);
    clock->CancelInvoke();
    EXPECT_FALSE(clock->IsInvoking("Fire"));
    EXPECT_FALSE(clock->IsInvoking("Other"));
    Frames(60);
    EXPECT_EQ(clock->fired, Frames_{6});
    EXPECT_EQ(clock->other.size(), 11u);
}

TEST_F(EngineInvoke, TheOperationMayCancelOrRearmItself) {
    // Cancels from inside the third run, so the engine must cope with its list of pending calls
    // changing while it carries one of them out. The runs fall due at 0, 0.1 and 0.2 seconds,
    // hence frames 1, 6 and 12.
    clock->onFire = [](Clock& c) {
        if (c.fired.size() == 3) c.CancelInvoke("Fire");
    };
    clock->InvokeRepeating("Fire", 0.0f, 0.1f);
    Frames(120);
    EXPECT_EQ(clock->fired, (Frames_{1, 6, 12}));

    // A one-shot that schedules its own next run, as spawners do.
    clock->fired.clear();
    // Counting restarts because fired was cleared. Runs one and two rearm and the third does not:
    // from frame 120, steps of 30 frames give 150, 180 and 210.
    clock->onFire = [](Clock& c) {
        if (c.fired.size() < 3) c.Invoke("Fire", 0.5f);
    };
    clock->Invoke("Fire", 0.5f);
    Frames(200);
    EXPECT_EQ(clock->fired, (Frames_{150, 180, 210}));
}

TEST_F(EngineInvoke, InvocationsEndWithTheirObject) {
    // Kept outside the clock, whose own log goes away with the destroyed object before the check
    // below.
    Frames_ seen;
    clock->onFire = [&seen](Clock&) { seen.push_back(Time::frameCount()); };
    // The period is shorter than a frame, so three frames span about five periods. The expected
    // log still holds one run per frame: missed periods are not made up.
    clock->InvokeRepeating("Fire", 0.0f, 0.01f);  // due every frame
    Frames(2);
    engine.Destroy(&clock->gameObject());
    Frames(1);  // still fires in the frame of the Destroy
    Frames(60);
    EXPECT_EQ(seen, (Frames_{1, 2, 3}));
    EXPECT_EQ(engine.errorCount(), 0);
}

// A misspelt name is a programming error: it throws at the call that named it.
class UnknownName : public EngineInvoke,
                    public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// The exception must come out of the call itself, as no frame is run here.
TEST_P(UnknownName, ThrowsLogicErrorAtTheCall) {
    auto call = [this](int which) {
        switch (which) {
            case 0:
                clock->Invoke("Fier", 1);
                break;
            case 1:
                clock->InvokeRepeating("Fier", 1, 1);
                break;
            case 2:
                // Combines both errors: the unknown name must throw rather than be hidden by the
                // false that a negative rate returns.
                clock->InvokeRepeating("Fier", 1, -1);
                break;
            case 3:
                clock->CancelInvoke("Fier");
                break;
            case 4:
                (void)clock->IsInvoking("Fier");
                break;
        }
    };
    EXPECT_THROW(call(GetParam().second), std::logic_error);
    EXPECT_FALSE(clock->IsInvoking(""));
}

// The numbers are the case labels of the switch in the test and must be kept in step with it.
INSTANTIATE_TEST_SUITE_P(Calls, UnknownName,
                         ::testing::Values(std::pair{"Invoke", 0}, std::pair{"InvokeRepeating", 1},
                                           std::pair{"InvokeRepeatingNegative", 2},
                                           std::pair{"CancelInvoke", 3},
                                           std::pair{"IsInvoking", 4}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace ry::enginetest
