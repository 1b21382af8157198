#pragma once
// Plays the engine's audio sources through SDL_mixer. Once a frame, Sync matches what every
// source sounds (AudioSource::voices: the clip of Play, then one-shots) with mixer channels:
// a new voice starts on its own channel, a voice gone (cut by Play, stopped, disabled, ended)
// halts its channel, and every channel follows its voice's volume (the source's volume and
// mute, the listener volume). Clips are synthesized on first use and kept.
#include <memory>
#include <string>

namespace ry {

class Engine;

class MixerAudio {
public:
    // Null when no audio device opens (the game then plays silent); `error` gets the reason.
    static std::unique_ptr<MixerAudio> Open(std::string* error = nullptr);
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void Sync(Engine& engine);
    // Every channel holds (going to the background) or goes on.
    void SetPaused(bool paused);
    int playingChannels() const;

private:
    struct Impl;
    explicit MixerAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ry
