// Awake, OnEnable, Start, OnDisable and the order of one frame's phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "support/FixedStepHook.h"

namespace ry::enginetest {
namespace {

using Strings = std::vector<std::string>;

// Adds nothing to the base fixture but a suite name and a parent for the parameterised suite
// below. The tests work by comparing the journal, in which each probe writes its name and the
// callback that ran, so both the order and the absence of calls can be checked.
class EngineLifecycle : public EngineTest {};

TEST_F(EngineLifecycle, AwakeAndOnEnableRunWhenAddedToAnActiveObject) {
    Make("a");
    // Both ran inside Make, before any frame. Start waits for the frame, where it comes just
    // before the first Update.
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
    Frames(1);
    // FixedUpdate is missing because a single default frame is shorter than the fixed step of
    // 0.02.
    EXPECT_EQ(Only("a."),
              (Strings{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnGUI"}));
}

TEST_F(EngineLifecycle, AwakeWaitsUntilAnObjectCreatedInactiveIsFirstActivated) {
    GameObject* holder = engine.CreateGameObject("holder");
    // Must come before the probe is added, or its Awake would run at once. The probe's own object
    // is never switched off; the inactive parent is enough to hold it back.
    holder->SetActive(false);
    Probe* a = Make("a", holder);
    EXPECT_FALSE(a->gameObject().activeInHierarchy());
    Frames(3);
    EXPECT_TRUE(Journal().empty());

    holder->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Only("a.Start"), Strings{"a.Start"});
}

TEST_F(EngineLifecycle, AwakeRunsOnceAndStartOnceAcrossReactivation) {
    Probe* a = Make("a");
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        a->gameObject().SetActive(false);
        Frames(1);
        a->gameObject().SetActive(true);
        Frames(1);
    }
    EXPECT_EQ(Count("a.Awake"), 1);
    EXPECT_EQ(Count("a.Start"), 1);
    // Four is the first activation plus the three rounds; OnDisable has only the three.
    EXPECT_EQ(Count("a.OnEnable"), 4);
    EXPECT_EQ(Count("a.OnDisable"), 3);
    // One Update in the frame before the loop and one after each of the three reactivations.
    EXPECT_EQ(Count("a.Update"), 4);  // none in the frames it spent inactive
}

// Where an object is activated decides whether its Start, and so its first Update, still runs
// in that frame: activation before the Update pass does (a battle controller activating its
// level in Start), activation from inside or after the Update pass waits for the next frame.
struct ActivationCase {
    const char* from;
    int firstUpdateFrame;  // 1 = the frame of the activation
};

class StartOnActivation : public EngineLifecycle,
                          public ::testing::WithParamInterface<ActivationCase> {};

// Activates a dormant level from a chosen phase of one frame, runs a second frame, and tells from
// the number of Updates whether the first frame still included it.
TEST_P(StartOnActivation, StartRunsBeforeTheFirstUpdateOfTheActivatedObject) {
    const std::string from = GetParam().from;
    GameObject* level = engine.CreateGameObject("level");
    // Switched off before the probe is added, so that Awake, OnEnable and Start are all still to
    // come when the activation happens.
    level->SetActive(false);
    level->AddComponent<Probe>("level");
    Probe* controller = Make("ctl");
    // Without this frame the controller's own Start would fall into the measured frame.
    Frames(1);  // the controller has started; nothing below has run yet
    Journal().clear();

    auto activate = [level](Probe&) { level->SetActive(true); };
    if (from == "input")
        engine.QueueInput([level] { level->SetActive(true); });
    else if (from == "Start")
        Make("late")->onStart = activate;
    else if (from == "StartChain") {
        // late's Start activates mid, whose Start activates the level: still all this frame.
        GameObject* mid = engine.CreateGameObject("mid");
        // Inactive before its probe is added, so mid's Start cannot run until late's Start
        // activates it, which makes the chain two links long.
        mid->SetActive(false);
        mid->AddComponent<Probe>("mid")->onStart = activate;
        Make("late")->onStart = [mid](Probe&) { mid->SetActive(true); };
    } else if (from == "FixedUpdate")
        controller->onFixedUpdate = activate;
    else if (from == "Update")
        controller->onUpdate = activate;
    else if (from == "LateUpdate")
        controller->onLateUpdate = activate;

    // Long enough for a fixed step; with a default frame the FixedUpdate hook would not have been
    // called.
    engine.Frame(0.02);  // one fixed step
    // The second frame only lets a late activation catch up, so the hooks must not act again. The
    // onStart hooks need no clearing, as Start runs once.
    controller->onFixedUpdate = controller->onUpdate = controller->onLateUpdate = nullptr;
    engine.Frame(0.02);

    auto seen = Only("level.");
    // An assertion that stops the test, because the next lines index the first three entries.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ((Strings{seen[0], seen[1], seen[2]}),
              (Strings{"level.Awake", "level.OnEnable", "level.Start"}));
    EXPECT_EQ(Count("level.Start"), 1);
    // Two frames were run: an activation in time for the first Update pass gives two Updates, a
    // later one gives one.
    EXPECT_EQ(Count("level.Update"), GetParam().firstUpdateFrame == 1 ? 2 : 1);
}

// FixedUpdate belongs with the early phases because it precedes the Update pass. Update itself
// does not: the pass is already running when its hook activates the level.
INSTANTIATE_TEST_SUITE_P(Phases, StartOnActivation,
                         ::testing::Values(ActivationCase{"input", 1}, ActivationCase{"Start", 1},
                                           ActivationCase{"StartChain", 1},
                                           ActivationCase{"FixedUpdate", 1},
                                           ActivationCase{"Update", 2},
                                           ActivationCase{"LateUpdate", 2}),
                         [](const auto& info) { return std::string(info.param.from); });

TEST_F(EngineLifecycle, ActivationThroughAParentReachesOnlyChildrenThatAreActiveThemselves) {
    Probe* root = Make("root");
    Probe* child = Make("child", &root->gameObject());
    Probe* off = Make("off", &root->gameObject());
    Probe* grandchild = Make("grand", &child->gameObject());
    // Clears the object's own flag, which a change to the parent must neither override nor report
    // again.
    off->gameObject().SetActive(false);
    Frames(1);
    Journal().clear();

    root->gameObject().SetActive(false);
    EXPECT_EQ(Count("root.OnDisable"), 1);
    EXPECT_EQ(Count("child.OnDisable"), 1);
    EXPECT_EQ(Count("grand.OnDisable"), 1);
    // It had been disabled already, so losing its parent as well is no new transition and gives no
    // second callback.
    EXPECT_EQ(Count("off.OnDisable"), 0);
    EXPECT_FALSE(grandchild->gameObject().activeInHierarchy());
    // Deactivating an ancestor leaves the own flag alone; that flag is what lets the object come
    // back with its ancestor.
    EXPECT_TRUE(grandchild->gameObject().activeSelf());

    Journal().clear();
    root->gameObject().SetActive(true);
    EXPECT_EQ(Count("root.OnEnable"), 1);
    EXPECT_EQ(Count("child.OnEnable"), 1);
    EXPECT_EQ(Count("grand.OnEnable"), 1);
    EXPECT_TRUE(Only("off.").empty());
    EXPECT_FALSE(off->gameObject().activeInHierarchy());

    // Moving an active object under an inactive parent is a deactivation too.
    root->gameObject().SetActive(false);
    Probe* loose = Make("loose");
    Journal().clear();
    // The journal was cleared after loose became active, so the only entry must be its OnDisable:
    // the objects already inactive under root hear nothing of the move.
    loose->gameObject().SetParent(&root->gameObject());
    EXPECT_EQ(Journal(), Strings{"loose.OnDisable"});
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
}

TEST_F(EngineLifecycle, ADisabledComponentGetsNoFrameCallsAndStartsWhenEnabled) {
    Probe* a = Make("a");
    // Awake and OnEnable have already run inside Make, so disabling produces an OnDisable, but
    // Start is still owed and must wait until the component is enabled.
    a->SetEnabled(false);
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    Journal().clear();
    // Frames of 0.02 include a fixed step, so the empty journal rules out FixedUpdate as well as
    // the other calls.
    Frames(3, 0.02);
    EXPECT_TRUE(Journal().empty());

    a->SetEnabled(true);
    engine.Frame(0.02);
    // The owed Start comes first, ahead even of the FixedUpdate in the same frame.
    EXPECT_EQ(Journal(), (Strings{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                  "a.LateUpdate", "a.OnGUI"}));
    EXPECT_TRUE(a->isActiveAndEnabled());

    // Disabled again after its Start: quiet again, without a second Start when re-enabled.
    Journal().clear();
    a->SetEnabled(false);
    Frames(2, 0.02);
    EXPECT_EQ(Journal(), Strings{"a.OnDisable"});
    a->SetEnabled(true);
    engine.Frame(0.02);
    EXPECT_EQ(Count("a.Start"), 0);
    EXPECT_EQ(Count("a.Update"), 1);
}

// Awake follows the activation of the object, OnEnable and Start follow the component's own flag.
// With that flag off, activation gives Awake alone, and a further frame adds nothing.
TEST_F(EngineLifecycle, AComponentAddedToAnInactiveObjectAwakesEvenIfDisabledMeanwhile) {
    GameObject* o = engine.CreateGameObject("o");
    o->SetActive(false);
    Probe* a = o->AddComponent<Probe>("a");
    a->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(Journal(), Strings{"a.Awake"});
    Frames(1);
    EXPECT_EQ(Journal(), Strings{"a.Awake"});
}

// One frame with every phase present, in the documented order.
TEST_F(EngineLifecycle, AFrameRunsItsPhasesInOrder) {
    // Supplies the two phases that a probe does not log here: a routine resuming each frame and a
    // delayed call.
    class Ticker : public Component {
    public:
        Ticker() {
            RegisterInvokable("Tick", [] { Note("invoke"); });
        }
        Routine Loop() {
            // Never returns by itself; it waits before it notes anything, so starting it leaves no
            // entry and the first one belongs to the frame under test.
            for (;;) {
                co_await NextFrame{};
                Note("routine");
            }
        }
    };

    Probe* car = Make("car");
    car->gameObject().AddComponent<BoxCollider>();
    GameObject* gate = engine.CreateGameObject("gate");
    gate->AddComponent<BoxCollider>()->isTrigger = true;
    Probe* doomed = Make("doomed");
    auto* ticker = engine.CreateGameObject("ticker")->AddComponent<Ticker>();
    ticker->StartCoroutine(ticker->Loop());
    ticker->Invoke("Tick", 0);
    // Requested before the frame, to show that a pending destruction does not take the object out
    // of the frame's phases.
    engine.Destroy(&doomed->gameObject());

    Collider* gateCollider = gate->GetComponent<Collider>();
    Collider* carCollider = car->gameObject().GetComponent<Collider>();
    // Runs in each fixed step and delivers the contact by hand, so the order of physics and
    // trigger callbacks is tested without anything having to move or overlap.
    test::FixedStepHook physics(engine, [&](float) {
        Note("physics");
        DeliverTriggerEnter(*gateCollider, *carCollider);
    });
    engine.SetPresent([] { Note("present"); });
    engine.QueueInput([] { Note("input"); });
    // Drops the Awake and OnEnable entries of the setup, leaving just what the frame itself
    // produces.
    Journal().clear();

    engine.Frame(0.04);  // two fixed steps

    auto journal = Journal();
    // The doomed object's entries interleave with those of car, so they are taken out here and
    // checked on their own below. The rfind from position 0 is a test for the prefix.
    std::erase_if(journal, [](const std::string& e) { return e.rfind("doomed.", 0) == 0; });
    // The fixed block of FixedUpdate, physics and trigger repeats as a whole for each of the two
    // steps, before the single Update; routines resume ahead of delayed calls, and both come
    // before LateUpdate.
    EXPECT_EQ(journal, (Strings{"input", "car.Start", "car.FixedUpdate", "physics",
                                "car.OnTriggerEnter(gate)", "car.FixedUpdate", "physics",
                                "car.OnTriggerEnter(gate)", "car.Update", "routine", "invoke",
                                "car.LateUpdate", "car.OnGUI", "present"}));
    // The object destroyed before the frame still had all of it, then went at its end.
    EXPECT_EQ(Only("doomed."), (Strings{"doomed.Start", "doomed.FixedUpdate", "doomed.FixedUpdate",
                                        "doomed.Update", "doomed.LateUpdate", "doomed.OnGUI",
                                        "doomed.OnDisable", "doomed.OnDestroy"}));
    // The removal comes even after present, which the filtered lists above cannot show.
    EXPECT_EQ(Journal().back(), "doomed.OnDestroy");
}

// A frame of 0.08 at half speed is 0.04 of game time, enough for two fixed steps of 0.02. Inside a
// step deltaTime must read 0.02, then 0.04 again in Update, while the unscaled value ignores the
// time scale.
TEST_F(EngineLifecycle, DeltaTimeIsTheFixedStepInsideFixedUpdateAndTheFrameOutside) {
    Probe* a = Make("a");
    float inFixed = 0, inUpdate = 0;
    a->onFixedUpdate = [&](Probe&) { inFixed = Time::deltaTime(); };
    a->onUpdate = [&](Probe&) { inUpdate = Time::deltaTime(); };
    Time::SetTimeScale(0.5f);
    engine.Frame(0.08);
    EXPECT_FLOAT_EQ(inFixed, 0.02f);
    EXPECT_FLOAT_EQ(inUpdate, 0.04f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.08f);
}

// --- building: BuildScope and Instantiate ------------------------------------------------------

class Configured : public Component {
public:
    int speed = 0;
    GameObject* target = nullptr;
    // Starts at -1 so that an Awake that never ran can be told from one that ran before speed was
    // set and saw 0.
    int speedSeenInAwake = -1;
    bool targetSeenInAwake = false;
    // Copies what the fields hold at this moment, since by the time a test looks they are set
    // either way.
    void Awake() override {
        speedSeenInAwake = speed;
        targetSeenInAwake = target != nullptr;
        Note(name() + ".Awake");
    }
    void OnEnable() override { Note(name() + ".OnEnable"); }
};

// While a scope is open, Awake and OnEnable are held back even though the object is active; they
// run when the outermost scope closes.
TEST_F(EngineLifecycle, ABuildScopeRunsAwakeOnlyAfterTheAuthorWiredTheFields) {
    Configured* c = nullptr;
    {
        Engine::BuildScope scope(engine);
        GameObject* a = engine.CreateGameObject("a");
        c = a->AddComponent<Configured>();
        {
            // Closes before speed is set. If its end released the held calls, Awake would record a
            // speed of 0 instead of 40.
            Engine::BuildScope nested(engine);
            c->target = engine.CreateGameObject("b", a);
        }
        EXPECT_TRUE(Journal().empty()) << "an inner scope must not release the outer one";
        c->speed = 40;
    }
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
    EXPECT_EQ(c->speedSeenInAwake, 40);
    EXPECT_TRUE(c->targetSeenInAwake);
}

TEST_F(EngineLifecycle, InstantiateWiresTheInstanceBeforeItsAwake) {
    // The builder receives the root after its creation and fills it in. Its closing note must
    // precede the Awake entry, which shows that the components wait for the whole builder.
    Prefab bullet{"Bullet", [](GameObject& root) {
                      auto* c = root.AddComponent<Configured>();
                      c->speed = 7;
                      c->target = root.engine().CreateGameObject("Tip", &root);
                      Note("built");
                  }};
    GameObject* gun = engine.CreateGameObject("Gun");
    // Moved away from the origin so that world and local positions differ and a mix-up of the two
    // shows.
    gun->transform().SetPosition({10, 0, 0});
    GameObject* b = engine.Instantiate(bullet, {1, 2, 3}, Quat::AngleAxis(90, Vec3::up()), gun);
    EXPECT_EQ(Journal(), (Strings{"built", "Bullet_1.Awake", "Bullet_1.OnEnable"}));
    auto* c = b->GetComponent<Configured>();
    EXPECT_EQ(c->speedSeenInAwake, 7);
    EXPECT_TRUE(c->targetSeenInAwake);
    EXPECT_EQ(b->parent(), gun);
    EXPECT_NEAR(Vec3::Distance(b->transform().position(), {1, 2, 3}), 0, 1e-5);
    // The position passed in is a world position: 1 under a parent at 10 gives a local x of -9.
    EXPECT_NEAR(b->transform().localPosition.x, -9, 1e-5);
    // A quarter turn about the up axis carries forward onto right, which confirms that the
    // rotation was applied too.
    EXPECT_NEAR(Vec3::Distance(b->transform().forward(), Vec3::right()), 0, 1e-5);

    // Under an inactive parent the instance waits for activation like any other object.
    gun->SetActive(false);
    Journal().clear();
    // The builder still runs at once under the inactive parent; only Awake and OnEnable are left
    // for the activation of gun.
    engine.Instantiate(bullet, {}, {}, gun);
    EXPECT_EQ(Journal(), Strings{"built"});
    gun->SetActive(true);
    EXPECT_EQ(Count("Bullet_2.Awake"), 1);
}

TEST_F(EngineLifecycle, InstanceNamesAreNumberedAndUniqueAmongSiblings) {
    // A prefab may come without a builder; its instances are then plain named objects.
    Prefab enemy{"Enemy", nullptr};
    engine.CreateGameObject("Enemy_2");  // a scene object already using the next name
    GameObject* spawner = engine.CreateGameObject("Spawner");
    // Takes the name Enemy_1 under the spawner only, so it must not stop the first root instance
    // from using it.
    engine.CreateGameObject("Enemy_1", spawner);

    std::vector<std::string> roots, children;
    for (int i = 0; i < 3; ++i) roots.push_back(engine.Instantiate(enemy, {}, {})->name());
    for (int i = 0; i < 2; ++i)
        children.push_back(engine.Instantiate(enemy, {}, {}, spawner)->name());

    // Enemy_2 is taken by the scene object and is skipped, so the third instance gets 4.
    EXPECT_EQ(roots, (Strings{"Enemy_1", "Enemy_3", "Enemy_4"}));
    Strings siblings;
    for (auto* ch : spawner->children()) siblings.push_back(ch->name());
    // std::unique detects adjacent duplicates only, so the names have to be sorted first.
    std::sort(siblings.begin(), siblings.end());
    EXPECT_EQ(std::unique(siblings.begin(), siblings.end()), siblings.end());
    // The Enemy_1 placed by hand plus the two instances. Which numbers those two get is left open;
    // they need only be unique and carry the prefix.
    EXPECT_EQ(siblings.size(), 3u);
    for (auto& n : children) EXPECT_EQ(n.rfind("Enemy_", 0), 0u) << n;
}

}  // namespace
}  // namespace ry::enginetest
