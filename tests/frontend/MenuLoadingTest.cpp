/*
 * Checks that the loading scene moves on to the menu after three seconds of game time. Each test
 * loads the scene through LoadingRun, lets time pass in steps just short of and just past the
 * limit, and looks at the active scene after each.
 */
#include "frontend/MenuLoading.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// The loading scene, just loaded, with the menu to go on to.
struct LoadingRun {
    // Both scenes are registered before the first loads, so the menu is there to go on to.
    LoadingRun() {
        w.engine.RegisterScene(static_cast<int>(SceneId::Loading), "Loading", [](Engine& e) {
            e.CreateGameObject("MenuLoading")->AddComponent<MenuLoading>();
        });
        w.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                               [](Engine& e) { e.CreateGameObject("Menu"); });
        w.engine.LoadSceneNow(static_cast<int>(SceneId::Loading));
    }
    bool InMenu() const { return w.engine.activeScene() == static_cast<int>(SceneId::Menu); }

    TestWorld w;
};

TEST(MenuLoadingTest, TheMenuFollowsAfterThreeSeconds) {
    LoadingRun run;
    run.w.Wait(2.9);
    EXPECT_FALSE(run.InMenu());
    run.w.Wait(0.2);
    EXPECT_TRUE(run.InMenu());
}

TEST(MenuLoadingTest, TheWaitIsInGameTime) {
    struct Case {
        float timeScale;
        double notYet;
        double done;
    };
    // Three game seconds last 3 / 0.5 = 6 real seconds at half speed and 3 / 2 = 1.5 at double.
    for (Case c : {Case{0.5f, 5.9, 6.1}, Case{2.0f, 1.4, 1.6}}) {
        SCOPED_TRACE(c.timeScale);
        LoadingRun run;
        Time::SetTimeScale(c.timeScale);
        run.w.Wait(c.notYet);
        EXPECT_FALSE(run.InMenu());
        run.w.Wait(c.done - c.notYet);
        EXPECT_TRUE(run.InMenu());
    }
}

TEST(MenuLoadingTest, AStoppedClockHoldsTheLoadingScene) {
    LoadingRun run;
    // One second counts, the ten stopped ones don't: 1 + 1.9 = 2.9 is still short, and 0.2 more
    // passes three.
    run.w.Wait(1);
    Time::SetTimeScale(0);
    run.w.Wait(10);
    EXPECT_FALSE(run.InMenu());
    Time::SetTimeScale(1);
    run.w.Wait(1.9);
    EXPECT_FALSE(run.InMenu());
    run.w.Wait(0.2);
    EXPECT_TRUE(run.InMenu());
}

}  // namespace
}  // namespace ry::test
