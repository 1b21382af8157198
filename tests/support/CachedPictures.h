#pragma once
// Pictures placed in an ImageCache the way a cached download arrives: the picture's cache file
// is written as the cache writes it and then fetched; the cache is polled until its worker has
// read it and the picture is placed. No server.
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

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
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cache.Poll();
    } while (cache.busy() && std::chrono::steady_clock::now() < giveUp);
    return ImageCache::SpriteIdFor(url);
}

}  // namespace ry::test
