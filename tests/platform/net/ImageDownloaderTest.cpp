#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/Image.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "support/TestPictures.h"

namespace ry::test {
namespace {

using Response = TestHttpServer::Response;

struct ImageDownloaderTest : ::testing::Test {
    TestHttpServer server;
    TempDir dir;
    Engine engine;
    CurlHttpClient http{CurlTimeouts{.connectMs = 2000, .totalMs = 2000}};
    ImageCache cache{http, dir / "images"};
    Image* image = engine.CreateGameObject("holder")->AddComponent<Image>();
    int calls = 0;
    std::string spriteAtCallback = "unset";

    ImageDownloaderTest() {
        engine.SetHttp(&http);
        engine.SetImageCache(&cache);
    }

    void Start(const std::string& url, Image* target) {
        auto downloader = ImageDownloader::Create();
        downloader->SetUrl(url);
        downloader->SetTarget(target);
        downloader->SetDownloadedCallback([this, seen = Ref<Image>(target)] {
            ++calls;
            spriteAtCallback = seen ? seen->sprite : "";
        });
        downloader->StartDownload();
    }
    // Frames until nothing is under way (and the cache's placements ran).
    void Settle() {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            engine.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (http.activeCount() > 0 && std::chrono::steady_clock::now() < give_up);
        engine.Frame(1.0 / 60);
    }
};

TEST_F(ImageDownloaderTest, PlacesTheDownloadedPictureAndCallsBackJustBefore) {
    server.Set("/a.png", MakePng(4, 4));
    std::string url = server.Url("/a.png");
    Start(url, image);
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spriteAtCallback, "");
    EXPECT_EQ(image->sprite, ImageCache::SpriteIdFor(url));
    const Picture* picture = cache.Find(image->sprite);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 4);
    EXPECT_TRUE(std::filesystem::exists(cache.FileFor(url)));
}

TEST_F(ImageDownloaderTest, CacheFileIsNamedByAHashOfTheAddressOnly) {
    std::string path = "/..%2F..%2Fetc%2Fpasswd_3";
    server.Set(path, MakePng(2, 2));
    Start(server.Url(path), image);
    Settle();
    ASSERT_EQ(calls, 1);
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(cache.dir()))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().size(), 16u + 4u);  // 16 hex digits and ".pic"
    EXPECT_EQ(files[0].parent_path(), cache.dir());
}

TEST_F(ImageDownloaderTest, FailedDownloadsPlaceNothingAndCallNothing) {
    server.Set("/missing", Response{.status = 404, .body = "not here"});
    server.Set("/text", "this is no picture");
    server.Set("/huge", Response{.body = std::string(5u << 20, 'x'), .announceLength = false});
    for (const char* path : {"/missing", "/text", "/huge", "/nothing-at-all"})
        Start(server.Url(path), image);
    Start("ftp://127.0.0.1/a.png", image);
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(image->sprite, "");
    EXPECT_FALSE(std::filesystem::exists(cache.dir()) && !std::filesystem::is_empty(cache.dir()));
}

TEST_F(ImageDownloaderTest, ACachedPictureIsPlacedWithoutARequest) {
    server.Set("/a.png", MakePng(4, 4));
    std::string url = server.Url("/a.png");
    Start(url, image);
    Settle();
    ASSERT_EQ(server.Hits("/a.png"), 1);

    // A later run: a new cache over the same directory, and the server no longer has it.
    server.Remove("/a.png");
    ImageCache later{http, dir / "images"};
    engine.SetImageCache(&later);
    Image* other = engine.CreateGameObject("other")->AddComponent<Image>();
    Start(url, other);
    Settle();
    EXPECT_EQ(server.Hits("/a.png"), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other->sprite, ImageCache::SpriteIdFor(url));
    EXPECT_NE(later.Find(other->sprite), nullptr);
}

TEST_F(ImageDownloaderTest, ATornCacheFileIsDroppedAndFetchedAgain) {
    server.Set("/a.png", MakePng(4, 4));
    std::string url = server.Url("/a.png");
    Start(url, image);
    Settle();
    std::string bytes = ReadBytes(cache.FileFor(url));
    WriteBytes(cache.FileFor(url), bytes.substr(0, bytes.size() - 20));

    Image* other = engine.CreateGameObject("other")->AddComponent<Image>();
    Start(url, other);
    Settle();
    EXPECT_EQ(server.Hits("/a.png"), 2);
    EXPECT_EQ(other->sprite, ImageCache::SpriteIdFor(url));
    EXPECT_EQ(ReadBytes(cache.FileFor(url)), bytes);
}

TEST_F(ImageDownloaderTest, AFileOfAnotherAddressIsNotTakenForThisOne) {
    // As if two addresses hashed alike: the file names its own address, so it is a miss.
    server.Set("/a.png", MakePng(4, 4));
    std::string url = server.Url("/a.png");
    std::filesystem::create_directories(cache.dir());
    std::string other = "http://elsewhere/b.png";
    WriteBytes(cache.FileFor(url),
               "RYPIC1\n" + std::to_string(other.size()) + "\n" + other + MakePng(2, 2));
    Start(url, image);
    Settle();
    EXPECT_EQ(server.Hits("/a.png"), 1);
    EXPECT_EQ(cache.Find(image->sprite)->width, 4);
}

TEST_F(ImageDownloaderTest, AnImageRemovedMeanwhileGetsNothing) {
    server.Set("/a.png", MakePng(4, 4));
    GameObject* holder = engine.CreateGameObject("gone");
    Image* doomed = holder->AddComponent<Image>();
    Start(server.Url("/a.png"), doomed);
    engine.DestroyImmediate(holder);
    Settle();  // no use of the removed image (AddressSanitizer would say)
    // The download still completes and is kept for the next image of that address; the
    // report says there was no image to place it in.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spriteAtCallback, "");
    EXPECT_NE(cache.Find(ImageCache::SpriteIdFor(server.Url("/a.png"))), nullptr);
}

TEST_F(ImageDownloaderTest, WithoutAnImageCacheNothingHappens) {
    engine.SetImageCache(nullptr);
    server.Set("/a.png", MakePng(4, 4));
    Start(server.Url("/a.png"), image);
    Settle();
    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ry::test
