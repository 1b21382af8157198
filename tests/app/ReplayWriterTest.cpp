// The replays folder: numbered, named for their battle, the newest 20 battles kept and those
// kept for a reason counted apart; a battle handed over again replaces its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "app/ReplayWriter.h"
#include "platform/content/Content.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

// Builds the least a replay needs here: a scene, a level, one frame of a sixtieth of a second and
// the state of a default-seeded mt19937 as text, in the form the generator's own stream operator
// writes.
ReplayFile Battle(int scene, int level) {
    ReplayFile f;
    f.scene = scene;
    f.level = level;
    f.frames = {{1, 1.0 / 60.0}};
    std::ostringstream random;
    random << std::mt19937();
    f.random = random.str();
    return f;
}

// Directory order is unspecified, so the names are sorted. Their numbers are padded to six digits,
// which makes the alphabetical order the order of numbering.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplayWriterTest, KeepsTheNewestTwentyBattlesAndTheTaggedApart) {
    test::TempDir dir;
    const fs::path folder = dir / "replays";
    {
        ReplayWriter writer(folder, ContentLibrary::DefaultDir());
        // The level is the last digit of k, so each name can be checked against its number: battle
        // 4 is level 4, battle 23 is level 3. The changing last argument makes each a battle of
        // its own.
        for (int k = 1; k <= 23; ++k) writer.Keep(Battle(3, k % 10), "", k);
        writer.Keep(Battle(4, 2), "error", 100);
        writer.Keep(Battle(4, 2), "f9", 101);
    }
    const auto names = Names(folder);
    // 25 battles went in. The 23 untagged ones are cut to 20, and the two tagged ones stay beside
    // them, which gives 22.
    ASSERT_EQ(names.size(), 22u);
    // The first three went; numbering follows the order they were kept in.
    EXPECT_EQ(names.front(), "000004-derby-4.ryreplay");
    EXPECT_EQ(names[19], "000023-derby-3.ryreplay");
    EXPECT_EQ(names[20], "000024-whirlpool-2-error.ryreplay");
    EXPECT_EQ(names[21], "000025-whirlpool-2-f9.ryreplay");
    // The content digest went in on the writer's side.
    const ReplayFile read = ReplayFile::Decode(test::ReadBytes(folder / "000023-derby-3.ryreplay"));
    EXPECT_EQ(read.content.size(), 32u);
}

TEST(ReplayWriterTest, ABattleHandedOverAgainReplacesItsFileAndNumbersGoOnAcrossRuns) {
    test::TempDir dir;
    const fs::path folder = dir / "replays";
    {
        ReplayWriter writer(folder, ContentLibrary::DefaultDir());
        ReplayFile first = Battle(3, 0);
        first.kills = 1;
        writer.Keep(first, "error", 1);
        ReplayFile again = Battle(3, 0);
        again.kills = 2;
        // The same last argument, 1, marks this as the battle handed over before, so file 000001
        // is rewritten and no 000002 appears.
        writer.Keep(again, "error", 1);
    }
    ASSERT_EQ(Names(folder), std::vector<std::string>{"000001-derby-0-error.ryreplay"});
    EXPECT_EQ(ReplayFile::Decode(test::ReadBytes(folder / "000001-derby-0-error.ryreplay")).kills,
              2);
    {
        ReplayWriter writer(folder, ContentLibrary::DefaultDir());
        // The argument is 1 again, but a new writer does not take it for the earlier battle. It
        // goes on from the highest number in the folder, 000001, and writes 000002.
        writer.Keep(Battle(4, 5), "", 1);
    }
    EXPECT_TRUE(fs::exists(folder / "000002-whirlpool-5.ryreplay"));
}

TEST(ReplayWriterTest, AFileItCannotWriteIsReportedToTheOneWhoAsked) {
    test::TempDir dir;
    // A plain file stands where the second path below needs a folder, so that write has to fail.
    test::WriteBytes(dir / "plain", "a file, not a folder");
    ReplayWriter writer(dir / "replays", ContentLibrary::DefaultDir());
    // The get() waits for the write to end; an empty string means it succeeded.
    EXPECT_EQ(writer.WriteTo(Battle(3, 0), dir / "out.ryreplay").get(), "");
    EXPECT_TRUE(fs::exists(dir / "out.ryreplay"));
    const std::string problem = writer.WriteTo(Battle(3, 0), dir / "plain" / "x.ryreplay").get();
    EXPECT_NE(problem.find("cannot write"), std::string::npos) << problem;
    // Nothing half-written is left behind.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"out.ryreplay", "plain"}));
}

}  // namespace
}  // namespace ry
