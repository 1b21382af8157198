/*
 * Tracks what a source is sounding as a list of voices with start times; no samples are touched
 * here. Play and PlayOneShot add voices and log an event, and Update drops the ended ones. The
 * queries skip ended voices themselves, so they are right between updates too. Enabling may start
 * the clip, and disabling clears the list.
 */
#include "platform/sound/AudioSource.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/sound/AudioClips.h"
#include "platform/sound/AudioListener.h"

namespace ry {

// A clip with no registered length never ends by itself. Clearing `loop` does not wait for the
// current repeat: a 2 s clip that has looped for 5 s ends at once, not at 6 s.
bool AudioSource::Ended(const Voice& v) const {
    // The source's loop flag is read live, as game code may set it after Play.
    if (!v.oneShot && loop) return false;
    auto length = AudioClips::Length(v.clip);
    // The same slack as the engine's waits: frames of 1/60 s add up a hair short.
    return length && Time::unscaledTime() + 1e-6 >= v.startTime + *length;
}

void AudioSource::Prune() {
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return Ended(v); }),
        voices_.end());
}

void AudioSource::Emit(const std::string& what, const char* mode) {
    gameObject().engine().events().Emit({{"event", "sound"},
                                         {"source", Engine::PathOf(gameObject())},
                                         {"clip", what},
                                         {"mode", mode}});
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || clip.empty()) return;
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.oneShot; }),
        voices_.end());
    // At the front, as voices() lists the clip of Play before the one-shots.
    voices_.insert(voices_.begin(), Voice{clip, Time::unscaledTime(), false, loop, 1.0f, 0.0f});
    Emit(clip, "play");
}

void AudioSource::PlayOneShot(std::string oneShotClip, float volumeScale) {
    if (!isActiveAndEnabled() || oneShotClip.empty()) return;
    Prune();
    voices_.push_back(Voice{oneShotClip, Time::unscaledTime(), true, false, volumeScale, 0.0f});
    Emit(oneShotClip, "oneshot");
}

void AudioSource::Stop() {
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [this](const Voice& v) { return !v.oneShot && !Ended(v); });
}

// Returns copies with loop and volume worked out at the call, so changes to volume, mute or the
// listener reach voices already sounding.
std::vector<AudioSource::Voice> AudioSource::voices() const {
    std::vector<Voice> out;
    for (const Voice& v : voices_) {
        if (Ended(v)) continue;
        Voice copy = v;
        copy.loop = !v.oneShot && loop;
        copy.effectiveVolume = mute ? 0.0f : volume * v.volumeScale * AudioListener::volume();
        out.push_back(std::move(copy));
    }
    return out;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    Prune();
}

}  // namespace ry
