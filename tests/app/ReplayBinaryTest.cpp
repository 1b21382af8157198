// `ramyard --headless --replay FILE` as the binary runs it: a replay that holds prints its JSON
// line and exits 0, one that departs names the second and exits 1, and a file that is cut
// short, damaged, foreign, or made by another build or with other content is refused in one
// line with exit 2, never a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ReplayFile.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the process could not be started, a value that matches none of the exit
// codes the tests expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the binary through the shell and waits for it to end. Standard output comes back through
// the pipe, which carries only that one stream, so standard error goes to err.txt in the given
// folder and is read from there. Callers wrap paths in single quotes so that the shell keeps each
// one whole.
Outcome Ramyard(const fs::path& dir, const std::string& args) {
    const fs::path err = dir / "err.txt";
    const std::string command = std::string(RAMYARD_BIN) + " " + args + " 2>'" + err.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome run;
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    // Closing the pipe waits for the process, so err.txt is complete when it is read below.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = test::ReadBytes(err);
    return run;
}

// Each test starts from a battle freshly recorded by the same binary that will replay it, so build
// and content agree unless a test changes them.
class ReplayBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(dir / "battle.script",
                         "set-pref int CurrentLevel 0\nset-pref int menuStart 1\nscene 3\n"
                         "drive 1 0.3\nwait 2\ncollide PlayerCar_1 DerbyEnemy_1 4\nwait 2\n"
                         "save-replay " +
                             (dir / "battle.ryreplay").string() + "\n");
        const Outcome recorded =
            Ramyard(dir.path(), "--headless --seed 3 --clock 1767225600 --data-dir '" +
                                    (dir / "data").string() + "' --script '" +
                                    (dir / "battle.script").string() + "'");
        // A fatal failure here ends SetUp and skips the test body, so no test goes on without a
        // recording.
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        bytes = test::ReadBytes(dir / "battle.ryreplay");
        replay = ReplayFile::Decode(bytes);
    }
    Outcome Replay(const std::string& file) {
        return Ramyard(dir.path(), "--headless --replay '" + (dir / file).string() + "'");
    }
    // Encodes the changed recording anew, so the file itself is well formed and only the altered
    // field can be the cause of a refusal.
    Outcome ReplayOf(const ReplayFile& f) {
        test::WriteBytes(dir / "other.ryreplay", f.Encode());
        return Replay("other.ryreplay");
    }

    test::TempDir dir;
    // The recording as raw bytes, for cutting and damaging, and below it the same recording
    // decoded, for changing single fields.
    std::string bytes;
    ReplayFile replay;
};

TEST_F(ReplayBinaryTest, AReplayThatHoldsPrintsItsBattle) {
    const Outcome run = Replay("battle.ryreplay");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto line = nlohmann::json::parse(run.out);
    EXPECT_EQ(line["mode"], 0);
    EXPECT_EQ(line["level"], 0);
    EXPECT_EQ(line["result"], "none");
    EXPECT_EQ(line["kills"], 0);
    EXPECT_NEAR(line["seconds"].get<double>(), 4.1, 0.05);
    // Sixteen hex digits and the closing null; the format keeps leading zeros, so the text has the
    // same length for small digests.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(replay.finalDigest));
    EXPECT_EQ(line["digest"], digest);
}

TEST_F(ReplayBinaryTest, AReplayThatDepartsNamesTheSecondAndExitsOne) {
    ReplayFile changed = replay;
    // Nothing of the battle's start may differ: one stored value more and the car is another.
    changed.prefs.push_back({"CurrentCar", std::int32_t{3}});
    const Outcome run = ReplayOf(changed);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("departs from the recording in second 1: the state digest is"),
              std::string::npos)
        << run.err;
}

TEST_F(ReplayBinaryTest, WhatIsNoReplayOfThisGameIsRefusedInOneLine) {
    ReplayFile otherBuild = replay;
    otherBuild.build = "00000000000000000000000000000000";
    ReplayFile otherContent = replay;
    otherContent.content = "ffffffffffffffffffffffffffffffff";
    ReplayFile menu = replay;
    menu.scene = 2;
    test::WriteBytes(dir / "cut.ryreplay", bytes.substr(0, bytes.size() / 2));
    std::string damaged = bytes;
    // Flips one bit in the middle and leaves the length alone, so the damage cannot be noticed by
    // size.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 1);
    test::WriteBytes(dir / "damaged.ryreplay", damaged);
    const struct {
        const char* what;
        // The runs are deferred: the last three cases share other.ryreplay, and each must write it
        // just before its own replay.
        std::function<Outcome()> run;
        const char* reason;
    } cases[] = {
        {"cut short", [&] { return Replay("cut.ryreplay"); }, "cut short"},
        {"damaged", [&] { return Replay("damaged.ryreplay"); }, "damaged"},
        {"foreign", [&] { return Replay("battle.script"); }, "not a replay file"},
        {"missing", [&] { return Replay("none.ryreplay"); }, "none.ryreplay"},
        {"another build", [&] { return ReplayOf(otherBuild); }, "recorded by another build"},
        {"other content", [&] { return ReplayOf(otherContent); }, "recorded with other content"},
        {"no battle", [&] { return ReplayOf(menu); }, "holds no battle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = c.run();
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(run.err.rfind("ramyard: cannot replay ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // Exactly one newline means the whole refusal is a single finished line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
}  // namespace ry
