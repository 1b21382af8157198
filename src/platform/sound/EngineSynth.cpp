#include "platform/sound/EngineSynth.h"

#include <algorithm>
#include <cmath>

namespace ry {
namespace {

constexpr float kTwoPi = 6.2831853f;

float NextNoise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

}  // namespace

void EngineSynth::Set(const std::map<const void*, EngineVoice>& voices) {
    for (auto& [owner, v] : voices_) v.live = false;
    for (const auto& [owner, target] : voices) {
        auto [it, fresh] = voices_.try_emplace(owner);
        Voice& v = it->second;
        v.target = target;
        v.live = true;
        if (fresh) {
            v.hz = target.idleHz;
            v.noise ^= static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(owner));
        }
    }
}

void EngineSynth::Render(std::int16_t* out, int n) {
    if (voices_.empty()) return;
    // About 60 ms to settle on a new note, 30 ms on a new loudness.
    const float glide = 1 - std::exp(-1 / (0.06f * rate_));
    const float fade = 1 - std::exp(-1 / (0.03f * rate_));
    for (int i = 0; i < n; ++i) {
        float mix = 0;
        for (auto& [owner, v] : voices_) {
            const EngineVoice& t = v.target;
            const float hzTarget = t.idleHz * (1 + 3.2f * std::clamp(t.rpm, 0.0f, 1.0f));
            v.hz += (hzTarget - v.hz) * glide;
            v.gain += ((v.live ? std::clamp(t.gain, 0.0f, 1.0f) : 0.0f) - v.gain) * fade;
            v.load += (std::clamp(t.load, 0.0f, 1.0f) - v.load) * fade;
            v.skid += ((v.live ? std::clamp(t.skid, 0.0f, 1.0f) : 0.0f) - v.skid) * fade;
            if (v.gain < 1e-4f && v.skid < 1e-4f) continue;

            // The firing: a saw at the note, a lumpy half-note under it, and the throttle's
            // harder edge an octave up, through a low pass that opens with the load.
            v.phase += v.hz / rate_;
            v.phase -= std::floor(v.phase);
            v.sub += v.hz * 0.5f / rate_;
            v.sub -= std::floor(v.sub);
            const float saw = 2 * v.phase - 1;
            const float lump = std::sin(kTwoPi * v.sub);
            const float edge = (v.phase < 0.5f ? 1.0f : -1.0f) * v.load;
            const float hiss = NextNoise(v.noise);
            v.rumble += (hiss - v.rumble) * 0.02f;
            const float pulse = std::fabs(std::sin(kTwoPi * v.sub));
            const float raw = 0.5f * saw + 0.45f * lump + 0.22f * edge + 1.5f * v.rumble * pulse;
            const float cutoff = std::min(0.95f, (300 + 2200 * v.load + 6 * v.hz) / rate_ * kTwoPi);
            v.low += (raw - v.low) * cutoff;
            float s = v.low * v.gain;

            if (v.skid > 1e-4f) {
                // The squeal: noise rung through a band round 1.6 kHz, and a wavering whistle.
                const float f = 2 * std::sin(kTwoPi * 0.5f * 1600 / rate_), q = 0.6f;
                v.band0 += f * v.band1;
                const float high = hiss - v.band0 - q * v.band1;
                v.band1 += f * high;
                v.wobble += 5.5f / rate_;
                v.squeal += (820 + 60 * std::sin(kTwoPi * v.wobble)) / rate_;
                v.squeal -= std::floor(v.squeal);
                s += v.skid * (0.2f * v.band1 + 0.12f * std::sin(kTwoPi * v.squeal));
            }
            mix += s;
        }
        // A soft ceiling: a pile-up of engines gets denser, not clipped.
        mix = std::tanh(mix * 0.6f) * 0.55f;
        const int sample = out[i] + static_cast<int>(mix * 32000.0f);
        out[i] = static_cast<std::int16_t>(std::clamp(sample, -32768, 32767));
    }
    for (auto it = voices_.begin(); it != voices_.end();)
        if (!it->second.live && it->second.gain < 1e-4f && it->second.skid < 1e-4f)
            it = voices_.erase(it);
        else
            ++it;
}

}  // namespace ry
