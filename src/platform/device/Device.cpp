/*
 * Keeps the device state shared by all platforms and leaves the rest to virtual hooks. Vibration,
 * resolution changes and links are logged as events first and then handed to the matching hook; a
 * refused link is logged without reaching it. Time comes from the host until a clock value is set,
 * after which the real time passed to Tick moves it on.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace ry {
namespace {

// Folds A to Z in `s` but not in `prefix`, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A refused address may be any bytes (a promotion server sends it), and the event log is
// printed as JSON, which takes UTF-8 only.
std::string ValidUtf8(std::string_view text) {
    // The replace handler swaps broken bytes for U+FFFD where the default one would throw; parsing
    // the result again strips the quotes and escapes that dump added.
    std::string quoted = nlohmann::json(std::string(text))
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

}  // namespace

Device::Device(EventLog& events, DeviceSettings settings)
    : events_(events), settings_(std::move(settings)) {
    if (settings_.clock) clockBase_ = *settings_.clock;
}

std::int64_t Device::Now() const {
    return clockBase_ ? *clockBase_ : SystemNow();
}

void Device::SetClock(std::int64_t utcSeconds) {
    clockBase_ = utcSeconds;
    clockFraction_ = 0;
}

// Even a step of 0 pins the clock: from then on it follows Tick instead of the host.
void Device::AdvanceClock(std::int64_t seconds) {
    if (seconds < 0) throw std::invalid_argument("the device clock only moves forward");
    if (!clockBase_) clockBase_ = SystemNow();
    *clockBase_ += seconds;
}

void Device::Tick(double realSeconds) {
    DoTick();
    // The negated comparison also turns away NaN, and an infinite time has no whole number of
    // seconds to cast.
    if (!clockBase_ || !(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    // Frames of 1/60 s do not add up to exactly one second in binary; a second that is
    // short by rounding only still counts, so 60 frames move the clock by one.
    constexpr double kSlack = 1e-9;
    clockFraction_ += realSeconds;
    // A sum of 1.25 adds one second and carries 0.25. A sum of 0.9999999999 also adds one, and the
    // slightly negative remainder is set to 0.
    if (clockFraction_ + kSlack >= 1.0) {
        double whole = std::floor(clockFraction_ + kSlack);
        *clockBase_ += static_cast<std::int64_t>(whole);
        clockFraction_ -= whole;
        if (clockFraction_ < 0) clockFraction_ = 0;
    }
}

int Device::systemMemorySize() const {
    return settings_.systemMemorySize ? *settings_.systemMemorySize : HostMemorySize();
}

ScreenOrientation Device::orientation() const {
    return settings_.screenWidth >= settings_.screenHeight ? ScreenOrientation::LandscapeLeft
                                                           : ScreenOrientation::Portrait;
}

void Device::Vibrate() {
    events_.Emit({{"event", "vibrate"}});
    DoVibrate();
}

float Device::screenDensity() const {
    constexpr float kBaseDpi = 160;
    // A configured dpi may give less than 1 (120 gives 0.75), while a reported 96 is raised to 1.
    if (settings_.screenDpi) return static_cast<float>(*settings_.screenDpi) / kBaseDpi;
    if (reportedDpi_ > 0) return std::max(1.0f, reportedDpi_ / kBaseDpi);
    return 1;
}

void Device::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) return;
    settings_.screenWidth = width;
    settings_.screenHeight = height;
}

// The size is checked before anything is logged or stored, so a refused one leaves no trace.
void Device::SetResolution(int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("screen resolution must be positive, got " +
                                    std::to_string(width) + "x" + std::to_string(height));
    events_.Emit({{"event", "resolution"},
                  {"width", width},
                  {"height", height},
                  {"fullscreen", fullscreen}});
    settings_.screenWidth = width;
    settings_.screenHeight = height;
    fullScreen_ = fullscreen;
    DoSetResolution(width, height, fullscreen);
}

bool Device::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        // The cut bounds the log entry and may split a character, which ValidUtf8 then replaces.
        // An accepted address is plain ASCII and needs neither.
        events_.Emit({{"event", "open-url"},
                      {"url", ValidUtf8(url.substr(0, kMaxUrlLength))},
                      {"refused", true}});
        return false;
    }
    std::string address(url);
    events_.Emit({{"event", "open-url"}, {"url", address}});
    return DoOpenURL(address);
}

void Device::Quit() {
    events_.Emit({{"event", "quit"}});
    quitRequested_ = true;
}

bool Device::IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    for (std::string_view web : {"http://", "https://"}) {
        if (StartsWithNoCase(url, web)) {
            std::string_view rest = url.substr(web.size());
            return !rest.empty() && rest[0] != '/' && rest[0] != '?' && rest[0] != '#';
        }
    }
    for (std::string_view store : {"market:", "itms-apps:", "itms-appss:"}) {
        if (StartsWithNoCase(url, store)) return url.size() > store.size();
    }
    return false;
}

}  // namespace ry
