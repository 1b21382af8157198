#pragma once
// The picture download-and-cache service behind ImageDownloader. Each picture is kept on disk
// under the cache directory in a file named by a hash of its address (nothing of the address
// itself becomes a file name), with the address inside so a hash collision reads as a miss.
// A cached picture is placed without a request; a picture the server sent is cached before it
// is placed.
//
// Nothing of it waits on the frame: files are read and written, and pictures decoded, by a
// worker thread of the cache, which hands each result back to the frame's poll; transfers run
// a few at a time, the others waiting their turn. Pictures stay in memory decoded at the size
// they are drawn (at most kDecodedSide a side), and only the kMaxDecoded most recently placed
// or asked for: the others wait on disk and are decoded again when asked for (Want).
//
// Beside the pictures the cache keeps texts (the promotion feed's settings and list), so an
// offline start finds the last good ones (KeptText).
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/net/PictureDecoder.h"

namespace ry {

class HttpClient;
class ImageDownloader;
class KeptText;

// A system of the engine's frame: polled once a frame, after the network.
class ImageCache : public EngineSystem {
public:
    // The cache's directory under the data directory.
    static constexpr const char* kDirName = "images";
    // Promotion icons are drawn well under this on any screen the game runs on.
    static constexpr int kDecodedSide = 256;
    // Pictures kept decoded at once: the icon on screen and the last few that arrived.
    static constexpr std::size_t kMaxDecoded = 16;
    // Transfers under way at once.
    static constexpr std::size_t kMaxTransfers = 4;

    // The client's completions call back into the cache: it must not poll after the cache
    // is gone.
    ImageCache(HttpClient& http, std::filesystem::path dir);
    ~ImageCache() override;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    static std::uint64_t HashOf(std::string_view url);
    std::filesystem::path FileFor(std::string_view url) const;
    std::filesystem::path TextFileFor(std::string_view url) const;
    // The sprite id an image shows once the picture at `url` is placed in it.
    static std::string SpriteIdFor(std::string_view url);
    // A decoded picture by sprite id (null for anything else, or one not in memory now).
    const Picture* Find(std::string_view spriteId) const;
    std::size_t pictureCount() const { return pictures_.size(); }

    // Every decoded picture with its stamp, which is new each time a picture is placed (a
    // picture placed again under the same id gets a new one); `revision` moves on with every
    // placement and every picture let go, so a renderer that saw it unchanged has nothing to
    // upload or free.
    struct Placed {
        Picture picture;
        std::uint64_t stamp = 0;
    };
    const std::map<std::string, Placed, std::less<>>& pictures() const { return pictures_; }
    std::uint64_t revision() const { return revision_; }

    // Serves one downloader: from the cache or from the server, placed in a later poll.
    void Fetch(std::shared_ptr<ImageDownloader> downloader);
    // Whether the picture of a placed sprite id is decoded now, keeping it among the most
    // recently used; one that was let go is decoded again and placed in a later poll.
    bool Want(std::string_view spriteId);

    // Keeps `body` as the last good text of `url`, written off the frame.
    void KeepText(const std::string& url, std::string body);
    // The kept text of `url`, read off the frame.
    std::shared_ptr<KeptText> ReadText(const std::string& url);

    // Work under way or waiting: reads, decodes, writes, transfers.
    bool busy() const;
    // Hands the worker's results on (pictures placed, misses sent to the server) and starts
    // the transfers that have their turn.
    void Poll() override;

    class Worker;  // the thread that reads, decodes and writes (ImageCache.cpp)

private:
    struct Transfer {
        std::string url;
        std::shared_ptr<ImageDownloader> downloader;  // none: a picture let go, fetched again
    };
    void Download(Transfer transfer);
    void StartTransfers();
    void Place(ImageDownloader& downloader, Picture picture);
    void Keep(const std::string& spriteId, Picture picture);
    void Touch(const std::string& spriteId);

    HttpClient& http_;
    std::filesystem::path dir_;
    std::unique_ptr<Worker> worker_;
    std::map<std::string, Placed, std::less<>> pictures_;
    std::uint64_t revision_ = 0;
    // Least recently used last.
    std::list<std::string> recent_;
    std::unordered_map<std::string, std::list<std::string>::iterator> recentAt_;
    // Every sprite id placed, with its address: what a let-go picture is decoded again from.
    std::unordered_map<std::string, std::string> known_;
    std::set<std::string, std::less<>> redecoding_;
    std::deque<Transfer> waiting_;
    std::size_t inFlight_ = 0;
};

}  // namespace ry
