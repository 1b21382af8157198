/*
 * Checks what an audio source reports through its voices, its playing state and the engine's sound
 * events. The fixture builds one source holding "menu_song" under a "Managers" parent; tests drive
 * it and compare the clips now sounding with the events sent. Clip lengths and the listener's
 * volume are reached through static calls, so they are shared state that tests clear or set anew.
 * The last test needs no fixture, as it builds its engines itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/sound/AudioClips.h"
#include "platform/sound/AudioListener.h"
#include "platform/sound/AudioSource.h"
#include "platform/ui/WidgetFixture.h"

namespace ry {
namespace {

class SoundAudioSource : public testing::WidgetFixture {
protected:
    void SetUp() override {
        // Lengths are cleared before and after each test, since a length left over for "click" or
        // "menu_song" would end that clip early in a later test.
        AudioClips::Clear();
        GameObject* managers = Make("Managers");
        source = Add<AudioSource>("SoundManager", managers);
        source->clip = "menu_song";
    }
    void TearDown() override { AudioClips::Clear(); }

    std::vector<nlohmann::json> Sounds() {
        std::vector<nlohmann::json> out;
        for (auto& e : engine.events().Drain())
            if (e["event"] == "sound") out.push_back(e);
        return out;
    }
    std::vector<std::string> Clips() const {
        std::vector<std::string> out;
        for (auto& v : source->voices()) out.push_back(v.clip);
        return out;
    }

    AudioSource* source = nullptr;
};

TEST_F(SoundAudioSource, EveryPlayShowsAsASoundEvent) {
    source->Play();
    source->PlayOneShot("button_click", 0.5f);
    auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], (nlohmann::json{{"event", "sound"},
                                         {"source", "Managers/SoundManager"},
                                         {"clip", "menu_song"},
                                         {"mode", "play"}}));
    EXPECT_EQ(sounds[1]["clip"], "button_click");
    EXPECT_EQ(sounds[1]["mode"], "oneshot");
}

TEST_F(SoundAudioSource, PlayCutsItsClipAndOneShotsLayer) {
    source->PlayOneShot("crate");
    source->Play();
    source->PlayOneShot("crate");
    source->clip = "battle_song";
    source->Play();
    // The second Play replaces "menu_song" with "battle_song", while both crates go on. The played
    // clip is listed first although a crate started before it.
    EXPECT_EQ(Clips(), (std::vector<std::string>{"battle_song", "crate", "crate"}));
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    EXPECT_TRUE(Clips().empty());
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot("crate");
    EXPECT_FALSE(source->isPlaying());  // a one-shot alone is not the source playing
    // Three one-shots and two Plays make five; Stop sends no sound event.
    EXPECT_EQ(Sounds().size(), 5u);
}

TEST_F(SoundAudioSource, SilentWhenDisabledOrInactive) {
    source->Play();
    source->SetEnabled(false);  // cuts what was sounding
    EXPECT_TRUE(Clips().empty());
    source->Play();
    source->PlayOneShot("click");
    source->SetEnabled(true);
    source->gameObject().parent()->SetActive(false);
    source->Play();
    source->PlayOneShot("click");
    // Cleared while the parent is still inactive, so once it is active again the missing clip is
    // the one reason left for Play to stay silent.
    source->clip.clear();
    source->gameObject().parent()->SetActive(true);
    source->Play();  // no clip
    EXPECT_TRUE(Clips().empty());
    // Just the first Play counts: the five later calls are refused and must send no event either.
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(SoundAudioSource, EffectiveVolumeMultipliesSourceScaleAndListener) {
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot("click", 0.5f);
    AudioListener::SetVolume(0.8f);
    auto v = source->voices();
    ASSERT_EQ(v.size(), 2u);
    // The listener's level is set after both sounds began and still applies: 0.5 * 0.8 = 0.4 for
    // the clip, and 0.5 * 0.5 * 0.8 = 0.2 for the one-shot with its own scale.
    EXPECT_FLOAT_EQ(v[0].effectiveVolume, 0.4f);
    EXPECT_FLOAT_EQ(v[1].effectiveVolume, 0.2f);
    EXPECT_TRUE(v[1].oneShot);

    AudioListener::SetVolume(0);  // a lost level
    EXPECT_EQ(source->voices()[0].effectiveVolume, 0.0f);
    AudioListener::SetVolume(1);
    source->mute = true;
    EXPECT_EQ(source->voices()[1].effectiveVolume, 0.0f);
}

TEST_F(SoundAudioSource, KnownLengthsEndSoundsOnTheRealClock) {
    AudioClips::SetLength("click", 0.25f);
    source->Play();  // length unknown: sounds until stopped
    source->PlayOneShot("click");
    Time::SetTimeScale(0);  // pausing the game does not hold a click
    // Fourteen frames must fall short of 0.25 s and the fifteenth reach it, which fits frames of a
    // sixtieth of a second: 14/60 is 0.233, 15/60 is 0.25.
    Frames(14);
    EXPECT_EQ(Clips().size(), 2u);
    Frames(1);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"menu_song"}));

    // The length is given while the song already sounds and counts for it at once. Looping carries
    // it past its end; with the loop off it is over without another frame.
    AudioClips::SetLength("menu_song", 1);
    source->loop = true;
    Frames(120);
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundAudioSource, PlayOnAwakePlaysWhenEnabled) {
    GameObject* music = Make("MusicManager");
    // Made inactive before the source is added, so the clip and playOnAwake are in place by the
    // time activation enables it.
    music->SetActive(false);
    auto* song = music->AddComponent<AudioSource>();
    song->clip = "menu_song";
    song->playOnAwake = true;
    EXPECT_FALSE(song->isPlaying());
    music->SetActive(true);
    EXPECT_TRUE(song->isPlaying());
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST(SoundAudioListener, ANewEngineStartsAtFullVolume) {
    {
        // This scope ends the first engine before the second is built; the zero it set would
        // outlast it if a new engine did not reset the level.
        Engine first;
        AudioListener::SetVolume(0);
    }
    Engine second;
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace ry
