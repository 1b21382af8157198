// When the engine has the store commit and checkpoint: a commit at every end of frame, a
// checkpoint never in a frame, asked for at scene loads and waited for on going to the
// background and at shutdown.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace ry::test {
namespace {

TEST(EngineStore, CheckpointsAtSceneLoadsBackgroundAndShutdownOnly) {
    TestWorld w;
    w.engine.RegisterScene(0, "Menu", [](Engine& e) { e.CreateGameObject("Menu"); });
    w.engine.RegisterScene(1, "Battle", [](Engine& e) { e.CreateGameObject("Battle"); });

    w.Frames(3);
    EXPECT_EQ(w.store.CommitCount(), 3);
    EXPECT_EQ(w.store.CheckpointRequests(), 0);

    w.engine.LoadSceneNow(0);
    EXPECT_EQ(w.store.CheckpointRequests(), 1);
    w.engine.LoadScene(1);
    w.Frames(1);
    EXPECT_EQ(w.store.CheckpointRequests(), 2);
    w.Frames(5);
    EXPECT_EQ(w.store.CheckpointRequests(), 2);
    EXPECT_EQ(w.store.CheckpointCount(), 0) << "nothing waits for a checkpoint while it plays";

    const int commits = w.store.CommitCount();
    w.engine.SetApplicationPaused(true);
    EXPECT_EQ(w.store.CommitCount(), commits + 1);
    EXPECT_EQ(w.store.CheckpointCount(), 1);
    w.engine.SetApplicationPaused(false);
    EXPECT_EQ(w.store.CheckpointCount(), 1);

    w.engine.Shutdown();
    EXPECT_EQ(w.store.CheckpointCount(), 2);
    EXPECT_EQ(w.store.CommitCount(), commits + 2);
}

}  // namespace
}  // namespace ry::test
