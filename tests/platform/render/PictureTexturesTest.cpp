// The GPU textures of the cache's pictures: one per picture, uploaded again when a picture is
// placed anew, freed when the picture or its cache goes; nothing uploaded while nothing moved.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/net/CurlHttpClient.h"
#include "platform/render/PictureTextures.h"
#include "support/CachedPictures.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

namespace ry::test {
namespace {

struct PictureTexturesTest : ::testing::Test {
    TempDir dir;
    CurlHttpClient http{CurlTimeouts{.connectMs = 1000, .totalMs = 1000}};
    ImageCache cache{http, dir / "images"};
    std::uint32_t nextName = 1;
    std::map<std::uint32_t, int> live;  // texture -> width of the picture it holds
    int uploads = 0;
    std::vector<std::uint32_t> released;
    PictureTextures textures{[this](const Picture& p) {
                                 ++uploads;
                                 live[nextName] = p.width;
                                 return nextName++;
                             },
                             [this](std::uint32_t t) {
                                 released.push_back(t);
                                 live.erase(t);
                             }};
};

TEST_F(PictureTexturesTest, OneTextureAPictureUploadedOnceWhileNothingIsPlaced) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    const std::string b = PlaceCached(cache, "http://x/b", MakePng(8, 8));
    // Only the frame that uploads reports a change, for the renderer to repaint.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(textures.Sync(&cache), frame == 0);
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(textures.size(), 2u);
    ASSERT_NE(textures.Find(a), 0u);
    ASSERT_NE(textures.Find(b), 0u);
    EXPECT_NE(textures.Find(a), textures.Find(b));
    EXPECT_EQ(live[textures.Find(b)], 8);
    EXPECT_EQ(textures.Find("ui/panel"), 0u);
    EXPECT_TRUE(released.empty());

    // A third picture costs one upload, not three.
    PlaceCached(cache, "http://x/c", MakePng(2, 2));
    textures.Sync(&cache);
    EXPECT_EQ(uploads, 3);
}

TEST_F(PictureTexturesTest, APicturePlacedAgainReplacesItsTexture) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    textures.Sync(&cache);
    const std::uint32_t first = textures.Find(a);
    // The same address downloaded again, now a bigger picture.
    PlaceCached(cache, "http://x/a", MakePng(16, 16));
    EXPECT_TRUE(textures.Sync(&cache));
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(released, std::vector<std::uint32_t>{first});
    EXPECT_EQ(live[textures.Find(a)], 16);
    EXPECT_EQ(live.size(), 1u);
}

TEST_F(PictureTexturesTest, TexturesGoWithTheirCache) {
    PlaceCached(cache, "http://x/a", MakePng(4, 4));
    PlaceCached(cache, "http://x/b", MakePng(4, 4));
    textures.Sync(&cache);
    ASSERT_EQ(live.size(), 2u);

    // Another cache (a new game): the old pictures' textures are freed, the new ones made.
    TempDir other;
    ImageCache next{http, other / "images"};
    const std::string c = PlaceCached(next, "http://x/c", MakePng(4, 4));
    textures.Sync(&next);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(live.size(), 1u);
    EXPECT_NE(textures.Find(c), 0u);

    EXPECT_TRUE(textures.Sync(nullptr));
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(textures.size(), 0u);
    EXPECT_FALSE(textures.Sync(nullptr));
}

TEST_F(PictureTexturesTest, DestroyingTheSetFreesEveryTexture) {
    PlaceCached(cache, "http://x/a", MakePng(4, 4));
    {
        PictureTextures local{[this](const Picture&) { return nextName++; },
                              [this](std::uint32_t t) { released.push_back(t); }};
        local.Sync(&cache);
    }
    EXPECT_EQ(released.size(), 1u);
}

}  // namespace
}  // namespace ry::test
