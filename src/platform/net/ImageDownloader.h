#pragma once
// Downloads one picture into a UI image, through the engine's ImageCache:
//
//   auto downloader = ImageDownloader::Create();
//   downloader->SetUrl(url);
//   downloader->SetTarget(image);
//   downloader->SetDownloadedCallback([] { ... });
//   downloader->StartDownload();
//
// Once the picture is there (fetched, or found in the cache) the callback runs and then the
// image gets the picture as its sprite. A failed download, or a body that is no PNG or JPEG,
// places nothing and calls nothing. The downloader keeps itself alive until it is done; an
// image removed in the meantime simply gets nothing.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

namespace ry {

class ImageDownloader : public std::enable_shared_from_this<ImageDownloader> {
public:
    static std::shared_ptr<ImageDownloader> Create();

    void SetUrl(std::string url) { url_ = std::move(url); }
    void SetTarget(Image* image) { target_ = image; }
    void SetDownloadedCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    // Without an engine image cache (a test world without network) nothing happens.
    void StartDownload();

    const std::string& url() const { return url_; }
    Image* target() const { return target_.get(); }

    // Whether the picture behind a sprite id this placed can be drawn now. A picture the
    // cache let go of to save memory is decoded again, and this turns true in a later frame.
    static bool Ready(std::string_view spriteId);

private:
    friend class ImageCache;
    ImageDownloader() = default;

    std::string url_;
    Ref<Image> target_;
    std::function<void()> callback_;
    bool started_ = false;
};

}  // namespace ry
