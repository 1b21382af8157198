// The progress store against its budgets: a read and a write well under a microsecond, the
// end-of-frame commit p99 <= 0.5 ms and worst <= 4 ms over a long run (its checkpoints run on
// the store's own thread, never in the commit), and Save p99 <= 5 ms. Runs on the real disk
// (the system's temporary directory), never on a RAM disk, or the syncs would cost nothing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/SqlitePreferenceStore.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace {

using namespace ry;

class BenchStore {
public:
    explicit BenchStore(WalLimits limits = {}) {
        std::string pattern = std::filesystem::temp_directory_path() / "ramyard-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        store_ =
            SqlitePreferenceStore::Open(dir_ / "prefs.db", SqlitePreferenceStore::kLockWait, limits)
                .store;
        // A played-in store: every catalogue key and the per-car keys hold a value.
        for (const keys::KeySpec& entry : keys::kCatalogue) {
            switch (entry.kind) {
                case keys::KeyKind::Int:
                    store_->SetInt(entry.name, 3);
                    break;
                case keys::KeyKind::Float:
                    store_->SetFloat(entry.name, 0.5f);
                    break;
                case keys::KeyKind::String:
                    store_->SetString(entry.name, "Guest");
                    break;
            }
        }
        for (int car = 0; car < kCarCount; ++car) {
            store_->SetInt(keys::Car(car), keys::kUnlockMarker);
            store_->SetInt(keys::CarRocket(car), 0);
        }
        store_->Save();
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // How often a checkpoint has started the log over (the thread's own write counts them).
    std::int64_t LogStartedOver() const {
        sqlite3* db = nullptr;
        std::int64_t count = 0;
        if (sqlite3_open_v2((dir_ / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE name = 'checkpoints'", -1,
                                   &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                count = sqlite3_column_int64(stmt, 0);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return count;
    }
    SqlitePreferenceStore& operator*() { return *store_; }
    SqlitePreferenceStore* operator->() { return store_.get(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<SqlitePreferenceStore> store_;
};

// What a busy frame writes: a counter, the coins, a selection, a slider and a panel name.
void WriteAFrame(SqlitePreferenceStore& store, int frame) {
    store.SetInt(keys::KillsCount, frame);
    store.SetInt(keys::PlayerCurrentCoins, store.GetInt(keys::PlayerCurrentCoins) + 100);
    store.SetInt(keys::CurrentLevel, frame % kLevelsPerMode);
    store.SetFloat(keys::MusicVolume, static_cast<float>(frame % 100) / 100.0f);
    store.SetString(keys::PanelName, frame % 2 ? keys::kPanelLevelSelect : keys::kPanelMenu);
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros,
                       const std::string& prefix = "") {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters[prefix + "p50_us"] = at(0.50);
    state.counters[prefix + "p99_us"] = at(0.99);
    state.counters[prefix + "p999_us"] = at(0.999);
    state.counters[prefix + "max_us"] = micros.back();
}

// Times one call per iteration, with the frame's writes made outside the timing.
// `held_back` counts the calls that left the frame's writes pending (a failed commit); the
// `written_` figures leave those calls out. `log_started_over` counts the checkpoints that
// started the log over meanwhile: the commits that met one waited for its write.
template <typename Call>
void TimeEachIteration(benchmark::State& state, Call call,
                       std::chrono::microseconds between = std::chrono::microseconds(0),
                       WalLimits limits = {}) {
    BenchStore store(limits);
    std::vector<double> micros, written;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    written.reserve(static_cast<std::size_t>(state.max_iterations));
    int frame = 0, heldBack = 0;
    const std::int64_t startedOver = store.LogStartedOver();
    for (auto _ : state) {
        if (between.count() > 0) std::this_thread::sleep_for(between);
        WriteAFrame(*store, ++frame);
        const auto start = std::chrono::steady_clock::now();
        call(*store);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        if (store->PendingCount() != 0) {
            ++heldBack;
        } else {
            written.push_back(seconds * 1e6);
        }
    }
    if (!store->LastError().empty()) state.SkipWithError(store->LastError().c_str());
    ReportPercentiles(state, micros);
    if (heldBack > 0) ReportPercentiles(state, written, "written_");
    state.counters["held_back"] = heldBack;
    state.counters["log_started_over"] = static_cast<double>(store.LogStartedOver() - startedOver);
}

void BM_StoreWrite(benchmark::State& state) {
    BenchStore store;
    std::int32_t value = 0;
    for (auto _ : state) store->SetInt(keys::PlayerCurrentCoins, ++value);
}
BENCHMARK(BM_StoreWrite);

void BM_StoreWriteString(benchmark::State& state) {
    BenchStore store;
    int frame = 0;
    for (auto _ : state) {
        store->SetString(keys::PanelName, ++frame % 2 ? keys::kPanelLevelSelect : keys::kPanelMenu);
    }
}
BENCHMARK(BM_StoreWriteString);

void BM_StoreReadInt(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(keys::LevelUnlockedWhirlPool));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadFloat(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetFloat(keys::AudioVolume, keys::kDefaultVolume));
    }
}
BENCHMARK(BM_StoreReadFloat);

void BM_StoreReadMissing(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("com.example.never.promoted"));
}
BENCHMARK(BM_StoreReadMissing);

// Most frames write nothing, and this runs after every one of them.
void BM_StoreCommitNothingPending(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) store->Commit();
}
BENCHMARK(BM_StoreCommitNothingPending);

// Busy frames back to back, far faster than play: every one writes five keys and commits, so
// the log passes the thread's checkpoint size every few hundred commits, and the thread folds
// it beside them, seldom finding a pass that no commit came through. Every commit timed here
// writes its frame to the log; the slowest are those that met the thread starting the log over.
void BM_StoreEndOfFrameCommit(benchmark::State& state) {
    TimeEachIteration(state, [](SqlitePreferenceStore& store) { store.Commit(); });
}
BENCHMARK(BM_StoreEndOfFrameCommit)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// The same frames with 2 ms between them, still eight times the pace of play, and a
// checkpoint every hundred pages of log so that a short run meets a few dozen: the thread's
// passes meet few commits, and a checkpoint keeps the commits off for its one write.
void BM_StoreEndOfFrameCommitPaced(benchmark::State& state) {
    TimeEachIteration(
        state, [](SqlitePreferenceStore& store) { store.Commit(); }, std::chrono::milliseconds(2),
        WalLimits{.checkpointPages = 100});
}
BENCHMARK(BM_StoreEndOfFrameCommitPaced)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// What going to the background and quitting wait for: the frame's writes committed and the
// log folded into the main file.
void BM_StoreCheckpoint(benchmark::State& state) {
    TimeEachIteration(state, [](SqlitePreferenceStore& store) { store.Checkpoint(); });
}
BENCHMARK(BM_StoreCheckpoint)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_StoreSave(benchmark::State& state) {
    TimeEachIteration(state, [](SqlitePreferenceStore& store) { store.Save(); });
}
BENCHMARK(BM_StoreSave)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A Save right after the frame's commit: the writes are already in the log, only the sync
// is left to do.
void BM_StoreSaveAfterCommit(benchmark::State& state) {
    TimeEachIteration(state, [](SqlitePreferenceStore& store) {
        store.Commit();
        store.Save();
    });
}
BENCHMARK(BM_StoreSaveAfterCommit)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
