// The GPU textures of the cache's pictures the UI shows: one per shown picture, uploaded again
// when a picture is placed anew, freed when the picture stops showing or it or its cache goes;
// nothing uploaded while nothing moved.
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

    // The picture runs of a UI that shows `sprites`.
    static std::vector<UiPictureRun> Showing(std::initializer_list<std::string_view> sprites) {
        std::vector<UiPictureRun> runs;
        for (std::string_view s : sprites) runs.push_back({runs.size() * 6, 6, s});
        return runs;
    }
};

TEST_F(PictureTexturesTest, OneTextureAPictureUploadedOnceWhileNothingIsPlaced) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    const std::string b = PlaceCached(cache, "http://x/b", MakePng(8, 8));
    // Only the frame that uploads reports a change, for the renderer to repaint.
    const auto both = Showing({a, b});
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(textures.Sync(&cache, both), frame == 0);
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(textures.size(), 2u);
    ASSERT_NE(textures.Find(a), 0u);
    ASSERT_NE(textures.Find(b), 0u);
    EXPECT_NE(textures.Find(a), textures.Find(b));
    EXPECT_EQ(live[textures.Find(b)], 8);
    EXPECT_EQ(textures.Find("ui/panel"), 0u);
    EXPECT_TRUE(released.empty());

    // A third picture costs one upload, not three.
    const std::string c = PlaceCached(cache, "http://x/c", MakePng(2, 2));
    textures.Sync(&cache, Showing({a, b, c}));
    EXPECT_EQ(uploads, 3);
}

TEST_F(PictureTexturesTest, APicturePlacedAgainReplacesItsTexture) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    const auto shown = Showing({a});
    textures.Sync(&cache, shown);
    const std::uint32_t first = textures.Find(a);
    // The same address downloaded again, now a bigger picture.
    PlaceCached(cache, "http://x/a", MakePng(16, 16));
    EXPECT_TRUE(textures.Sync(&cache, shown));
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(released, std::vector<std::uint32_t>{first});
    EXPECT_EQ(live[textures.Find(a)], 16);
    EXPECT_EQ(live.size(), 1u);
}

TEST_F(PictureTexturesTest, TexturesGoWithTheirCache) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    const std::string b = PlaceCached(cache, "http://x/b", MakePng(4, 4));
    textures.Sync(&cache, Showing({a, b}));
    ASSERT_EQ(live.size(), 2u);

    // Another cache (a new game): the old pictures' textures are freed, the new ones made.
    TempDir other;
    ImageCache next{http, other / "images"};
    const std::string c = PlaceCached(next, "http://x/c", MakePng(4, 4));
    textures.Sync(&next, Showing({a, c}));
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(live.size(), 1u);
    EXPECT_NE(textures.Find(c), 0u);

    EXPECT_TRUE(textures.Sync(nullptr, Showing({c})));
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(textures.size(), 0u);
    EXPECT_FALSE(textures.Sync(nullptr, Showing({c})));
}

TEST_F(PictureTexturesTest, DestroyingTheSetFreesEveryTexture) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    {
        PictureTextures local{[this](const Picture&) { return nextName++; },
                              [this](std::uint32_t t) { released.push_back(t); }};
        local.Sync(&cache, Showing({a}));
    }
    EXPECT_EQ(released.size(), 1u);
}

// The cache keeps a few pictures for the icon's rotation; the GPU holds only the one on show.
TEST_F(PictureTexturesTest, OnlyTheShownPicturesHaveTextures) {
    const std::string a = PlaceCached(cache, "http://x/a", MakePng(4, 4));
    const std::string b = PlaceCached(cache, "http://x/b", MakePng(8, 8));
    EXPECT_FALSE(textures.Sync(&cache, {}));
    EXPECT_EQ(uploads, 0);

    EXPECT_TRUE(textures.Sync(&cache, Showing({a, "ui/not-a-picture"})));
    EXPECT_EQ(uploads, 1);
    EXPECT_NE(textures.Find(a), 0u);
    EXPECT_EQ(textures.Find(b), 0u);

    // The rotation moves on: a's texture goes as b's comes.
    const std::uint32_t first = textures.Find(a);
    EXPECT_TRUE(textures.Sync(&cache, Showing({b})));
    EXPECT_EQ(released, std::vector<std::uint32_t>{first});
    EXPECT_EQ(live.size(), 1u);
    EXPECT_EQ(live[textures.Find(b)], 8);
    EXPECT_FALSE(textures.Sync(&cache, Showing({b})));

    // Back to a: uploaded again from the cache's copy.
    textures.Sync(&cache, Showing({a}));
    EXPECT_EQ(uploads, 3);
    EXPECT_EQ(live.size(), 1u);
    EXPECT_EQ(live[textures.Find(a)], 4);
}

}  // namespace
}  // namespace ry::test
