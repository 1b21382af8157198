// The game binary end to end: exit codes, the data directory, and what survives a kill.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"

// The environment of the test process, which is copied for each game it starts. POSIX leaves the
// declaration of this variable to the program.
extern char** environ;

namespace ry {
namespace {

namespace fs = std::filesystem;
using test::GameProcess;
using test::Result;
using test::TempDir;
using test::WriteBytes;

// Runs a game to its end, with no time limit. A script that never finishes would therefore hang
// the test.
Result RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return GameProcess(args, env).Finish();
}

// Each test works in a temporary directory of its own, so stores and scripts of different tests do
// not meet.
class GameBinaryTest : public ::testing::Test {
protected:
    // Writing under the same name replaces the earlier script. Scripts that are in use at the same
    // time therefore need different names.
    fs::path Script(const std::string& text, const std::string& name = "run.script") {
        fs::path file = dir / name;
        WriteBytes(file, text);
        return file;
    }
    // The data directory is the same for each call within a test, so a second run finds what the
    // first one stored.
    std::vector<std::string> Headless(const fs::path& script) {
        return {"--headless", "--seed",       "7", "--data-dir", (dir / "data").string(),
                "--script",   script.string()};
    }
    // Counts newline characters, so a result of 1 also means that the line was properly ended.
    static std::size_t Lines(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    TempDir dir;
};

TEST_F(GameBinaryTest, TheWindowWithoutADisplaySaysSoInOneLineAndExits2) {
    fs::create_directories(dir / "runtime");
    const std::string runtime = "XDG_RUNTIME_DIR=" + (dir / "runtime").string();
    // Asked for X11 alone; left to SDL's own choice, which falls back to a driver that draws
    // nowhere; and that without a runtime directory, where libwayland has its own say.
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"},
          {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", runtime},
          {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="}}) {
        for (std::vector<std::string> args :
             {std::vector<std::string>{}, {"--script", Script("frames 1\n").string()}}) {
            args.insert(args.end(), {"--data-dir", (dir / "data").string()});
            Result r = RunGame(args, env);
            EXPECT_EQ(r.status, 2) << env.back();
            EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
            EXPECT_EQ(Lines(r.err), 1u) << r.err;
            EXPECT_EQ(r.out, "");
            // Nothing was touched before the window failed.
            EXPECT_FALSE(fs::exists(dir / "data"));
        }
    }
}

TEST_F(GameBinaryTest, BadArgumentsGiveOneLineAndExit2) {
    fs::path script = Script("frames 1\n");
    // In order: a malformed value, a script that does not exist, a directory in place of a script,
    // an unknown option, and a headless run with nothing to play.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--headless", "--script", script.string(), "--seed", "12x"},
          {"--headless", "--script", (dir / "missing.script").string()},
          {"--headless", "--script", dir.path().string()},
          {"--headless", "--script", script.string(), "--bogus"},
          {"--headless"}}) {
        Result r = RunGame(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(r.err.rfind("ramyard: ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "data"));
    // Help was asked for, so it goes to stdout with status 0, unlike the complaints above.
    Result help = RunGame({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST_F(GameBinaryTest, AGoodScriptExits0WithItsOutput) {
    Result r =
        RunGame(Headless(Script("# boot\nframes 1\nexpect Splash active\n"
                                "set-pref int PlayerCurrentCoins 250\npref PlayerCurrentCoins\n"
                                "scene 2\nexpect Menu active\nevents\n")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "PlayerCurrentCoins = 250\n"
              "{\"event\":\"scene\",\"index\":0}\n"
              // The splash scene makes the ad manager, which asks no network anything before the
              // consent panel has its answer.
              "{\"event\":\"scene\",\"index\":2}\n"
              // The menu starts its music on the player that the splash scene made.
              "{\"event\":\"sound\",\"clip\":\"music/arena_theme\",\"mode\":\"play\","
              "\"source\":\"MusicManager\"}\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
    // The quit committed the store: the next run finds the coins.
    Result again =
        RunGame(Headless(Script("expect-pref PlayerCurrentCoins 250\n", "again.script")));
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(GameBinaryTest, AFailingCommandExits1AndKeepsWhatWasWrittenBeforeIt) {
    Result r = RunGame(Headless(Script("set-pref int Kept 3\nfrobnicate\nset-pref int Never 1\n")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: line 2: unknown command \"frobnicate\"\n");
    Result again =
        RunGame(Headless(Script("expect-pref Kept 3\nexpect-pref Never absent\n", "again.script")));
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(GameBinaryTest, AnUnusableDataDirectoryExits2) {
    WriteBytes(dir / "file", "not a directory");
    // The parent of "sub" is a regular file, so the directory cannot be created.
    Result r = RunGame({"--headless", "--data-dir", (dir / "file" / "sub").string(), "--script",
                        Script("frames 1\n").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    // The message has to name the path that is in the way, so that a player can find it.
    EXPECT_NE(r.err.find((dir / "file").string()), std::string::npos) << r.err;

    if (geteuid() != 0) {  // root writes anywhere
        fs::create_directory(dir / "locked");
        // Mode 0500 lets the owner list and enter the directory but not create files in it.
        chmod((dir / "locked").c_str(), 0500);
        Result locked = RunGame({"--headless", "--data-dir", (dir / "locked").string(), "--script",
                                 Script("frames 1\n").string()});
        EXPECT_EQ(locked.status, 2);
        EXPECT_NE(locked.err.find("not writable"), std::string::npos) << locked.err;
        // Gives the owner write access back, so that whatever lies inside can be deleted during
        // cleanup.
        chmod((dir / "locked").c_str(), 0700);
    }
}

TEST_F(GameBinaryTest, ACorruptStoreIsMovedAsideAndTheGameGoesOn) {
    fs::create_directories(dir / "data");
    // These 8192 bytes of "x" are not a readable store. Their number is used below to recognise
    // the file again.
    WriteBytes(dir / "data" / "prefs.db", std::string(8192, 'x'));
    Result r =
        RunGame(Headless(Script("expect-pref PlayerCurrentCoins absent\n"
                                "set-pref int PlayerCurrentCoins 9\nframes 1\n")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("moved aside"), std::string::npos) << r.err;
    int moved = 0;
    for (auto& entry : fs::directory_iterator(dir / "data"))
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) {
            ++moved;
            // The unchanged size shows that the damaged file was set aside whole and not cut short
            // or written over.
            EXPECT_EQ(fs::file_size(entry.path()), 8192u);
        }
    EXPECT_EQ(moved, 1);
    // The new store must hold the value written after the damage was found, and the warning must
    // not come back on the next run.
    Result again = RunGame(Headless(Script("expect-pref PlayerCurrentCoins 9\n", "again.script")));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
}

TEST_F(GameBinaryTest, TheDefaultDataDirectoryIsUnderXdgDataHome) {
    // No --data-dir is given here, so the game has to work out the directory from the environment.
    Result r = RunGame({"--headless", "--script", Script("set-pref int K 1\n").string()},
                       {"XDG_DATA_HOME=" + (dir / "xdg").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "xdg" / "ramyard" / "prefs.db"));
}

TEST_F(GameBinaryTest, ConfigFeedsTheDeviceAndBadConfigExits2) {
    WriteBytes(dir / "good.json",
               R"({"device": {"clock": 1000}, "promotion": {"server": "later"}})");
    Result r = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--config",
                        (dir / "good.json").string(), "--script", Script("time\n").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The script does not wait, so the clock still shows the configured starting second.
    EXPECT_EQ(nlohmann::json::parse(r.out)["clock"], 1000);
    // --clock wins over the file.
    Result clock = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--config",
                            (dir / "good.json").string(), "--clock", "1767225600", "--script",
                            Script("wait 1\ntime\n").string()});
    // One second of waiting moves the clock from 1767225600 to 1767225601. The file's 1000 plays
    // no part.
    EXPECT_EQ(nlohmann::json::parse(clock.out)["clock"], 1767225601);

    // The cases are JSON that breaks off, an array where an object is needed, a screen width of
    // zero, a device that is not an object, and a string where a boolean belongs.
    for (const char* bad :
         {R"({"device": )", R"([1, 2])", R"({"device": {"screenWidth": 0}})", R"({"device": 5})",
          R"({"ads": {"admob": {"rewarded": {"fill": "no"}}}})"}) {
        WriteBytes(dir / "bad.json", bad);
        Result b =
            RunGame({"--headless", "--data-dir", (dir / "bad-data").string(), "--config",
                     (dir / "bad.json").string(), "--script", Script("frames 1\n").string()});
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_EQ(Lines(b.err), 1u) << b.err;
        EXPECT_EQ(b.out, "");
    }
    // The config has to be checked before the data directory is made. One look after the loop
    // covers all five cases, since they share that directory.
    EXPECT_FALSE(fs::exists(dir / "bad-data"));
}

// Replays and bug reports rely on it: the seed alone decides what the game draws (here the
// enemies' kinds and spawn points in a level with many of them), so runs with one seed print
// the same world.
TEST_F(GameBinaryTest, TheSameSeedPlaysTheSameBattle) {
    const fs::path script =
        Script("set-pref int menuStart 1\nset-pref int CurrentLevel 9\nscene 3\nframes 30\ntree\n");
    int runs = 0;  // each run starts on an empty store
    // Everything but the seed is held fixed, the clock included. The counter gives each run a
    // fresh directory, such as data-7-0 and then data-7-1, so no run sees what an earlier one
    // stored.
    auto run = [&](const std::string& seed) {
        Result r = RunGame({"--headless", "--seed", seed, "--clock", "1767225600", "--data-dir",
                            (dir / ("data-" + seed + "-" + std::to_string(runs++))).string(),
                            "--script", script.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string first = run("7");
    // Compared whole, not printed: a tree is some hundred kilobytes.
    for (int again = 0; again < 2; ++again)
        EXPECT_TRUE(run("7") == first) << "the same seed printed another world";
    // Two seeds may lead to the same world by chance, so four others are tried and one difference
    // is enough.
    bool anotherSeedDiffers = false;
    for (const char* seed : {"8", "9", "10", "11"}) anotherSeedDiffers |= run(seed) != first;
    EXPECT_TRUE(anotherSeedDiffers) << "the seed never reaches the game";
}

// A kill at any moment loses at most the frame in flight: a saved value, a value whose frame
// ended (also the first frame after a scene load, when the store's thread folds its log beside
// the frames) and one written before the app went to the background (the OS may kill it there
// without another frame) all survive. The kill comes as soon as the value is printed.
TEST_F(GameBinaryTest, WhatWasSavedOrCommittedSurvivesAKill) {
    struct Case {
        const char* moment;
        const char* script;
        const char* marker;
    };
    for (Case c : {Case{"right after a save",
                        "set-pref int PlayerCurrentCoins 5\nsave\npref PlayerCurrentCoins\n"
                        "sleep 30\n",
                        "PlayerCurrentCoins = 5"},
                   Case{"right after the frame that committed it",
                        "set-pref int PlayerCurrentCoins 6\nframes 1\npref PlayerCurrentCoins\n"
                        "sleep 30\n",
                        "PlayerCurrentCoins = 6"},
                   Case{"right after the first frame after a scene load, beside the checkpoint",
                        "scene 2\nset-pref int PlayerCurrentCoins 8\nframes 1\n"
                        "pref PlayerCurrentCoins\nsleep 30\n",
                        "PlayerCurrentCoins = 8"},
                   Case{"in the background, with no frame after the pause",
                        "set-pref int PlayerCurrentCoins 7\npause\npref PlayerCurrentCoins\n"
                        "sleep 30\n",
                        "PlayerCurrentCoins = 7"}}) {
        SCOPED_TRACE(std::string("killed ") + c.moment);
        fs::remove_all(dir / "data");
        GameProcess game(Headless(Script(c.script)));
        ASSERT_TRUE(game.ReadUntilLine(c.marker));
        Result killed = game.Kill();
        EXPECT_EQ(killed.status, -SIGKILL);
        Result after = RunGame(Headless(Script("pref PlayerCurrentCoins\n", "after.script")));
        EXPECT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(after.out, std::string(c.marker) + "\n");
    }
}

// Lists the stores that a game set aside as corrupt. An empty list after a run means that it could
// read the store it found.
std::vector<std::string> MovedAside(const fs::path& dir) {
    std::vector<std::string> moved;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("corrupt") != std::string::npos)
            moved.push_back(entry.path().filename().string());
    return moved;
}

// Two games started at once on one data directory: one runs, the other is turned away before
// it touches the store. The one that runs is then killed, and its lock goes with it.
TEST_F(GameBinaryTest, OneGameAtATimePerDataDirectory) {
    // A fresh directory makes both games race to create it as well, while an existing one has them
    // meet over a store that already holds data.
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing data directory" : "fresh data directory");
        fs::remove_all(dir / "data");
        if (existing) {
            Result first = RunGame(Headless(Script("set-pref int PlayerCurrentCoins 1\n")));
            ASSERT_EQ(first.status, 0) << first.err;
        }
        // Each game writes values that belong together: game 0 writes 100 and "game0", game 1
        // writes 101 and "game1". A mix of the two would show that both had reached the store.
        auto script = [&](int game) {
            const std::string n = std::to_string(game);
            return Script("set-pref int PlayerCurrentCoins 10" + n +
                              "\nset-pref string Owner game" + n +
                              "\nframes 1\npref Owner\nsleep 30\n",
                          "game" + n + ".script");
        };
        // A GameProcess owns a child and two descriptors, so it must not be copied when the vector
        // grows. The pointers keep each one in place.
        std::vector<std::unique_ptr<GameProcess>> games;
        for (int game = 0; game < 2; ++game)
            games.push_back(std::make_unique<GameProcess>(Headless(script(game))));

        int loser = -1;
        // Either game may win, so both are asked in turn. The winner sits in its 30 second sleep,
        // which makes the first one to end the loser.
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             loser < 0 && std::chrono::steady_clock::now() < deadline;) {
            for (int game = 0; game < 2 && loser < 0; ++game)
                if (games[game]->Ended()) loser = game;
            // Pauses for 10 ms between rounds to avoid a busy loop.
            if (loser < 0) usleep(10000);
        }
        ASSERT_GE(loser, 0) << "neither game ended: both run";
        const int winner = 1 - loser;
        const Result& turnedAway = games[loser]->result();
        EXPECT_EQ(turnedAway.status, 2);
        EXPECT_EQ(turnedAway.err, "ramyard: another Ramyard is running with the data directory " +
                                      (dir / "data").string() + "\n");
        EXPECT_EQ(turnedAway.out, "");

        const std::string owner = "game" + std::to_string(winner);
        // The owner line comes after a finished frame, so the winner's values are committed by the
        // time it is killed.
        ASSERT_TRUE(games[winner]->ReadUntilLine("Owner = " + owner))
            << games[winner]->result().err;
        EXPECT_EQ(games[winner]->Kill().err, "");

        Result after =
            RunGame(Headless(Script("pref PlayerCurrentCoins\npref Owner\n", "after.script")));
        // A lock left behind by the killed game would turn this run away with status 2.
        EXPECT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(after.err, "");
        // Both values must come from the winner. If game 1 won, they are 101 and "game1".
        EXPECT_EQ(after.out,
                  "PlayerCurrentCoins = 10" + std::to_string(winner) + "\nOwner = " + owner + "\n");
        EXPECT_TRUE(MovedAside(dir / "data").empty());
    }
}

// Files too large or too deep for the game: one line and exit 2, before the data directory
// is touched.
TEST_F(GameBinaryTest, OversizedOrOverdeepInputsExit2WithOneLine) {
    const fs::path script = Script("frames 1\n");
    // The nesting sits behind a valid "device" entry, so the depth must be checked throughout the
    // document and not only at its start. At 10000 levels it is far beyond the limit of 64.
    WriteBytes(dir / "deep.json", "{\"device\": {}, \"deep\": " + std::string(10000, '[') +
                                      std::string(10000, ']') + "}");
    WriteBytes(dir / "deep-array.json", std::string(10000, '[') + std::string(10000, ']'));
    const fs::path huge = dir / "huge.script";
    WriteBytes(huge, "frames 1\n");
    // One byte over the limit: 64 MiB is 67108864 bytes, so the file gets 67108865.
    fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse: nothing to write
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::string data = (dir / "data").string();
    // /dev/zero never ends and has no useful file size, so the limit must also hold while reading.
    // A reader that relied on the reported size, or read to the end first, would not stop.
    const Case cases[] = {
        {{"--config", (dir / "deep.json").string(), "--script", script.string()},
         "config file " + (dir / "deep.json").string() + " nests deeper than 64 levels"},
        {{"--config", (dir / "deep-array.json").string(), "--script", script.string()},
         "config file " + (dir / "deep-array.json").string() + " nests deeper than 64 levels"},
        {{"--config", "/dev/zero", "--script", script.string()},
         "the config file /dev/zero is larger than 1 MiB"},
        {{"--script", "/dev/zero"}, "the script /dev/zero is larger than 64 MiB"},
        {{"--script", huge.string()}, "the script " + huge.string() + " is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunGame(args);
        EXPECT_EQ(r.status, 2) << c.says;
        // The whole text is compared, so a second line or a different path in the message fails
        // the case.
        EXPECT_EQ(r.err, "ramyard: " + c.says + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "data"));
}

// The graphics setting follows the device's memory until the player picks one, which is
// stored; a name the game has no setting for is refused and changes nothing.
TEST_F(GameBinaryTest, TheGraphicsCommandReadsAndStoresTheSetting) {
    WriteBytes(dir / "small.json", R"({"device": {"systemMemorySize": 1024}})");
    const fs::path script =
        Script("graphics\ngraphics high\ngraphics\nframes 1\npref GraphicsQuality\n");
    std::vector<std::string> args = Headless(script);
    args.insert(args.end(), {"--config", (dir / "small.json").string()});
    Result r = RunGame(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "low\nhigh\nGraphicsQuality = 2\n");

    const fs::path bad = Script("graphics ultra\n", "bad.script");
    r = RunGame(Headless(bad));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("expected low, medium or high"), std::string::npos) << r.err;
    r = RunGame(Headless(Script("pref GraphicsQuality\n", "after.script")));
    EXPECT_EQ(r.out, "GraphicsQuality = 2\n");  // the first run's choice, not the refused one
}

}  // namespace
}  // namespace ry
