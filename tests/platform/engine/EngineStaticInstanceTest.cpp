// Static instance fields set in Awake and cleared in OnDestroy: every way an object goes away
// clears them, so the next engine (the next test) starts clean.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "platform/vehicle/CarController.h"
#include "platform/weapon/Rocket.h"

namespace ry::enginetest {
namespace {

// The static pointer outlives any single engine, so an instance that failed to clear it would
// leave the next engine with a pointer to a destroyed component. The first instance to wake holds
// the pointer until it is destroyed.
class Manager : public Component {
public:
    static inline Manager* instance = nullptr;
    void Awake() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        // The comparison matters when there are two: a duplicate that goes away must not
        // unregister the instance that is still in use.
        if (instance == this) instance = nullptr;
    }
};

enum class Exit { Destroy, DestroyParent, DestroyImmediate, SceneLoad, EngineDestroyed };

// The name becomes the last part of the generated test's name, so it has to be unique and made of
// letters, digits or underscores.
struct ExitCase {
    const char* name;
    Exit how;
};

// Registers itself and survives scene loads, as the music player does.
class KeptManager : public Manager {
public:
    void Awake() override {
        Manager::Awake();
        // Only the instance that won registration is kept. A duplicate stays an ordinary object of
        // its scene and goes with the next load, so copies do not pile up.
        if (instance == this) DontDestroyOnLoad(&gameObject());
    }
};

class StaticInstances : public ::testing::Test {
protected:
    // Reset on both sides of a test, so a failure that leaves the pointer set cannot make later
    // tests fail as well. The engines are locals of the test bodies and are already gone when
    // TearDown runs.
    void SetUp() override { Manager::instance = nullptr; }
    void TearDown() override { Manager::instance = nullptr; }
};

class StaticInstance : public StaticInstances, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(StaticInstance, IsClearedWhenItsObjectGoes) {
    auto engine = std::make_unique<Engine>();
    engine->RegisterScene(0, "Menu", [](Engine& e) {
        GameObject* root = e.CreateGameObject("Root");
        // A child of Root, so that the DestroyParent case reaches the manager only through its
        // parent.
        e.CreateGameObject("Managers", root)->AddComponent<Manager>();
    });
    engine->RegisterScene(1, "Battle", [](Engine& e) { e.CreateGameObject("Level"); });
    engine->LoadSceneNow(0);
    Manager* m = Manager::instance;
    ASSERT_NE(m, nullptr);
    engine->Frame(kFrame);

    switch (GetParam().how) {
        case Exit::Destroy:
            engine->Destroy(&m->gameObject());
            break;
        case Exit::DestroyParent:
            engine->Destroy(engine->Find("Root"));
            break;
        case Exit::DestroyImmediate:
            engine->DestroyImmediate(&m->gameObject());
            break;
        case Exit::SceneLoad:
            engine->LoadScene(1);
            break;
        case Exit::EngineDestroyed:
            engine.reset();
            break;
    }
    // One frame gives an exit that is not carried out on the spot, such as LoadScene, the time to
    // take effect. In the EngineDestroyed case the pointer is already empty and there is no frame
    // to run.
    if (engine) engine->Frame(kFrame);
    EXPECT_EQ(Manager::instance, nullptr);

    // A new engine starts clean and registers its own.
    engine.reset();
    // Built only after the old engine is gone, so the two never overlap and a registration here
    // cannot be blocked by the old manager.
    Engine next;
    EXPECT_EQ(Manager::instance, nullptr);
    Manager* fresh = next.CreateGameObject("m")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance, fresh);
}

INSTANTIATE_TEST_SUITE_P(Exits, StaticInstance,
                         ::testing::Values(ExitCase{"Destroy", Exit::Destroy},
                                           ExitCase{"DestroyParent", Exit::DestroyParent},
                                           ExitCase{"DestroyImmediate", Exit::DestroyImmediate},
                                           ExitCase{"SceneLoad", Exit::SceneLoad},
                                           ExitCase{"EngineDestroyed", Exit::EngineDestroyed}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each load of the menu makes another KeptManager. The first one registers and is kept; the second
// finds the pointer taken, so the third load removes it and brings its own copy. That leaves two
// objects after three loads, not three.
TEST_F(StaticInstances, AKeptInstanceSurvivesLoadsAndALaterCopyLeavesItAlone) {
    Engine engine;
    engine.RegisterScene(
        0, "Menu", [](Engine& e) { e.CreateGameObject("Music")->AddComponent<KeptManager>(); });
    engine.LoadSceneNow(0);
    Manager* first = Manager::instance;
    engine.LoadSceneNow(0);
    engine.LoadSceneNow(0);
    EXPECT_EQ(Manager::instance, first);
    EXPECT_EQ(engine.FindObjectsOfType<Manager>().size(), 2u);  // the kept one and this scene's
}

// The probe's OnDestroy adds a Manager while the engine is being torn down. That late object has
// to get its own OnDestroy too, or the pointer would outlive the engine that owns it.
TEST_F(StaticInstances, AnInstanceCreatedWhileTheEngineShutsDownIsClearedToo) {
    {
        Engine engine;
        Probe* p = engine.CreateGameObject("p")->AddComponent<Probe>("p");
        p->onDestroy = [](Probe& self) {
            self.gameObject().engine().CreateGameObject("late")->AddComponent<Manager>();
        };
        // The hook has not run yet: the manager comes into being only when the closing brace
        // destroys the engine.
        EXPECT_EQ(Manager::instance, nullptr);
    }
    EXPECT_EQ(Manager::instance, nullptr);
}

// Registration happens in Awake, and a component added to an inactive object does not wake until
// the object is activated. SetActive wakes it at once, with no frame in between.
TEST_F(StaticInstances, AnInstanceThatNeverWokeIsNeverSet) {
    Engine engine;
    GameObject* o = engine.CreateGameObject("o");
    o->SetActive(false);
    o->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance, nullptr);
    o->SetActive(true);
    EXPECT_NE(Manager::instance, nullptr);
}

// Empty on purpose: only their addresses are used, as hook values that differ from null.
void SomeDamageRule(CarController&, GameObject&) {}
void SomeExplosionRule(Collider&) {}

// The packages' rule hooks belong to a run: a battle scene installs them while it is built, and
// the next engine must not find the last run's rules in place.
TEST(NewEngine, StartsWithoutThePackagesRuleHooks) {
    {
        Engine engine;
        CarController::SetDamageRule(&SomeDamageRule);
        Rocket::SetExplosionRule(&SomeExplosionRule);
    }
    // The hooks are static, so they could outlast the first engine. The check holds whether they
    // are dropped when the old engine ends or when the new one starts.
    Engine engine;
    EXPECT_EQ(CarController::damageRule(), nullptr);
    EXPECT_EQ(Rocket::explosionRule(), nullptr);
}

}  // namespace
}  // namespace ry::enginetest
