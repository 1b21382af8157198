/*
 * Packs and stores recordings on a thread of its own. Keep and WriteTo push a job onto a queue
 * under the mutex and wake Run, which takes jobs in order and encodes and writes each with the
 * lock released. The queue and the busy and stop flags are shared between threads; the digest, the
 * numbering and the battle names are touched only by the writer thread once it runs, so they need
 * no lock. Destruction drains the queue before it joins.
 */
#include "app/ReplayWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/GameVersion.h"
#include "progress/SceneId.h"

namespace ry {
namespace fs = std::filesystem;
namespace {

constexpr int kNumberDigits = 6;

// The number a kept replay's name starts with, or 0 for any other file.
std::uint64_t NumberOf(const fs::path& file) {
    const std::string name = file.filename().string();
    // "000012-derby-3.ryreplay" has its first dash at index 6, so the six digits before it parse
    // to 12. The parse must stop exactly at that dash: "12a-x.ryreplay" gives 0. A leftover
    // ".part" file fails the extension test, so it is neither counted nor pruned.
    const std::size_t dash = name.find('-');
    if (file.extension() != ReplayWriter::kExtension || dash == std::string::npos || dash == 0)
        return 0;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + dash, n);
    return ec == std::errc() && end == name.data() + dash ? n : 0;
}

// Kept for a reason: the name goes on past its battle's mode and level ("-error", "-f9").
bool Tagged(const fs::path& file) {
    const std::string stem = file.stem().string();
    // "000012-derby-3" has two dashes, "000012-derby-3-error" three. A change to the pattern in
    // NameFor has to keep this count true.
    return std::count(stem.begin(), stem.end(), '-') > 2;
}

std::string WriteFile(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    // The error is not looked at here: without the folder the open below fails, and that is
    // reported.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // A reader never sees half a replay: it is written aside, then takes its name.
    fs::path part = file;
    // The part file sits beside its target, so the rename stays within one folder and replaces an
    // earlier file of that name.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand before the test, because buffered bytes may reach the disk only now and a
        // failure then shows in the stream's state.
        out.close();
        if (!out) {
            fs::remove(part, ec);
            return "cannot write " + file.string() + ": " + std::strerror(errno);
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace

ReplayWriter::ReplayWriter(fs::path folder, fs::path contentDir)
    : folder_(std::move(folder)), contentDir_(std::move(contentDir)) {
    // Started in the body, when every member Run uses has been constructed.
    thread_ = std::thread([this] { Run(); });
}

ReplayWriter::~ReplayWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ReplayWriter::Keep(ReplayFile replay, std::string tag, std::uint64_t battle, bool announce) {
    Job job{std::move(replay), std::move(tag), battle, announce, {}, {}};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::future<std::string> ReplayWriter::WriteTo(ReplayFile replay, fs::path file) {
    Job job{std::move(replay), {}, 0, false, std::move(file), {}};
    // The future is taken before the job moves into the queue, since the move carries the promise
    // away with it.
    std::future<std::string> done = job.done.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return done;
}

void ReplayWriter::Flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last job leaves it before it is written, and busy_ covers
    // that gap.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ReplayWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // The stop flag alone does not end the loop; jobs still queued at destruction are written
        // first.
        if (queue_.empty()) return;  // stopping, and nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Unlocked for the slow part, so a caller of Keep waits only for queue operations and
        // never for the disk.
        lock.unlock();
        const std::string problem = Write(job);
        // Only kept replays report here; a WriteTo caller gets the problem through its future.
        if (job.file.empty() && !problem.empty())
            std::fprintf(stderr, "ramyard: a replay was not kept: %s\n", problem.c_str());
        job.done.set_value(problem);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

std::string ReplayWriter::Write(Job& job) {
    if (job.replay.content.empty()) {
        if (!contentRead_) {
            // Marked before the attempt, so a digest that throws is not tried again for each later
            // replay.
            contentRead_ = true;
            try {
                content_ = ContentDigest(contentDir_);
            } catch (const std::exception&) {
                // Without its content's digest a replay still keeps its battle; it plays
                // nowhere, which is what a game without readable content deserves.
            }
        }
        job.replay.content = content_;
    }
    std::string bytes;
    try {
        bytes = job.replay.Encode();
    } catch (const std::exception& e) {
        // Returned as text, because an exception leaving the thread's function would end the
        // program.
        return e.what();
    }
    const fs::path file = job.file.empty() ? NameFor(job) : job.file;
    std::string problem = WriteFile(file, bytes);
    if (!problem.empty()) return problem;
    if (job.file.empty()) Prune();
    if (job.announce) std::fprintf(stderr, "ramyard: replay kept in %s\n", file.c_str());
    return {};
}

fs::path ReplayWriter::NameFor(const Job& job) {
    if (auto it = names_.find(job.battle); it != names_.end()) return it->second;
    if (!numbered_) {
        // Numbers go on from the replays an earlier run kept.
        numbered_ = true;
        std::error_code ec;
        // With the error code, a folder that does not exist yet simply yields no entries, and
        // numbering starts at 1.
        for (const auto& entry : fs::directory_iterator(folder_, ec))
            lastNumber_ = std::max(lastNumber_, NumberOf(entry.path()));
    }
    char number[32];
    // Pads 12 to "000012". The width is a minimum, so numbers past 999999 just grow longer, and
    // Prune still orders them rightly because it compares numbers, not text.
    std::snprintf(number, sizeof number, "%0*llu", kNumberDigits,
                  static_cast<unsigned long long>(++lastNumber_));
    const bool derby = job.replay.scene == static_cast<int>(SceneId::Derby);
    std::string name = std::string(number) + (derby ? "-derby-" : "-whirlpool-") +
                       std::to_string(job.replay.level);
    if (!job.tag.empty()) name += "-" + job.tag;
    fs::path file = folder_ / (name + kExtension);
    names_[job.battle] = file;
    return file;
}

void ReplayWriter::Prune() {
    std::error_code ec;
    std::vector<std::pair<std::uint64_t, fs::path>> plain, tagged;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::uint64_t n = NumberOf(entry.path());
        if (n == 0) continue;
        (Tagged(entry.path()) ? tagged : plain).emplace_back(n, entry.path());
    }
    for (auto* group : {&plain, &tagged}) {
        if (group->size() <= kKept) continue;
        std::sort(group->begin(), group->end());
        // Sorted oldest first, so with 23 files and 20 kept, k runs over 0, 1 and 2 and the three
        // lowest numbers go.
        for (std::size_t k = 0; k + kKept < group->size(); ++k) fs::remove((*group)[k].second, ec);
    }
}

}  // namespace ry
