#pragma once
// Makes the cars' engine notes and tyre squeal as the mixer plays them, sample by sample
// (SoundBus voices in, mono 16-bit out, added to what the mixer already holds). Each voice
// glides toward what its car asks for, so a change of throttle is a rising note, not a step.
// Runs on the audio thread: Set hands over the latest voices under the owner's lock.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/sound/SoundBus.h"

namespace ry {

class EngineSynth {
public:
    explicit EngineSynth(int rate) : rate_(static_cast<float>(rate)) {}

    void Set(const std::map<const void*, EngineVoice>& voices);
    // Adds `n` samples of every voice to `out`, saturating at the 16-bit range.
    void Render(std::int16_t* out, int n);
    std::size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        EngineVoice target;
        float hz = 0, gain = 0, load = 0, skid = 0;
        float phase = 0, sub = 0, squeal = 0, wobble = 0;
        float low = 0, band0 = 0, band1 = 0, rumble = 0;
        std::uint32_t noise = 0x9E3779B9u;
        bool live = true;
    };

    float rate_;
    std::map<const void*, Voice> voices_;
};

}  // namespace ry
