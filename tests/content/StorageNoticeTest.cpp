// The notice line over every screen while the store finds no room on the disk, made from the
// shipped notice.json.
#include <gtest/gtest.h>

#include "content/StorageNotice.h"
#include "platform/content/Content.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// Adding the comparison as 0 or 1 gives a count, not a yes or no, so a duplicate notice shows up
// as 2. Only root objects are looked at.
int NoticeCount(Engine& engine) {
    int count = 0;
    for (GameObject* root : engine.RootObjects()) count += root->name() == "StorageNotice";
    return count;
}

TEST(StorageNotice, ShowsOverEverySceneWhileCommitsFindNoRoomAndIsGoneOnceOneWrites) {
    TestWorld w;
    ContentLibrary content;
    // Declared after the world and the library it is built from, so it is destroyed before both.
    StorageNotice notice(w.engine, content);
    w.engine.RegisterScene(0, "Menu", [](Engine& e) { e.CreateGameObject("Menu"); });
    w.engine.RegisterScene(1, "Battle", [](Engine& e) { e.CreateGameObject("Battle"); });
    w.engine.LoadSceneNow(0);
    w.store.SetInt("PlayerCurrentCoins", 5000);
    w.Frames(2);
    EXPECT_EQ(NoticeCount(w.engine), 0) << "a store with room shows nothing";

    w.store.SetDiskFull(true);
    w.Frames(2);
    EXPECT_EQ(NoticeCount(w.engine), 0) << "nothing to write, nothing failed";
    // A changed value gives the store something to commit, and the full disk turns that into a
    // failure; a single frame must be enough to bring the notice up.
    w.store.SetInt("PlayerCurrentCoins", 6000);
    w.Frames(1);
    // Fatal on failure, because the lookups below need the object to exist.
    ASSERT_EQ(NoticeCount(w.engine), 1);
    GameObject& text = w.At("StorageNotice/Banner/NoticeTxt");
    EXPECT_TRUE(text.activeInHierarchy());
    EXPECT_EQ(text.GetComponent<Text>()->text, "Storage full: progress is not being saved");
    // Over everything, and every press goes through to what is under it.
    EXPECT_EQ(w.At("StorageNotice").GetComponent<Canvas>()->sortingOrder, 1000);
    EXPECT_FALSE(w.At("StorageNotice/Banner").GetComponent<Image>()->raycastTarget);
    EXPECT_FALSE(text.GetComponent<Text>()->raycastTarget);

    w.engine.LoadScene(1);
    w.Frames(3);
    EXPECT_EQ(NoticeCount(w.engine), 1) << "the next scene lost the notice or got a second one";
    EXPECT_TRUE(w.At("StorageNotice/Banner/NoticeTxt").activeInHierarchy());

    // No new value is set after room returns: the notice has to go because the 6000 still waiting
    // gets written.
    w.store.SetDiskFull(false);
    w.Frames(2);
    EXPECT_EQ(NoticeCount(w.engine), 0);
    EXPECT_EQ(w.store.GetInt("PlayerCurrentCoins"), 6000);
}

}  // namespace
}  // namespace ry::test
