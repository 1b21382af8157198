#include "platform/window/RasterThreads.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace ry {
namespace {

// Up to this many CPUs the workers are spread; measured with two, where it cut the battle's
// slowest frames by a fifth, and inconclusive with fifteen.
constexpr std::size_t kMostCpus = 4;

}  // namespace

std::vector<RasterThread> PlaceRasterThreads(
    const std::vector<std::pair<int, std::string>>& threads, const std::vector<int>& cpus) {
    constexpr std::string_view kPrefix = "llvmpipe-";
    std::vector<RasterThread> placed;
    if (cpus.empty()) return placed;
    for (const auto& [tid, name] : threads) {
        if (!name.starts_with(kPrefix)) continue;
        const char* first = name.data() + kPrefix.size();
        const char* last = name.data() + name.size();
        unsigned index = 0;
        const auto [end, ec] = std::from_chars(first, last, index);
        if (ec != std::errc{} || end != last) continue;
        placed.push_back({tid, cpus[index % cpus.size()]});
    }
    return placed;
}

int SpreadRasterThreads() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    // One CPU leaves nothing to spread over. On many, a worker kept to a CPU that another
    // program is using holds the frame up, and an idle CPU is easy to find anyway.
    if (cpus.size() < 2 || cpus.size() > kMostCpus) return 0;

    std::vector<std::pair<int, std::string>> threads;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        int tid = 0;
        const std::string id = entry.path().filename().string();
        if (std::from_chars(id.data(), id.data() + id.size(), tid).ec != std::errc{}) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) threads.emplace_back(tid, name);
    }
    int count = 0;
    for (const RasterThread& t : PlaceRasterThreads(threads, cpus)) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(t.cpu, &one);
        if (sched_setaffinity(t.tid, sizeof one, &one) == 0) ++count;
    }
    return count;
#else
    return 0;
#endif
}

}  // namespace ry
