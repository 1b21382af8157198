#pragma once
// Writes replays off the frame: a thread of its own packs each recording and writes it, so a
// battle's end costs its frame only the hand-over. The game's replays live in one folder
// (DATA_DIR/replays), numbered in the order they were kept and named for their battle
// ("000012-derby-3.ryreplay": the twelfth kept, Derby, level index 3); the newest 20 battles
// stay and older ones are removed. Replays kept for a reason carry it in their name ("-error"
// when the game reported an error in the battle, "-f9" for the window's F9) and are counted
// apart, the newest 20 of them kept, so a run of plain battles never pushes them out.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "app/ReplayFile.h"

namespace ry {

class ReplayWriter {
public:
    static constexpr const char* kDirName = "replays";
    static constexpr const char* kExtension = ".ryreplay";
    static constexpr std::size_t kKept = 20;

    // `folder` is made when the first replay goes in; `contentDir` is digested once, on the
    // writer's thread, into every replay that does not carry its content digest yet.
    ReplayWriter(std::filesystem::path folder, std::filesystem::path contentDir);
    // Writes what is queued, then ends the thread.
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Kept in the folder. The same `battle` goes to the same file (a recording handed over
    // again replaces the one before). `announce`: a line on stderr says where it went.
    void Keep(ReplayFile replay, std::string tag, std::uint64_t battle, bool announce = false);
    // Written to `file`; the future holds "" once it is there, else what went wrong.
    std::future<std::string> WriteTo(ReplayFile replay, std::filesystem::path file);
    // Returns once everything queued so far is written.
    void Flush();

    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Job {
        ReplayFile replay;
        std::string tag;
        std::uint64_t battle = 0;
        bool announce = false;
        std::filesystem::path file;  // empty: kept in the folder
        std::promise<std::string> done;
    };

    void Run();
    std::string Write(Job& job);
    std::filesystem::path NameFor(const Job& job);
    void Prune();

    std::filesystem::path folder_;
    std::filesystem::path contentDir_;
    std::string content_;
    bool contentRead_ = false;
    std::uint64_t lastNumber_ = 0;
    bool numbered_ = false;
    std::map<std::uint64_t, std::filesystem::path> names_;  // by battle

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace ry
