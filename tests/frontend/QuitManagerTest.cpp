/*
 * Loads the quit scene in a test world and checks that its one component asks the device to end
 * the application.
 */
#include "frontend/QuitManager.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

TEST(QuitManagerTest, LoadingTheQuitSceneEndsTheApplication) {
    TestWorld w;
    w.engine.RegisterScene(static_cast<int>(SceneId::Quit), "Quit", [](Engine& e) {
        e.CreateGameObject("QuitManager")->AddComponent<QuitManager>();
    });
    w.engine.LoadSceneNow(static_cast<int>(SceneId::Quit));
    // Loading alone must not quit; the request comes with the first frame.
    EXPECT_FALSE(w.device.quitRequested());
    w.Frames(1);
    EXPECT_TRUE(w.device.quitRequested());
}

}  // namespace
}  // namespace ry::test
