// Battles recorded as they are played and played back: a scripted battle (driving, pick-ups, a
// rocket fired, the pause button and the app's pause, a kill), the player's hands with real
// frame times and pointer presses, and the autoplay bot all replay to the same state every
// second; a replay fed other controls names the second it departs at; the viewer's camera
// leaves the battle as it was; a battle in which the game reported an error keeps its replay
// under a name that says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/BattleDigest.h"
#include "app/BattleRecorder.h"
#include "app/Game.h"
#include "app/GameInputs.h"
#include "app/GameVersion.h"
#include "app/InputMap.h"
#include "app/PlayerInput.h"
#include "app/RealTimeLoop.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayWriter.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInput.h"
#include "platform/vehicle/VehicleCamera.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

// Drive, the shield and the rocket picked up by driving through them, the pause button and the
// app's pause, the camera button, a rocket that kills, then the enemies let loose.
const char* const kBattle = R"(set-pref int CurrentMode 0
set-pref int CurrentLevel 1
set-pref int CurrentCar 0
set-pref int menuStart 1
scene 3
ai off
teleport PlayerCar_1 15 0.8 -8 0
drive 1 0
wait 1.5
drive 0 0 1
expect Derby/GameManager/Level_1/ShieldPickable_0 inactive
press Derby/Canvas/GameplayPanel/PauseBtn
wait 1
press Derby/Canvas/PausePanel/ResumeBtn
pause
wait 0.5
resume
press Derby/Canvas/GameplayPanel/CameraBtn
teleport PlayerCar_1 -10 0.8 15 90
drive 1 0
wait 1.5
drive 0 0 1
wait 1
expect Derby/GameManager/Level_1/RocketPickable_0 inactive
expect Derby/Canvas/GameplayPanel/RocketBtn active
teleport PlayerCar_1 0 0.8 -10 0
teleport DerbyEnemy_1 0 0.8 12 180
wait 0.5
fire
wait 1.5
expect-pref KillsCount 1
ai on
drive 0.6 -0.3
wait 4
)";

std::unique_ptr<Game> RecordingGame(const fs::path& data, std::uint64_t seed = 7) {
    GameSetup setup;
    setup.dataDir = data;
    setup.seed = seed;
    setup.clock = 1767225600;
    std::ostringstream err;
    return std::make_unique<Game>(setup, err);
}

// Runs `script` on a fresh game and returns what `save-replay` wrote at its end.
ReplayFile RecordScript(const fs::path& dir, const std::string& script) {
    const fs::path file = dir / "battle.ryreplay";
    std::ostringstream out, err;
    {
        auto game = RecordingGame(dir / "data");
        EXPECT_EQ(RunScript(*game, script + "save-replay " + file.string() + "\n", out, err), 0)
            << err.str();
    }
    return ReplayFile::Decode(test::ReadBytes(file));
}

struct Replayed {
    std::string departure;
    ReplayFile battle;
};

// Plays `replay` back in a fresh replaying game; `between` runs before each frame.
Replayed Replay(const ReplayFile& replay, const std::function<void(Game&)>& between = {}) {
    GameSetup setup;
    setup.replay = true;
    setup.seed = replay.seed;
    std::ostringstream err;
    Game game(setup, err);
    Replayed result;
    {
        ReplayPlayer player(game, replay);
        player.Start();
        while (!player.finished()) {
            if (between) between(game);
            player.Step();
        }
        result = {player.departure(), player.replayed()};
    }
    game.Shutdown();
    return result;
}

// Also noted in the test's report (--gtest_output): the replay's size and its end digest.
void ExpectSameBattle(const ReplayFile& recorded, const Replayed& replayed) {
    ::testing::Test::RecordProperty("replay_bytes", static_cast<int>(recorded.Encode().size()));
    ::testing::Test::RecordProperty("digest", DigestText(recorded.finalDigest));
    EXPECT_EQ(replayed.departure, "");
    EXPECT_EQ(replayed.battle.digests, recorded.digests);
    EXPECT_EQ(DigestText(replayed.battle.finalDigest), DigestText(recorded.finalDigest));
    EXPECT_EQ(replayed.battle.result, recorded.result);
    EXPECT_EQ(replayed.battle.kills, recorded.kills);
    EXPECT_EQ(replayed.battle.level, recorded.level);
}

bool Holds(const ReplayFile& f, ReplayInput::Kind kind, const std::string& path = {}) {
    return std::any_of(f.inputs.begin(), f.inputs.end(), [&](const ReplayInput& in) {
        return in.kind == kind && (path.empty() || in.path == path);
    });
}

std::vector<ReplayStep> Steps(const ReplayFile& f) {
    std::vector<ReplayStep> steps;
    for (const auto& run : f.steps) steps.insert(steps.end(), run.count, run.value);
    return steps;
}

void SetSteps(ReplayFile& f, const std::vector<ReplayStep>& steps) {
    f.steps.clear();
    for (const ReplayStep& s : steps) AppendRun(f.steps, s);
}

TEST(ReplayTest, AScriptedBattleReplaysToTheSameStateEverySecond) {
    test::TempDir dir;
    const ReplayFile recorded = RecordScript(dir.path(), kBattle);
    // What reached the battle is all there, by path where it names an object.
    using Kind = ReplayInput::Kind;
    EXPECT_TRUE(Holds(recorded, Kind::Press, "Derby/Canvas/GameplayPanel/PauseBtn"));
    EXPECT_TRUE(Holds(recorded, Kind::Press, "Derby/Canvas/PausePanel/ResumeBtn"));
    EXPECT_TRUE(Holds(recorded, Kind::Pause));
    EXPECT_TRUE(Holds(recorded, Kind::Resume));
    EXPECT_TRUE(Holds(recorded, Kind::Fire, "PlayerCar_1/RocketLaucher"));
    EXPECT_TRUE(Holds(recorded, Kind::Teleport, "DerbyEnemy_1"));
    EXPECT_TRUE(Holds(recorded, Kind::Ai));
    const auto steps = Steps(recorded);
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const ReplayStep& s) {
        return s.kind == ReplayStep::Kind::Car && s.controls.throttle == 1;
    }));
    EXPECT_EQ(recorded.kills, 1);
    EXPECT_GE(recorded.digests.size(), 10u);
    EXPECT_EQ(recorded.build, std::string(BuildId()));
    EXPECT_EQ(recorded.content.size(), 32u);

    ExpectSameBattle(recorded, Replay(recorded));

    // The run's own copy, kept as the run ended, holds the same battle.
    const fs::path kept = dir / "data" / ReplayWriter::kDirName / "000001-derby-1.ryreplay";
    ASSERT_TRUE(fs::exists(kept));
    const ReplayFile own = ReplayFile::Decode(test::ReadBytes(kept));
    EXPECT_EQ(own.finalDigest, recorded.finalDigest);
}

TEST(ReplayTest, AReplayGivenOtherControlsNamesTheSecondItDepartsAt) {
    test::TempDir dir;
    ReplayFile changed = RecordScript(dir.path(), kBattle);
    auto steps = Steps(changed);
    // Full reverse for a tenth of a second, from the first step of the battle's fourth second.
    ASSERT_GT(steps.size(), 160u);
    for (std::size_t k = 150; k < 155; ++k) {
        steps[k].kind = ReplayStep::Kind::Car;
        steps[k].controls = {-1, 1, false};
    }
    SetSteps(changed, steps);
    const Replayed replayed = Replay(changed);
    EXPECT_EQ(replayed.departure.rfind("second 4: the state digest is ", 0), 0u)
        << replayed.departure;
}

TEST(ReplayTest, TheViewersCameraLeavesTheBattleAsRecorded) {
    test::TempDir dir;
    const ReplayFile recorded = RecordScript(dir.path(), kBattle);
    int frames = 0;
    ExpectSameBattle(recorded, Replay(recorded, [&](Game& game) {
                         if (++frames % 25 != 0) return;
                         if (auto* camera = game.engine().FindObjectOfType<VehicleCamera>())
                             camera->ChangeCamera();
                     }));
}

// The window's way: frames of whole milliseconds that vary, the hands on the keys, presses by
// pointer on the screen, the app going to the background and back.
TEST(ReplayTest, ThePlayersHandsWithRealFrameTimesReplayExactly) {
    test::TempDir dir;
    ReplayFile recorded;
    {
        auto game = RecordingGame(dir / "data", 99);
        Engine& engine = game->engine();
        engine.prefs().SetInt(keys::CurrentLevel, 2);
        engine.prefs().SetInt(keys::menuStart, 1);
        engine.LoadSceneNow(static_cast<int>(SceneId::Derby));
        ContentLibrary content;
        PlayerInput hands(ReadInputMap(content));
        auto pointerPress = [&](const std::string& path) {
            const Rect r = RectTransform::ScreenRectOf(*engine.FindPath(path), 1280, 720);
            const float x = r.x + r.width / 2, y = r.y + r.height / 2;
            engine.QueueInput([&engine, x, y] {
                if (Selectable* target = UI::ClickTarget(engine, x, y, 1280, 720))
                    PressWidget(engine, *target);
            });
        };
        for (int frame = 1; frame <= 900; ++frame) {
            if (frame % 90 == 1)
                hands.Hold(engine, {.throttle = frame % 180 == 1 ? 1.0f : -0.5f,
                                    .steer = static_cast<float>(frame % 7) / 7 - 0.4f,
                                    .brake = frame % 270 == 1});
            if (frame == 200 || frame == 600) hands.Press(engine, {.camera = true});
            if (frame == 300) pointerPress("Derby/Canvas/GameplayPanel/PauseBtn");
            if (frame == 360) pointerPress("Derby/Canvas/PausePanel/ResumeBtn");
            if (frame == 400) SetAppPaused(engine, true);
            if (frame == 430) SetAppPaused(engine, false);
            game->Step(RealTimeLoop::FrameSeconds(4 + (frame * 7919) % 29));
        }
        recorded = *game->recorder().Snapshot();
    }
    EXPECT_TRUE(Holds(recorded, ReplayInput::Kind::Press, "Derby/Canvas/GameplayPanel/PauseBtn"));
    EXPECT_TRUE(Holds(recorded, ReplayInput::Kind::Press, "Derby/Canvas/GameplayPanel/CameraBtn"));
    EXPECT_GT(recorded.frames.size(), 100u);
    EXPECT_GT(recorded.steps.size(), 5u);
    ExpectSameBattle(recorded, Replay(recorded));
}

// The expert's errands, and the novice's late and wandering hands and its choices, drawn from
// the seed its seat recorded.
class ReplayBotTest : public ::testing::TestWithParam<BotSkill> {};

TEST_P(ReplayBotTest, TheBotsBattleReplaysToItsResult) {
    test::TempDir dir;
    nlohmann::json line;
    {
        auto game = RecordingGame(dir / "data", 2);
        std::ostringstream out, err;
        ASSERT_EQ(RunAutoplay(*game, 1, out, err, GetParam()), 0) << err.str();
        line = nlohmann::json::parse(out.str());
        game->Shutdown();
    }
    const ReplayFile recorded = ReplayFile::Decode(
        test::ReadBytes(dir / "data" / ReplayWriter::kDirName / "000001-derby-0.ryreplay"));
    EXPECT_TRUE(Holds(recorded, ReplayInput::Kind::AutoPilot, "PlayerCar_1"));
    for (const ReplayInput& in : recorded.inputs)
        if (in.kind == ReplayInput::Kind::AutoPilot) {
            EXPECT_EQ(in.text, BotSkillName(GetParam()));
        }
    EXPECT_EQ(line["skill"], BotSkillName(GetParam()));
    const Replayed replayed = Replay(recorded);
    ExpectSameBattle(recorded, replayed);
    EXPECT_EQ(replayed.battle.result, line["result"]);
    EXPECT_EQ(replayed.battle.kills, line["kills"]);
}

INSTANTIATE_TEST_SUITE_P(Skills, ReplayBotTest,
                         ::testing::Values(BotSkill::Expert, BotSkill::Novice),
                         [](const auto& info) { return std::string(BotSkillName(info.param)); });

class Faulty : public Component {
public:
    void Update() override {
        if (++frames_ == 10) throw std::runtime_error("a fault in the battle");
    }

private:
    int frames_ = 0;
};

TEST(ReplayTest, ABattleWithAGameErrorKeepsItsReplayUnderANameThatSaysSo) {
    test::TempDir dir;
    {
        auto game = RecordingGame(dir / "data");
        Engine& engine = game->engine();
        engine.prefs().SetInt(keys::menuStart, 1);
        engine.LoadSceneNow(static_cast<int>(SceneId::Derby));
        engine.CreateGameObject("Faulty")->AddComponent<Faulty>();
        for (int k = 0; k < 30; ++k) game->Step(1.0 / 60);
        EXPECT_EQ(engine.errorCount(), 1);
        // Kept at once, before the battle is over.
        game->replays()->Flush();
        EXPECT_TRUE(fs::exists(dir / "data" / "replays" / "000001-derby-0-error.ryreplay"));
    }
    const auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(dir / "data" / "replays"))
            all.push_back(e.path().filename().string());
        return all;
    }();
    ASSERT_EQ(names, std::vector<std::string>{"000001-derby-0-error.ryreplay"});
    const ReplayFile kept =
        ReplayFile::Decode(test::ReadBytes(dir / "data" / "replays" / names[0]));
    EXPECT_TRUE(kept.gameErrors);
    EXPECT_EQ(kept.frameCount(), 30u);
}

}  // namespace
}  // namespace ry
