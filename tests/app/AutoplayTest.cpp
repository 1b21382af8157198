// The autoplay bot, run as the game binary: the first three levels of each mode, with the
// bot winning the first and the camera out of the walls, and the same seed giving the same
// lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace ry {
namespace {

// The game's stdout and exit status; the paths here are the test's own temporary ones.
std::pair<int, std::string> Run(const std::string& args) {
    const std::string command = std::string(RAMYARD_BIN) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return {pclose(pipe), out};
}

std::vector<nlohmann::json> Autoplay(const std::filesystem::path& data, int mode, int levels,
                                     const std::string& config = "", int exitStatus = 0) {
    const std::filesystem::path script = data.parent_path() / "mode.script";
    test::WriteBytes(script, "set-pref int CurrentMode " + std::to_string(mode) + "\nsave\n");
    EXPECT_EQ(Run("--headless --data-dir " + data.string() + " --script " + script.string()).first,
              0);
    std::string configArg;
    if (!config.empty()) {
        const std::filesystem::path file = data.parent_path() / "config.json";
        test::WriteBytes(file, config);
        configArg = " --config " + file.string();
    }
    auto [status, out] = Run("--headless --seed 7 --data-dir " + data.string() + configArg +
                             " --autoplay " + std::to_string(levels));
    EXPECT_EQ(WEXITSTATUS(status), exitStatus);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class AutoplayTest : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayTest, TheBotPlaysThreeLevelsAndWinsTheFirst) {
    const int mode = GetParam();
    test::TempDir dir;
    const auto lines = Autoplay(dir / "data", mode, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["mode"], mode);
    EXPECT_EQ(lines[0]["level"], 0);
    EXPECT_EQ(lines[0]["result"], "won");
    EXPECT_GE(lines[0]["kills"].get<int>(), 1);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        // After a win the next level, after a loss the same one again.
        const int expected =
            lines[k - 1]["level"].get<int>() + (lines[k - 1]["result"] == "won" ? 1 : 0);
        EXPECT_EQ(lines[k]["level"], expected);
        EXPECT_GT(lines[k]["seconds"].get<double>(), 0);
        EXPECT_TRUE(lines[k]["result"] == "won" || lines[k]["result"] == "lost");
    }
    // The camera never stood in a wall, and the arena hardly ever hid the car, watched through
    // all but a few seconds of each battle (a bot with a rocket or the power pick-up may end one
    // within half a minute) and for minutes in all.
    int frames = 0;
    for (const auto& line : lines) {
        EXPECT_GT(line["frames"].get<int>(), 60 * (line["seconds"].get<double>() - 5));
        EXPECT_EQ(line["camera_inside"], 0);
        EXPECT_LT(line["camera_blocked"].get<int>(), line["frames"].get<int>() / 100);
        frames += line["frames"].get<int>();
    }
    EXPECT_GT(frames, 60 * 90);
}

INSTANTIATE_TEST_SUITE_P(BothModes, AutoplayTest, ::testing::Values(0, 1));

TEST(AutoplayCamera, TheConfigChoosesTheModeTheBotWatchesThrough) {
    test::TempDir dir;
    const auto lines = Autoplay(dir / "data", 0, 1, R"({"autoplay": {"camera": "wheel"}})");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["camera_inside"], 0);
    EXPECT_LT(lines[0]["camera_blocked"].get<int>(), lines[0]["frames"].get<int>() / 100);

    test::TempDir bad;
    EXPECT_TRUE(
        Autoplay(bad / "data", 0, 1, R"({"autoplay": {"camera": "helicopter"}})", 2).empty());
}

TEST(AutoplayDeterminism, TheSameSeedPlaysTheSameLevels) {
    test::TempDir a, b;
    const auto first = Autoplay(a / "data", 1, 2);
    const auto second = Autoplay(b / "data", 1, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ry
