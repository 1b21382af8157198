#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/KeptText.h"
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
    // Starts as "unset" to tell a callback that never ran from one that saw an empty sprite.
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
    // Frames until nothing is under way: no transfer, and nothing left for the cache's worker
    // (its reads, decodes and writes) or for the cache to place.
    void Settle() {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            engine.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while ((http.activeCount() > 0 || (engine.imageCache() && engine.imageCache()->busy())) &&
                 std::chrono::steady_clock::now() < give_up);
        engine.Frame(1.0 / 60);
    }
};

TEST_F(ImageDownloaderTest, PlacesTheDownloadedPictureAndCallsBackJustBefore) {
    server.Set("/a.png", MakePng(4, 4));
    std::string url = server.Url("/a.png");
    Start(url, image);
    Settle();
    EXPECT_EQ(calls, 1);
    // The callback runs while the image still has its old, empty sprite; the new one is set right
    // after.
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
    // Exactly one file, so no temporary one is left behind. The escaped dots and slashes of the
    // address must not show up in the name or move the file out of the directory.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().size(), 16u + 4u);  // 16 hex digits and ".pic"
    EXPECT_EQ(files[0].parent_path(), cache.dir());
}

TEST_F(ImageDownloaderTest, FailedDownloadsPlaceNothingAndCallNothing) {
    server.Set("/missing", Response{.status = 404, .body = "not here"});
    server.Set("/text", "this is no picture");
    // 5 MiB sent without a length, so its size shows only while it is being read.
    server.Set("/huge", Response{.body = std::string(5u << 20, 'x'), .announceLength = false});
    for (const char* path : {"/missing", "/text", "/huge", "/nothing-at-all"})
        Start(server.Url(path), image);
    // This address is not HTTP, so it fails without reaching the server.
    Start("ftp://127.0.0.1/a.png", image);
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(image->sprite, "");
    // Passes when the directory was never created as well as when it exists but is empty.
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
    // The new cache has nothing in memory, so the picture can come only from the file the first
    // one wrote.
    ImageCache later{http, dir / "images"};
    engine.SetImageCache(&later);
    Image* other = engine.CreateGameObject("other")->AddComponent<Image>();
    Start(url, other);
    Settle();
    EXPECT_EQ(server.Hits("/a.png"), 1);
    // The callback runs for a cached picture too: once for the download and once for this.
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
    // Cuts the last 20 bytes, as an interrupted write might. The start of the file stays intact,
    // so the damage lies in the picture data.
    WriteBytes(cache.FileFor(url), bytes.substr(0, bytes.size() - 20));

    Image* other = engine.CreateGameObject("other")->AddComponent<Image>();
    Start(url, other);
    Settle();
    EXPECT_EQ(server.Hits("/a.png"), 2);
    EXPECT_EQ(other->sprite, ImageCache::SpriteIdFor(url));
    // The second fetch must replace the damaged file with one identical to the first.
    EXPECT_EQ(ReadBytes(cache.FileFor(url)), bytes);
}

TEST_F(ImageDownloaderTest, AFileOfAnotherAddressIsNotTakenForThisOne) {
    // As if two addresses hashed alike: the file names its own address, so it is a miss.
    server.Set("/a.png", MakePng(4, 4));
    std::string url = server.Url("/a.png");
    std::filesystem::create_directories(cache.dir());
    std::string other = "http://elsewhere/b.png";
    // The planted file has a marker line, the length of the address (22 here), the address and
    // then the picture. It is well formed, so the address is the one thing that gives it away.
    WriteBytes(cache.FileFor(url),
               "RYPIC1\n" + std::to_string(other.size()) + "\n" + other + MakePng(2, 2));
    Start(url, image);
    Settle();
    EXPECT_EQ(server.Hits("/a.png"), 1);
    // Width 4 is the server's picture; the planted one is 2 wide.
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
    // The HTTP client stays set, so it is the absent cache that stops the download before any
    // request is made.
    engine.SetImageCache(nullptr);
    server.Set("/a.png", MakePng(4, 4));
    Start(server.Url("/a.png"), image);
    Settle();
    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_EQ(calls, 0);
}

// A large icon is kept at the size it is drawn: a 2048 x 1024 picture takes 256 x 128 pixels
// of memory, while its file keeps what the server sent.
TEST_F(ImageDownloaderTest, APictureIsKeptDecodedAtTheSizeItIsDrawn) {
    const std::string png = MakePng(2048, 1024);
    server.Set("/big.png", png);
    const std::string url = server.Url("/big.png");
    Start(url, image);
    Settle();
    const Picture* picture = cache.Find(image->sprite);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, ImageCache::kDecodedSide);
    EXPECT_EQ(picture->height, ImageCache::kDecodedSide / 2);
    const std::string file = ReadBytes(cache.FileFor(url));
    EXPECT_EQ(file.substr(file.size() - png.size()), png);
}

// Only the most recently placed or wanted pictures stay decoded; one that was let go comes back
// from its file when wanted, without a request.
TEST_F(ImageDownloaderTest, ALetGoPictureIsDecodedAgainWhenWanted) {
    const int count = static_cast<int>(ImageCache::kMaxDecoded) + 4;
    std::vector<Image*> images;
    for (int n = 0; n < count; ++n) {
        const std::string path = "/p" + std::to_string(n) + ".png";
        server.Set(path, MakePng(4, 4));
        images.push_back(engine.CreateGameObject("h" + std::to_string(n))->AddComponent<Image>());
        Start(server.Url(path), images.back());
        Settle();  // one at a time, so the first is the least recently placed
    }
    EXPECT_EQ(calls, count);
    EXPECT_EQ(cache.pictureCount(), ImageCache::kMaxDecoded);
    const std::string first = images.front()->sprite;
    ASSERT_EQ(first, ImageCache::SpriteIdFor(server.Url("/p0.png")));
    EXPECT_EQ(cache.Find(first), nullptr);
    EXPECT_FALSE(cache.Want(first));
    Settle();
    EXPECT_TRUE(cache.Want(first));
    ASSERT_NE(cache.Find(first), nullptr);
    EXPECT_EQ(cache.Find(first)->width, 4);
    EXPECT_EQ(cache.pictureCount(), ImageCache::kMaxDecoded);
    EXPECT_EQ(server.Hits("/p0.png"), 1);
    // Coming back, it let the least recent of the others go.
    const int oldestKept = count - static_cast<int>(ImageCache::kMaxDecoded);
    EXPECT_EQ(cache.Find(images[oldestKept]->sprite), nullptr);
    EXPECT_NE(cache.Find(images[oldestKept + 1]->sprite), nullptr);
}

// However many pictures are asked for at once, a few transfers run; the rest wait their turn.
TEST_F(ImageDownloaderTest, AtMostAFewTransfersRunAtOnce) {
    const int count = 12;
    for (int n = 0; n < count; ++n) {
        const std::string path = "/q" + std::to_string(n) + ".png";
        server.Set(path, MakePng(4, 4));
        Start(server.Url(path), engine.CreateGameObject("q")->AddComponent<Image>());
    }
    std::size_t most = 0;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((http.activeCount() > 0 || cache.busy()) && std::chrono::steady_clock::now() < give_up) {
        engine.Frame(1.0 / 60);
        most = std::max(most, http.activeCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, count);
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, ImageCache::kMaxTransfers);
}

// A cached file that is not this address's picture (another format's header, garbage) is
// removed, not kept for good: with the server gone it is found to be bad again and again.
TEST_F(ImageDownloaderTest, ACachedFileWithAForeignHeaderIsRemoved) {
    const std::string url = server.Url("/gone.png");
    std::filesystem::create_directories(cache.dir());
    for (const std::string& bytes :
         {std::string("RYPIC0\n") + MakePng(4, 4), std::string("garbage"), std::string()}) {
        WriteBytes(cache.FileFor(url), bytes);
        Start(url, image);
        Settle();
        EXPECT_FALSE(std::filesystem::exists(cache.FileFor(url))) << bytes.size();
    }
    EXPECT_EQ(calls, 0);
}

// The feed's texts kept beside the pictures: a later run reads them back; an address never
// kept, or a file that is not its text, reads as nothing (the bad file is removed).
TEST_F(ImageDownloaderTest, KeptTextsAreReadBackByALaterRun) {
    KeptText::Keep("http://promo/list", "com.a_1\ncom.b_1");
    KeptText::Keep("http://promo/settings", "30");
    Settle();

    ImageCache later{http, dir / "images"};
    engine.SetImageCache(&later);
    WriteBytes(later.TextFileFor("http://promo/torn"), "RYTXT1\n999\nhttp://promo/torn");
    auto list = KeptText::Read("http://promo/list");
    auto settings = KeptText::Read("http://promo/settings");
    auto never = KeptText::Read("http://promo/never");
    auto torn = KeptText::Read("http://promo/torn");
    EXPECT_FALSE(list->done());
    Settle();
    ASSERT_TRUE(list->done() && settings->done() && never->done() && torn->done());
    EXPECT_TRUE(list->found());
    EXPECT_EQ(list->text(), "com.a_1\ncom.b_1");
    EXPECT_EQ(settings->text(), "30");
    EXPECT_FALSE(never->found());
    EXPECT_FALSE(torn->found());
    EXPECT_FALSE(std::filesystem::exists(later.TextFileFor("http://promo/torn")));
    engine.SetImageCache(&cache);
}

}  // namespace
}  // namespace ry::test
