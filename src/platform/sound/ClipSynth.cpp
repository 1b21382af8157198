/*
 * Makes a clip's samples from its id by arithmetic, with no sound files. Synthesize settles the
 * length, sizes a Buffer, picks a recipe by id and returns mono 16-bit samples. The recipes layer
 * tones, sweeps and noise bursts that add into one float buffer, and nothing is clipped until Pcm.
 * Noise starts from fixed seeds or a hash of the id, so the same id and length give the same
 * samples.
 */
#include "platform/sound/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/sound/AudioClips.h"

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(ClipSynth::kRate);
constexpr float kBeat = 60.0f / 112.0f;
constexpr int kLoopBars = 8;

// Twelve semitones double the frequency: Note(-12) is 220 Hz and Note(3) about 523 Hz.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// A small deterministic noise source (the same clip every run).
struct Noise {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits over 2^23 give 0 to just under 2, so the result runs from -1 to just
        // under 1. Music's index arithmetic relies on 1 never being reached.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

// Rises from 0 to 1 over half a cycle, then jumps to -1: phase 0.25 gives 0.5, phase 0.75 gives
// -0.5.
float Saw(float phase) {
    return 2.0f * (phase - std::floor(phase + 0.5f));
}
float Square(float phase) {
    return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f;
}

// A mono buffer in floats, mixed into, then clipped to 16 bits.
class Buffer {
public:
    explicit Buffer(std::size_t n) : s_(n, 0.0f) {}
    std::size_t size() const { return s_.size(); }
    float seconds() const { return static_cast<float>(s_.size()) / kRate; }

    // A tone from `start` for `length` seconds, with a short attack and an exponential decay.
    void Tone(float start, float length, float freq, float gain, float decay = 4.0f, int wave = 0) {
        // Samples past the buffer's end are dropped. `length` must not be negative, as it becomes
        // an unsigned count. `wave` 0 is a sine, 1 a square, anything else a saw.
        const auto i0 = static_cast<std::size_t>(std::max(0.0f, start) * kRate);
        const auto n = static_cast<std::size_t>(length * kRate);
        for (std::size_t i = 0; i < n && i0 + i < s_.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float phase = freq * t;
            const float osc = wave == 0   ? std::sin(2 * kPi * phase)
                              : wave == 1 ? Square(phase) * 0.5f
                                          : Saw(phase) * 0.6f;
            // Fades of 5 ms in and 10 ms out; without them the tone's ends would click.
            const float attack = std::min(1.0f, t / 0.005f);
            const float release = std::min(1.0f, (length - t) / 0.01f);
            s_[i0 + i] += osc * gain * attack * release * std::exp(-decay * t);
        }
    }
    // A pitch sweep from f0 to f1.
    void Sweep(float start, float length, float f0, float f1, float gain, int wave) {
        const auto i0 = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(length * kRate);
        float phase = 0;
        for (std::size_t i = 0; i < n && i0 + i < s_.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            // Phase is summed sample by sample because the frequency moves: multiplying the
            // current frequency by the time would overshoot f1.
            phase += (f0 + (f1 - f0) * t) / kRate;
            const float osc = wave == 0 ? std::sin(2 * kPi * phase) : Square(phase) * 0.5f;
            const float env = std::min(1.0f, t * 20) * std::min(1.0f, (1 - t) * 8);
            s_[i0 + i] += osc * gain * env;
        }
    }
    // Low-passed noise with a decay; `cutoff` 0..1 (higher is brighter).
    void Burst(float start, float length, float gain, float decay, float cutoff,
               std::uint32_t seed) {
        Noise noise{seed};
        const auto i0 = static_cast<std::size_t>(start * kRate);
        const auto n = static_cast<std::size_t>(length * kRate);
        float low = 0;
        for (std::size_t i = 0; i < n && i0 + i < s_.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // A one-pole filter: `low` moves by `cutoff` of the way to each new noise value. At 1
            // the noise passes unchanged; small values also make it quieter.
            low += (noise.Next() - low) * cutoff;
            const float release = std::min(1.0f, (length - t) / 0.02f);
            s_[i0 + i] += low * gain * std::exp(-decay * t) * release;
        }
    }
    void Add(const std::function<float(float t)>& f) {
        for (std::size_t i = 0; i < s_.size(); ++i) s_[i] += f(static_cast<float>(i) / kRate);
    }

    std::vector<std::int16_t> Pcm() const {
        std::vector<std::int16_t> out(s_.size());
        // Layers can sum past 1, and converting an out-of-range float is undefined, so clamp
        // first; full scale becomes 32000, within 16 bits.
        for (std::size_t i = 0; i < s_.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(s_[i], -1.0f, 1.0f) * 32000.0f);
        return out;
    }

private:
    std::vector<float> s_;
};

// Notes of a jingle, evenly spaced over the first part of the clip.
void Jingle(Buffer& b, std::initializer_list<int> notes, float step, float gain) {
    // Each note lasts three steps, so neighbours overlap and the jingle needs two steps more than
    // it has notes: seven at len / 10 end at 0.9 of the clip, five at len / 7 end with it.
    float t = 0;
    for (int n : notes) {
        b.Tone(t, step * 3, Note(n), gain, 2.5f, 1);
        b.Tone(t, step * 3, Note(n + 12), gain * 0.3f, 3.0f);
        t += step;
    }
}

// FNV-1a rather than std::hash, whose values differ between libraries, so that an id keeps its
// tune everywhere.
std::uint32_t HashId(std::string_view id) {
    std::uint32_t h = 2166136261u;
    for (char c : id) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Bass, chords and a lead on a pentatonic scale at 112 beats a minute, picked from the id.
void Music(Buffer& b, std::string_view id) {
    Noise pick{HashId(id)};
    constexpr float beat = kBeat;
    // Adds 0 to 5 semitones, as Next() + 1 stays below 2. The root is drawn before the lead;
    // changing the order of draws changes every tune.
    const int root = -21 + static_cast<int>((pick.Next() + 1) * 3);  // around C3
    constexpr int scale[] = {0, 3, 5, 7, 10, 12, 15};
    constexpr int progression[] = {0, 5, 3, 7};
    int lead[16];
    // At most 6.98 before truncation, so the index stays within the seven notes of the scale.
    for (int& n : lead) n = scale[static_cast<int>((pick.Next() + 1) * 3.49f)];
    // The 0.01 s margin keeps rounding in the buffer's length from starting an extra bar. Every
    // note below ends within its bar, so a clip of whole bars cuts none off.
    for (int bar = 0; static_cast<float>(bar) * 4 * beat < b.seconds() - 0.01f; ++bar) {
        const int chord = root + progression[bar % 4];
        const float t0 = static_cast<float>(bar) * 4 * beat;
        for (int k = 0; k < 4; ++k) {
            b.Tone(t0 + static_cast<float>(k) * beat, beat * 0.9f, Note(chord - 12), 0.22f, 3.0f,
                   2);
            b.Burst(t0 + static_cast<float>(k) * beat, 0.08f, k % 2 ? 0.1f : 0.18f, 30,
                    k % 2 ? 0.9f : 0.2f, static_cast<std::uint32_t>(bar * 4 + k));
        }
        for (int k : {0, 7}) b.Tone(t0, beat * 4, Note(chord + k), 0.05f, 0.6f);
        // Eighth notes with every third one silent. The rests shift from bar to bar (k = 2 and 5
        // in bar 0; 1, 4 and 7 in bar 1), while the lead repeats every two bars.
        for (int k = 0; k < 8; ++k)
            if ((bar + k) % 3 != 2)
                b.Tone(t0 + static_cast<float>(k) * beat / 2, beat / 2,
                       Note(chord + 12 + lead[(bar * 8 + k) % 16]), 0.09f, 5.0f, 1);
    }
}

}  // namespace

std::vector<std::int16_t> ClipSynth::Synthesize(std::string_view id, float seconds) {
    const auto n = static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * kRate));
    Buffer b(n);
    const float len = b.seconds();
    if (id.starts_with("music/")) {
        Music(b, id);
    } else if (id == "sfx/button_click") {
        // Capping the length at the clip's keeps the closing fade inside the buffer; a longer tone
        // would be cut off at the end with a click.
        b.Tone(0, std::min(len, 0.08f), 1400, 0.5f, 60);
        b.Burst(0, std::min(len, 0.02f), 0.3f, 100, 0.8f, 1);
    } else if (id == "sfx/level_complete") {
        Jingle(b, {3, 7, 10, 15, 10, 15, 19}, len / 10, 0.35f);
    } else if (id == "sfx/level_failed") {
        Jingle(b, {7, 6, 5, 4, -5}, len / 7, 0.35f);
    } else if (id == "sfx/power_up") {
        b.Sweep(0, len, 300, 1200, 0.35f, 1);
    } else if (id == "sfx/shield_up") {
        // Both ends are in the ratio 3:2, so the two sines stay a fifth apart throughout.
        b.Sweep(0, len, 500, 900, 0.25f, 0);
        b.Sweep(0, len, 750, 1350, 0.2f, 0);
    } else if (id == "sfx/health_up") {
        for (int k = 0; k < 3; ++k)
            b.Tone(static_cast<float>(k) * len / 5, len * 0.6f, Note(3 + k * 4), 0.3f, 3);
    } else if (id == "sfx/rocket_up") {
        b.Sweep(0, len * 0.5f, 200, 600, 0.3f, 1);
        b.Tone(len * 0.5f, len * 0.5f, 880, 0.3f, 6);
    } else if (id == "sfx/boom_ballast") {
        b.Burst(0, len, 0.9f, 3.0f, 0.08f, 7);
        b.Sweep(0, len * 0.5f, 90, 30, 0.5f, 0);
    } else if (id == "sfx/engine_start") {
        b.Burst(0, len * 0.25f, 0.3f, 8, 0.3f, 3);
        b.Add([len](float t) {
            const float f = 30 + 25 * std::min(1.0f, t / (len * 0.6f));
            return Saw(f * t) * 0.3f * std::min(1.0f, t * 6) * std::min(1.0f, (len - t) * 5);
        });
    } else if (id == "sfx/engine_idle") {
        // Whole cycles of 45 Hz, so the loop has no seam.
        b.Add([](float t) { return Saw(45 * t) * 0.25f + std::sin(2 * kPi * 90 * t) * 0.1f; });
    } else if (id == "sfx/impact") {
        // A hit between cars: a dull thump of the bodies, a crunch of panels and the ring
        // of struck steel, all over in a moment.
        b.Sweep(0, std::min(len, 0.25f), 140, 45, 0.7f, 0);
        b.Burst(0, std::min(len, 0.35f), 0.55f, 14, 0.35f, 11);
        b.Burst(0.01f, std::min(len, 0.12f), 0.35f, 40, 0.9f, 12);
        for (float f : {523.0f, 1187.0f, 1733.0f}) b.Tone(0.005f, std::min(len, 0.6f), f, 0.06f, 9);
    } else if (id == "sfx/explosion") {
        // A crack, the boom under it, a long rumble and debris raining down.
        b.Burst(0, 0.05f, 0.9f, 30, 0.95f, 21);
        b.Sweep(0, std::min(len, 1.4f), 85, 24, 0.8f, 0);
        b.Burst(0, len, 0.75f, 1.6f, 0.04f, 22);
        b.Burst(0.02f, std::min(len, 0.8f), 0.4f, 5, 0.2f, 23);
        Noise pick{24};
        for (int k = 0; k < 14; ++k) {
            // Scattered over the clip: at 2.6 s the pieces start between 0.35 and 2.35 s.
            const float at = 0.35f + (pick.Next() + 1) * 0.5f * std::max(0.0f, len - 0.6f);
            b.Burst(at, 0.03f, 0.12f + 0.08f * pick.Next(), 60, 0.7f,
                    30 + static_cast<std::uint32_t>(k));
        }
    } else if (id == "sfx/crate") {
        for (int k = 0; k < 4; ++k)
            b.Tone(static_cast<float>(k) * 0.09f, 0.4f, Note(15 + k * 5), 0.25f, 6);
        b.Burst(0, 0.1f, 0.3f, 40, 0.5f, 5);
    } else {
        // An unknown id gets a short blip rather than silence.
        b.Tone(0, std::min(len, 0.15f), 660, 0.3f, 20);
    }
    return b.Pcm();
}

// About 17.14 s. Eight bars hold the four-bar progression twice and the two-bar lead four times,
// so both are complete when the loop restarts.
float ClipSynth::MusicLoopSeconds() {
    return kLoopBars * 4 * kBeat;
}

std::vector<std::int16_t> ClipSynth::Synthesize(std::string_view id) {
    // Music ignores a registered length, which could cut a bar short; for other clips a registered
    // length wins over the built-in one.
    if (IsMusic(id)) return Synthesize(id, MusicLoopSeconds());
    return Synthesize(id, AudioClips::Length(std::string(id)).value_or(BuiltInSeconds(id)));
}

// The impact's longest layer ends at about 0.6 s, so 0.7 s lets it finish.
float ClipSynth::BuiltInSeconds(std::string_view id) {
    if (id == "sfx/impact") return 0.7f;
    if (id == "sfx/explosion") return 2.6f;
    return kDefaultSeconds;
}

}  // namespace ry
