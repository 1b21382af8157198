// Routines: their waits in scaled and real time, the frame they resume in, and how they end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace ry::enginetest {
namespace {

using Frames_ = std::vector<long>;

// A set of routines, each showing one way to wait, finish or fail. Those that hold a Guard are
// counted in Runner::framesEnded when their coroutine frame goes away; NextFrames and Body hold
// none and do not appear in that count.
class Waiter : public Runner {
public:
    // Stays -1 until a wait is over, so a test can tell "still waiting" from a frame number.
    long resumedAt = -1;
    Frames_ ticks;
    bool bodyRan = false;

    Routine Scaled(float seconds) {
        // A local lives in the coroutine frame, so it is destroyed both when the body finishes and
        // when the engine drops the frame while it is suspended.
        Guard guard{this};
        co_await WaitForSeconds{seconds};
        resumedAt = Time::frameCount();
    }
    Routine Realtime(float seconds) {
        Guard guard{this};
        co_await WaitForSecondsRealtime{seconds};
        resumedAt = Time::frameCount();
    }
    Routine NextFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            ticks.push_back(Time::frameCount());
        }
    }
    // Has no wait, so starting it runs it to its end; bodyRan then tells whether the start was
    // accepted.
    Routine Body() {
        bodyRan = true;
        co_return;
    }
    Routine ThrowAtOnce() {
        Guard guard{this};
        throw std::runtime_error("broken at once");
        // Never reached, but needed: without a co_ keyword this would be an ordinary function, and
        // the exception would leave the call that creates the routine instead of its body.
        co_return;
    }
    Routine ThrowLater() {
        Guard guard{this};
        co_await NextFrame{};
        throw std::runtime_error("broken later");
    }
    // Ends its own run in the middle, then tries to wait again.
    Routine EndItself(int how) {
        Guard guard{this};
        co_await NextFrame{};
        Note("before");
        if (how == 0) gameObject().SetActive(false);
        // Destroys the component while its own routine is executing. The coroutine frame has to
        // outlast the current step, and nothing after this line may touch a member; Note does not.
        if (how == 1) gameObject().engine().DestroyImmediate(&gameObject());
        if (how == 2) gameObject().engine().Destroy(&gameObject());
        if (how == 3) StopAllCoroutines();
        Note("after");
        // The step ends here. However the run was ended, the engine must not resume it past this
        // wait.
        co_await NextFrame{};
        Note("resumed again");
    }
};

class EngineRoutine : public EngineTest {
protected:
    Waiter* MakeWaiter(const std::string& name = "w", GameObject* parent = nullptr) {
        return engine.CreateGameObject(name, parent)->AddComponent<Waiter>();
    }
};

// --- waits -------------------------------------------------------------------------------------

struct WaitCase {
    const char* name;
    bool realtime;
    float seconds;
    float timeScale;
    long resumeFrame;  // -1: not within the run
};

class RoutineWaits : public EngineRoutine, public ::testing::WithParamInterface<WaitCase> {};

// Scaled waits count game time, real-time waits ignore the time scale. At double speed 0.5 seconds
// of game time pass in 0.25 real seconds, which is 15 frames; at scale 0 a scaled wait never
// advances.
TEST_P(RoutineWaits, ResumesOnTheFirstFrameThatReachesTheWait) {
    const WaitCase& c = GetParam();
    Waiter* w = MakeWaiter();
    Time::SetTimeScale(c.timeScale);
    w->StartCoroutine(c.realtime ? w->Realtime(c.seconds) : w->Scaled(c.seconds));
    Frames(300);
    EXPECT_EQ(w->resumedAt, c.resumeFrame);
    // A finished routine has given up its frame once. In the paused case it is still suspended
    // after 300 frames, so the count stays at 0.
    EXPECT_EQ(Runner::framesEnded, c.resumeFrame < 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    TimeScales, RoutineWaits,
    ::testing::Values(WaitCase{"ScaledAtFullSpeed", false, 1.0f, 1.0f, 60},
                      WaitCase{"ScaledAtHalfSpeedTakesTwiceAsLong", false, 1.0f, 0.5f, 120},
                      WaitCase{"ScaledAtDoubleSpeed", false, 0.5f, 2.0f, 15},
                      WaitCase{"ScaledNeverEndsWhilePaused", false, 1.0f, 0.0f, -1},
                      WaitCase{"RealtimeAtFullSpeed", true, 1.0f, 1.0f, 60},
                      WaitCase{"RealtimeAtHalfSpeed", true, 1.0f, 0.5f, 60},
                      WaitCase{"RealtimeEndsWhilePaused", true, 1.0f, 0.0f, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait of 0.5 seconds takes 30 running frames: 15 before the pause and 15 after it. The 100
// paused frames add nothing, so it resumes in frame 15 + 100 + 15 = 130.
TEST_F(EngineRoutine, APauseHoldsAScaledWaitUntilTimeRunsAgain) {
    Waiter* w = MakeWaiter();
    w->StartCoroutine(w->Scaled(0.5f));
    Frames(15);
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(w->resumedAt, -1);
    Time::SetTimeScale(1);
    // One frame short of the due time, to catch a resume that comes early.
    Frames(14);
    EXPECT_EQ(w->resumedAt, -1);
    Frames(1);
    EXPECT_EQ(w->resumedAt, 130);
}

// A routine waiting for the next frame resumes in the next frame's routine pass, wherever in
// the frame it was started; never later in the frame it started in.
struct NextFrameCase {
    const char* from;
    long startFrame;  // the frame the routine starts in; 0 = before the first frame
};

class NextFrameStart : public EngineRoutine, public ::testing::WithParamInterface<NextFrameCase> {};

TEST_P(NextFrameStart, ResumesInEachFollowingFrame) {
    const std::string from = GetParam().from;
    Probe* p = Make("p");
    Waiter* w = p->gameObject().AddComponent<Waiter>();
    auto start = [w](Probe&) {
        // The FixedUpdate, Update and LateUpdate hooks are called again in later frames; the frame
        // check keeps the routine from being started a second time.
        if (w->ticks.empty() && Time::frameCount() == 1) w->StartCoroutine(w->NextFrames(3));
    };
    if (from == "between frames")
        w->StartCoroutine(w->NextFrames(3));
    else if (from == "input")
        engine.QueueInput([w] { w->StartCoroutine(w->NextFrames(3)); });
    else if (from == "Start")
        p->onStart = start;
    else if (from == "FixedUpdate")
        p->onFixedUpdate = start;
    else if (from == "Update")
        p->onUpdate = start;
    else if (from == "LateUpdate")
        p->onLateUpdate = start;
    // Frames of 0.02 give a fixed step in the first frame, which the FixedUpdate case needs. Six
    // of them leave room after the third tick, where a surplus resume would show.
    Frames(6, 0.02);
    const long s = GetParam().startFrame;
    // A start in frame 1 must give 2, 3 and 4, even from input or Update, which come before that
    // same frame's routine pass.
    EXPECT_EQ(w->ticks, (Frames_{s + 1, s + 2, s + 3}));
}

INSTANTIATE_TEST_SUITE_P(Phases, NextFrameStart,
                         ::testing::Values(NextFrameCase{"between frames", 0},
                                           NextFrameCase{"input", 1}, NextFrameCase{"Start", 1},
                                           NextFrameCase{"FixedUpdate", 1},
                                           NextFrameCase{"Update", 1},
                                           NextFrameCase{"LateUpdate", 1}),
                         [](const auto& info) {
                             // Test names may not contain spaces, so the one in "between frames"
                             // is removed.
                             std::string n = info.param.from;
                             std::erase(n, ' ');
                             return n;
                         });

// --- how routines end -------------------------------------------------------------------------

enum class Ending {
    Deactivate,
    // Switched off and on with no frame between, so an engine that checks only at the next resume
    // whether the object is active would wrongly carry on.
    DeactivateAndReactivate,
    DeactivateParent,
    Destroy,
    DestroyImmediate,
    DestroyParent,
    DestroyComponent,
    StopAllCoroutines,
    SceneUnload
};

struct EndingCase {
    const char* name;
    Ending how;
    int resumesAfter;  // resumes still due: a Destroy takes effect at the end of the next frame
};

class RoutineEnding : public EngineRoutine, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RoutineEnding, TheRoutineIsNeverResumedAndItsFrameIsDestroyed) {
    const EndingCase& c = GetParam();
    // The holder belongs to scene A and the waiter hangs under it, so loading scene B ends the
    // routine by unloading its scene.
    engine.RegisterScene(0, "A", [](Engine& e) { e.CreateGameObject("holder"); });
    engine.RegisterScene(1, "B", [](Engine&) {});
    engine.LoadSceneNow(0);
    GameObject* holder = engine.Find("holder");
    Waiter* w = MakeWaiter("w", holder);
    // Turns false once the waiter is destroyed; the later checks ask it before they use the raw
    // pointer.
    Ref<Waiter> ref(w);
    w->StartCoroutine(w->EveryFrame());
    Frames(2);
    // Fixes the starting point: the routine is running and has been resumed once in each of the
    // two frames.
    ASSERT_EQ(w->resumed, 2);

    switch (c.how) {
        case Ending::Deactivate:
            w->gameObject().SetActive(false);
            break;
        case Ending::DeactivateAndReactivate:
            w->gameObject().SetActive(false);
            w->gameObject().SetActive(true);
            break;
        case Ending::DeactivateParent:
            holder->SetActive(false);
            break;
        case Ending::Destroy:
            engine.Destroy(&w->gameObject());
            break;
        case Ending::DestroyImmediate:
            engine.DestroyImmediate(&w->gameObject());
            break;
        case Ending::DestroyParent:
            engine.Destroy(holder);
            break;
        case Ending::DestroyComponent:
            // Destroys the component alone; its object stays and the routine must still end.
            engine.Destroy(w);
            break;
        case Ending::StopAllCoroutines:
            w->StopAllCoroutines();
            break;
        case Ending::SceneUnload:
            engine.LoadScene(1);
            break;
    }
    int resumedBefore = w->resumed;
    Frames(1);
    if (ref) {
        EXPECT_EQ(w->resumed, resumedBefore + c.resumesAfter);
    }
    // Exactly one: zero would mean a leaked coroutine frame, two a frame destroyed twice.
    EXPECT_EQ(Runner::framesEnded, 1);
    EXPECT_EQ(engine.routineCount(), 0u);

    // Coming back does not bring the routine back.
    if (ref) {
        // Undoes both kinds of deactivation, on the object and on its parent, and then gives the
        // routine five frames in which it must not move.
        w->gameObject().SetActive(true);
        holder->SetActive(true);
        Frames(5);
        EXPECT_EQ(w->resumed, resumedBefore + c.resumesAfter);
        EXPECT_TRUE(w->unwound);
    }
    EXPECT_EQ(Runner::framesEnded, 1);
    EXPECT_EQ(engine.errorCount(), 0);
}

// The endings with a 1 are carried out at the end of a frame, after one more routine pass; those
// with a 0 take effect within the call.
INSTANTIATE_TEST_SUITE_P(
    Endings, RoutineEnding,
    ::testing::Values(EndingCase{"Deactivate", Ending::Deactivate, 0},
                      EndingCase{"DeactivateAndReactivate", Ending::DeactivateAndReactivate, 0},
                      EndingCase{"DeactivateParent", Ending::DeactivateParent, 0},
                      EndingCase{"Destroy", Ending::Destroy, 1},
                      EndingCase{"DestroyImmediate", Ending::DestroyImmediate, 0},
                      EndingCase{"DestroyParent", Ending::DestroyParent, 1},
                      EndingCase{"DestroyComponent", Ending::DestroyComponent, 1},
                      EndingCase{"StopAllCoroutines", Ending::StopAllCoroutines, 0},
                      EndingCase{"SceneUnload", Ending::SceneUnload, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class RoutineEndsItself : public EngineRoutine,
                          public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// The routine ends its own run in frame 1. "after" must still be noted, as code already running is
// not cut off, while "resumed again" must never appear.
TEST_P(RoutineEndsItself, TheRestOfTheStepRunsThenItIsNeverResumed) {
    Probe* p = Make("p");
    Waiter* w = p->gameObject().AddComponent<Waiter>();
    Ref<Waiter> ref(w);
    w->StartCoroutine(w->EndItself(GetParam().second));
    Frames(3);
    // Where the component survived, its object is activated again to show that the stopped routine
    // does not come back with it.
    if (ref) {
        w->gameObject().SetActive(true);
        Frames(3);
    }
    EXPECT_EQ(Count("before"), 1);
    EXPECT_EQ(Count("after"), 1);
    EXPECT_EQ(Count("resumed again"), 0);
    EXPECT_EQ(Runner::framesEnded, 1);
    // The probe shares the waiter's object, so its journal confirms that the deactivation from
    // inside the routine really happened.
    if (GetParam().second == 0) {
        EXPECT_EQ(Count("p.OnDisable"), 1);
    }
    EXPECT_EQ(engine.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineEndsItself,
                         ::testing::Values(std::pair{"SetActiveFalse", 0},
                                           std::pair{"DestroyImmediate", 1},
                                           std::pair{"Destroy", 2},
                                           std::pair{"StopAllCoroutines", 3}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(EngineRoutine, ARoutineOnAnInactiveObjectIsRefused) {
    GameObject* parent = engine.CreateGameObject("parent");
    Waiter* w = MakeWaiter("w", parent);
    // Leaves the waiter's own flag set; being inactive through the parent is enough for a refusal.
    parent->SetActive(false);
    w->StartCoroutine(w->Body());
    // Calling Body() merely creates the routine. Its first line runs when the engine starts it, so
    // a refused start leaves no trace but the error count.
    EXPECT_FALSE(w->bodyRan);
    EXPECT_EQ(engine.errorCount(), 1);
    EXPECT_EQ(engine.routineCount(), 0u);
    parent->SetActive(true);
    Frames(2);
    // Refused means dropped, not postponed until the object becomes active.
    EXPECT_FALSE(w->bodyRan);

    // A disabled component on an active object may still run routines.
    w->SetEnabled(false);
    w->StartCoroutine(w->Body());
    EXPECT_TRUE(w->bodyRan);
}

TEST_F(EngineRoutine, StopAllCoroutinesStopsOnlyThatComponentsRoutines) {
    Waiter* a = MakeWaiter("o");
    // On the same object as a, so a stop that worked by object rather than by component would end
    // this one's routine too.
    Waiter* b = a->gameObject().AddComponent<Waiter>();
    a->StartCoroutine(a->EveryFrame());
    a->StartCoroutine(a->NextFrames(10));
    b->StartCoroutine(b->EveryFrame());
    Frames(2);
    a->StopAllCoroutines();
    Frames(3);
    EXPECT_EQ(a->resumed, 2);
    EXPECT_EQ(a->ticks.size(), 2u);
    EXPECT_EQ(b->resumed, 5);
    // Two routines of a were stopped, but only EveryFrame is counted, as NextFrames holds no
    // Guard.
    EXPECT_EQ(Runner::framesEnded, 1);
    EXPECT_EQ(engine.routineCount(), 1u);
}

TEST_F(EngineRoutine, AThrowingRoutineIsReportedAndTheEngineGoesOn) {
    Probe* p = Make("p");
    Waiter* w = p->gameObject().AddComponent<Waiter>();
    Waiter* healthy = MakeWaiter("healthy");
    healthy->StartCoroutine(healthy->EveryFrame());
    // Removes earlier events so that the two errors are the only ones left to drain.
    engine.events().Clear();

    w->StartCoroutine(w->ThrowAtOnce());
    // The exception came before the first wait, thus inside StartCoroutine, which reports it
    // instead of passing it on to the caller.
    EXPECT_EQ(engine.errorCount(), 1);
    w->StartCoroutine(w->ThrowLater());
    // Still one: ThrowLater has only reached its wait and fails when it is resumed in the next
    // frame.
    EXPECT_EQ(engine.errorCount(), 1);
    Frames(3);
    EXPECT_EQ(engine.errorCount(), 2);
    EXPECT_EQ(healthy->resumed, 3);
    EXPECT_EQ(Count("p.Update"), 3);
    // Both failed routines were unwound; the healthy one is still suspended and not counted.
    EXPECT_EQ(Runner::framesEnded, 2);

    auto events = engine.events().Drain();
    // Stops the test on a wrong count, since the lines below index both events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "error");
    EXPECT_EQ(events[0]["object"], "p");
    EXPECT_EQ(events[1]["message"], "broken later");
}

TEST_F(EngineRoutine, RoutinesStartedByARoutineRunToTheirFirstWaitAtOnce) {
    class Chain : public Waiter {
    public:
        Routine Outer() {
            co_await NextFrame{};
            // Returns once the inner routine reaches its first wait, so no tick has been logged
            // and the note reads 0.
            StartCoroutine(NextFrames(2));
            Note("outer started inner at " + std::to_string(ticks.size()));
        }
    };
    auto* c = engine.CreateGameObject("c")->AddComponent<Chain>();
    c->StartCoroutine(c->Outer());
    Frames(4);
    EXPECT_EQ(Count("outer started inner at 0"), 1);
    // The inner routine starts during the routine pass of frame 1 and must not be picked up by
    // that same pass: its ticks fall in frames 2 and 3.
    EXPECT_EQ(c->ticks, (Frames_{2, 3}));
}

}  // namespace
}  // namespace ry::enginetest
