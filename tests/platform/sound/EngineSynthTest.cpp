/*
 * Renders engine voices into 16-bit buffers and judges the sound by measurement rather than by
 * exact samples. One helper settles a voice and returns half a second of it; the others reduce
 * that to a loudness or a crossing rate, which tests compare between two voices that differ in one
 * setting. The last test covers the bus that queues one-shots until they are taken.
 */
#include "platform/sound/EngineSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sound/SoundBus.h"

namespace ry {
namespace {

constexpr int kRate = 22050;

// Half a second of one voice after it has settled (a second to glide there).
std::vector<std::int16_t> Hear(const EngineVoice& voice) {
    EngineSynth synth(kRate);
    // The variable's address is what identifies the voice to the synth.
    const int owner = 0;
    synth.Set({{&owner, voice}});
    std::vector<std::int16_t> settle(kRate), out(kRate / 2);
    synth.Render(settle.data(), static_cast<int>(settle.size()));
    synth.Render(out.data(), static_cast<int>(out.size()));
    return out;
}

// Summed as double because one squared sample can reach 2^30, so two of them would already
// overflow an int.
double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// Upward crossings of the mean a second: the note's pitch, near enough.
double Crossings(const std::vector<std::int16_t>& s) {
    double mean = 0;
    for (std::int16_t v : s) mean += v;
    mean /= static_cast<double>(s.size());
    int n = 0;
    // Measured against the mean so that a constant offset does not hide crossings. The buffer
    // lasts half a second, so 20 crossings give 40 a second; a silent buffer gives 0.
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < mean && s[i] >= mean) ++n;
    return n * static_cast<double>(kRate) / static_cast<double>(s.size());
}

TEST(EngineSynth, TheNoteRisesWithTheRevsAndALightEngineSitsAboveAHeavyOne) {
    const EngineVoice idle{.idleHz = 40, .rpm = 0, .load = 0, .gain = 0.8f};
    EngineVoice flatOut = idle;
    flatOut.rpm = 1;
    EXPECT_GT(Crossings(Hear(flatOut)), 2.5 * Crossings(Hear(idle)));
    EngineVoice light = idle;
    light.idleHz = 58;
    // 58 over 40 is 1.45, so a factor of 1.2 leaves room for the rough count.
    EXPECT_GT(Crossings(Hear(light)), 1.2 * Crossings(Hear(idle)));
}

TEST(EngineSynth, LoudnessFollowsTheGainAndNothingSoundsWithoutAVoice) {
    const EngineVoice loud{.idleHz = 45, .rpm = 0.5f, .load = 1, .gain = 1};
    EngineVoice quiet = loud;
    quiet.gain = 0.25f;
    EngineVoice silent = loud;
    silent.gain = 0;
    const double l = Rms(Hear(loud)), q = Rms(Hear(quiet));
    EXPECT_GT(l, 2000);
    // The gains differ by a factor of 4; asking for 2.5 leaves room for loudness that does not
    // follow gain exactly.
    EXPECT_GT(l, 2.5 * q);
    EXPECT_EQ(Rms(Hear(silent)), 0);

    EngineSynth none(kRate);
    // Filled with a value other than zero, so that a Render writing silence over the buffer would
    // show.
    std::vector<std::int16_t> out(1000, 123);
    none.Render(out.data(), static_cast<int>(out.size()));
    for (std::int16_t v : out) ASSERT_EQ(v, 123);  // what the mixer had is left alone
}

TEST(EngineSynth, ADroppedVoiceFadesOutRatherThanClicksAndIsForgotten) {
    EngineSynth synth(kRate);
    const int owner = 0;
    synth.Set({{&owner, {.idleHz = 45, .rpm = 0.6f, .load = 1, .gain = 1}}});
    std::vector<std::int16_t> settle(kRate);
    synth.Render(settle.data(), static_cast<int>(settle.size()));
    synth.Set({});
    std::vector<std::int16_t> tail(kRate / 2);
    synth.Render(tail.data(), static_cast<int>(tail.size()));
    // 200 samples are about 9 ms after the drop, and the last 2000 about the final 90 ms of the
    // half second.
    const std::vector<std::int16_t> first(tail.begin(), tail.begin() + 200);
    const std::vector<std::int16_t> last(tail.end() - 2000, tail.end());
    EXPECT_GT(Rms(first), 500);  // still sounding the moment it is dropped
    EXPECT_LT(Rms(last), 5);
    // Checked after rendering, since the dropped voice has to stay long enough to fade.
    EXPECT_EQ(synth.voices(), 0u);
}

TEST(EngineSynth, SlidingTyresAddASquealInTheirOwnBand) {
    const EngineVoice rolling{.idleHz = 45, .rpm = 0.3f, .load = 0.2f, .gain = 0.3f};
    EngineVoice sliding = rolling;
    sliding.skid = 1;
    // The squeal is far above any engine note: many more crossings a second.
    EXPECT_GT(Crossings(Hear(sliding)), 3 * Crossings(Hear(rolling)));
}

TEST(SoundBus, OneShotsAreHandedOverOnceClampedAndAFloodIsCut) {
    SoundBus bus;
    bus.Play("sfx/impact", 2.0f);
    // A negative volume is raised to 0 and the shot is still handed over, not discarded.
    bus.Play("sfx/explosion", -1.0f);
    auto shots = bus.TakeShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].first, "sfx/impact");
    EXPECT_EQ(shots[0].second, 1.0f);
    EXPECT_EQ(shots[1].second, 0.0f);
    EXPECT_TRUE(bus.TakeShots().empty());
    // The queue was just emptied, so the bound of 16 applies to these hundred alone.
    for (int k = 0; k < 100; ++k) bus.Play("sfx/impact", 0.5f);
    EXPECT_LE(bus.TakeShots().size(), 16u);
}

}  // namespace
}  // namespace ry
