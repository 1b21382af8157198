// The windowed game under Xvfb (24-bit screen, Mesa's software GL, no sound device): a script
// through the boot scenes and a battle, and its screenshots checked to be drawn frames.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <stb_image.h>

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

std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(WindowRunTest, AScriptedRunDrawsRealFrames) {
    const int status =
        RunInXvfb(dir, "1280x720",
                  "--seed 7 --clock 1767225600 --data-dir data --script '" RAMYARD_SOURCE_DIR
                  "/tests/window/battle.script'");
    ASSERT_EQ(status, 0) << Text(dir / "err.txt");
    const std::string out = Text(dir / "out.txt");
    EXPECT_NE(out.find("\"frames\":"), std::string::npos) << out;

    for (const char* name :
         {"splash.png", "loading.png", "daily.png", "menu.png", "modes.png", "levels.png",
          "garage.png", "intro.png", "battle.png", "pause.png", "explosion.png", "win.png"}) {
        Picture p(dir / name);
        ASSERT_EQ(p.w, 1280) << name;
        ASSERT_EQ(p.h, 720) << name;
        auto [colours, top] = p.Colours();
        EXPECT_GT(colours, 200u) << name;
        // Menus stand on a flat background; a blank frame would be one colour.
        EXPECT_LT(top, 0.95) << name;
    }

    // The consent panel's green ACCEPT button, and the menu's PLAY, each with white words.
    Picture splash(dir / "splash.png");
    EXPECT_GT(splash.Near(480, 515, 800, 585, 0x27, 0xAE, 0x60, 80), 5000);
    EXPECT_GT(splash.Near(580, 535, 700, 565, 0xFF, 0xFF, 0xFF, 60), 100);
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

}  // namespace
}  // namespace ry
