#pragma once
// The ad sandbox's script commands: how each network behaves, ending the ad on screen, and
// looking at ad events and the overlay (README.md lists them); `state` of the ad manager shows
// its flags.
#include <nlohmann/json_fwd.hpp>

namespace ry {

class ContentLibrary;
class ScriptRunner;

// `content` and `config` (the --config document) make the ad networks when a command needs
// them before any scene has; both must outlive the runner.
void AddAdsCommands(ScriptRunner& runner, ContentLibrary& content, const nlohmann::json& config);

}  // namespace ry
