// Scene loads by build index: what survives, what is torn down, and when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace ry::enginetest {
namespace {

using Strings = std::vector<std::string>;

// The scene builders store the components they create in the pointers below, so a test can put
// hooks on them after a load. Index 2 has no scene, and SceneIndexErrors depends on that gap.
class EngineScene : public EngineTest {
protected:
    EngineScene() {
        engine.RegisterScene(0, "Menu", [this](Engine& e) {
            GameObject* music = e.CreateGameObject("Music");
            music->AddComponent<Probe>("Music");
            this->music = music->AddComponent<Runner>();
            e.DontDestroyOnLoad(music);
            menu = e.CreateGameObject("Menu")->AddComponent<Probe>("Menu");
            e.CreateGameObject("Button", &menu->gameObject())->AddComponent<Probe>("Button");
            // The hook runs last in the build, when the scene's own objects already exist. It must
            // be set before the load that is meant to use it.
            if (onMenuBuilt) onMenuBuilt(e);
        });
        engine.RegisterScene(1, "Battle", [this](Engine& e) {
            battle = e.CreateGameObject("Battle")->AddComponent<Probe>("Battle");
            if (onBattleBuilt) onBattleBuilt(e);
        });
        engine.RegisterScene(3, "Quit", [](Engine& e) { e.CreateGameObject("Bye"); });
    }

    // These pointers own nothing. menu and battle dangle once their scene is unloaded, so after a
    // load the tests go by Ref, Find or the journal instead.
    Runner* music = nullptr;
    Probe* menu = nullptr;
    Probe* battle = nullptr;
    std::function<void(Engine&)> onMenuBuilt, onBattleBuilt;
};

TEST_F(EngineScene, ALoadKeepsDontDestroyOnLoadObjectsAndTheirRoutines) {
    engine.LoadSceneNow(0);
    EXPECT_EQ(engine.activeScene(), 0);
    EXPECT_EQ(menu->gameObject().sceneIndex(), 0);
    // Six frames of 1/60 s fill the 0.1 s wait, so the first tick falls on the sixth frame below.
    music->StartCoroutine(music->Every(0.1f));
    // Taken while the probe is alive, because the raw menu pointer can't be asked afterwards
    // whether its target is gone.
    Ref<Probe> menuRef(menu);
    Frames(6);
    EXPECT_EQ(music->resumed, 1);
    // Drops what the first load left behind, so that the Drain and the journal checks below see
    // the second load alone.
    engine.events().Clear();
    Journal().clear();

    // The request comes from the middle of the update pass, which shows that the old scene still
    // gets LateUpdate and OnGUI before it is torn down.
    menu->onUpdate = [](Probe&) { LoadScene(1); };
    engine.Frame(kFrame);

    // The rest of the frame ran in the old scene; the load came at its end.
    EXPECT_EQ(Only("Menu."), (Strings{"Menu.Update", "Menu.LateUpdate", "Menu.OnGUI",
                                      "Menu.OnDisable", "Menu.OnDestroy"}));
    EXPECT_EQ(Only("Button."), (Strings{"Button.Update", "Button.LateUpdate", "Button.OnGUI",
                                        "Button.OnDisable", "Button.OnDestroy"}));
    // The new scene is built after this frame's passes, so Battle is awake and enabled but has no
    // Start yet; that comes in the frames further down.
    EXPECT_EQ(Only("Battle."), (Strings{"Battle.Awake", "Battle.OnEnable"}));
    EXPECT_EQ(Count("Music.OnDisable") + Count("Music.OnDestroy"), 0);
    EXPECT_FALSE(menuRef);
    EXPECT_EQ(engine.activeScene(), 1);
    EXPECT_FALSE(engine.sceneLoadPending());
    EXPECT_EQ(engine.Find("Menu"), nullptr);
    EXPECT_NE(engine.Find("Music"), nullptr);
    EXPECT_EQ(battle->gameObject().sceneIndex(), 1);

    auto events = engine.events().Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "scene");
    EXPECT_EQ(events[0]["index"], 1);

    Frames(12);
    EXPECT_EQ(Count("Battle.Start"), 1);
    // By now the routine has seen 6 + 1 + 12 = 19 frames, about 0.317 s. Its ticks fell on frames
    // 6, 12 and 18, so the load neither restarted nor stretched the wait.
    EXPECT_EQ(music->resumed, 3);
    EXPECT_FALSE(music->unwound);
}

TEST_F(EngineScene, LoadSceneWaitsForTheEndOfTheFrameAndLoadSceneNowDoesNot) {
    engine.LoadSceneNow(0);
    Journal().clear();
    // Called between frames, this only records the request: the old scene stays whole and no
    // component hears of it.
    engine.LoadScene(1);
    EXPECT_TRUE(engine.sceneLoadPending());
    EXPECT_EQ(engine.activeScene(), 0);
    EXPECT_NE(engine.Find("Menu"), nullptr);
    EXPECT_TRUE(Journal().empty());

    engine.LoadSceneNow(3);  // replaces the pending request
    EXPECT_FALSE(engine.sceneLoadPending());
    EXPECT_EQ(engine.activeScene(), 3);
    EXPECT_EQ(Count("Menu.OnDestroy"), 1);
    // A request for scene 1 that was still queued would be carried out in these frames and would
    // show up as Battle.Awake.
    Frames(2);
    EXPECT_EQ(engine.activeScene(), 3);
    EXPECT_EQ(Count("Battle.Awake"), 0);
}

struct BadIndex {
    // Picks the call under test: LoadSceneNow when true, LoadScene when false.
    bool now;
    int index;
};

class SceneIndexErrors : public EngineScene, public ::testing::WithParamInterface<BadIndex> {};

TEST_P(SceneIndexErrors, AnUnknownBuildIndexIsRefusedAndNothingIsTornDown) {
    engine.LoadSceneNow(0);
    Journal().clear();
    auto [now, index] = GetParam();
    if (now)
        EXPECT_THROW(engine.LoadSceneNow(index), std::out_of_range);
    else
        EXPECT_THROW(engine.LoadScene(index), std::out_of_range);
    EXPECT_FALSE(engine.sceneLoadPending());
    // The frame gives a request that was queued in spite of the exception the chance to run and
    // tear down Menu.
    Frames(1);
    EXPECT_EQ(engine.activeScene(), 0);
    EXPECT_EQ(Count("Menu.OnDestroy"), 0);
    EXPECT_FALSE(engine.HasScene(index));
}

// The indices lie below the range, in the gap between scenes 1 and 3, and above the last scene.
// Each is tried with both calls.
INSTANTIATE_TEST_SUITE_P(Indices, SceneIndexErrors,
                         ::testing::Values(BadIndex{false, -1}, BadIndex{false, 2},
                                           BadIndex{false, 6}, BadIndex{true, -1},
                                           BadIndex{true, 2}, BadIndex{true, 6}));

TEST_F(EngineScene, AnUnloadEndsTheSceneObjectsRoutinesAndInvokes) {
    engine.LoadSceneNow(0);
    // This runner sits on the Menu object and goes with the scene, unlike music, whose object is
    // kept across loads.
    auto* runner = menu->gameObject().AddComponent<Runner>();
    runner->StartCoroutine(runner->Every(1.0f));
    runner->StartCoroutine(runner->EveryFrame());
    menu->Invoke("Ping", 0.5f);
    Frames(3);
    // The three resumes come from EveryFrame, one per frame. The 1 s routine is still in its first
    // wait after 0.05 s.
    ASSERT_EQ(runner->resumed, 3);
    ASSERT_EQ(engine.routineCount(), 2u);

    engine.LoadScene(1);
    Frames(1);
    // The static counter is read because the runner is gone by now. Each routine holds one Guard,
    // so two ended frames mean that both coroutines were destroyed, not just dropped from the
    // engine's list.
    EXPECT_EQ(Runner::framesEnded, 2);
    EXPECT_EQ(engine.routineCount(), 0u);
    // One more second takes the clock past the 0.5 s Invoke and the 1 s wait, so either would have
    // fired if it had outlived its component.
    Frames(60);
    EXPECT_EQ(Count("Menu.Ping"), 0);
    EXPECT_EQ(engine.errorCount(), 0);
}

TEST_F(EngineScene, OnDestroyDuringAnUnloadMayDestroyOtherUnloadingComponents) {
    engine.LoadSceneNow(0);
    Probe* button = engine.FindPath("Menu/Button")->GetComponent<Probe>();
    // OnDisable comes before OnDestroy, so Button's component is destroyed first and then its
    // object, while the unload is already removing both. The three requests must still add up to a
    // single OnDestroy.
    menu->onDestroy = [button](Probe&) { Destroy(&button->gameObject()); };
    menu->onDisable = [button](Probe&) { Engine::Current().Destroy(button); };
    engine.LoadScene(1);
    Frames(3);
    EXPECT_EQ(Count("Button.OnDestroy"), 1);
    EXPECT_EQ(engine.objectCount(), 2u);  // Music and Battle
}

TEST_F(EngineScene, AKeptObjectDestroyedWhileTheSceneUnloadsIsStillRemoved) {
    engine.LoadSceneNow(0);
    Runner* kept = music;
    // Music is not part of the unload, so this Destroy arrives while the engine is already at the
    // end of the frame. It has to be carried out within the same Frame call.
    menu->onDestroy = [kept](Probe&) { Destroy(&kept->gameObject()); };
    Ref<Runner> keptRef(kept);
    engine.LoadScene(1);
    Frames(1);
    EXPECT_EQ(Count("Music.OnDestroy"), 1);
    EXPECT_FALSE(keptRef);
}

TEST_F(EngineScene, ADuplicateThatDestroysItselfInAwakeNeverStarts) {
    // The singleton pattern: the second copy removes its own object when it is created.
    onBattleBuilt = [](Engine& e) {
        Probe* copy = e.CreateGameObject("Copy")->AddComponent<Probe>("Copy");
        // The hook is assigned after AddComponent, so it takes effect only because Awake is held
        // back during a scene build. Outside a build, AddComponent wakes the component at once and
        // this would come too late.
        copy->onAwake = [](Probe& self) { Destroy(&self.gameObject()); };
    };
    engine.LoadSceneNow(1);
    Frames(1);
    EXPECT_EQ(Only("Copy."),
              (Strings{"Copy.Awake", "Copy.OnEnable", "Copy.OnDisable", "Copy.OnDestroy"}));
    Journal().clear();
    // This time scene 1 replaces itself at the end of a frame, and the new copy must be created
    // and removed before that Frame call returns.
    engine.LoadScene(1);
    Frames(1);
    EXPECT_EQ(Only("Copy."),
              (Strings{"Copy.Awake", "Copy.OnEnable", "Copy.OnDisable", "Copy.OnDestroy"}));
    EXPECT_EQ(engine.Find("Copy"), nullptr);
}

TEST_F(EngineScene, WhatAnUnloadingObjectSpawnsDoesNotSurviveTheLoad) {
    engine.LoadSceneNow(0);
    // The object is created in the middle of the teardown. It still wakes, so it is owed an
    // OnDestroy, and it must not be taken for an object of the new scene.
    menu->onDestroy = [this](Probe&) { Make("Explosion"); };
    engine.LoadScene(1);
    Frames(1);
    EXPECT_EQ(Count("Explosion.Awake"), 1);
    EXPECT_EQ(Count("Explosion.OnDestroy"), 1);
    EXPECT_EQ(engine.Find("Explosion"), nullptr);
}

TEST_F(EngineScene, LoadSceneNowFromInsideAFrameLoadsAtItsEnd) {
    engine.LoadSceneNow(0);
    Make("Late");  // after the caller in the update pass
    Frames(1);
    Journal().clear();
    menu->onUpdate = [](Probe&) { Engine::Current().LoadSceneNow(1); };
    engine.Frame(kFrame);
    // Late comes after Menu in the update pass. Its one Update shows that the pass went on after
    // the LoadSceneNow call instead of losing its objects halfway.
    EXPECT_EQ(Count("Late.Update"), 1);
    EXPECT_EQ(Count("Menu.LateUpdate"), 1);
    EXPECT_EQ(engine.activeScene(), 1);
    EXPECT_EQ(Count("Battle.Awake"), 1);
    EXPECT_EQ(engine.errorCount(), 0);
}

}  // namespace
}  // namespace ry::enginetest
