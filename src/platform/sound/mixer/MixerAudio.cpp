/*
 * Turns the voices that the audio sources report into mixer channels, and adds the engine sound on
 * top of the finished mix. Open brings up the device and hooks PostMix to it; from then on Sync,
 * called with the engine, compares the sources' voices with the channels started earlier and
 * starts, adjusts or halts them. The engine voices take no channel: Sync copies them from the
 * SoundBus into the synthesizer, which PostMix renders on the audio thread. That synthesizer and
 * the pause flag are shared between threads, so both are touched under engineLock.
 */
#include "platform/sound/mixer/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/sound/AudioSource.h"
#include "platform/sound/ClipSynth.h"
#include "platform/sound/EngineSynth.h"
#include "platform/sound/SoundBus.h"

namespace ry {
namespace {

constexpr int kChannels = 64;

// Tells one sounding voice from another across calls to Sync. The start time is part of it, so the
// same clip played again later on the same source counts as a new voice and gets its own channel.
struct VoiceKey {
    const AudioSource* source;
    double start;
    std::string clip;
    bool oneShot;
    auto operator<=>(const VoiceKey&) const = default;
};

}  // namespace

struct MixerAudio::Impl {
    struct Clip {
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::string, Clip, std::less<>> clips;
    // An ended voice keeps its entry while its source still lists it; without the entry Sync would
    // take it for new and play it again.
    std::map<VoiceKey, int> channels;  // -1 once the channel ended on its own
    // The cars' engines, made on the audio thread over what the channels mixed.
    std::mutex engineLock;
    EngineSynth engines{ClipSynth::kRate};
    bool paused = false;  // under the lock

    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto& m = *static_cast<Impl*>(self);
        const std::lock_guard lock(m.engineLock);
        if (m.paused) return;
        m.engines.Render(reinterpret_cast<std::int16_t*>(stream),
                         bytes / static_cast<int>(sizeof(std::int16_t)));
    }

    // The order matters: the hook goes first, since it points at this object, and the channels
    // stop before the samples they read are freed.
    ~Impl() {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [id, c] : clips) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* Chunk(const std::string& id) {
        auto it = clips.find(id);
        if (it == clips.end()) {
            Clip c;
            c.pcm = ClipSynth::Synthesize(id);
            // The chunk borrows the samples instead of copying them. Moving the Clip into the map
            // hands over the vector's buffer without relocating it, so the pointer stays valid.
            c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                        static_cast<Uint32>(c.pcm.size() * sizeof(std::int16_t)));
            it = clips.emplace(id, std::move(c)).first;
        }
        return it->second.chunk;
    }
};

MixerAudio::MixerAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MixerAudio::~MixerAudio() = default;

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The clips are made in this format, so the mixer must not pick another.
    if (Mix_OpenAudioDevice(ClipSynth::kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        // Undoes the init above, as no Impl exists yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    auto impl = std::make_unique<Impl>();
    // The hook keeps this raw address; moving the unique_ptr below leaves the Impl where it is.
    Mix_SetPostMix(&Impl::PostMix, impl.get());
    return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(impl)));
}

void MixerAudio::Sync(Engine& engine) {
    Impl& m = *impl_;
    SoundBus& bus = SoundBus::Of(engine);
    {
        const std::lock_guard lock(m.engineLock);
        m.engines.Set(bus.voices());
    }
    // Done before new voices start: a finished channel may be handed out again, and an old entry
    // still naming it would then halt or set the volume of someone else's sound.
    for (auto& [key, channel] : m.channels)
        if (channel >= 0 && !Mix_Playing(channel)) channel = -1;

    std::set<VoiceKey> live;
    for (AudioSource* source : engine.FindObjectsOfType<AudioSource>()) {
        for (const AudioSource::Voice& v : source->voices()) {
            VoiceKey key{source, v.startTime, v.clip, v.oneShot};
            live.insert(key);
            auto it = m.channels.find(key);
            if (it == m.channels.end()) {
                // A song loops in the mixer for as long as its voice lasts.
                const bool loop = (v.loop && !v.oneShot) || ClipSynth::IsMusic(v.clip);
                int channel = Mix_PlayChannel(-1, m.Chunk(v.clip), loop ? -1 : 0);
                it = m.channels.emplace(key, channel).first;
            }
            // Set on each Sync, so volume changes reach voices already playing; 0.5 becomes 64 of
            // the mixer's 128.
            if (it->second >= 0)
                Mix_Volume(it->second,
                           static_cast<int>(std::lround(std::clamp(v.effectiveVolume, 0.0f, 1.0f) *
                                                        MIX_MAX_VOLUME)));
        }
    }
    for (auto it = m.channels.begin(); it != m.channels.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second >= 0) Mix_HaltChannel(it->second);
        it = m.channels.erase(it);
    }
    // The looks' one-shots take free channels after the sources have theirs, which they
    // never halt: a thud plays out.
    for (const auto& [clip, volume] : bus.TakeShots()) {
        const int channel = Mix_PlayChannel(-1, m.Chunk(clip), 0);
        // With every channel taken the result is -1 and the one-shot is dropped.
        if (channel >= 0)
            Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    }
}

void MixerAudio::SetPaused(bool paused) {
    {
        // Pausing channels does not stop the post-mix hook, so the engines need a flag of their
        // own.
        const std::lock_guard lock(impl_->engineLock);
        impl_->paused = paused;
    }
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

int MixerAudio::playingChannels() const {
    // Paused channels count too, and the engine voices do not.
    return Mix_Playing(-1);
}

}  // namespace ry
