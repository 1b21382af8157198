/*
 * Synthesizes 16-bit sound clips and checks the raw samples: how many there are, how loud the
 * loudest is, and whether a loop's ends meet. Effects take their length from the caller, from the
 * AudioClips registry or from a default, while songs use a loop length of their own. The registry
 * is shared by the whole process, so the test that fills it clears it before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/content/Content.h"
#include "platform/sound/AudioClips.h"
#include "platform/sound/ClipSynth.h"

namespace ry {
namespace {

// Widened to int first, so that -32768 counts as 32768; an empty clip gives 0 and fails the
// loudness checks.
int Peak(const std::vector<std::int16_t>& pcm) {
    int peak = 0;
    for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(ClipSynth, EveryClipTheGameNamesIsMadeAtItsLength) {
    ContentLibrary content;
    const ContentNode lengths = content.Get("audio")["lengths"];
    for (const std::string& id : lengths.Keys()) {
        if (ClipSynth::IsMusic(id)) continue;
        const float seconds = lengths[id].Float();
        const auto pcm = ClipSynth::Synthesize(id, seconds);
        EXPECT_EQ(pcm.size(), static_cast<std::size_t>(std::lround(seconds * ClipSynth::kRate)))
            << id;
        // Heard, and not clipped into a square wave.
        EXPECT_GT(Peak(pcm), 3000) << id;
        EXPECT_LE(Peak(pcm), 32000) << id;
    }
}

TEST(ClipSynth, ARegisteredLengthIsUsedAndASongIsOneLoopOfItsOwn) {
    AudioClips::Clear();
    AudioClips::SetLength("sfx/crate", 0.5f);
    EXPECT_EQ(ClipSynth::Synthesize("sfx/crate").size(),
              static_cast<std::size_t>(0.5 * ClipSynth::kRate));
    EXPECT_EQ(ClipSynth::Synthesize("sfx/unknown").size(),
              static_cast<std::size_t>(ClipSynth::kDefaultSeconds * ClipSynth::kRate));
    AudioClips::Clear();

    const auto a = ClipSynth::Synthesize("music/arena_theme");
    const auto b = ClipSynth::Synthesize("music/menu_theme");
    EXPECT_EQ(a.size(), static_cast<std::size_t>(
                            std::lround(ClipSynth::MusicLoopSeconds() * ClipSynth::kRate)));
    EXPECT_GT(Peak(a), 3000);
    EXPECT_NE(a, b);
    // The same song every run.
    EXPECT_EQ(a, ClipSynth::Synthesize("music/arena_theme"));
}

TEST(ClipSynth, AnEngineIdleLoopJoinsWithoutAClick) {
    const auto idle = ClipSynth::Synthesize("sfx/engine_idle", 2.0f);
    // When the loop repeats, the last sample is followed directly by the first, so their
    // difference is the step a listener would hear.
    const int jump = std::abs(static_cast<int>(idle.back()) - static_cast<int>(idle.front()));
    EXPECT_LT(jump, 3000);
}

}  // namespace
}  // namespace ry
