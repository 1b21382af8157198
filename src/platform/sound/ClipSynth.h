#pragma once
// Every clip the game plays, made in code at start: no audio files ship. Sound effects are
// built by name (a click, engine start and idle, each pick-up, the crate, healing, the
// explosion, win and lose jingles, the impact of a hit); any "music/..." id is a loop composed from
// its id, so two songs differ. Mono 16-bit samples at kRate.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ry {

class ClipSynth {
public:
    static constexpr int kRate = 22050;
    // Used when no length is known for a clip (AudioClips has none registered).
    static constexpr float kDefaultSeconds = 1.0f;

    // A song is made as one loop this long (eight bars); the mixer repeats it for as long as
    // its source plays, so a long song costs no start-up time.
    static float MusicLoopSeconds();

    static bool IsMusic(std::string_view id) { return id.starts_with("music/"); }
    // `seconds` long (rounded to whole samples); an unknown sfx id gives a soft blip.
    static std::vector<std::int16_t> Synthesize(std::string_view id, float seconds);
    // A sound effect as long as its registered length (AudioClips), else its own length
    // (BuiltInSeconds); a song as one loop.
    static std::vector<std::int16_t> Synthesize(std::string_view id);
    // The length of the looks' own one-shots (the impact, the explosion), which no content
    // registers; kDefaultSeconds for any other.
    static float BuiltInSeconds(std::string_view id);
};

}  // namespace ry
