/*
 * A process-wide table from clip id to seconds; SetLength stores only lengths above zero, so
 * Length never returns zero or less.
 */
#include "platform/sound/AudioClips.h"

#include <cmath>

namespace ry {

std::map<std::string, float, std::less<>>& AudioClips::lengths() {
    static std::map<std::string, float, std::less<>> table;
    return table;
}

void AudioClips::SetLength(const std::string& id, float seconds) {
    // NaN needs its own test, as `NaN <= 0` is false.
    if (std::isnan(seconds) || seconds <= 0)
        lengths().erase(id);
    else
        lengths()[id] = seconds;
}

std::optional<float> AudioClips::Length(const std::string& id) {
    auto it = lengths().find(id);
    if (it == lengths().end()) return std::nullopt;
    return it->second;
}

void AudioClips::Clear() {
    lengths().clear();
}

}  // namespace ry
