#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/window/RasterThreads.h"
#include "platform/window/SwapMethod.h"
#include "platform/window/Window.h"
#include "platform/window/X11Fullscreen.h"

namespace ry {

// Owns SDL itself as well as the window: Open makes one only after SDL_Init has succeeded, so a
// throw later in Open still closes whatever exists by then, through the destructor.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool fullscreen = false;
    bool copiesOnSwap = false;
    SDL_Rect windowed{};  // where the window goes back to out of full screen
    // Open controllers by instance id, the id a removal event carries; closed on removal or in the
    // destructor.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    // Asks for ES 3.0 or core 3.3. The attributes must be set before SDL_GL_CreateContext, which
    // reads them. gles is written on failure too, so it holds the truth only after the attempt
    // that succeeded, which is the last one made.
    bool TryContext(bool es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        context = SDL_GL_CreateContext(window);
        gles = es;
        return context != nullptr;
    }

    // Undoes things in the reverse order of their making; SDL_Quit comes last because the other
    // calls need SDL still running.
    ~Impl() {
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

namespace {

// Stays all zero when SDL cannot tell the bounds; PlaceWithoutWindowManager ignores a rectangle of
// no size.
SDL_Rect ScreenOf(SDL_Window* window) {
    SDL_Rect screen{};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen);
    return screen;
}

Key KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_w:
            return Key::W;
        case SDLK_s:
            return Key::S;
        case SDLK_c:
            return Key::C;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back button
            return Key::Escape;
        case SDLK_p:
            return Key::P;
        case SDLK_F9:
            return Key::F9;
        case SDLK_F11:
            return Key::F11;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        default:
            return Key::Other;
    }
}

// The touch device PushFinger's fingers come from: no screen has it (SDL numbers real ones
// from the system's ids, and the mouse's stand-in is -1).
constexpr SDL_TouchID kPushedTouch = 0x52796d5f54636800;

constexpr std::pair<SDL_EventType, WindowEvent::Type> kAppEvents[] = {
    {SDL_APP_WILLENTERBACKGROUND, WindowEvent::Type::WillEnterBackground},
    {SDL_APP_DIDENTERBACKGROUND, WindowEvent::Type::DidEnterBackground},
    {SDL_APP_WILLENTERFOREGROUND, WindowEvent::Type::WillEnterForeground},
    {SDL_APP_DIDENTERFOREGROUND, WindowEvent::Type::DidEnterForeground},
    {SDL_APP_LOWMEMORY, WindowEvent::Type::LowMemory},
    {SDL_APP_TERMINATING, WindowEvent::Type::Terminating},
};

bool IsSet(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete: unique_ptr cannot delete a type that is only declared, as
// it is in the header.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    // Touch makes its own events; the mouse copies are dropped in Poll.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const bool driverNamed = IsSet("SDL_VIDEODRIVER");
#ifdef __ANDROID__
    const bool preferEs = true;
#else
    const bool preferEs = false;
#endif
    const bool onlyEs = options.gl == GlProfile::Es;
    // A phone's ES comes through EGL. On X11, SDL would otherwise take GLX's ES profile, and
    // the desktop would test a path no phone takes; Mesa offers ES 3.0 through EGL there too.
    // The library is chosen as the first window opens, so this is set before SDL starts.
    if (onlyEs) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Without a runtime directory no compositor can be reached, and libwayland would say so on
    // stderr before our own line.
    if (!driverNamed && !IsSet("WAYLAND_DISPLAY") && !IsSet("XDG_RUNTIME_DIR"))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,kmsdrm", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw WindowError(std::string("cannot open a window (no display?): ") + SDL_GetError());
    // With no X server and no compositor, SDL settles for its invisible off-screen driver: a
    // game nobody can see would run on for ever. It is taken only when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverNamed && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        throw WindowError(
            "cannot open a window (no display?): neither an X server nor a Wayland compositor "
            "answered");
    }
    auto impl = std::make_unique<Impl>();
    // Xvfb offers no sRGB visuals; asking for one would fail there.
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // SDL picks its GL library by the profile asked for when the window is made.
    if (onlyEs) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->fullscreen = options.fullscreen;
    auto create = [&] {
        // Hidden until it is the one kept.
        impl->window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags | SDL_WINDOW_HIDDEN);
        if (!impl->window)
            throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
        // Sized before the context comes, which takes the drawable's size from the window.
        if (options.fullscreen) {
            const SDL_Rect screen = ScreenOf(impl->window);
            impl->windowed = {screen.x + (screen.w - options.width) / 2,
                              screen.y + (screen.h - options.height) / 2, options.width,
                              options.height};
            PlaceWithoutWindowManager(impl->window, screen);
        }
    };
    auto context = [&] {
        switch (options.gl) {
            case GlProfile::Core:
                return impl->TryContext(false);
            case GlProfile::Es:
                return impl->TryContext(true);
            default:
                return impl->TryContext(preferEs) || impl->TryContext(!preferEs);
        }
    };
    create();
    // A window whose swap copies keeps the last frame in its back buffer, and a still menu
    // then costs next to nothing to draw. SDL picks the visual without asking about the swap:
    // the first window shows which one does, on SDL's own display (whose GL is loaded by
    // now), and the window is made again with it, unless the user chose a visual. Through
    // EGL the visual is EGL's to choose.
    bool chosen = false;
    if (!onlyEs && !SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID))
        if (const unsigned long visual = CopyingVisual(impl->window)) {
            SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
            SDL_DestroyWindow(impl->window);
            create();
            chosen = true;
        }
    bool ok = context();
    if (!ok && chosen) {
        // No context takes to that visual here: back to SDL's own choice.
        SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
        SDL_DestroyWindow(impl->window);
        create();
        ok = context();
    }
    if (!ok)
        throw WindowError(std::string("cannot get an OpenGL ") +
                          (options.gl == GlProfile::Es     ? "ES 3.0"
                           : options.gl == GlProfile::Core ? "3.3 core"
                                                           : "3.3 or ES 3.0") +
                          " context: " + SDL_GetError());
    // Software GL rasterizes on workers of its own, made with the context.
    SpreadRasterThreads();
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    impl->copiesOnSwap = CurrentDrawableCopiesOnSwap();
    SDL_ShowWindow(impl->window);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::Poll(WindowEvent& e) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        e = WindowEvent{};
        const float w = static_cast<float>(width()), h = static_cast<float>(height());
        int ww = 1, wh = 1;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        // Mouse positions are in window points; the drawable may have more pixels (HiDPI).
        const float sx = w / static_cast<float>(std::max(ww, 1));
        const float sy = h / static_cast<float>(std::max(wh, 1));
        switch (ev.type) {
            case SDL_QUIT:
                e.type = WindowEvent::Type::Close;
                return true;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        e.type = WindowEvent::Type::Resized;
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        e.type = WindowEvent::Type::FocusLost;
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        e.type = WindowEvent::Type::FocusGained;
                        return true;
                    default:
                        continue;
                }
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
            case SDL_APP_LOWMEMORY:
            case SDL_APP_TERMINATING:
                for (auto [sdl, type] : kAppEvents)
                    if (ev.type == sdl) e.type = type;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                    continue;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown
                                                        : WindowEvent::Type::PointerUp;
                e.x = static_cast<float>(ev.button.x) * sx;
                e.y = static_cast<float>(ev.button.y) * sy;
                return true;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) continue;
                e.type = WindowEvent::Type::PointerMove;
                e.x = static_cast<float>(ev.motion.x) * sx;
                e.y = static_cast<float>(ev.motion.y) * sy;
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                e.type = ev.type == SDL_FINGERDOWN ? WindowEvent::Type::PointerDown
                         : ev.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                                   : WindowEvent::Type::PointerMove;
                e.x = ev.tfinger.x * w;
                e.y = ev.tfinger.y * h;
                e.pointer = static_cast<long long>(ev.tfinger.fingerId) + 1;
                e.pushed = ev.tfinger.touchId == kPushedTouch;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.type =
                    ev.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
                e.key = KeyOf(ev.key.keysym.sym);
                e.repeat = ev.key.repeat != 0;
                return true;
            case SDL_TEXTINPUT:
                e.type = WindowEvent::Type::Text;
                e.text = ev.text.text;
                return true;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                    impl_->controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] =
                        c;
                continue;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = impl_->controllers.find(ev.cdevice.which);
                    it != impl_->controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    impl_->controllers.erase(it);
                }
                continue;
            default:
                continue;
        }
    }
    return false;
}

void Window::Swap() {
    SDL_GL_SwapWindow(impl_->window);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

float Window::dpi() const {
    float diagonal = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(impl_->window), &diagonal, nullptr, nullptr) !=
            0 ||
        !(diagonal > 0))
        return 0;
    int points = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &points, &h);
    return points > 0 ? diagonal * static_cast<float>(width()) / static_cast<float>(points)
                      : diagonal;
}

bool Window::gles() const {
    return impl_->gles;
}

namespace {

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

std::string Window::glVersion() const {
    return GlString(GL_VERSION);
}

std::string Window::glRenderer() const {
    return GlString(GL_RENDERER);
}

bool Window::touchScreen() const {
    return SDL_GetNumTouchDevices() > 0;
}

bool Window::copiesOnSwap() const {
    return impl_->copiesOnSwap;
}

void Window::SetFullscreen(bool on) {
    if (on && !impl_->fullscreen) {
        // Saved only on the way in: a second call with `on` set would otherwise store the
        // full-screen rectangle as the place to go back to.
        SDL_GetWindowPosition(impl_->window, &impl_->windowed.x, &impl_->windowed.y);
        SDL_GetWindowSize(impl_->window, &impl_->windowed.w, &impl_->windowed.h);
    }
    // On failure the flag keeps its old value, so fullscreen() still tells what the window is.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    impl_->fullscreen = on;
    // The saved rectangle is still empty if the window was never full screen; its zero size then
    // makes this call do nothing.
    PlaceWithoutWindowManager(impl_->window, on ? ScreenOf(impl_->window) : impl_->windowed);
}

bool Window::fullscreen() const {
    return impl_->fullscreen;
}

void Window::Resize(int w, int h) {
    // In window points, which may be fewer than the pixels width() and height() report.
    SDL_SetWindowSize(impl_->window, w, h);
}

void Window::SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Window::PushFinger(FingerAction action, int finger, float x, float y) {
    SDL_Event ev{};
    ev.type = action == FingerAction::Down ? SDL_FINGERDOWN
              : action == FingerAction::Up ? SDL_FINGERUP
                                           : SDL_FINGERMOTION;
    ev.tfinger.touchId = kPushedTouch;
    ev.tfinger.fingerId = finger;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    ev.tfinger.pressure = action == FingerAction::Up ? 0.0f : 1.0f;
    ev.tfinger.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&ev);
}

void Window::PushAppEvent(WindowEvent::Type type) {
    for (auto [sdl, t] : kAppEvents)
        if (t == type) {
            SDL_Event ev{};
            ev.type = sdl;
            SDL_PushEvent(&ev);
        }
}

ControllerState Window::controller() const {
    ControllerState s;
    if (impl_->controllers.empty()) return s;
    // The map is ordered by instance id, and SDL hands those out in rising order, so this is the
    // controller connected longest. When it is removed, the next one takes over.
    SDL_GameController* c = impl_->controllers.begin()->second;
    auto axis = [c](SDL_GameControllerAxis a) {
        // SDL's axes are 16-bit: a trigger pulled fully gives 32767 and so 1, one half pulled
        // about 0.5. No dead zone is applied.
        return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
    };
    auto button = [c](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0;
    };
    s.connected = true;
    s.steer = axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.throttle = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.brake = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.fire = button(SDL_CONTROLLER_BUTTON_A);
    s.camera = button(SDL_CONTROLLER_BUTTON_Y);
    s.pause = button(SDL_CONTROLLER_BUTTON_START);
    s.back = button(SDL_CONTROLLER_BUTTON_B);
    return s;
}

}  // namespace ry
