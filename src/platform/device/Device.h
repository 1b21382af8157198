#pragma once
// The device the game runs on: clock, vibration, memory, screen, links and quitting.
// Every implementation logs what it did to the EventLog, so scripts and tests can see it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/EventLog.h"

namespace ry {

enum class RuntimePlatform { Android, IPhonePlayer, Other };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct DeviceSettings {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string applicationIdentifier = "com.ramyard.arena";
    int screenWidth = 1920;
    int screenHeight = 1080;
    int systemMemorySize = 4096;  // MB
    std::optional<std::int64_t> clock;  // fixed start of the device clock, UTC seconds
};

class Device {
public:
    Device(EventLog& events, DeviceSettings settings);
    virtual ~Device() = default;

    // UTC seconds since the Unix epoch. Once set (settings, --clock, a script), the clock
    // starts from that value and moves with the frames' real time.
    std::int64_t Now() const;
    void SetClock(std::int64_t utcSeconds);
    void AdvanceClock(std::int64_t seconds);
    // The loop reports each frame's real time so an overridden clock moves with the game.
    void Tick(double realSeconds);

    RuntimePlatform platform() const { return settings_.platform; }
    const std::string& applicationIdentifier() const { return settings_.applicationIdentifier; }
    int systemMemorySize() const { return settings_.systemMemorySize; }
    int screenWidth() const { return settings_.screenWidth; }
    int screenHeight() const { return settings_.screenHeight; }
    ScreenOrientation orientation() const;

    void Vibrate();
    void SetResolution(int width, int height, bool fullscreen);
    // Opens an address in the browser or the store app. Only http, https and store schemes
    // are opened; anything else is refused and false returned.
    bool OpenURL(std::string_view url);
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    static bool IsOpenableUrl(std::string_view url);

protected:
    virtual std::int64_t SystemNow() const = 0;
    virtual void DoVibrate() = 0;
    virtual bool DoOpenURL(const std::string& url) = 0;
    virtual void DoSetResolution(int width, int height, bool fullscreen) = 0;

    EventLog& events_;
    DeviceSettings settings_;

private:
    std::optional<std::int64_t> clockBase_;
    double clockElapsed_ = 0;
    bool quitRequested_ = false;
};

}  // namespace ry
