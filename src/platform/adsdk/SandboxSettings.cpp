/*
 * Turns JSON into the sandbox's behaviour settings and converts its enums to and from their text
 * names. ApplySandboxSection walks network, part and key, and hands each value to SetSandboxValue,
 * which checks it and stores it; that function also works alone for a single value. Refusals are
 * thrown through Bad, and the walk adds the place to them. Values are stored as they are read, so
 * those ahead of a refused one stay applied.
 */
#include "platform/adsdk/SandboxSettings.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace ry {
namespace {

// Longer waits are a typing mistake rather than a test of patience.
constexpr double kMaxSeconds = 3600;
// The messages in SetSandboxValue and Seconds spell out 16 and 3600, so they have to change
// together with these limits.
constexpr int kMaxAdapters = 16;

// The three name tables are indexed by enum value: their order must match the enums, and a new
// enumerator needs its entry here.
constexpr std::array<std::string_view, 3> kNetworkNames{"admob", "audience", "ebrin"};
constexpr std::array<std::string_view, 4> kFormatNames{"banner", "interstitial", "rewarded",
                                                       "appopen"};
constexpr std::array<std::string_view, 4> kOutcomeNames{"completed", "skipped", "closed-early",
                                                        "failed"};

// Throws the one exception type that ApplySandboxSection catches in order to add the place.
[[noreturn]] void Bad(std::string_view what) {
    throw std::invalid_argument(std::string(what));
}

bool Bool(const nlohmann::json& v) {
    if (!v.is_boolean()) Bad("expected true or false, found " + v.dump());
    return v.get<bool>();
}

double Seconds(const nlohmann::json& v) {
    if (!v.is_number()) Bad("expected seconds, found " + v.dump());
    double s = v.get<double>();
    // Both ends are allowed, so 0 means no wait. Infinity is refused, which leaves the word "hold"
    // as the only way to get kHold from JSON.
    if (!std::isfinite(s) || s < 0 || s > kMaxSeconds)
        Bad("expected seconds from 0 to 3600, found " + v.dump());
    return s;
}

}  // namespace

bool AdSandboxSettings::Fills(AdNetworkKind network, AdFormatKind format,
                              std::string_view unit) const {
    // An entry for the single unit wins in both directions: it can fill where the format does not,
    // or refuse where it does.
    if (auto it = fillByUnit.find(unit); it != fillByUnit.end()) return it->second;
    return Format(network, format).fill;
}

// The settings array has a slot for every pairing of network and format; this says which of them a
// network really offers, and SetSandboxValue refuses the rest.
bool HasFormat(AdNetworkKind network, AdFormatKind format) {
    switch (network) {
        case AdNetworkKind::AdMob:
            return true;
        case AdNetworkKind::Audience:
            return format != AdFormatKind::AppOpen;
        case AdNetworkKind::Ebrin:
            return format == AdFormatKind::Interstitial || format == AdFormatKind::Rewarded;
    }
    return false;
}

std::string_view NetworkName(AdNetworkKind network) {
    return kNetworkNames[static_cast<int>(network)];
}
std::string_view FormatName(AdFormatKind format) {
    return kFormatNames[static_cast<int>(format)];
}
std::string_view OutcomeName(ShowOutcome outcome) {
    return kOutcomeNames[static_cast<int>(outcome)];
}

std::optional<AdNetworkKind> ParseNetwork(std::string_view name) {
    // The match is exact, including case, so "AdMob" is not found while "admob" is.
    for (AdNetworkKind n : kAdNetworks)
        if (NetworkName(n) == name) return n;
    return std::nullopt;
}
std::optional<AdFormatKind> ParseFormat(std::string_view name) {
    for (AdFormatKind f : kAdFormats)
        if (FormatName(f) == name) return f;
    return std::nullopt;
}
std::optional<ShowOutcome> ParseOutcome(std::string_view name) {
    for (int i = 0; i < static_cast<int>(kOutcomeNames.size()); ++i)
        if (kOutcomeNames[i] == name) return static_cast<ShowOutcome>(i);
    // An unknown name gives an empty result rather than an exception, so that the caller can word
    // its own message.
    return std::nullopt;
}

void SetSandboxValue(AdSandboxSettings& settings, AdNetworkKind network, std::string_view part,
                     std::string_view key, const nlohmann::json& value) {
    if (part == "init") {
        SandboxInit& init = settings.Init(network);
        if (key == "ready") {
            init.ready = Bool(value);
        } else if (key == "latency") {
            init.latency = Seconds(value);
        } else if (key == "adapters" && network == AdNetworkKind::AdMob) {
            // Fractions such as 1.0 are refused too. The range is checked in long long before
            // narrowing to int, so a huge number cannot wrap into range.
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                value.get<long long>() > kMaxAdapters)
                Bad("expected a whole number of adapters from 0 to 16, found " + value.dump());
            init.adapters = value.get<int>();
        } else {
            Bad("unknown init setting \"" + std::string(key) + "\" (ready, latency" +
                (network == AdNetworkKind::AdMob ? ", adapters)" : ")"));
        }
        return;
    }
    std::optional<AdFormatKind> format = ParseFormat(part);
    // The missing format is tested first because HasFormat needs a real one. For example,
    // "appopen" parses as a format but is refused for audience.
    if (!format || !HasFormat(network, *format)) {
        Bad("\"" + std::string(part) + "\" is not a format of " +
            std::string(NetworkName(network)));
    }
    SandboxFormat& f = settings.Format(network, *format);
    if (key == "fill") {
        f.fill = Bool(value);
    } else if (key == "latency") {
        f.latency = Seconds(value);
    } else if (key == "outcome") {
        // A value that is not a string takes the same path as an unknown word, so both get the
        // message that lists the choices.
        std::optional<ShowOutcome> outcome =
            value.is_string() ? ParseOutcome(value.get<std::string>()) : std::nullopt;
        if (!outcome)
            Bad("expected completed, skipped, closed-early or failed, found " + value.dump());
        f.outcome = *outcome;
    } else if (key == "duration") {
        if (value.is_string() && value.get<std::string>() == "hold")
            f.duration = SandboxFormat::kHold;
        else
            f.duration = Seconds(value);
    } else {
        Bad("unknown setting \"" + std::string(key) + "\" (fill, latency, outcome, duration)");
    }
}

void ApplySandboxSection(AdSandboxSettings& settings, const nlohmann::json& section) {
    if (!section.is_object()) Bad("expected an object of networks, found " + section.dump());
    for (const auto& [networkName, networkValue] : section.items()) {
        std::optional<AdNetworkKind> network = ParseNetwork(networkName);
        if (!network) Bad(networkName + ": unknown network (admob, audience, ebrin)");
        if (!networkValue.is_object())
            Bad(networkName + ": expected an object of formats, found " + networkValue.dump());
        for (const auto& [part, partValue] : networkValue.items()) {
            const std::string where = networkName + "." + part;
            if (!partValue.is_object())
                Bad(where + ": expected an object of settings, found " + partValue.dump());
            for (const auto& [key, value] : partValue.items()) {
                try {
                    SetSandboxValue(settings, *network, part, key, value);
                } catch (const std::invalid_argument& e) {
                    // Only errors from SetSandboxValue need the place added; those above already
                    // carry it. A fill of 1 for admob rewarded becomes "admob.rewarded.fill:
                    // expected true or false, found 1".
                    Bad(where + "." + key + ": " + e.what());
                }
            }
        }
    }
}

}  // namespace ry
