/*
 * Builds a Game on a temporary data directory and checks what its constructor leaves: network
 * access and a picture cache in the engine, and the cache's folder and the store file under that
 * directory.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Game.h"
#include "platform/engine/Engine.h"
#include "platform/net/ImageCache.h"
#include "support/TempDir.h"

namespace ry::test {
namespace {

TEST(GameNet, TheEngineGetsTheNetworkAndThePictureCacheBesideTheStore) {
    TempDir dir;
    GameSetup setup;
    setup.dataDir = dir.path();
    std::ostringstream err;
    Game game(setup, err);
    EXPECT_NE(game.engine().http(), nullptr);
    // ASSERT, since the next line dereferences the cache.
    ASSERT_NE(game.engine().imageCache(), nullptr);
    EXPECT_EQ(game.engine().imageCache()->dir(), dir.path() / ImageCache::kDirName);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / Game::kStoreFile));
}

}  // namespace
}  // namespace ry::test
