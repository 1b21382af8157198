#pragma once
// The long-lived ad manager and the ad networks it talks to, from assets/content/ads.json and
// the "ads" section of the --config document. The first scene a run enters that calls this
// creates them (the splash scene, or a battle scene when a script starts there); both then
// live on across scene loads, and later calls find the manager and do nothing.
//   AdNetworks        the sandbox ad networks (AdSandbox)
//   AdsInappManager   the ad manager, AdsInappManager::instance
#include <nlohmann/json_fwd.hpp>

namespace ry {

class AdSandbox;
class ContentLibrary;
class Engine;
struct AdSandboxSettings;

inline constexpr const char* kAdsFile = "ads";
// The section of the --config document that changes the sandbox networks' behaviour, of the
// shape of ads.json's "sandbox" object.
inline constexpr const char* kAdsConfigSection = "ads";

// The sandbox networks, made (kept across scene loads) when the run has none yet: scripts set
// their behaviour before the scene that makes the manager. Throws like EnsureAdsManager.
AdSandbox& EnsureAdNetworks(Engine& engine, ContentLibrary& content, const nlohmann::json& config);

// Throws ContentError for a bad ads.json and std::invalid_argument for a bad "ads" section.
void EnsureAdsManager(Engine& engine, ContentLibrary& content, const nlohmann::json& config);

// Applies the "ads" section of a --config document, if any, over `settings`. Throws
// std::invalid_argument naming the place ("ads.admob.rewarded.fill: ...").
void ApplyAdsConfig(AdSandboxSettings& settings, const nlohmann::json& config);

}  // namespace ry
