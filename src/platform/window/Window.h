#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (ES 3.0 on phones), its
// events translated into plain structs, and the state of game controllers (hot-plugged). No
// SDL type shows here, so nothing above the platform needs SDL's headers.
#include <memory>
#include <stdexcept>
#include <string>

namespace ry {

// No window can be opened (no display, no GL 3.3): one line, without a program prefix.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The GL the context is asked for. `Any`: the platform's own first (3.3 core on a desktop, ES
// 3.0 on a phone), then the other one.
enum class GlProfile { Any, Core, Es };

struct WindowOptions {
    GlProfile gl = GlProfile::Any;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Ramyard";
};

enum class Key {
    Other,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    C,
    Space,
    Escape,
    P,
    F9,
    F11,
    Backspace,
    Return
};

struct WindowEvent {
    enum class Type {
        Close,
        Resized,
        FocusLost,    // also minimised
        FocusGained,  // also restored
        // A phone's system moving the app (SDL's mobile events).
        WillEnterBackground,
        DidEnterBackground,
        WillEnterForeground,
        DidEnterForeground,
        LowMemory,
        Terminating,  // the system ends the app
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Text,
    };
    Type type = Type::Close;
    float x = 0, y = 0;     // pointer, drawable pixels from the top left
    long long pointer = 0;  // 0 the mouse, else a finger
    bool pushed = false;    // a finger of PushFinger's, not of a touch screen
    Key key = Key::Other;
    bool repeat = false;
    std::string text;  // UTF-8 typed text
};

enum class FingerAction { Down, Move, Up };

// The first connected controller's sticks and buttons, read fresh each frame.
struct ControllerState {
    bool connected = false;
    float steer = 0;      // left stick x, -1..1
    float throttle = 0;   // right trigger, 0..1
    float brake = 0;      // left trigger, 0..1
    bool fire = false;    // A
    bool camera = false;  // Y
    bool pause = false;   // start
    bool back = false;    // B
};

class Window {
public:
    // Throws WindowError.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The next event, false when none is left. Touch also makes mouse events; those are
    // dropped, so a tap counts once.
    bool Poll(WindowEvent& event);
    void Swap();
    // The drawable size in pixels.
    int width() const;
    int height() const;
    // Drawable pixels per inch of the display the window is on, as SDL reports it (its
    // diagonal dpi, scaled to the drawable on a high-density screen); 0 when it cannot tell.
    float dpi() const;
    bool gles() const;
    // GL_VERSION and GL_RENDERER of the context ("OpenGL ES 3.0 Mesa ...", "llvmpipe ...").
    std::string glVersion() const;
    std::string glRenderer() const;
    // The back buffer still holds the frame after Swap (the swap copies it to the screen).
    bool copiesOnSwap() const;

    void SetFullscreen(bool on);
    bool fullscreen() const;
    void Resize(int width, int height);
    // Text input (and the on-screen keyboard on phones) only while a field has focus.
    void SetTextInput(bool on);
    ControllerState controller() const;
    // The device has a touch screen.
    bool touchScreen() const;

    // A finger (0 to 9) as a touch screen reports it, at (x, y) in 0..1 of the window from the
    // top left, put on SDL's own event queue so that it reaches Poll as a real one does; Poll
    // marks it `pushed`. For scripts and tests on a machine without a touch screen.
    void PushFinger(FingerAction action, int finger, float x, float y);
    // A mobile event (WillEnterBackground to Terminating) on SDL's queue, as a phone sends it.
    void PushAppEvent(WindowEvent::Type type);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ry
