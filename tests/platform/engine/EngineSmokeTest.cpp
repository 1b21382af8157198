/*
 * Drives a bare engine frame by frame through the basic component lifecycle, a timed coroutine and
 * a delayed call by name. The local probe writes its calls to a journal shared by the tests, so
 * each test clears it before creating its engine. Expected frame counts follow from a fixed frame
 * of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace ry {
namespace {

std::vector<std::string> journal;
int updates = 0;

class Probe : public Component {
public:
    explicit Probe(std::string id) : id_(std::move(id)) { RegisterInvokable("Ping", &Probe::Ping); }
    void Awake() override { journal.push_back(id_ + ".Awake"); }
    void OnEnable() override { journal.push_back(id_ + ".OnEnable"); }
    void Start() override { journal.push_back(id_ + ".Start"); }
    // Counted and not journaled, so that journal.back() still names the last lifecycle call after
    // a frame.
    void Update() override { ++updates; }

    void OnDisable() override { journal.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id_ + ".OnDestroy"); }
    void Ping() { journal.push_back(id_ + ".Ping"); }

    Routine Waiter(float s) {
        journal.push_back(id_ + ".wait");
        co_await WaitForSeconds{s};
        journal.push_back(id_ + ".waited");
    }

private:
    std::string id_;
};

constexpr double kFrame = 1.0 / 60.0;

TEST(EngineSmoke, LifecycleOrderAndDestroyAtEndOfFrame) {
    journal.clear();
    updates = 0;
    Engine engine;
    GameObject* a = engine.CreateGameObject("a");
    a->AddComponent<Probe>("p");
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    engine.Frame(kFrame);
    EXPECT_EQ(journal.back(), "p.Start");
    EXPECT_EQ(updates, 1);
    // Destroy only marks the object. It stays alive and gets one more Update, and OnDisable and
    // OnDestroy follow at the end of the next frame.
    engine.Destroy(a);
    EXPECT_TRUE(a->alive());
    journal.clear();
    engine.Frame(kFrame);
    EXPECT_EQ(updates, 2);  // still called in the frame of the Destroy
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(EngineSmoke, RoutineWaitsScaledTime) {
    journal.clear();
    Engine engine;
    auto* p = engine.CreateGameObject("a")->AddComponent<Probe>("p");
    p->StartCoroutine(p->Waiter(1.0f));
    EXPECT_EQ(journal.back(), "p.wait");
    // At half speed a frame adds 1/120 s of game time, so the 1 s wait takes 120 frames: after 119
    // it stands at about 0.992 s.
    Time::timeScale = 0.5f;
    auto waited = [] { return std::count(journal.begin(), journal.end(), "p.waited"); };
    for (int i = 0; i < 119; ++i) engine.Frame(kFrame);
    EXPECT_EQ(waited(), 0);
    engine.Frame(kFrame);
    EXPECT_EQ(waited(), 1);
}

TEST(EngineSmoke, InvokeByName) {
    journal.clear();
    Engine engine;
    auto* p = engine.CreateGameObject("a")->AddComponent<Probe>("p");
    p->Invoke("Ping", 0.5f);
    // 0.5 s is 30 frames of 1/60 s, so after 29 the call is still due.
    for (int i = 0; i < 29; ++i) engine.Frame(kFrame);
    EXPECT_NE(journal.back(), "p.Ping");
    engine.Frame(kFrame);
    EXPECT_EQ(journal.back(), "p.Ping");
    // An unknown name throws to the caller at once and is not counted among the engine's errors.
    EXPECT_THROW(p->Invoke("Nope", 1), std::logic_error);
    EXPECT_EQ(engine.errorCount(), 0);
}

}  // namespace
}  // namespace ry
