#include "platform/net/ImageCache.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/net/HttpClient.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/KeptText.h"

namespace ry {
namespace {

constexpr std::string_view kMagic = "RYPIC1\n";
constexpr std::string_view kTextMagic = "RYTXT1\n";
// The lowest: a picture on its way can wait, a frame cannot.
constexpr int kWorkerNice = 19;

// What a piece of the worker's work hands back to the frame.
struct Outcome {
    std::optional<Picture> picture;
    std::optional<std::string> text;
};

std::string Header(std::string_view magic, std::string_view url) {
    return std::string(magic) + std::to_string(url.size()) + "\n" + std::string(url);
}

// The bytes kept for `url` in `file`, or nothing. A file that is not this address's (torn,
// tampered with, another address's after a hash collision, an older format) is removed: the
// next download writes a good one, and a file that can never be used is not kept for good.
std::optional<std::string> ReadKept(const std::filesystem::path& file, std::string_view magic,
                                    std::string_view url, std::size_t maxBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    const std::string header = Header(magic, url);
    std::string text;
    if (size <= maxBytes + header.size()) {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (text.size() < header.size() || text.compare(0, header.size(), header) != 0) {
        std::filesystem::remove(file, ec);
        return std::nullopt;
    }
    text.erase(0, header.size());
    return text;
}

void WriteKept(const std::filesystem::path& file, std::string_view magic, std::string_view url,
               const std::string& bytes) {
    // A cache that cannot be written only costs a download next time.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Header(magic, url);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

std::optional<Picture> Decode(const std::string& bytes) {
    return DecodePictureToFit(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                              ImageCache::kDecodedSide);
}

// A cached picture, decoded; a file that no longer decodes is removed like a bad header.
Outcome ReadPicture(const std::filesystem::path& file, const std::string& url) {
    Outcome out;
    auto bytes = ReadKept(file, kMagic, url, HttpClient::kMaxPictureBytes);
    if (!bytes) return out;
    out.picture = Decode(*bytes);
    std::error_code ec;
    if (!out.picture) std::filesystem::remove(file, ec);
    return out;
}

}  // namespace

// One thread, so one picture is decoded at a time. Work is a function of plain values (bytes,
// paths, addresses); what it yields is handed to its continuation on the frame, in Collect.
class ImageCache::Worker {
public:
    Worker() : thread_([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void Submit(std::function<Outcome()> work, std::function<void(Outcome&)> then) {
        const std::uint64_t ticket = ++next_;
        then_.emplace(ticket, std::move(then));
        {
            std::lock_guard lock(mutex_);
            jobs_.emplace_back(ticket, std::move(work));
        }
        wake_.notify_one();
    }

    void Collect() {
        std::vector<std::pair<std::uint64_t, Outcome>> done;
        {
            std::lock_guard lock(mutex_);
            done.swap(done_);
        }
        for (auto& [ticket, outcome] : done) {
            auto it = then_.find(ticket);
            if (it == then_.end()) continue;
            auto then = std::move(it->second);
            then_.erase(it);
            if (then) then(outcome);
        }
    }

    // Frame side only: continuations not yet run.
    bool busy() const { return !then_.empty(); }

private:
    void Run() {
#ifdef __linux__
        // A full-size decode is tens of milliseconds of work: on a busy machine it must yield
        // to the frame, never the other way round (Linux gives each thread its own nice value).
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
#endif
        for (;;) {
            std::pair<std::uint64_t, std::function<Outcome()>> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            Outcome outcome;
            try {
                outcome = job.second();
            } catch (...) {
                // Out of memory for one picture: it is simply not there.
            }
            std::lock_guard lock(mutex_);
            done_.emplace_back(job.first, std::move(outcome));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::uint64_t, std::function<Outcome()>>> jobs_;
    std::vector<std::pair<std::uint64_t, Outcome>> done_;
    bool stop_ = false;
    // Frame side only.
    std::uint64_t next_ = 0;
    std::unordered_map<std::uint64_t, std::function<void(Outcome&)>> then_;
    std::thread thread_;  // last: it starts once everything above is there
};

ImageCache::ImageCache(HttpClient& http, std::filesystem::path dir)
    : http_(http), dir_(std::move(dir)), worker_(std::make_unique<Worker>()) {}

ImageCache::~ImageCache() = default;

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

std::filesystem::path ImageCache::TextFileFor(std::string_view url) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.txt", static_cast<unsigned long long>(HashOf(url)));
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
    std::string url = downloader->url();
    worker_->Submit([file = FileFor(url), url] { return ReadPicture(file, url); },
                    [this, downloader, url](Outcome& found) {
                        if (found.picture)
                            Place(*downloader, std::move(*found.picture));
                        else
                            Download({url, downloader});
                    });
}

void ImageCache::Download(Transfer transfer) {
    waiting_.push_back(std::move(transfer));
    StartTransfers();
}

void ImageCache::StartTransfers() {
    while (inFlight_ < kMaxTransfers && !waiting_.empty()) {
        Transfer t = std::move(waiting_.front());
        waiting_.pop_front();
        ++inFlight_;
        auto request = http_.Get(t.url, HttpClient::kMaxPictureBytes);
        // A refused address completes inside OnDone: the loop then goes on with the next.
        request->OnDone([this, t](HttpRequest& done) {
            --inFlight_;
            if (!done.succeeded()) return;
            worker_->Submit(
                [file = FileFor(t.url), url = t.url, bytes = done.body()] {
                    Outcome out;
                    out.picture = Decode(bytes);
                    if (out.picture) WriteKept(file, kMagic, url, bytes);
                    return out;
                },
                [this, t](Outcome& decoded) {
                    if (!decoded.picture) return;
                    if (t.downloader)
                        Place(*t.downloader, std::move(*decoded.picture));
                    else
                        Keep(SpriteIdFor(t.url), std::move(*decoded.picture));
                });
        });
    }
}

bool ImageCache::Want(std::string_view spriteId) {
    // Asked every frame for the icon on screen: no allocation on that path.
    if (auto it = pictures_.find(spriteId); it != pictures_.end()) {
        Touch(it->first);
        return true;
    }
    std::string id(spriteId);
    auto known = known_.find(id);
    if (known == known_.end() || redecoding_.contains(id)) return false;
    redecoding_.insert(id);
    const std::string url = known->second;
    worker_->Submit([file = FileFor(url), url] { return ReadPicture(file, url); },
                    [this, id, url](Outcome& found) {
                        redecoding_.erase(id);
                        if (found.picture)
                            Keep(id, std::move(*found.picture));
                        else
                            Download({url, nullptr});  // the file is gone: from the server
                    });
    return false;
}

void ImageCache::Place(ImageDownloader& downloader, Picture picture) {
    std::string id = SpriteIdFor(downloader.url());
    known_[id] = downloader.url();
    Keep(id, std::move(picture));
    if (auto callback = std::move(downloader.callback_)) callback();
    if (Image* image = downloader.target_.get()) image->sprite = id;
}

void ImageCache::Keep(const std::string& spriteId, Picture picture) {
    pictures_.insert_or_assign(spriteId, Placed{std::move(picture), ++revision_});
    Touch(spriteId);
    while (pictures_.size() > kMaxDecoded && !recent_.empty()) {
        const std::string oldest = recent_.back();
        recent_.pop_back();
        recentAt_.erase(oldest);
        pictures_.erase(oldest);
        ++revision_;
    }
}

void ImageCache::Touch(const std::string& spriteId) {
    if (auto it = recentAt_.find(spriteId); it != recentAt_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second);
        return;
    }
    recent_.push_front(spriteId);
    recentAt_[spriteId] = recent_.begin();
}

void ImageCache::KeepText(const std::string& url, std::string body) {
    worker_->Submit(
        [file = TextFileFor(url), url, body = std::move(body)] {
            WriteKept(file, kTextMagic, url, body);
            return Outcome{};
        },
        {});
}

std::shared_ptr<KeptText> ImageCache::ReadText(const std::string& url) {
    auto kept = std::make_shared<KeptText>();
    worker_->Submit(
        [file = TextFileFor(url), url] {
            Outcome out;
            out.text = ReadKept(file, kTextMagic, url, HttpClient::kMaxTextBytes);
            return out;
        },
        [kept](Outcome& read) {
            kept->done_ = true;
            kept->found_ = read.text.has_value();
            if (read.text) kept->text_ = std::move(*read.text);
        });
    return kept;
}

bool ImageCache::busy() const {
    return worker_->busy() || inFlight_ > 0 || !waiting_.empty();
}

void ImageCache::Poll() {
    worker_->Collect();
    StartTransfers();
}

}  // namespace ry
