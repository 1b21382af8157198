#pragma once
// How the sandbox networks behave, per network and per format: whether initialisation
// succeeds, whether a request fills and how long it takes, how long an ad stays on screen and
// how it ends. Read from JSON of the shape
//   {"admob": {"init": {"ready": true, "adapters": 1, "latency": 1},
//              "rewarded": {"fill": false, "latency": 1, "outcome": "completed", "duration": 3}}}
// with networks admob, audience, ebrin and formats banner, interstitial, rewarded, appopen
// (AdMob has all four, Audience Network the first three, Ebrin Ads interstitial and rewarded).
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ry {

enum class AdNetworkKind { AdMob, Audience, Ebrin };
enum class AdFormatKind { Banner, Interstitial, Rewarded, AppOpen };
// Completed earns a rewarded ad's reward; skipped and closed early end it without one (Ebrin
// Ads reports them as the skipped and the unknown completion state); failed never presents.
enum class ShowOutcome { Completed, Skipped, ClosedEarly, Failed };

inline constexpr std::array<AdNetworkKind, 3> kAdNetworks{
    AdNetworkKind::AdMob, AdNetworkKind::Audience, AdNetworkKind::Ebrin};
inline constexpr std::array<AdFormatKind, 4> kAdFormats{
    AdFormatKind::Banner, AdFormatKind::Interstitial, AdFormatKind::Rewarded,
    AdFormatKind::AppOpen};

struct SandboxInit {
    bool ready = true;
    int adapters = 1;  // AdMob: how many adapters report ready (the others report not ready)
    double latency = 1;
};

struct SandboxFormat {
    // An ad on screen that ends only when a script or a test ends it.
    static constexpr double kHold = std::numeric_limits<double>::infinity();

    bool fill = true;
    double latency = 1;  // real seconds from a request to its answer
    ShowOutcome outcome = ShowOutcome::Completed;
    double duration = 3;  // real seconds on screen
};

struct AdSandboxSettings {
    std::array<SandboxInit, 3> init{};
    std::array<std::array<SandboxFormat, 4>, 3> formats{};
    // Ad unit or placement ids whose fill differs from their format's (tests of the chains).
    std::map<std::string, bool, std::less<>> fillByUnit;

    SandboxInit& Init(AdNetworkKind network) { return init[static_cast<int>(network)]; }
    const SandboxInit& Init(AdNetworkKind network) const { return init[static_cast<int>(network)]; }
    SandboxFormat& Format(AdNetworkKind network, AdFormatKind format) {
        return formats[static_cast<int>(network)][static_cast<int>(format)];
    }
    const SandboxFormat& Format(AdNetworkKind network, AdFormatKind format) const {
        return formats[static_cast<int>(network)][static_cast<int>(format)];
    }
    bool Fills(AdNetworkKind network, AdFormatKind format, std::string_view unit) const;
};

bool HasFormat(AdNetworkKind network, AdFormatKind format);
std::string_view NetworkName(AdNetworkKind network);
std::string_view FormatName(AdFormatKind format);
std::string_view OutcomeName(ShowOutcome outcome);
std::optional<AdNetworkKind> ParseNetwork(std::string_view name);
std::optional<AdFormatKind> ParseFormat(std::string_view name);
std::optional<ShowOutcome> ParseOutcome(std::string_view name);

// Sets one value. `part` is "init" or a format of the network; `key` one of ready, adapters,
// latency (init) or fill, latency, outcome, duration (formats). Throws std::invalid_argument
// saying what is wrong.
void SetSandboxValue(AdSandboxSettings& settings, AdNetworkKind network, std::string_view part,
                     std::string_view key, const nlohmann::json& value);

// Reads a section of the shape above over `settings`; members that are absent keep their value.
// Throws std::invalid_argument naming the place ("admob.rewarded.fill: ...").
void ApplySandboxSection(AdSandboxSettings& settings, const nlohmann::json& section);

}  // namespace ry
