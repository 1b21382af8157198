#include "frontend/SplashManager.h"

#include <gtest/gtest.h>

#include <string>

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
    // The marks are children of the panel, which is why Mark() finds them by path. The real
    // MenuLoading component sits in the loading scene, so the step on to the menu is tested too.
    SplashManagerTest() {
        w.engine.RegisterScene(static_cast<int>(SceneId::Splash), "Splash", [](Engine& e) {
            auto* splash = e.CreateGameObject("SplashManager")->AddComponent<SplashManager>();
            splash->GDPRPanel = e.CreateGameObject("GDPRPanel");
            splash->AcceptedMark = e.CreateGameObject("AcceptedMark", splash->GDPRPanel.get());
            splash->DeclinedMark = e.CreateGameObject("DeclinedMark", splash->GDPRPanel.get());
        });
        w.engine.RegisterScene(static_cast<int>(SceneId::Loading), "Loading", [](Engine& e) {
            e.CreateGameObject("MenuLoading")->AddComponent<MenuLoading>();
        });
        w.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                               [](Engine& e) { e.CreateGameObject("Menu"); });
    }
    // The frame after the load lets the new scene's components start before a test looks at them.
    void Launch() {
        w.engine.LoadSceneNow(static_cast<int>(SceneId::Splash));
        w.Frames(1);
    }
    GameObject* ConsentPanel() const { return w.engine.Find("GDPRPanel"); }
    GameObject* Mark(const char* name) const {
        return w.engine.FindPath(std::string("GDPRPanel/") + name);
    }

    TestWorld w;
};

TEST_F(SplashManagerTest, TheConsentPanelWaitsForTheAccept) {
    Launch();
    // Half a minute without an answer must not move the game on.
    w.Wait(30);
    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Splash));
    ASSERT_NE(ConsentPanel(), nullptr);
}

// Either answer plays the game just the same.
TEST_F(SplashManagerTest, EitherAnswerGoesThroughTheLoadingSceneToTheMenu) {
    for (auto answer : {&SplashManager::AcceptGDPR, &SplashManager::DeclineGDPR}) {
        Launch();
        GameObject* panel = ConsentPanel();
        (FindObjectOfType<SplashManager>()->*answer)();
        // The panel is checked before the next frame, because that frame replaces the scene it
        // belongs to.
        EXPECT_FALSE(panel->activeSelf());
        w.Frames(1);
        EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Loading));
        // The loading scene has handed over to the menu by the time just over three seconds have
        // passed.
        w.Wait(3.1);
        EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Menu));
    }
}

// Every launch asks again, whatever was answered before; the panel opens with the last answer
// chosen, and that answer is what the settings show.
TEST_F(SplashManagerTest, EveryLaunchAsksForConsentAgainWithTheLastAnswerChosen) {
    Launch();
    // With no answer stored yet, neither mark is shown.
    EXPECT_FALSE(Mark("AcceptedMark")->activeSelf());
    EXPECT_FALSE(Mark("DeclinedMark")->activeSelf());
    FindObjectOfType<SplashManager>()->DeclineGDPR();
    w.Frames(1);
    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Loading));
    EXPECT_EQ(w.store.GetInt(std::string(keys::AdsConsent), 0), keys::kConsentRefused);

    Launch();
    ASSERT_NE(ConsentPanel(), nullptr);
    EXPECT_TRUE(ConsentPanel()->activeSelf());
    EXPECT_FALSE(Mark("AcceptedMark")->activeSelf());
    EXPECT_TRUE(Mark("DeclinedMark")->activeSelf());
    // Changing the answer must replace the refusal, so the third launch shows the accepted mark
    // alone.
    FindObjectOfType<SplashManager>()->AcceptGDPR();
    w.Frames(1);
    EXPECT_EQ(w.store.GetInt(std::string(keys::AdsConsent), 0), keys::kConsentGiven);

    Launch();
    EXPECT_TRUE(ConsentPanel()->activeSelf());
    EXPECT_TRUE(Mark("AcceptedMark")->activeSelf());
    EXPECT_FALSE(Mark("DeclinedMark")->activeSelf());
}

}  // namespace
}  // namespace ry::test
