// Process start to first frame, headless (budget 50 ms): the game binary runs a script of one
// frame, timed from the spawn to its exit, which also covers opening the store, loading the
// first scene and the shutdown commit. Once on a store left by an earlier run (the usual
// start), once on an empty data directory (the first start after installing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        std::string pattern = fs::temp_directory_path() / "ramyard-startup-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        std::ofstream(path_ / "first-frame.script") << "frames 1\n";
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs the game to its exit; its exit code, or -1 when it could not run.
int RunGame(const fs::path& dataDir, const fs::path& script) {
    std::vector<std::string> args{RAMYARD_BIN,  "--headless",     "--seed",   "7",
                                  "--data-dir", dataDir.string(), "--script", script.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, RAMYARD_BIN, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    BenchDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path script = dir.path() / "first-frame.script";
    if (RunGame(data, script) != 0) state.SkipWithError("the game did not run");
    for (auto _ : state) {
        if (RunGame(data, script) != 0) {
            state.SkipWithError("the game did not run");
            break;
        }
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessFirstStartOnEmptyDataDir(benchmark::State& state) {
    BenchDir dir;
    const fs::path script = dir.path() / "first-frame.script";
    int run = 0;
    for (auto _ : state) {
        if (RunGame(dir.path() / ("data-" + std::to_string(run++)), script) != 0) {
            state.SkipWithError("the game did not run");
            break;
        }
    }
}
BENCHMARK(BM_HeadlessFirstStartOnEmptyDataDir)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
