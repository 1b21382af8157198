#pragma once
// The picture download-and-cache service behind ImageDownloader. Each picture is kept on disk
// under the cache directory in a file named by a hash of its address (nothing of the address
// itself becomes a file name), with the address inside so a hash collision reads as a miss.
// A cached picture is placed without a request; a picture the server sent is cached before it
// is placed. Decoded pictures stay in memory under their sprite id for the renderer.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/net/PictureDecoder.h"

namespace ry {

class HttpClient;
class ImageDownloader;

// A system of the engine's frame: polled once a frame, after the network.
class ImageCache : public EngineSystem {
public:
    // The cache's directory under the data directory.
    static constexpr const char* kDirName = "images";

    // The client's completions call back into the cache: it must not poll after the cache
    // is gone.
    ImageCache(HttpClient& http, std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }
    static std::uint64_t HashOf(std::string_view url);
    std::filesystem::path FileFor(std::string_view url) const;
    // The sprite id an image shows once the picture at `url` is placed in it.
    static std::string SpriteIdFor(std::string_view url);
    // A placed picture by sprite id (null for anything else).
    const Picture* Find(std::string_view spriteId) const;
    std::size_t pictureCount() const { return pictures_.size(); }

    // Every placed picture with its stamp, which is new each time a picture is placed (a
    // picture placed again under the same id gets a new one); `revision` moves on with every
    // placement, so a renderer that saw it unchanged has nothing to upload.
    struct Placed {
        Picture picture;
        std::uint64_t stamp = 0;
    };
    const std::map<std::string, Placed, std::less<>>& pictures() const { return pictures_; }
    std::uint64_t revision() const { return revision_; }

    // Serves one downloader: from the cache (placed in the next poll) or from the server.
    void Fetch(std::shared_ptr<ImageDownloader> downloader);
    // Places the pictures found in the cache since the last poll.
    void Poll() override;

private:
    std::optional<Picture> ReadCached(const std::string& url) const;
    void WriteCached(const std::string& url, const std::string& bytes) const;
    void Place(ImageDownloader& downloader, Picture picture);

    HttpClient& http_;
    std::filesystem::path dir_;
    std::map<std::string, Placed, std::less<>> pictures_;
    std::uint64_t revision_ = 0;
    struct Ready {
        std::shared_ptr<ImageDownloader> downloader;
        Picture picture;
    };
    std::vector<Ready> ready_;
};

}  // namespace ry
