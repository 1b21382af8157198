#pragma once
// The device the game runs on: clock, vibration, memory, screen, links and quitting.
// Every implementation logs what it did to the EventLog, so scripts and tests can see it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/DeviceSettings.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/EventLog.h"

namespace ry {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A system of the engine's frame: at the end of each frame its clock moves on by the frame's
// real time (after the store has committed).
class Device : public EngineSystem {
public:
    // Longer addresses are refused: nothing the game opens comes near this.
    static constexpr std::size_t kMaxUrlLength = 4096;

    Device(EventLog& events, DeviceSettings settings);
    ~Device() override = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // UTC seconds since the Unix epoch. Once set (settings, --clock, a script), the clock
    // starts from that value and moves with the frames' real time.
    std::int64_t Now() const;
    void SetClock(std::int64_t utcSeconds);
    // Moves the clock forward (starting from the system time when it was never set).
    // A negative step is a caller's mistake and throws std::invalid_argument.
    void AdvanceClock(std::int64_t seconds);
    bool clockOverridden() const { return clockBase_.has_value(); }
    // The loop reports each frame's real time so an overridden clock moves with the game.
    void Tick(double realSeconds);
    void EndOfFrame(double realSeconds) override { Tick(realSeconds); }

    RuntimePlatform platform() const { return settings_.platform; }
    const std::string& applicationIdentifier() const { return settings_.applicationIdentifier; }
    // Megabytes: the configured size, or the host's when the settings leave it open.
    int systemMemorySize() const;
    int screenWidth() const { return settings_.screenWidth; }
    int screenHeight() const { return settings_.screenHeight; }
    const DeviceSettings::Insets& safeArea() const { return settings_.safeArea; }
    // Landscape when the screen is at least as wide as it is high.
    ScreenOrientation orientation() const;
    // Screen pixels per density-independent pixel (a 160th of an inch), the unit ad banners
    // are sized in: the configured dpi / 160; else the dpi the platform reports of its display
    // / 160, never below 1 (a desktop monitor's 96 dpi would make a banner smaller than any
    // phone shows it); else 1.
    float screenDensity() const;
    // The platform's display dpi (the window's, as SDL tells it); 0 or less: unknown.
    void SetScreenDpi(float dpi) { reportedDpi_ = dpi; }

    void Vibrate();
    // Takes effect as the new screen size at once; width and height must be positive
    // (std::invalid_argument otherwise).
    void SetResolution(int width, int height, bool fullscreen);
    bool fullScreen() const { return fullScreen_; }
    // The platform reports the screen's real size (the window was resized); nothing is asked
    // of the platform and no event is logged. Sizes below 1 are ignored.
    void SetScreenSize(int width, int height);
    // Opens an address in the browser or the store app. Only http, https and store schemes
    // are opened; anything else is refused and false returned.
    bool OpenURL(std::string_view url);
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // http:// and https:// with a host, or market:, itms-apps:, itms-appss: with something
    // after the colon; printable ASCII only, no spaces.
    static bool IsOpenableUrl(std::string_view url);

protected:
    virtual std::int64_t SystemNow() const = 0;
    virtual int HostMemorySize() const = 0;
    virtual void DoVibrate() = 0;
    virtual bool DoOpenURL(const std::string& url) = 0;
    virtual void DoSetResolution(int width, int height, bool fullscreen) = 0;
    // Called from Tick, once a frame.
    virtual void DoTick() {}

    EventLog& events_;
    DeviceSettings settings_;

private:
    std::optional<std::int64_t> clockBase_;
    double clockFraction_ = 0;  // real seconds not yet added to clockBase_, below one
    bool fullScreen_ = true;
    bool quitRequested_ = false;
    float reportedDpi_ = 0;
};

}  // namespace ry
