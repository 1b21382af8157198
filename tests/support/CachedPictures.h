#pragma once
// Pictures placed in an ImageCache the way a cached download arrives: the picture's cache file
// is written as the cache writes it and then fetched, so the next Poll places it. No server.
#include <fstream>
#include <memory>
#include <string>

#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"

namespace ry::test {

// Places `bytes` (a PNG or JPEG) as the picture at `url`; returns its sprite id.
inline std::string PlaceCached(ImageCache& cache, const std::string& url,
                               const std::string& bytes) {
    std::filesystem::create_directories(cache.dir());
    {
        std::ofstream out(cache.FileFor(url), std::ios::binary | std::ios::trunc);
        out << "RYPIC1\n" << url.size() << '\n' << url << bytes;
    }
    auto downloader = ImageDownloader::Create();
    downloader->SetUrl(url);
    cache.Fetch(downloader);
    cache.Poll();
    return ImageCache::SpriteIdFor(url);
}

}  // namespace ry::test
