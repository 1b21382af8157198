// The windowed game under Xvfb (24-bit screen, Mesa's software GL, no sound device): a script
// through the boot scenes and a battle on OpenGL 3.3 core and on ES 3.0, its screenshots
// checked to be drawn frames and the same on both; a first launch played by touch alone; the
// phone's lifecycle events and what they keep of the store.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <stb_image.h>

#include "support/GameProcess.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;

    explicit Picture(const fs::path& file) {
        int n = 0;
        unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!data) return;
        rgb.assign(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
    }
    const unsigned char* At(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    }
    // Distinct colours, and the share of the most common one.
    std::pair<std::size_t, double> Colours() const {
        std::map<int, int> count;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            ++count[rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]];
        int most = 0;
        for (auto& [c, n] : count) most = std::max(most, n);
        return {count.size(), static_cast<double>(most) / (static_cast<double>(w) * h)};
    }
    // Pixels within `tolerance` of a colour inside a rectangle.
    int Near(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 40) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = At(x, y);
                if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < tolerance) ++n;
            }
        return n;
    }
};

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && fs::exists(fs::path(dir) / program)) return true;
    return false;
}

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
        dir = fs::temp_directory_path() / ("ramyard-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
    }
    fs::path dir;
};

int RunInXvfb(const fs::path& dir, const std::string& screen, const std::string& args) {
    // Leak checking stays off: Mesa and D-Bus keep allocations past exit that are not ours.
    const std::string command =
        "cd '" + dir.string() +
        "' && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 "
        "xvfb-run -a -s '-screen 0 " +
        screen + "x24' '" RAMYARD_BIN "' " + args + " > out.txt 2> err.txt";
    return std::system(command.c_str());
}

constexpr const char* kBattleShots[] = {"splash.png", "loading.png", "daily.png",     "menu.png",
                                        "modes.png",  "levels.png",  "garage.png",    "intro.png",
                                        "battle.png", "pause.png",   "explosion.png", "win.png"};

std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What battle.script's screenshots in `dir` show.
void CheckBattleFrames(const fs::path& dir) {
    const std::string out = Text(dir / "out.txt");
    EXPECT_NE(out.find("\"frames\":"), std::string::npos) << out;

    for (const char* name : kBattleShots) {
        Picture p(dir / name);
        ASSERT_EQ(p.w, 1280) << name;
        ASSERT_EQ(p.h, 720) << name;
        auto [colours, top] = p.Colours();
        EXPECT_GT(colours, 200u) << name;
        // Menus stand on a flat background; a blank frame would be one colour.
        EXPECT_LT(top, 0.95) << name;
    }

    // The consent panel's blue NO, THANKS and green ACCEPT buttons, and the menu's PLAY, each
    // with white words.
    Picture splash(dir / "splash.png");
    EXPECT_GT(splash.Near(335, 515, 610, 585, 0x2E, 0x86, 0xC1, 80), 5000);
    EXPECT_GT(splash.Near(400, 535, 545, 565, 0xFF, 0xFF, 0xFF, 60), 100);
    EXPECT_GT(splash.Near(670, 515, 945, 585, 0x27, 0xAE, 0x60, 80), 5000);
    EXPECT_GT(splash.Near(760, 535, 850, 565, 0xFF, 0xFF, 0xFF, 60), 100);
    Picture menu(dir / "menu.png");
    EXPECT_GT(menu.Near(480, 275, 800, 380, 0x27, 0xAE, 0x60, 80), 5000);
    EXPECT_GT(menu.Near(590, 305, 690, 345, 0xFF, 0xFF, 0xFF, 60), 100);

    Picture battle(dir / "battle.png");
    // The counter's "ENEMIES" label, in its orange, at the top centre (reference 756..956 x
    // 30..66, scaled to 720 lines).
    EXPECT_GT(battle.Near(500, 18, 640, 46, 0xF5, 0xB0, 0x41), 40);
    // The health bar's green at the top left.
    EXPECT_GT(battle.Near(30, 25, 390, 60, 0x2E, 0xCC, 0x71), 5000);
    // Sky above the arena, ground below.
    const unsigned char* sky = battle.At(640, 120);
    EXPECT_GT(sky[2], sky[0]);

    Picture pause(dir / "pause.png");
    // The green RESUME button with white text on it.
    EXPECT_GT(pause.Near(520, 275, 830, 335, 0x27, 0xAE, 0x60, 80), 3000);
    EXPECT_GT(pause.Near(560, 280, 800, 330, 0xFF, 0xFF, 0xFF, 60), 100);
}

// The pixels of two pictures of one size that differ by more than `tolerance` in a channel.
int Differing(const Picture& a, const Picture& b, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance) {
                ++n;
                break;
            }
    return n;
}

// One set of shaders for both: the same script draws the same frames on OpenGL 3.3 core and
// on ES 3.0 (through EGL, as on a phone), up to rounding. The two run side by side.
TEST_F(WindowRunTest, AScriptedRunDrawsRealFramesOnCoreAndOnEs) {
    const std::string args =
        "--seed 7 --clock 1767225600 --data-dir data --script '" RAMYARD_SOURCE_DIR
        "/tests/window/battle.script' --gl ";
    std::map<std::string, fs::path> dirs{{"core", dir / "core"}, {"es", dir / "es"}};
    std::map<std::string, std::future<int>> runs;
    for (auto& [gl, d] : dirs) {
        fs::create_directories(d);
        runs[gl] = std::async(std::launch::async, [d = d, args, gl = gl] {
            return RunInXvfb(d, "1280x720", args + gl);
        });
    }
    for (auto& [gl, d] : dirs) {
        ASSERT_EQ(runs[gl].get(), 0) << gl << ": " << Text(d / "err.txt");
        SCOPED_TRACE(gl);
        // The context asked for is the one drawn with.
        const std::string version = gl == "es" ? "OpenGL ES 3." : "Core Profile";
        const std::string out = Text(d / "out.txt");
        EXPECT_NE(out.find("{\"profile\":\"" + gl + "\""), std::string::npos) << out;
        EXPECT_NE(out.find(version), std::string::npos) << out;
        CheckBattleFrames(d);
    }

    for (const char* name : kBattleShots) {
        Picture core(dirs["core"] / name), es(dirs["es"] / name);
        ASSERT_EQ(core.rgb.size(), es.rgb.size()) << name;
        // Rasterizers may round an edge pixel differently; nothing moves or changes colour.
        EXPECT_LT(Differing(core, es, 2), 200) << name;
        EXPECT_EQ(Differing(core, es, 24), 0) << name;
    }
}

// A battle recorded headless plays back in the window at its pace, to the same end.
TEST_F(WindowRunTest, AReplayPlaysBackInTheWindowToTheSameEnd) {
    std::ofstream(dir / "battle.script")
        << "set-pref int menuStart 1\nscene 3\ndrive 1 0.4\nwait 1\n"
           "press Derby/Canvas/GameplayPanel/CameraBtn\nwait 1\nsave-replay battle.ryreplay\n";
    ASSERT_EQ(std::system(("cd '" + dir.string() +
                           "' && SDL_AUDIODRIVER=dummy '" RAMYARD_BIN
                           "' --headless --seed 5 --data-dir data --script battle.script"
                           " > /dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(
        std::system(("cd '" + dir.string() +
                     "' && '" RAMYARD_BIN "' --headless --replay battle.ryreplay > headless.txt")
                        .c_str()),
        0);
    const int status = RunInXvfb(dir, "1280x720", "--replay battle.ryreplay");
    ASSERT_EQ(status, 0) << Text(dir / "err.txt");
    const std::string line = Text(dir / "out.txt");
    EXPECT_NE(line.find("\"digest\":"), std::string::npos) << line;
    EXPECT_EQ(line, Text(dir / "headless.txt"));
}

// Xvfb runs no window manager, so full screen there is the game's own doing.
TEST_F(WindowRunTest, FullScreenWithoutAWindowManagerCoversTheScreen) {
    std::ofstream(dir / "full.script") << "frames 30\nscreenshot full.png\n";
    const int status =
        RunInXvfb(dir, "1600x900", "--fullscreen --data-dir data --script full.script");
    ASSERT_EQ(status, 0) << Text(dir / "err.txt");
    Picture full(dir / "full.png");
    ASSERT_EQ(full.w, 1600);
    ASSERT_EQ(full.h, 900);
    // Drawn to the screen's size, but shown only where the window really is, the frame would
    // lose its top and right: the consent panel's top and the background at the right edge.
    EXPECT_GT(full.Near(400, 125, 1200, 175, 0x27, 0x38, 0x48, 12), 30000);
    EXPECT_GT(full.Near(1300, 100, 1600, 900, 0x07, 0x0A, 0x0D, 12), 200000);
}

// A first launch played by touch alone (tests/window/touch.script), on ES as a phone draws:
// taps on every screen, two fingers on two pads at once, a finger sliding off its pad and
// back on another, then a battle won on the pads by the touch pilot.
TEST_F(WindowRunTest, TouchAloneTakesAFirstLaunchToAWonBattle) {
    const int status =
        RunInXvfb(dir, "640x360",
                  "--size 640x360 --gl es --seed 7 --clock 1767225600 --data-dir "
                  "data --script '" RAMYARD_SOURCE_DIR "/tests/window/touch.script'");
    ASSERT_EQ(status, 0) << Text(dir / "err.txt") << Text(dir / "out.txt");
    std::vector<std::string> lines;
    std::stringstream out(Text(dir / "out.txt"));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << Text(dir / "out.txt");
    EXPECT_EQ(lines[0], R"({"fingers":2,"left":true,"right":false,"gas":true,"brake":false})");
    EXPECT_EQ(lines[1], R"({"fingers":2,"left":false,"right":false,"gas":true,"brake":false})");
    EXPECT_EQ(lines[2], R"({"fingers":2,"left":false,"right":true,"gas":true,"brake":false})");
    EXPECT_EQ(lines[3], R"({"fingers":0,"left":false,"right":false,"gas":false,"brake":false})");
    EXPECT_EQ(lines[4].rfind(R"({"result":"won","seconds":)", 0), 0u) << lines[4];
    // The result panel the last taps went through, drawn.
    Picture win(dir / "touch-win.png");
    EXPECT_EQ(win.w, 640);
    EXPECT_GT(win.Colours().first, 200u);
}

// An X server of its own for a game started as a process of the test.
class XServer {
public:
    explicit XServer(const std::string& screen)
        : process_({"-displayfd", "1", "-screen", "0", screen + "x24", "-nolisten", "tcp"}, {},
                   "Xvfb"),
          display_(":" + process_.ReadLine()) {}
    const std::string& display() const { return display_; }

private:
    test::GameProcess process_;
    std::string display_;
};

// The value of an int key in the store's main file alone, as it would be without its log.
std::optional<long long> InMainFile(const fs::path& store, const fs::path& copy,
                                    const std::string& key) {
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    fs::copy_file(store, copy);
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// A phone's system moving the app, its events on SDL's own queue (tests/window/lifecycle.script):
// the store's log is folded into its file as the app goes to the background, on low memory and
// at termination, so a kill that follows loses nothing (a frame's commit alone only appends to
// the log); coming back on screen shows the app-open ad, going only part of the way does not.
TEST_F(WindowRunTest, LifecycleEventsFoldTheStoreAndBringTheAppOpenAd) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    XServer x("640x360");
    ASSERT_NE(x.display(), ":");
    test::GameProcess game(
        {"--size", "640x360", "--seed", "7", "--clock", "1767225600", "--data-dir",
         (dir / "data").string(), "--script", RAMYARD_SOURCE_DIR "/tests/window/lifecycle.script"},
        {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1",
         "ASAN_OPTIONS=detect_leaks=0"});
    const fs::path store = dir / "data" / "prefs.db", copy = dir / "copy" / "prefs.db";
    ASSERT_TRUE(game.ReadUntilLine("LifecycleProbe = 1")) << game.result().err;
    EXPECT_EQ(InMainFile(store, copy, "LifecycleProbe"), std::nullopt);
    ASSERT_TRUE(game.ReadUntilLine("LifecycleProbe = 2")) << game.result().err;
    EXPECT_EQ(InMainFile(store, copy, "LifecycleProbe"), 2);
    ASSERT_TRUE(game.ReadUntilLine("LifecycleProbe = 3")) << game.result().err;
    EXPECT_EQ(InMainFile(store, copy, "LifecycleProbe"), 3);
    ASSERT_TRUE(game.ReadUntilLine("LifecycleProbe = 4")) << game.result().err;
    EXPECT_EQ(InMainFile(store, copy, "LifecycleProbe"), 4);
    const test::Result killed = game.Kill();
    // Between will-enter-foreground and did-enter-foreground nothing is on screen yet.
    EXPECT_NE(killed.out.find(R"({"fullscreen":[],"banners":)"), std::string::npos) << killed.out;
    EXPECT_EQ(killed.err, "");
}

}  // namespace
}  // namespace ry
