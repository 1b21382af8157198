#pragma once
// Known clip lengths, by clip id. A clip without a registered length is taken to sound until
// stopped; content or the mixer backend registers lengths as it learns them. Lengths belong
// to the assets, not to a run, so they survive a new engine.
#include <map>
#include <optional>
#include <string>

namespace ry {

class AudioClips {
public:
    // A length of 0 or less, or NaN, forgets the clip's length.
    static void SetLength(const std::string& id, float seconds);
    static std::optional<float> Length(const std::string& id);
    static void Clear();

private:
    static std::map<std::string, float, std::less<>>& lengths();
};

}  // namespace ry
