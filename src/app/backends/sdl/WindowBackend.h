#pragma once
// The windowed game: SDL events in (pointer and touch on the UI, driving keys and pads, a
// controller, Escape, focus), the frame drawn by the GL renderer, the audio sources heard
// through the mixer. It only translates: what a frame does is the engine's, so a script run
// in the window behaves as it does headless.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/Backend.h"
#include "app/Game.h"
#include "app/InputMap.h"
#include "app/PlayerInput.h"
#include "app/backends/sdl/DrivingInput.h"
#include "app/backends/sdl/TouchPilot.h"
#include "platform/engine/Object.h"
#include "platform/render/DrawListBuilder.h"
#include "platform/window/Window.h"

namespace ry {

struct CommandLine;
class Engine;
class Game;
class GameObject;
class GlRenderer;
class InputField;
class MixerAudio;
class ScriptRunner;
class Selectable;

class WindowBackend : public Backend {
public:
    // `scripted`: a script drives the game, so the player's input is ignored and frames are
    // not held to the display's rate. `input`: what the keys, pads and controller press.
    // Throws WindowError, RenderError.
    WindowBackend(const WindowOptions& options, bool scripted, InputMap input, std::ostream& err);
    ~WindowBackend() override;

    void PollInput(Game& game) override;
    void Present(Game& game) override;
    bool closeRequested() const override { return closed_; }

    // The game as the last frame left it, drawn as that frame was, as PNG; false when the
    // file cannot be written.
    bool Screenshot(Engine& engine, const std::filesystem::path& file);
    Window& window() { return *window_; }
    // Off for a demo, where the bot drives and on-screen pads would only hide the view.
    void ShowTouchPads(bool show) { touchPads_ = show; }
    // The window shows a replay: nothing of the viewer's reaches the game (as with a script),
    // and each key pressed goes to `keys` instead (F11 still switches full screen).
    void SetViewer(std::function<void(ry::Key)> keys) { viewer_ = std::move(keys); }
    const GlRenderer& renderer() const { return *renderer_; }
    // What the last frame drew, and how long making that list took.
    const DrawListBuilder& drawList() const { return drawList_; }

    // `screenshot FILE`, `gl`, the touch commands (`touch`, `tap`, `pads`,
    // `touch-pilot`) and `app-event`.
    static void AddCommands(ScriptRunner& runner, Game& game);

    // The pilot's two fingers (1 steering, 2 on the pedals) onto these pads: a finger goes
    // down on a pad, slides from one pad to another, and lifts when it holds none.
    void HoldPads(const PadHold& hold);
    // The touch pilot on the pads for at most `frames` frames (`ran` counts them): "won" or
    // "lost" when the battle's result shows, else "none". Its fingers are lifted at the end,
    // in one more frame.
    std::string FlyPilot(Game& game, ScriptRunner& runner, std::int64_t frames, std::int64_t& ran);

private:
    void Draw(Engine& engine);
    void Pointer(Game& game, const WindowEvent& e);
    void Key(Game& game, const WindowEvent& e);
    void Focus(GameObject* field);
    void ApplyDriving(Game& game);
    void SyncScreen(Game& game);
    void SetBackground(Game& game, bool away);
    void Lifecycle(Game& game, WindowEvent::Type type);
    Rect SafeRect(const Engine& engine) const;
    // The middle of a pad as last drawn, as a fraction of the window from its top left.
    Vec2 PadCentre(TouchPad pad) const;

    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    DrawListBuilder drawList_;
    std::unique_ptr<MixerAudio> audio_;
    bool scripted_ = false;
    bool closed_ = false;
    // A pushed finger has touched the screen: in a scripted run its pads drive the car.
    bool pushedFingers_ = false;
    int width_ = 0, height_ = 0;
    std::optional<std::pair<int, int>> appliedResolution_;

    struct Press {
        Ref<GameObject> control;  // the widget's object, null when the press hit no widget
        Vec2 at;
    };
    std::map<long long, Press> presses_;
    Ref<GameObject> focused_;
    HeldKeys keys_;
    PlayerInput input_;
    bool lastFire_ = false, lastCamera_ = false, lastPause_ = false, lastBack_ = false;
    bool padsShown_ = false;
    bool touched_ = false;  // a finger has touched the screen
    bool touchPads_ = true;
    CarControls held_;      // what the keys, pads and controller held at the last poll
    int heldPointers_ = 0;  // pointers down off the UI at the last poll
    PadHold pilotHold_;
    Rect padArea_{};  // where the pads stand: the safe area, as last drawn
    std::function<void(ry::Key)> viewer_;
};

// The windowed game from a parsed command line (without --headless): with --script, the
// script's exit status (frames as fast as they can go); else the player plays until the
// window closes or the game quits (0). 2 when no window opens (one line on `err`) or the
// run cannot start.
int RunWindow(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

// The game of a command line in a window: the config is read first, then the window opens
// (without a display nothing else is touched), then the game starts on it, with the input
// mapping of the content. `setup` stands in for the command line's (a replay's game). Throws
// what fails (bad config, no window, an unusable store).
std::unique_ptr<Game> OpenWindowGame(const CommandLine& commandLine, bool scripted,
                                     std::ostream& err,
                                     const std::optional<GameSetup>& setup = std::nullopt);

}  // namespace ry
