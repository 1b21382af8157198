#include "frontend/SplashManager.h"

#include <gtest/gtest.h>

#include "frontend/MenuLoading.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

class SplashManagerTest : public ::testing::Test {
protected:
    SplashManagerTest() {
        w.engine.RegisterScene(static_cast<int>(SceneId::Splash), "Splash", [](Engine& e) {
            auto* splash = e.CreateGameObject("SplashManager")->AddComponent<SplashManager>();
            splash->GDPRPanel = e.CreateGameObject("GDPRPanel");
        });
        w.engine.RegisterScene(static_cast<int>(SceneId::Loading), "Loading", [](Engine& e) {
            e.CreateGameObject("MenuLoading")->AddComponent<MenuLoading>();
        });
        w.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                               [](Engine& e) { e.CreateGameObject("Menu"); });
    }
    void Launch() {
        w.engine.LoadSceneNow(static_cast<int>(SceneId::Splash));
        w.Frames(1);
    }
    GameObject* ConsentPanel() const { return w.engine.Find("GDPRPanel"); }

    TestWorld w;
};

TEST_F(SplashManagerTest, TheConsentPanelWaitsForTheAccept) {
    Launch();
    w.Wait(30);
    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Splash));
    ASSERT_NE(ConsentPanel(), nullptr);
}

TEST_F(SplashManagerTest, AcceptingGoesThroughTheLoadingSceneToTheMenu) {
    Launch();
    GameObject* panel = ConsentPanel();
    FindObjectOfType<SplashManager>()->AcceptGDPR();
    EXPECT_FALSE(panel->activeSelf());
    w.Frames(1);
    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Loading));
    w.Wait(3.1);
    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Menu));
}

TEST_F(SplashManagerTest, EveryLaunchAsksForConsentAgain) {
    Launch();
    FindObjectOfType<SplashManager>()->AcceptGDPR();
    w.Frames(1);
    EXPECT_TRUE(w.store.Entries().empty()) << "nothing remembers the accept";

    Launch();
    ASSERT_NE(ConsentPanel(), nullptr);
    EXPECT_TRUE(ConsentPanel()->activeSelf());
}

}  // namespace
}  // namespace ry::test
