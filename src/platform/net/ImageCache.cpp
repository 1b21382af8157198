/*
 * Brings pictures to UI images from disk or from the server, and both routes end in Place. A
 * picture found on disk waits in ready_ until Poll, so its callback runs outside Fetch; a
 * downloaded one is decoded, written to disk and placed from the request's completion. The file
 * header, made of a magic word, the address length and the address, is written by WriteCached and
 * rebuilt by ReadCached for comparison, so the two must change together.
 */
#include "platform/net/ImageCache.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/net/HttpClient.h"
#include "platform/net/ImageDownloader.h"

namespace ry {
namespace {

constexpr std::string_view kMagic = "RYPIC1\n";

}  // namespace

ImageCache::ImageCache(HttpClient& http, std::filesystem::path dir)
    : http_(http), dir_(std::move(dir)) {}

std::uint64_t ImageCache::HashOf(std::string_view url) {
    // FNV-1a: the file also holds its address, so a collision costs a download, not a picture.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::filesystem::path ImageCache::FileFor(std::string_view url) const {
    char name[32];
    // Sixteen hex digits, ".pic" and the terminator take 21 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx.pic", static_cast<unsigned long long>(HashOf(url)));
    return dir_ / name;
}

std::string ImageCache::SpriteIdFor(std::string_view url) {
    char id[32];
    std::snprintf(id, sizeof id, "download:%016llx", static_cast<unsigned long long>(HashOf(url)));
    return id;
}

const Picture* ImageCache::Find(std::string_view spriteId) const {
    auto it = pictures_.find(spriteId);
    return it == pictures_.end() ? nullptr : &it->second.picture;
}

void ImageCache::Fetch(std::shared_ptr<ImageDownloader> downloader) {
    if (auto cached = ReadCached(downloader->url())) {
        ready_.push_back({std::move(downloader), std::move(*cached)});
        return;
    }
    // The completion holds the downloader by shared_ptr, which keeps it alive while the request
    // runs, but holds the cache as a plain pointer.
    auto request = http_.Get(downloader->url(), HttpClient::kMaxPictureBytes);
    request->OnDone([this, downloader](HttpRequest& done) {
        if (!done.succeeded()) return;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(done.body().data());
        auto picture = DecodePicture(bytes, done.body().size());
        if (!picture) return;
        WriteCached(downloader->url(), done.body());
        Place(*downloader, std::move(*picture));
    });
}

void ImageCache::Poll() {
    // The list is moved out first because a callback run by Place may start another download, and
    // a disk hit would then push onto ready_ in the middle of the loop.
    auto ready = std::move(ready_);
    ready_.clear();
    for (auto& r : ready) Place(*r.downloader, std::move(r.picture));
}

void ImageCache::Place(ImageDownloader& downloader, Picture picture) {
    std::string id = SpriteIdFor(downloader.url());
    // The picture is stored before the callback runs, so the callback can already find it by its
    // sprite id.
    pictures_.insert_or_assign(id, Placed{std::move(picture), ++revision_});
    if (auto callback = std::move(downloader.callback_)) callback();
    // The target is read after the callback, so an image the callback destroys or swaps is seen as
    // it is now.
    if (Image* image = downloader.target_.get()) image->sprite = id;
}

std::optional<Picture> ImageCache::ReadCached(const std::string& url) const {
    std::filesystem::path file = FileFor(url);
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // The 64 spare bytes cover the header's fixed part: 7 for the magic, at most 20 digits of
    // length and a newline.
    if (ec || size > HttpClient::kMaxPictureBytes + url.size() + 64) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An address of 20 characters gives "RYPIC1\n20\n" and then the address. With the length in
    // front, an address that merely begins another one does not match.
    std::string header = std::string(kMagic) + std::to_string(url.size()) + "\n" + url;
    std::optional<Picture> picture;
    if (text.compare(0, header.size(), header) == 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + header.size();
        picture = DecodePicture(bytes, text.size() - header.size());
    }
    // A file of this address that no longer decodes (torn, tampered with) is dropped so the
    // next download writes a good one; a file of another address (a collision) is left alone.
    if (!picture && text.compare(0, header.size(), header) == 0) std::filesystem::remove(file, ec);
    return picture;
}

void ImageCache::WriteCached(const std::string& url, const std::string& bytes) const {
    // A cache that cannot be written only costs a download next time.
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::filesystem::path file = FileFor(url);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << kMagic << url.size() << '\n' << url;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Stream errors stick, so this one check covers the writes above as well. The file is
        // closed before removal because Windows does not delete an open file.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace ry
