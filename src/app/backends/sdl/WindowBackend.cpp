/*
 * Runs the game in a real window with sound, touch and controller. Window events are drained at
 * the start of a frame; those meant for widgets are queued on the engine and act in its input
 * phase, while held keys, free pointers and the controller become driving controls. After the
 * engine's frame the scene is drawn and swapped. Drawing also settles where the touch pads are and
 * whether they show, and the next frame's input relies on that. In a scripted run the desk's own
 * keys and pointers are ignored and pushed events take their place.
 */
#include "app/backends/sdl/WindowBackend.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/GameInputs.h"
#include "app/PhysicsWorldQueries.h"
#include "app/PlayerInput.h"
#include "app/RealTimeLoop.h"
#include "app/RunFiles.h"
#include "app/ScriptRunner.h"
#include "frontend/GraphicsManager.h"
#include "platform/content/Content.h"
#include "platform/device/DesktopDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Time.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Png.h"
#include "platform/render/UiBatch.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sound/mixer/MixerAudio.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/WayOut.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

// In TouchPad order, because Draw uses one index for both the icon and the pad's rectangle.
constexpr std::array<const char*, 4> kPadIcons{"\u25C0", "\u25B6", "\u25B2", "\u25BC"};

// The widget a press at the point reaches: the nearest enabled control at or above the
// topmost graphic there.
Selectable* ControlAt(Engine& engine, float x, float y, int w, int h) {
    // Climbing from the graphic that was hit lets a press on a button's label reach the button. A
    // control that is enabled but not interactable is still returned, so it blocks what lies
    // behind it; callers test IsInteractable themselves.
    GameObject* hit = UI::Raycast(engine, x, y, w, h);
    for (GameObject* o = hit; o; o = o->parent())
        for (auto* s : o->GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void SliderTo(Engine& engine, Slider& slider, float x, int w, int h) {
    const Rect r = RectTransform::ScreenRectOf(slider.gameObject(), w, h);
    // The pointer's place along the slider's width, clamped to its ends: a slider from 0 to 10
    // drawn at x 100 with width 200 gets 2.5 for a pointer at 150. A slider without width gives
    // its minimum, with no division by zero.
    const float t = r.width > 0 ? std::clamp((x - r.x) / r.width, 0.0f, 1.0f) : 0;
    const float value = slider.minValue + (slider.maxValue - slider.minValue) * t;
    // The value is worked out now from the present layout but set in the input phase, where the
    // slider may have gone or been locked; hence the Ref and the second test.
    engine.QueueInput([&engine, s = Ref<Slider>(&slider), value] {
        if (s && s->IsInteractable()) SlideWidget(engine, *s, value);
    });
}

// The screen's way out, taken in the next frame's input phase from what shows then.
void PressBack(Engine& engine) {
    engine.QueueInput([&engine] { UI::Back(engine); });
}

// Rectangles that merely share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string DropLastCodepoint(std::string text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so bytes are dropped until one that is not
    // such a byte has gone too. For "é" (C3 A9) A9 goes first, then C3 ends the loop. Cutting a
    // single byte would leave broken text. An empty string comes back empty.
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
    return text;
}

}  // namespace

// The window comes first because the renderer needs its GL context. Failing sound is no reason to
// stop: the cause is printed, audio_ stays null, and its users test for that.
WindowBackend::WindowBackend(const WindowOptions& options, bool scripted, InputMap input,
                             std::ostream& err)
    : scripted_(scripted), input_(std::move(input)) {
    WindowOptions o = options;
    // A script's frames run as fast as they can; each is still 1/60 s of game time.
    if (scripted) o.vsync = false;
    window_ = Window::Open(o);
    renderer_ = std::make_unique<GlRenderer>(window_->gles());
    renderer_->SetBackBufferKept(window_->copiesOnSwap());
    std::string why;
    audio_ = MixerAudio::Open(&why);
    if (!audio_) err << "ramyard: no sound: " << why << '\n';
}

WindowBackend::~WindowBackend() {
    // The mixer and the GL objects go before the window that holds their context.
    audio_.reset();
    renderer_.reset();
    window_.reset();
}

void WindowBackend::SyncScreen(Game& game) {
    DesktopDevice& device = game.device();
    // The game asked for a resolution (GraphicsManager on a small device): the window takes
    // that size; full screen stays the player's choice.
    if (const auto& asked = device.requestedResolution()) {
        // Each requested size is applied once and then remembered. Without that, this call, made
        // every frame, would undo the player's own resizing. A request that arrives in full screen
        // is remembered as well, without a resize.
        const std::pair<int, int> size{asked->width, asked->height};
        if (appliedResolution_ != size) {
            appliedResolution_ = size;
            if (!window_->fullscreen()) window_->Resize(size.first, size.second);
        }
    }
    // Read back after the resize, so the game learns the size the window really has, which need
    // not be the one it asked for.
    width_ = window_->width();
    height_ = window_->height();
    device.SetScreenSize(width_, height_);
    device.SetScreenDpi(window_->dpi());
}

void WindowBackend::Focus(GameObject* field) {
    if (focused_.get() == field) return;
    // The old field's end of editing is queued like the typing itself, so it runs in the input
    // phase with the rest of the player's input. The engine is taken from the object, as no Game
    // is passed in.
    if (GameObject* old = focused_.get())
        if (auto* f = old->GetComponent<InputField>())
            old->engine().QueueInput([&engine = old->engine(), f = Ref<InputField>(f)] {
                if (f) EndEditing(engine, *f);
            });
    focused_ = field;
    window_->SetTextInput(field != nullptr);
}

// Follows each pointer from down to up in presses_, keyed by its id. An entry holds the control
// the press began on and the latest position; a null control marks a finger that is free for the
// driving pads, which is how ApplyDriving picks its pointers.
void WindowBackend::Pointer(Game& game, const WindowEvent& e) {
    Engine& engine = game.engine();
    switch (e.type) {
        case WindowEvent::Type::PointerDown: {
            // Pointer 0 does not count as a touch. Any other one lets the driving pads show from
            // then on.
            if (e.pointer != 0) touched_ = true;
            Selectable* control = ControlAt(engine, e.x, e.y, width_, height_);
            presses_[e.pointer] = {control ? &control->gameObject() : nullptr, {e.x, e.y}};

            // A slider jumps to the finger at once, on the press and not on the release.
            if (auto* slider = dynamic_cast<Slider*>(control); slider && slider->IsInteractable())
                SliderTo(engine, *slider, e.x, width_, height_);
            break;
        }
        case WindowEvent::Type::PointerMove: {
            // A move without a known press is ignored, such as a mouse passing over with no button
            // down, or a pointer whose press SetBackground has cleared.
            auto it = presses_.find(e.pointer);
            if (it == presses_.end()) break;
            it->second.at = {e.x, e.y};
            // Uses the control the press began on, not what lies under the pointer now, so a drag
            // keeps hold of its slider even when the finger strays off it.
            if (GameObject* o = it->second.control.get())
                if (auto* slider = o->GetComponent<Slider>(); slider && slider->IsInteractable())
                    SliderTo(engine, *slider, e.x, width_, height_);
            break;
        }
        case WindowEvent::Type::PointerUp: {
            auto it = presses_.find(e.pointer);
            if (it == presses_.end()) break;
            // Fetched before the erase, which destroys the entry that holds it.
            GameObject* pressed = it->second.control.get();
            presses_.erase(it);
            Selectable* control = ControlAt(engine, e.x, e.y, width_, height_);
            // A press counts where it was released on the widget it started on.
            if (!control || &control->gameObject() != pressed) {
                // A release over no control takes the focus from a text field. A release on a
                // control other than the pressed one leaves the focus where it was.
                if (!control) Focus(nullptr);
                break;
            }
            if (auto* field = dynamic_cast<InputField*>(control)) {
                if (field->IsInteractable()) Focus(&field->gameObject());
                break;
            }
            Focus(nullptr);
            // Sliders have already followed the press and the moves, so a release adds no click.
            if (!dynamic_cast<Slider*>(control)) {
                const float x = e.x, y = e.y;
                const int w = width_, h = height_;
                // The target is looked up again in the input phase: a panel opened by an input
                // ahead of this one may cover the spot by then. Position and screen size are
                // copied, since the event does not outlive this call.
                engine.QueueInput([&engine, x, y, w, h] {
                    if (Selectable* target = UI::ClickTarget(engine, x, y, w, h))
                        PressWidget(engine, *target);
                });
            }
            break;
        }
        default:
            break;
    }
}

void WindowBackend::Key(Game& game, const WindowEvent& e) {
    Engine& engine = game.engine();
    const bool down = e.type == WindowEvent::Type::KeyDown;
    // Comes before every early return, so that a key-up is recorded even while a field has the
    // focus. Otherwise a key pressed before the focus changed would stay held.
    ApplyKey(keys_, e.key, down);
    // Only a held Backspace repeats.
    if (!down || (e.repeat && e.key != Key::Backspace)) return;
    if (auto* field = focused_ ? focused_->GetComponent<InputField>() : nullptr) {
        if (e.key == Key::Backspace) {
            // The text is read when the input runs, not when the key arrives, so two Backspaces
            // within one frame remove two characters.
            engine.QueueInput([&engine, f = Ref<InputField>(field)] {
                if (f) TypeText(engine, *f, DropLastCodepoint(f->text()));
            });
            return;
        }
        // Escape stops here while a field has the focus: it ends the editing and does not also
        // take the screen's way out.
        if (e.key == Key::Return || e.key == Key::Escape) {
            Focus(nullptr);
            return;
        }
        return;  // typing goes to the field, not to the car
    }
    switch (e.key) {
        case Key::F11:
            window_->SetFullscreen(!window_->fullscreen());
            break;
        case Key::F9:
            // For a bug report: the battle so far, kept beside the battles' own replays.
            game.KeepBattleSoFar();
            break;
        case Key::Escape:
            PressBack(engine);
            break;
        case Key::Space:
            input_.Press(engine, {.fire = true});
            break;
        case Key::C:
            input_.Press(engine, {.camera = true});
            break;
        default:
            break;
    }
}

void WindowBackend::ApplyDriving(Game& game) {
    Engine& engine = game.engine();
    std::vector<Vec2> held;
    for (const auto& [id, press] : presses_)
        if (!press.control) held.push_back(press.at);
    heldPointers_ = static_cast<int>(held.size());
    // A script's fingers drive alone: a controller on the desk must not join in.
    const ControllerState pad = scripted_ ? ControllerState{} : window_->controller();
    // Fingers count only while the pads show, so a touch on an empty part of a menu cannot drive.
    // Both padsShown_ and padArea_ were set by the last Draw, which means the player is judged by
    // the pads that were on screen.
    held_ = MapDriving(keys_, padsShown_ ? held : std::vector<Vec2>{}, pad, padArea_);
    input_.Hold(engine, held_);

    // The window reports buttons as held, but fire, camera, pause and back should act once a
    // press. Comparing with the last frame finds that moment: up, down, down gives a single press,
    // in the second frame. The last values must therefore be stored after these tests.
    input_.Press(engine, {.fire = pad.fire && !lastFire_, .camera = pad.camera && !lastCamera_});
    if ((pad.pause && !lastPause_) || (pad.back && !lastBack_)) PressBack(engine);
    lastFire_ = pad.fire;
    lastCamera_ = pad.camera;
    lastPause_ = pad.pause;
    lastBack_ = pad.back;
}

void WindowBackend::PollInput(Game& game) {
    // The first poll comes before any Present, so the size is still 0. Without this, hit tests
    // would run against an empty screen.
    if (width_ == 0) SyncScreen(game);
    Engine& engine = game.engine();
    WindowEvent e;
    // Takes everything that is waiting before the frame runs, so the driving below sees the final
    // state of all pointers and keys.
    while (window_->Poll(e)) {
        switch (e.type) {
            case WindowEvent::Type::Close:
                closed_ = true;
                break;
            case WindowEvent::Type::Resized:
                SyncScreen(game);
                break;
            case WindowEvent::Type::FocusLost:
            case WindowEvent::Type::FocusGained:
                // A script owns the app's background state (its pause and resume commands):
                // a desktop's focus comes and goes as windows are moved about.
                if (!scripted_) SetBackground(game, e.type == WindowEvent::Type::FocusLost);
                break;
            case WindowEvent::Type::WillEnterBackground:
            case WindowEvent::Type::DidEnterBackground:
            case WindowEvent::Type::WillEnterForeground:
            case WindowEvent::Type::DidEnterForeground:
            case WindowEvent::Type::LowMemory:
            case WindowEvent::Type::Terminating:
                // Only a phone's system (or a script's app-event) sends these: a scripted
                // run takes them too.
                Lifecycle(game, e.type);
                break;
            case WindowEvent::Type::Text:
                if (scripted_) break;
                if (auto* field = focused_ ? focused_->GetComponent<InputField>() : nullptr)
                    engine.QueueInput([&engine, f = Ref<InputField>(field), text = e.text] {
                        if (f) TypeText(engine, *f, f->text() + text);
                    });
                break;
            case WindowEvent::Type::KeyDown:
            case WindowEvent::Type::KeyUp:
                // With a viewer set, key presses go to it and neither to the game nor to the held
                // keys. Repeats and key-ups are swallowed; F11 still switches full screen.
                if (viewer_) {
                    if (e.type != WindowEvent::Type::KeyDown || e.repeat) break;
                    if (e.key == Key::F11)
                        window_->SetFullscreen(!window_->fullscreen());
                    else
                        viewer_(e.key);
                    break;
                }
                if (!scripted_) Key(game, e);
                break;
            default:
                // Real pointers are ignored in a scripted run, so a mouse moved over the window
                // cannot disturb it. Events pushed by touch, tap and the pilot pass.
                if (scripted_ && !e.pushed) break;
                if (e.pushed && e.type == WindowEvent::Type::PointerDown) pushedFingers_ = true;
                Pointer(game, e);
                break;
        }
    }
    // A scripted run drives through here only after a finger has been pushed. Before that, holding
    // idle controls every frame could override controls that the script sets in another way.
    if (!scripted_ || pushedFingers_) ApplyDriving(game);
}

void WindowBackend::SetBackground(Game& game, bool away) {
    Engine& engine = game.engine();
    // Several events can announce the same departure, such as lost focus and then the two
    // background events. The first does the work and the rest end here.
    if (away == engine.applicationPaused()) return;
    // Components hear OnApplicationPause; going away, the store commits and folds its log.
    SetAppPaused(engine, away);
    if (audio_) audio_->SetPaused(away);
    // The matching key-up or finger-up may never reach an app in the background. Forgetting what
    // was held keeps the car from steering by itself on return.
    presses_.clear();
    keys_ = {};
}

void WindowBackend::Lifecycle(Game& game, WindowEvent::Type type) {
    switch (type) {
        // The system may end a backgrounded app without another frame, so the app leaves as
        // soon as it is told it will go; either of the two does it, whichever comes.
        case WindowEvent::Type::WillEnterBackground:
        case WindowEvent::Type::DidEnterBackground:
            SetBackground(game, true);
            break;
        // Back on screen only once it is there: on a phone the GL surface comes back between
        // the two.
        case WindowEvent::Type::DidEnterForeground:
            SetBackground(game, false);
            break;
        // A system short of memory ends apps in the background first, and may end this one
        // next, without a word.
        case WindowEvent::Type::LowMemory:
            // Commit goes first, so that what is still pending is part of the log when Checkpoint
            // folds it in. The app keeps running after this.
            game.store().Commit();
            game.store().Checkpoint();
            break;
        case WindowEvent::Type::Terminating:
            // Saves before anything else, because there may be no further frame; closed_ then
            // marks the end of the run.
            game.store().Commit();
            game.store().Checkpoint();
            closed_ = true;
            break;
        default:
            break;
    }
}

// Lets the touch pilot play until the battle is decided, the frames run out or the game quits. The
// result is "won", "lost" or, for the last two, "none". The caller's ran is counted up in place
// and tells how long it took.
std::string WindowBackend::FlyPilot(Game& game, ScriptRunner& runner, std::int64_t frames,
                                    std::int64_t& ran) {
    TouchPilot pilot;
    std::string result = "none";
    while (ran < frames && !game.device().quitRequested()) {
        // Chosen from the state the previous frame left, and pushed before RunFrames so that the
        // coming frame's poll picks the fingers up.
        HoldPads(pilot.Decide(game.engine()));
        runner.RunFrames(1);
        ++ran;
        if (const auto r = BattleResult(game.engine())) {
            result = *r;
            break;
        }
    }
    // Lifts both fingers, and one further frame delivers that, so the pads are not still held when
    // the script goes on. That frame is not counted in ran, and it is left out after a quit, when
    // asking for a frame would fail the command.
    HoldPads({});
    if (!game.device().quitRequested()) runner.RunFrames(1);
    return result;
}

// In fractions of the window, the unit PushFinger takes here. On a 1920x1080 window whose safe
// area is the whole of it, the gas pad's centre (1579, 955) becomes about (0.82, 0.88). The
// divisors are at least 1, for a window that has no size yet.
Vec2 WindowBackend::PadCentre(TouchPad pad) const {
    const Rect r = TouchPads(padArea_)[static_cast<std::size_t>(pad)];
    return Vec2{(r.x + r.width / 2) / static_cast<float>(std::max(width_, 1)),
                (r.y + r.height / 2) / static_cast<float>(std::max(height_, 1))};
}

// Sends only what changed since the last call, as a screen does: a hold that stays the same
// produces no event. Finger 1 steers and finger 2 works the pedals, and pilotHold_ remembers what
// both are on.
void WindowBackend::HoldPads(const PadHold& hold) {
    auto centre = [&](TouchPad pad) { return PadCentre(pad); };
    auto finger = [&](int id, std::optional<TouchPad> was, std::optional<TouchPad> now) {
        if (was == now) return;
        // Since the two differ, an empty new hold means the old one had a pad, so reading it is
        // valid.
        if (!now) {
            const Vec2 at = centre(*was);
            window_->PushFinger(FingerAction::Up, id, at.x, at.y);
            return;
        }
        const Vec2 at = centre(*now);
        // Going from one pad straight to another slides the finger there without lifting it.
        window_->PushFinger(was ? FingerAction::Move : FingerAction::Down, id, at.x, at.y);
    };
    finger(1, pilotHold_.steer, hold.steer);
    finger(2, pilotHold_.pedal, hold.pedal);
    pilotHold_ = hold;
}

Rect WindowBackend::SafeRect(const Engine& engine) const {
    return SafeArea::Of(engine).Inside(
        {0, 0, static_cast<float>(width_), static_cast<float>(height_)});
}

void WindowBackend::Draw(Engine& engine) {
    UiState state;
    // With several controls pressed at once, the last one in pointer order is the one drawn as
    // pressed.
    for (const auto& [id, press] : presses_)
        if (press.control) state.pressed = press.control.get();
    state.focused = focused_.get();
    // The caret shows for the first half of each second. It follows unscaled time and so keeps
    // blinking while the game's time stands still.
    state.caretOn = std::fmod(Time::unscaledTime(), 1.0) < 0.5;

    // The touch pads show in play on a touch screen (or once a finger has touched this one),
    // inside the safe area, which leaves out the banner's strip as it does for the HUD, never
    // under an ad (whatever overlaps them, a full-screen ad, hides them) and where nothing of
    // the UI (a result panel) covers them.
    padArea_ = SafeRect(engine);
    const auto pads = TouchPads(padArea_);
    touched_ = touched_ || window_->touchScreen();
    // All of these must hold: pads allowed, a touch screen or an earlier touch, time running, and
    // a player's car in the scene.
    padsShown_ = touchPads_ && touched_ && Time::timeScale() > 0 && PlayerCar(engine) != nullptr;
    if (padsShown_)
        for (const Rect& r : pads) {
            // The UI is probed at the centre of each pad, while ads are tested against its whole
            // rectangle. One covered pad hides all four, and ApplyDriving then ignores the fingers
            // too.
            if (UI::Raycast(engine, r.x + r.width / 2, r.y + r.height / 2, width_, height_))
                padsShown_ = false;
            for (const GuiDraw& ad : GUI::draws())
                if (Overlaps(ad.rect, r)) padsShown_ = false;
        }
    const PhysicsWorldQueries world(engine);
    drawList_.SetQuality(GraphicsManager::CurrentQuality());
    renderer_->Draw(drawList_.Build(engine, width_, height_, state, world, [&](UiBatch& ui) {
        if (!padsShown_) return;
        for (std::size_t i = 0; i < pads.size(); ++i) {
            const Rect& r = pads[i];
            ui.AddShape(r, {0.1f, 0.12f, 0.16f, 0.45f}, r.width / 2, r.width * 0.03f, false);
            ui.AddText(kPadIcons[i], r, r.height * 0.45f, {1, 1, 1, 0.85f});
        }
    }));
}

// The size is synced first, so a resolution requested during this frame already applies to the
// drawing. Sound follows the engine's state after the picture is out.
void WindowBackend::Present(Game& game) {
    SyncScreen(game);
    Draw(game.engine());
    window_->Swap();
    if (audio_) audio_->Sync(game.engine());
}

bool WindowBackend::Screenshot(Engine& engine, const std::filesystem::path& file) {
    // The shown frame cannot be read back; the same scene drawn again into the back buffer
    // can, and the next frame draws over it.
    Draw(engine);
    // Must read before the next Swap, while the back buffer still holds the scene just drawn.
    return WritePng(file, renderer_->frameWidth(), renderer_->frameHeight(),
                    renderer_->ReadPixels());
}

void WindowBackend::AddCommands(ScriptRunner& runner, Game& game) {
    // The commands work on this backend alone; a game with a different one makes the cast throw
    // std::bad_cast. The handlers keep references to the backend, the game and the runner, so all
    // three must live as long as the commands can run.
    auto& backend = dynamic_cast<WindowBackend&>(game.backend());
    runner.AddCommand("screenshot", "screenshot FILE", [&backend, &game](ScriptArgs& a) {
        const std::string file = a.Text("FILE");
        if (file.empty()) a.Fail("FILE: needs a non-empty path");
        if (!backend.Screenshot(game.engine(), file)) throw ScriptError("cannot write " + file);
    });
    runner.AddCommand("gl", "gl", [&backend, &runner](ScriptArgs& a) {
        a.End();
        nlohmann::ordered_json gl;
        gl["profile"] = backend.window().gles() ? "es" : "core";
        gl["version"] = backend.window().glVersion();
        gl["renderer"] = backend.window().glRenderer();
        runner.PrintJson(gl);
    });
    runner.AddCommand("touch", "touch down|move|up FINGER X Y|PAD", [&backend](ScriptArgs& a) {
        const std::string action = a.Word("ACTION");
        if (action != "down" && action != "move" && action != "up")
            a.Fail("expected down, move or up, found \"" + action + "\"");
        const auto finger = static_cast<int>(a.Int("FINGER", 0, 9));
        const std::string where = a.Word("X");
        float x = 0, y = 0;
        // A pad's name stands for both coordinates, which is why Y is read only in the other
        // branch.
        if (where == "left" || where == "right" || where == "gas" || where == "brake") {
            // The middle of that pad where it was last drawn, wherever the layout put it.
            const TouchPad pad = where == "left"    ? TouchPad::Left
                                 : where == "right" ? TouchPad::Right
                                 : where == "gas"   ? TouchPad::Gas
                                                    : TouchPad::Brake;
            const Vec2 at = backend.PadCentre(pad);
            x = at.x;
            y = at.y;
        } else {
            const auto number = ScriptArgs::ParseNumber(where);
            if (!number || *number < 0 || *number > 1)
                a.Fail(
                    "X: expected a number from 0 to 1 or a pad (left, right, gas, brake), "
                    "found \"" +
                    where + "\"");
            x = static_cast<float>(*number);
            y = static_cast<float>(a.Number("Y", 0, 1));
        }
        a.End();
        // Pushes the event without running a frame. Several touch lines in a row therefore arrive
        // together in the next frame, as when two fingers land at once.
        backend.window().PushFinger(action == "down"   ? FingerAction::Down
                                    : action == "move" ? FingerAction::Move
                                                       : FingerAction::Up,
                                    finger, x, y);
    });
    runner.AddCommand("tap", "tap PATH", [&backend, &runner](ScriptArgs& a) {
        const std::string path = a.Word("PATH");
        a.End();
        GameObject& object = runner.ObjectAt(path);
        if (!object.activeInHierarchy()) throw ScriptError(path + " is inactive");
        runner.RequireRunning();
        const int w = std::max(backend.width_, 1), h = std::max(backend.height_, 1);
        // Aims at the middle of the object and leaves the rest to the normal pointer path. Unlike
        // press, the tap can land on something that covers the object, and it does not fail when
        // the object has no widget.
        const Rect r = RectTransform::ScreenRectOf(object, w, h);
        const float x = (r.x + r.width / 2) / static_cast<float>(w);
        const float y = (r.y + r.height / 2) / static_cast<float>(h);
        backend.window().PushFinger(FingerAction::Down, 0, x, y);
        // Down and up get a frame each, so the pressed state is really seen and drawn before the
        // release.
        runner.RunFrames(1);
        backend.window().PushFinger(FingerAction::Up, 0, x, y);
        runner.RunFrames(1);
    });
    runner.AddCommand("pads", "pads", [&backend, &runner](ScriptArgs& a) {
        a.End();
        // What the last ApplyDriving held, not a fresh reading. The count of fingers covers all
        // those resting on no control, even beside a pad or while the pads are hidden. Left and
        // right held together cancel out, and neither is reported.
        const CarControls& c = backend.held_;
        nlohmann::ordered_json pads;
        pads["fingers"] = backend.heldPointers_;
        pads["left"] = c.steer < 0;
        pads["right"] = c.steer > 0;
        pads["gas"] = c.throttle > 0;
        pads["brake"] = c.brake;
        runner.PrintJson(pads);
    });
    runner.AddCommand("touch-pilot", "touch-pilot SECONDS",
                      [&backend, &game, &runner](ScriptArgs& a) {
                          const double seconds = a.Number("SECONDS", 0, 3600);
                          a.End();
                          if (!PlayerCar(game.engine()))
                              throw ScriptError("no battle: the player has no car");
                          runner.RequireRunning();
                          // Rounded up to whole frames: 0.01 s still gives the pilot one frame.
                          const auto frames = static_cast<std::int64_t>(std::ceil(seconds * 60));
                          std::int64_t ran = 0;
                          const std::string result = backend.FlyPilot(game, runner, frames, ran);
                          nlohmann::ordered_json line;
                          line["result"] = result;
                          // The time actually played, to the hundredth: 100 frames print as 1.67.
                          line["seconds"] = std::round(static_cast<double>(ran) / 60 * 100) / 100;
                          runner.PrintJson(line);
                      });
    runner.AddCommand("app-event", "app-event EVENT", [&backend, &runner](ScriptArgs& a) {
        static constexpr std::pair<const char*, WindowEvent::Type> kNames[] = {
            {"will-enter-background", WindowEvent::Type::WillEnterBackground},
            {"did-enter-background", WindowEvent::Type::DidEnterBackground},
            {"will-enter-foreground", WindowEvent::Type::WillEnterForeground},
            {"did-enter-foreground", WindowEvent::Type::DidEnterForeground},
            {"low-memory", WindowEvent::Type::LowMemory},
            {"terminating", WindowEvent::Type::Terminating},
        };
        const std::string name = a.Word("EVENT");
        a.End();
        const auto* it = std::find_if(std::begin(kNames), std::end(kNames),
                                      [&](const auto& n) { return name == n.first; });
        if (it == std::end(kNames))
            a.Fail(
                "EVENT: expected will-enter-background, did-enter-background, "
                "will-enter-foreground, did-enter-foreground, low-memory or terminating, "
                "found \"" +
                name + "\"");
        runner.RequireRunning();
        // Goes through the window's event queue, so the frame below handles it on the same path as
        // an event from the system.
        backend.window().PushAppEvent(it->second);
        runner.RunFrames(1);
    });
}

std::unique_ptr<Game> OpenWindowGame(const CommandLine& commandLine, bool scripted,
                                     std::ostream& err, const std::optional<GameSetup>& given) {
    // A setup handed in by the caller takes precedence over the one the command line describes.
    const GameSetup setup = given ? *given : SetupFor(commandLine);
    ContentLibrary content;
    InputMap input = ReadInputMap(content);
    WindowOptions options;
    if (commandLine.size) std::tie(options.width, options.height) = *commandLine.size;
    options.fullscreen = commandLine.fullscreen;
    options.gl = commandLine.gl == GlChoice::Es     ? GlProfile::Es
                 : commandLine.gl == GlChoice::Core ? GlProfile::Core
                                                    : GlProfile::Any;
    // The font bakes while the window and its GL context come up (the longest wait of the
    // start); the renderer takes the atlas from there. A font that fails bakes again on the
    // renderer's call and reports there.
    auto atlas = std::async(std::launch::async, [] {
        // A font error is dropped here, because one that escaped would only sit unread in the
        // future. The future of std::async waits for its task when destroyed, so this function
        // does not return, even by an exception, before the bake has ended.
        try {
            GlyphAtlas::Default();
        } catch (const FontError&) {
        }
    });
    // Built before the game, so a window that cannot open throws while there is no game yet to
    // take down. The game then owns the backend.
    auto backend = std::make_unique<WindowBackend>(options, scripted, std::move(input), err);
    auto game = std::make_unique<Game>(setup, err);
    game->SetBackend(std::move(backend));
    return game;
}

int RunWindow(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Game> game;
    std::string script;
    const bool scripted = commandLine.script.has_value();
    try {
        // The script is read before the window opens, so a wrong file name ends the run without a
        // window flashing up.
        if (scripted) script = ReadScript(*commandLine.script);
        game = OpenWindowGame(commandLine, scripted, err);
    } catch (const std::exception& e) {
        err << "ramyard: " << e.what() << '\n';
        return 2;
    }
    // From here the script decides the exit code; the start and the loop below are for a player's
    // run.
    if (scripted) return RunScript(*game, script, out, err, &WindowBackend::AddCommands);

    try {
        game->Start();
    } catch (const std::exception& e) {
        err << "ramyard: cannot load the first scene: " << e.what() << '\n';
        return 2;
    }
    RealTimeLoop loop;
    while (loop.Step(*game)) {
    }
    // The code tells the outcomes apart: 2 for a run that never got going, 0 for a normal end, and
    // a code of its own when Close reports failure.
    return game->Close() ? 0 : kExitProgressNotSaved;
}

}  // namespace ry
